#!/usr/bin/env bash
# Makes the small seed files of the engine's mutation table and of its fuzz
# target with the ffmpeg command: 160x120, 2 s, one file per container and
# codec pair the player meets. Usage: make-seeds.sh OUT_DIR
# Files already there are kept; each is written under a temporary name first.
set -euo pipefail
out="$1"
mkdir -p "$out"
video=(-f lavfi -i testsrc2=size=160x120:rate=25)
sound=(-f lavfi -i sine=frequency=440:sample_rate=44100)
make() {  # make NAME ffmpeg-args...
    local name="$1"; shift
    [ -s "$out/$name" ] && return 0
    local tmp="$out/.tmp.$$.$name"
    ffmpeg -nostdin -hide_banner -loglevel error -y "$@" -t 2 "$tmp"
    mv -f "$tmp" "$out/$name"
}
make h264-aac.mp4 "${video[@]}" "${sound[@]}" -c:v libx264 -preset ultrafast -g 25 \
    -pix_fmt yuv420p -c:a aac -ac 2
make h264-aac.ts "${video[@]}" "${sound[@]}" -c:v libx264 -preset ultrafast -g 25 \
    -pix_fmt yuv420p -c:a aac -ac 2 -f mpegts
make mpeg2-mp2.ts "${video[@]}" "${sound[@]}" -c:v mpeg2video -g 12 -c:a mp2 -ac 2 -f mpegts
make aac.aac "${sound[@]}" -c:a aac -ac 2 -f adts
make mp3.mp3 "${sound[@]}" -c:a libmp3lame -ac 2
make h264.mp4 "${video[@]}" -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p
make vp8-vorbis.webm "${video[@]}" "${sound[@]}" -c:v libvpx -deadline realtime -g 25 \
    -c:a libvorbis -ac 2
# A raw elementary stream: no container, no index, no known duration.
make h264.h264 "${video[@]}" -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -f h264
