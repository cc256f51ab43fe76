#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks the desktop entry and the icons, starts
# the installed ZavoTV (offscreen, against closed local ports), starts again after the first
# was killed, lets a second start reach the first, and ends the first with SIGTERM, which
# must exit like the tray's "退出" and leave no helper process behind. Then start-up with a
# runtime folder that is not private and with a lock that cannot be opened.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill -KILL -- "-$pid" "$pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
desktop-file-validate "$prefix/share/applications/ZavoTV.desktop"
grep -q '^StartupWMClass=ZavoTV$' "$prefix/share/applications/ZavoTV.desktop"
for size in 16 22 24 32 48 64 128 256; do
    test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/ZavoTV.png"
done
test -L "$prefix/bin/ZavoTV"
for f in ZavoTV ZavoVEZiRovozo ActiveCount.html fonts/zavo-fonts.conf skin/logo.png icons/ZavoTV_128.png; do
    test -e "$prefix/lib/ZavoTV/$f"
done

export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_HOME ZAVO_MODULE_DIR
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Every service host is a closed local port: nothing answers, nothing hangs.
cat > "$scratch/settings" <<'SETTINGS'
client_api_host = 127.0.0.1:9
portal_host = 127.0.0.1:9
member_host = 127.0.0.1:9
events_host = 127.0.0.1:9
analytics_host = 127.0.0.1:9
ad_host = 127.0.0.1:9
SETTINGS
export ZAVO_SETTINGS="$scratch/settings"

# The processes of the session a ZavoTV started by setsid leads (its pid is the session id),
# as "pid comm" lines.
session_processes() {
    local stat rest
    for stat in /proc/[0-9]*/stat; do
        rest="$(cat "$stat" 2>/dev/null)" || continue
        local comm="${rest#*(}"
        comm="${comm%)*}"
        rest="${rest##*) }"
        read -r _ _ _ sid _ <<< "$rest"
        if [ "$sid" = "$1" ]; then
            local p="${stat#/proc/}"
            echo "${p%/stat} $comm"
        fi
    done
}

# Starts the installed ZavoTV in a session of its own; waits until it is the first.
start_first() {
    setsid "$prefix/bin/ZavoTV" > "$1" 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
        [ -S "$XDG_RUNTIME_DIR/ZavoTV.socket" ] && break
        kill -0 "$pid" 2>/dev/null || { cat "$1"; echo "ZavoTV ended early"; exit 1; }
        sleep 0.1
    done
    test -S "$XDG_RUNTIME_DIR/ZavoTV.socket"
}

# A first instance killed outright leaves its lock file and socket behind: the next start
# still runs as the first.
start_first "$scratch/killed.log"
kill -KILL "$pid"
wait "$pid" || true
for _ in $(seq 1 100); do
    [ -z "$(session_processes "$pid")" ] && break
    sleep 0.1
done
killed="$pid"
pid=""
test -e "$XDG_RUNTIME_DIR/ZavoTV.lock"
test -S "$XDG_RUNTIME_DIR/ZavoTV.socket"
start_first "$scratch/first.log"
test "$pid" != "$killed"
if grep -q "already runs" "$scratch/first.log"; then
    cat "$scratch/first.log"
    echo "ZavoTV took the lock of a killed first instance as held"
    exit 1
fi

# The pages run in web-engine helper processes of this session; wait until they are up so
# that the check after the exit means something.
for _ in $(seq 1 300); do
    helpers="$(session_processes "$pid")"
    grep -q QtWebEngine <<< "$helpers" && break
    sleep 0.1
done
grep -q QtWebEngine <<< "$helpers"

"$prefix/bin/ZavoTV" 2> "$scratch/second.log"
grep -q "already runs" "$scratch/second.log"

kill -TERM "$pid"
first="$pid"
status=0
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
    cat "$scratch/first.log"
    echo "ZavoTV ended with $status after SIGTERM"
    exit 1
fi
# No web-engine helper outlives the exit (they may take a moment to see their parent go).
for _ in $(seq 1 50); do
    [ -z "$(session_processes "$first")" ] && break
    sleep 0.1
done
left="$(session_processes "$first")"
if [ -n "$left" ]; then
    echo "processes left after ZavoTV exited by SIGTERM:"
    echo "$left"
    kill -KILL $(echo "$left" | cut -d' ' -f1) 2>/dev/null || true
    exit 1
fi

# Start-up without a usable lock still runs as the first (and only) instance: an unwritable
# runtime folder (not private to this user: ZavoTV falls back to its cache's run folder), and
# a lock path that cannot be opened (ZavoTV runs without a lock).
export ZAVO_DEBUG=1
rm -rf "$XDG_RUNTIME_DIR"/ZavoTV.*
chmod 500 "$XDG_RUNTIME_DIR"
for fault in unwritable-runtime-folder lock-is-a-folder; do
    if [ "$fault" = lock-is-a-folder ]; then
        chmod 700 "$XDG_RUNTIME_DIR"
        mkdir "$XDG_RUNTIME_DIR/ZavoTV.lock"
    fi
    log="$scratch/$fault.log"
    setsid "$prefix/bin/ZavoTV" > "$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
        grep -q "load finished" "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q "load finished" "$log" || grep -q "already runs" "$log"; then
        cat "$log"
        echo "ZavoTV did not run as the first with a $fault"
        exit 1
    fi
    case "$fault" in
        unwritable-runtime-folder)
            grep -q "is not a private folder" "$log"
            test -S "$HOME/.cache/ZavoTV/run/ZavoTV.socket"
            test ! -e "$XDG_RUNTIME_DIR/ZavoTV.socket" ;;
        lock-is-a-folder) grep -q "running without a lock" "$log" ;;
    esac
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    pid=""
    test "$status" -eq 0
done
rmdir "$XDG_RUNTIME_DIR/ZavoTV.lock"

# A crash after the pages loaded: one report in the dumps folder, and the process dies by
# the signal (the system's core handling follows).
export XDG_STATE_HOME="$scratch/state"
"$prefix/bin/ZavoTV" > "$scratch/crash.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    grep -q "load finished" "$scratch/crash.log" && break
    sleep 0.1
done
grep -q "load finished" "$scratch/crash.log"
kill -SEGV "$pid"
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne $((128 + 11)) ]; then
    echo "ZavoTV ended with $status after SIGSEGV, not by the signal"
    exit 1
fi
reports=("$XDG_STATE_HOME"/ZavoTV/dumps/ZavoTV.*dmp.xml)
test "${#reports[@]}" -eq 1
test -s "${reports[0]}"
grep -q "SIGSEGV (signal 11)" "${reports[0]}"
test "$(stat -c %a "${reports[0]}")" = 600
test "$(stat -c %a "$XDG_STATE_HOME/ZavoTV/dumps")" = 700
echo "install and run: ok"
