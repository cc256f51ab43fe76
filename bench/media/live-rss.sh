#!/usr/bin/env bash
# By hand, not in CI: RSS growth of 30 minutes of a live stream. Serves a
# looping MPEG-TS at /live.ts on loopback and plays it with null outputs,
# sampling zavo-play's resident memory every minute.
# Usage: live-rss.sh BIN_DIR [MINUTES]    (goal: growth < 5 MB)
set -uo pipefail
bin="$1"
minutes="${2:-30}"
work="$(mktemp -d)"
trap 'kill $srv $play 2>/dev/null; rm -rf "$work"' EXIT
command -v ffmpeg >/dev/null || { echo "REFERENCE MISSING: the ffmpeg command makes the stream"; exit 1; }
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 60 -c:v libx264 -preset veryfast -g 50 \
    -pix_fmt yuv420p -b:v 2M -c:a aac -ac 2 -f mpegts "$work/source.ts"
rate=$(( $(stat -c %s "$work/source.ts") / 60 ))
"$bin/zavo-bench-http" --root "$work" --live "$work/source.ts" --rate "$rate" > "$work/port" &
srv=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
"$bin/zavo-play" --null --report --seconds $((minutes * 60)) "http://127.0.0.1:$(cat "$work/port")/live.ts" &
play=$!
sleep 60
first=$(awk '/VmRSS/ {print $2}' /proc/$play/status)
echo "minute 1: ${first} KB"
last=$first
for m in $(seq 2 "$minutes"); do
    sleep 60
    now=$(awk '/VmRSS/ {print $2}' /proc/$play/status 2>/dev/null)
    [ -n "$now" ] || break
    last=$now
    echo "minute $m: ${now} KB (growth $(( now - first )) KB)"
done
wait $play
echo "RSS growth from minute 1 to the last sample: $(( last - first )) KB (goal < 5 MB = 5120 KB)"
