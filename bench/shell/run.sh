#!/usr/bin/env bash
# Cold start to the main window shown and "/client" loaded, and idle PSS of the whole
# process tree (the program and its web engine processes), of ZavoTV beside a bare web
# view of the same engine on the same demo page, in the same run; medians of N runs.
# Use: bash bench/shell/run.sh build [runs]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
bin="$build/bin"
bare="$build/bench/zavo-bench-bare-view"
work="$(mktemp -d)"
service=""
cleanup() {
    [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/demo-service" --data "$work/demo" --media "$build/demo-test-media" --port-base 0 --address 127.0.0.1 > "$work/demo.log" 2>&1 &
service=$!
for _ in $(seq 1 600); do [ -f "$work/demo/client.settings" ] && break; sleep 0.1; done
portal="$(sed -n 's/^portal_host = //p' "$work/demo/client.settings")"
export ZAVO_SETTINGS="$work/demo/client.settings" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# ZavoTV's files without the update client, so no updater outlives a run.
mkdir -p "$work/module"
for f in skin fonts icons xml ActiveCount.html; do
    [ -e "$bin/$f" ] && ln -s "$bin/$f" "$work/module/$f"
done

now_ms() { date +%s%3N; }
# PSS and its anonymous part (heaps, stacks, private copies; what shared libraries do not
# blur), in kB, of a process and all its descendants: "pss anon".
tree_pss() {
    local pids=("$1") all=() p
    while [ "${#pids[@]}" -gt 0 ]; do
        p="${pids[0]}"; pids=("${pids[@]:1}"); all+=("$p")
        for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do pids+=("$c"); done
    done
    local sum=0 anon=0
    for p in "${all[@]}"; do
        local v a
        v="$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)"
        a="$(awk '/^Pss_Anon:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)"
        sum=$((sum + ${v:-0}))
        anon=$((anon + ${a:-0}))
    done
    echo "$sum $anon"
}
# run NAME PATTERN COMMAND...: start, time until PATTERN is in its log, idle 3 s, PSS, stop.
run_one() {
    local pattern="$1"; shift
    local log="$work/run.log"
    : > "$log"
    local t0; t0="$(now_ms)"
    "$@" > "$log" 2>&1 &
    local pid=$!
    for _ in $(seq 1 1200); do grep -q "$pattern" "$log" && break; sleep 0.025; done
    local t1; t1="$(now_ms)"
    sleep 3
    local pss; pss="$(tree_pss "$pid")"
    kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    echo "$((t1 - t0)) $pss"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: > "$work/zavo"; : > "$work/bare"
for i in $(seq 1 "$runs"); do
    rm -rf "$work/home"; mkdir -p "$work/home/run"; chmod 700 "$work/home/run"
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" ZAVO_DEBUG=1 ZAVO_MODULE_DIR="$work/module" \
        run_one "load finished (1): http://$portal/client\$" "$bin/ZavoTV" >> "$work/zavo"
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" \
        run_one "loaded 1" "$bare" "http://$portal/client" >> "$work/bare"
done
zs="$(cut -d' ' -f1 "$work/zavo" | median)"; zp="$(cut -d' ' -f2 "$work/zavo" | median)"
bs="$(cut -d' ' -f1 "$work/bare" | median)"; bp="$(cut -d' ' -f2 "$work/bare" | median)"
za="$(cut -d' ' -f3 "$work/zavo" | median)"; ba="$(cut -d' ' -f3 "$work/bare" | median)"
echo "cold start to /client loaded (median of $runs): ZavoTV ${zs} ms, bare web view ${bs} ms, ratio $(awk "BEGIN {printf \"%.2f\", $zs / $bs}")"
echo "idle PSS of the process tree (median of $runs): ZavoTV ${zp} kB, bare web view ${bp} kB, ratio $(awk "BEGIN {printf \"%.2f\", $zp / $bp}")"
# The shared libraries' part of PSS moves with how many other processes on the machine map
# them; the anonymous part does not, so it compares two runs made at different times.
echo "  of it anonymous (median of $runs): ZavoTV ${za} kB, bare web view ${ba} kB, ratio $(awk "BEGIN {printf \"%.2f\", $za / $ba}")"
