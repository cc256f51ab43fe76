#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks the desktop entry and the icons, starts
# the installed ZavoTV (offscreen, against closed local ports), lets a second start reach
# the first, and ends the first with SIGTERM, which must exit like the tray's "退出".
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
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

"$prefix/bin/ZavoTV" > "$scratch/first.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    [ -S "$XDG_RUNTIME_DIR/ZavoTV.socket" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/first.log"; echo "ZavoTV ended early"; exit 1; }
    sleep 0.1
done
test -S "$XDG_RUNTIME_DIR/ZavoTV.socket"

"$prefix/bin/ZavoTV" 2> "$scratch/second.log"
grep -q "already runs" "$scratch/second.log"

kill -TERM "$pid"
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

# A crash after the pages loaded: one report in the dumps folder, and the process dies by
# the signal (the system's core handling follows).
export ZAVO_DEBUG=1 XDG_STATE_HOME="$scratch/state"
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
