#!/usr/bin/env bash
# The engine benchmarks, side by side with their references in one run:
#   zavo-play --untimed --null    vs  ffmpeg -i F -an -pix_fmt rgb24 -f null -
#   zavo-play --null (real time)  vs  mpv --no-config --vo=null --ao=null
#   first picture, local and http vs  mpv --frames=1
#   peak RSS of real-time playback vs mpv; A/V offset on the flash-and-beep clip.
# Usage: run.sh BIN_DIR WORK_DIR   (BENCH_RUNS=n sets the repetitions, median kept)
set -uo pipefail
bin="$1"
work="$2"
runs="${BENCH_RUNS:-3}"
mkdir -p "$work"
cd "$work"

have() { command -v "$1" >/dev/null 2>&1; }
if ! have ffmpeg; then
    echo "REFERENCE MISSING: the ffmpeg command (Debian package ffmpeg); it makes the media and is the decode reference. Nothing measured."
    exit 1
fi
mpv_ok=1
if ! have mpv; then
    mpv_ok=0
    echo "REFERENCE MISSING: mpv (Debian package mpv, listed in scripts/packages.txt); the mpv comparisons are skipped."
fi

gen() {  # gen FILE ffmpeg-args...
    local f="$1"; shift
    [ -s "$f" ] || ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "$f" || { echo "ffmpeg failed for $f"; exit 1; }
}
gen hd.mp4 -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t 20 -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -b:v 6M -c:a aac -ac 2 -movflags +faststart
gen sync.mp4 -f lavfi -i color=black:s=640x360:r=30 -f lavfi -i color=white:s=640x360:r=30 \
    -f lavfi -i "aevalsrc=if(lt(mod(t\,1)\,0.04)\,0.8*sin(2*PI*1000*t)\,0):s=48000" \
    -filter_complex "[0][1]overlay=enable='lt(mod(t,1),0.033)'[v]" -map "[v]" -map 2:a \
    -t 20 -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p -c:a aac -ac 2

# measure NAME CMD...: runs CMD $runs times; NAME.wall, NAME.cpu, NAME.rss hold the medians.
median() { sort -g | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else print a[int((NR+1)/2)]}'; }
measure() {
    local name="$1"; shift
    : > "$name.runs"
    for _ in $(seq "$runs"); do
        "$bin/zavo-bench-measure" -o "$name.one" "$@" > "$name.out" 2> "$name.err"
        cat "$name.one" >> "$name.runs"
    done
    awk '{print $1}' "$name.runs" | median > "$name.wall"
    awk '{print $2}' "$name.runs" | median > "$name.cpu"
    awk '{print $3}' "$name.runs" | median > "$name.rss"
}
val() { cat "$1"; }
ratio() { awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
row() { printf "%-40s %12s %12s %8s   %s\n" "$@"; }

play="$bin/zavo-play"
echo "media benchmarks: $(nproc) cores, $runs runs each, medians; load $(cut -d' ' -f1-3 /proc/loadavg)"
row "benchmark" "zavo-play" "reference" "ratio" "goal"

measure zu "$play" --null --untimed hd.mp4
measure fu ffmpeg -nostdin -loglevel error -i hd.mp4 -an -pix_fmt rgb24 -f null -
row "untimed 1080p decode+RGB, wall s" "$(val zu.wall)" "$(val fu.wall)" "$(ratio zu.wall fu.wall)" "<= 1.00 x ffmpeg"
row "untimed 1080p decode+RGB, cpu s" "$(val zu.cpu)" "$(val fu.cpu)" "$(ratio zu.cpu fu.cpu)" "<= 1.10 x ffmpeg"

if [ "$mpv_ok" = 1 ]; then
    measure zr "$play" --null hd.mp4
    measure zd "$play" --null --decode-only hd.mp4
    measure mr mpv --no-config --really-quiet --vo=null --ao=null hd.mp4
    row "real-time 1080p30 20 s, cpu s" "$(val zr.cpu)" "$(val mr.cpu)" "$(ratio zr.cpu mr.cpu)" "<= 0.80 x mpv (zavo converts to RGB)"
    row "real-time, decode only, cpu s" "$(val zd.cpu)" "$(val mr.cpu)" "$(ratio zd.cpu mr.cpu)" "<= 0.80 x mpv"
    row "real-time peak RSS, KB" "$(val zr.rss)" "$(val mr.rss)" "$(ratio zr.rss mr.rss)" "<= 1.00 x mpv"
    measure zf "$play" --null --frames 1 hd.mp4
    measure mf mpv --no-config --really-quiet --vo=null --ao=null --frames=1 hd.mp4
    row "first picture, local file, wall s" "$(val zf.wall)" "$(val mf.wall)" "$(ratio zf.wall mf.wall)" "<= 1.00 x mpv"
    if [ -x "$bin/zavo-bench-http" ]; then
        "$bin/zavo-bench-http" --root "$work" > http.port &
        http_pid=$!
        for _ in $(seq 100); do [ -s http.port ] && break; sleep 0.05; done
        url="http://127.0.0.1:$(cat http.port)/hd.mp4"
        measure zh "$play" --null --frames 1 "$url"
        measure mh mpv --no-config --really-quiet --vo=null --ao=null --frames=1 "$url"
        kill "$http_pid" 2>/dev/null; wait "$http_pid" 2>/dev/null
        row "first picture, loopback http, wall s" "$(val zh.wall)" "$(val mh.wall)" "$(ratio zh.wall mh.wall)" "<= 1.00 x mpv"
    else
        echo "REFERENCE MISSING: zavo-bench-http (needs cpp-httplib); the http first-picture row is skipped."
    fi
fi

"$play" --null --report sync.mp4 > sync.json
offset=$(sed -n 's/.*"av_offset_ms": \([^,]*\),.*/\1/p' sync.json)
worst=$(sed -n 's/.*"av_offset_max_ms": \([^,]*\),.*/\1/p' sync.json)
row "A/V offset, flash-and-beep, mean ms" "$offset" "-" "-" "|x| <= 20 (worst pair $worst ms)"
echo "zavo-play report of the sync run: $(cat sync.json)"
