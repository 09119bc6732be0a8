#!/usr/bin/env bash
# Peak memory of qmdemo during a long video export: the intro played with
# song 1 for ten minutes (the intro's objects stay on their last keys after
# its end) at 640 x 480, 60 frames a second, H.264 and AAC. Prints the
# maximum resident set size GNU time reports. Takes a while: run it in the
# background.
# Usage: bench/qmdemo_memory.sh <build directory> [minutes, default 10]
set -euo pipefail
build=$(cd "$1" && pwd)
minutes=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
/usr/bin/time -f 'peak resident memory: %M kB, %e s' "$build/qmdemo" --video long.mp4 --fps 60 \
  --music res.pak/music/first_light.xm --to $((minutes * 60000)) res.pak/intro/demo.xml 2>&1 >/dev/null |
  grep -v '^qmdemo: loading'
ls -l long.mp4
