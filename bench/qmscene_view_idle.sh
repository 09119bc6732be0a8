#!/usr/bin/env bash
# The processor time qmscene view takes while nothing moves: a model standing
# still in the window, then the window hidden (unmapped, as when minimised),
# each for a stretch, its CPU time read from /proc. The model is FILE when
# given (any model or scene), else a textured square made here. Prints the
# share of one core used in each stretch. Aim for both: under 2 %.
# Usage: bench/qmscene_view_idle.sh <build directory> [seconds of each stretch, default 10] [FILE]
#        (QMSCENE=... to measure another qmscene beside the build)
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
model=${3:-}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
[ -z "$model" ] || model=$(realpath "$model")
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
if [ -z "$model" ]; then
  printf 'mtllib sq.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl paint\nf 1/1 2/2 3/3 4/4\n' >sq.obj
  printf 'newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n' >sq.mtl
  convert -size 64x64 gradient:red-blue paint.png
  model=$work/sq.obj
fi
"${QMSCENE:-$build/qmscene}" view "$model" >out 2>err &
pid=$!
id=""
for ((i = 0; i < 100; i++)); do
  id=$(xdotool search --onlyvisible --name '^Quillomere demo$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || { echo "no window appeared" >&2; cat err >&2; exit 1; }
ticks=$(getconf CLK_TCK)
# User and system time of the process in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
share() { echo "scale=1; 100 * ($2 - $1) / $ticks / $seconds" | bc; }
sleep 2
a=$(cpu); sleep "$seconds"; b=$(cpu)
xdotool windowunmap "$id"
sleep 1
c=$(cpu); sleep "$seconds"; d=$(cpu)
printf 'standing still: %s %% of a core\nhidden: %s %% of a core\n' "$(share "$a" "$b")" "$(share "$c" "$d")"
