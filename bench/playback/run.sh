#!/usr/bin/env bash
# The player window's benchmarks, side by side with mpv in one run, on one
# Xvfb of their own:
#   CPU: 20 s of 1080p30 in a 1280x720 zavo-player window vs
#        mpv --no-config --vo=x11 --ao=null at that size; CPU of each process
#        tree (the web engine's helpers too) plus the X server's share, peak
#        summed RSS beside.
#   zap: play requests on the demo's relayed channels (1 s groups of
#        pictures, loopback, the advertisement ending at once) to the first
#        paint of a picture, vs a running mpv's loadfile -> playback-restart
#        over its JSON IPC on the same addresses.
# Usage: run.sh BIN_DIR WORK_DIR
#   BENCH_RUNS=n      repetitions of the CPU runs (median kept; default 3)
#   BENCH_ZAP_ROUNDS  rounds over the channels (default 4)
#   BENCH_PLAYER_BIN  where zavo-player and zavo-bench-zap come from (default
#                     BIN_DIR; to compare a build before a change)
#   BENCH_BASE_BIN    a second zavo-player build whose CPU run is measured in
#                     the same run, interleaved, beside both (before/after)
set -uo pipefail
bin="$1"
work="$2"
player_bin="${BENCH_PLAYER_BIN:-$bin}"
base_bin="${BENCH_BASE_BIN:-}"
runs="${BENCH_RUNS:-3}"
zap_rounds="${BENCH_ZAP_ROUNDS:-4}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$work"
cd "$work"

have() { command -v "$1" >/dev/null 2>&1; }
# The references are not part of the test path; a benchmark run may fetch them.
missing=()
have mpv || missing+=(mpv)
have Xvfb || missing+=(xvfb)
have ffmpeg || missing+=(ffmpeg)
have curl || missing+=(curl)
if [ "${#missing[@]}" -gt 0 ] && [ "$(id -u)" = 0 ] && have apt-get; then
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || true
fi
for tool in mpv Xvfb ffmpeg curl python3; do
    if ! have "$tool"; then
        echo "REFERENCE MISSING: $tool; nothing measured."
        exit 1
    fi
done

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT

# An X server of our own on a free display.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> xvfb.display 2> xvfb.log &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do [ -s xvfb.display ] && break; sleep 0.05; done
if [ ! -s xvfb.display ]; then
    echo "Xvfb did not start: $(cat xvfb.log)"
    exit 1
fi
export DISPLAY=":$(cat xvfb.display)"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# The players' own data, apart from the user's; sound to SDL's dummy device
# (mpv: --ao=null), paced in real time as a device would.
export XDG_DATA_HOME="$work/xdg/data" XDG_CACHE_HOME="$work/xdg/cache"
export XDG_STATE_HOME="$work/xdg/state" XDG_CONFIG_HOME="$work/xdg/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
export SDL_AUDIODRIVER=dummy

[ -s hd.mp4 ] || ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t 20 -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -b:v 6M -c:a aac -ac 2 \
    -movflags +faststart hd.mp4 || { echo "ffmpeg failed"; exit 1; }

median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a == a + 0) printf "%.2f", a / b; else print "n/a" }'; }
row() { printf "%-44s %12s %12s %8s   %s\n" "$@"; }

# once NAME CMD...: one run appended to NAME.runs.
once() {
    local name="$1"; shift
    "$bin/zavo-bench-tree" -o "$name.one" --watch "$xvfb" -- "$@" > "$name.out" 2>&1
    cat "$name.one" >> "$name.runs"
}
# summarize NAME: NAME.cpu (tree + X server), NAME.xcpu, NAME.rss medians.
summarize() {
    local name="$1"
    awk '{printf "%.3f\n", $2 + $4}' "$name.runs" | median > "$name.cpu"
    awk '{print $4}' "$name.runs" | median > "$name.xcpu"
    awk '{print $3}' "$name.runs" | median > "$name.rss"
}

echo "playback benchmarks: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), display $DISPLAY"
echo "  zavo-player from $player_bin"
row "benchmark" "zavo-player" "mpv" "ratio" "goal"

# The players take turns, run by run, so that the machine's load falls on each alike.
: > zc.runs; : > mc.runs; : > zb.runs
for _ in $(seq "$runs"); do
    once zc "$player_bin/zavo-player" --quit-after 21000 hd.mp4
    [ -n "$base_bin" ] && once zb "$base_bin/zavo-player" --quit-after 21000 hd.mp4
    once mc mpv --no-config --really-quiet --vo=x11 --ao=null --geometry=1280x720 hd.mp4
