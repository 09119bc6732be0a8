#!/usr/bin/env bash
# qmdemo's video export against the ffmpeg program: the intro rendered at
# 640 x 480, 60 frames a second, into H.264 (CRF 18, yuv420p, no sound).
# qmdemo reports its rendering and its encoding time; the same frames, saved
# losslessly and decoded to raw pixels, are then encoded by the ffmpeg
# program with the same settings. Prints both and their ratio (aim: qmdemo's
# encoding at most 1.15 x the program's).
# Usage: bench/qmdemo_export.sh <build directory> [seconds of demo, default 10]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
to=$((2000 + seconds * 1000))
run() { "$build/qmdemo" "$@" res.pak/intro/demo.xml 2>/dev/null; }

out=$(run --video q.mp4 --fps 60 --from 2000 --to "$to")
echo "$out"
encode=$(echo "$out" | sed -n 's/.*sound and encoding \([0-9.]*\) s.*/\1/p')
render=$(echo "$out" | sed -n 's/.*rendering \([0-9.]*\) s,.*/\1/p')

run --video same.mkv --lossless --fps 60 --from 2000 --to "$to" >/dev/null
ffmpeg -v error -i same.mkv -f rawvideo -pix_fmt bgra -y frames.bgra
start=$(date +%s.%N)
ffmpeg -v error -f rawvideo -pix_fmt bgra -s 640x480 -r 60 -i frames.bgra \
  -c:v libx264 -crf 18 -pix_fmt yuv420p -y f.mp4
end=$(date +%s.%N)
program=$(echo "$end - $start" | bc -l)
printf 'frames: %d\nqmdemo rendering: %.2f s\nqmdemo encoding: %.2f s\nffmpeg program encoding the same raw frames: %.2f s\nratio qmdemo/ffmpeg (encoding): %.3f\n' \
  "$((seconds * 60))" "$render" "$encode" "$program" "$(echo "$encode / $program" | bc -l)"
