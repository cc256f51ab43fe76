#!/usr/bin/env bash
# The demo command: installs what the project needs, builds it into build/,
# prepares the demo media, starts the local demo service and runs ZavoTV
# against it (ZAVO_SETTINGS names the settings file the service writes). The
# service stops when the client exits. Arguments are passed to ZavoTV.
# ZAVO_DEMO_DATA picks the service's data folder (default build/demo);
# ZAVO_DEMO_SERVICE_ARGS adds service options (see tools/demo-service/README.md).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset ci
cmake --build build -j "$(nproc)"

bin="$root/build/bin"
data="${ZAVO_DEMO_DATA:-$root/build/demo}"

# One ZavoTV per user: a running one (a demo or the user's own) takes the start over.
if running="$(pgrep -u "$(id -u)" -x ZavoTV)"; then
    echo "run-demo: ZavoTV already runs (pid $(echo $running | tr ' ' ',')); its window is brought forward." >&2
    echo "run-demo: quit it with 退出 in its tray menu to start the demo." >&2
    if [ -x "$bin/ZavoTV" ]; then "$bin/ZavoTV" || true; fi
    exit 0
fi
settings="$data/client.settings"
read -r -a service_args <<< "${ZAVO_DEMO_SERVICE_ARGS:-}"

"$bin/demo-service" --data "$data" --prepare-only

rm -f "$settings"
"$bin/demo-service" --data "$data" "${service_args[@]}" &
service=$!
stop_service() {
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
}
trap stop_service EXIT
trap 'exit 130' INT TERM

# The service writes the settings file once every server listens.
for _ in $(seq 1 200); do
    [ -f "$settings" ] && break
    if ! kill -0 "$service" 2>/dev/null; then
        echo "run-demo: the demo service did not start (is another demo running?)" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -f "$settings" ]; then
    echo "run-demo: the demo service wrote no settings file" >&2
    exit 1
fi

export ZAVO_SETTINGS="$settings"
# relay_worker, started by the client, reuses the service's media.
export ZAVO_RELAY_DATA="$data"
portal="$(sed -n 's/^portal_host = //p' "$settings")"

if [ -x "$bin/ZavoTV" ]; then
    # The demo's own data, cache and state, apart from the user's.
    export XDG_DATA_HOME="$data/xdg/data" XDG_CACHE_HOME="$data/xdg/cache"
    export XDG_STATE_HOME="$data/xdg/state"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "run-demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); ZavoTV needs a desktop." >&2
        echo "run-demo: the demo service runs on its own: portal http://$portal/client (Ctrl+C stops it)" >&2
        wait "$service"
        exit 0
    fi
    echo "run-demo: starting ZavoTV against the demo portal http://$portal/client"
    status=0
    "$bin/ZavoTV" "$@" || status=$?
    exit "$status"
fi

echo
echo "run-demo: ZavoTV's main window is not built yet; build/bin/ZavoTV is coming."
echo "run-demo: until then the demo service runs on its own: portal http://$portal/client"
if [ -x "$bin/zavo-player" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; }; then
    # A relayed demo channel in the player window: the advertisement, then the channel.
    export XDG_DATA_HOME="$data/xdg/data" XDG_CACHE_HOME="$data/xdg/cache"
    export XDG_STATE_HOME="$data/xdg/state"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    echo "run-demo: playing the demo channel zvlive-2002 in zavo-player"
    "$bin/zavo-player" --relay zvlive-2002 || true
fi
if [ -x "$bin/ZavoVEZiRovozo" ]; then
    echo "run-demo: starting the update client against the demo update feed"
    "$bin/ZavoVEZiRovozo" -prompt || true
fi
echo "run-demo: press Ctrl+C to stop the demo service."
wait "$service"