done
summarize zc
summarize mc
row "1080p30 20 s in 1280x720, cpu s (+X)" "$(cat zc.cpu)" "$(cat mc.cpu)" "$(ratio "$(cat zc.cpu)" "$(cat mc.cpu)")" "<= 1.00 x mpv"
if [ -n "$base_bin" ]; then
    summarize zb
    row "  the same, zavo-player from $(basename "$base_bin")" "$(cat zb.cpu)" "$(cat mc.cpu)" "$(ratio "$(cat zb.cpu)" "$(cat mc.cpu)")" "(before)"
fi
row "  of which the X server, cpu s" "$(cat zc.xcpu)" "$(cat mc.xcpu)" "-" ""
row "  peak RSS of the process tree, KB" "$(cat zc.rss)" "$(cat mc.rss)" "$(ratio "$(cat zc.rss)" "$(cat mc.rss)")" "(beside)"

# The zap: the demo service for the advertisement (AdType 1, its movie saying
# "play" at once) and the relay for the channels.
data="$work/demo"
"$bin/demo-service" --data "$data" --prepare-only > demo-prepare.log 2>&1 || { echo "demo-service --prepare-only failed"; exit 1; }
rm -f "$data/client.settings"
"$bin/demo-service" --data "$data" --port-base 0 --address 127.0.0.1 --ad-type 1 > demo.log 2>&1 &
pids+=("$!")
for _ in $(seq 200); do [ -s "$data/client.settings" ] && break; sleep 0.05; done
if [ ! -s "$data/client.settings" ]; then
    echo "demo-service did not start: $(tail -3 demo.log)"
    exit 1
fi
sed 's#^\(ad_player_url = .*\)$#\1?seconds=0#' "$data/client.settings" > zap.settings
export ZAVO_SETTINGS="$work/zap.settings"
export ZAVO_RELAY_DATA="$data"
relay="http://127.0.0.3:9014"
if ! curl -sf -m 2 "$relay/" > channels.txt 2>/dev/null; then
    "$bin/relay_worker" --LiveProxy.addr=127.0.0.3:9014 > relay.log 2>&1 &
    pids+=("$!")
    for _ in $(seq 200); do curl -sf -m 2 "$relay/" > channels.txt 2>/dev/null && break; sleep 0.1; done
fi
mapfile -t names < <(grep -o 'zvlive-[0-9]*' channels.txt | sort -u | head -4)
if [ "${#names[@]}" -lt 2 ]; then
    echo "the relay lists no channels: $(cat channels.txt 2>/dev/null | head -3)"
    exit 1
fi
# Each channel has a viewer already, as on a live server: its feed runs.
for n in "${names[@]}"; do
    curl -s -N "$relay/$n" > /dev/null 2>&1 &
    pids+=("$!")
done
sleep 3
list="$(IFS=,; echo "${names[*]}")"
urls=()
for n in "${names[@]}"; do urls+=("$relay/$n"); done

"$player_bin/zavo-bench-zap" --channels "$list" --rounds "$zap_rounds" > zap-zavo.txt 2> zap-zavo.err
sock="$work/mpv.sock"
rm -f "$sock"
mpv --no-config --really-quiet --idle=yes --force-window=yes --vo=x11 --ao=null \
    --geometry=1280x720 --input-ipc-server="$sock" > mpv-zap.log 2>&1 &
mpv_pid=$!
pids+=("$mpv_pid")
python3 "$here/mpv-zap.py" "$sock" "$zap_rounds" 1500 15000 "${urls[@]}" > zap-mpv.txt 2> zap-mpv.err
kill "$mpv_pid" 2>/dev/null

zz=$(sed -n 's/^median //p' zap-zavo.txt)
mz=$(sed -n 's/^median //p' zap-mpv.txt)
zf=$(grep -c '^failed' zap-zavo.txt)
mf=$(grep -c '^failed' zap-mpv.txt)
row "zap to first picture, median ms" "${zz:-nan}" "${mz:-nan}" "$(ratio "${zz:-nan}" "${mz:-nan}")" "<= 0.80 x mpv"
row "  zaps without a picture in 15 s" "$zf" "$mf" "-" "${#names[@]} channels x $zap_rounds rounds"
