#!/usr/bin/env bash
# The processor time qmdemo --watch takes while its window shows a paused
# clock, as it does waiting for the next edit at the end of a demo: the
# intro (copied out of the package with the package beside it) played for a
# few seconds, then paused with Space, and its CPU time read from /proc
# before and after a stretch of rest; then runs it on with the window hidden.
# Prints the share of one core used running, paused and running hidden. Aim
# while paused or hidden: under 2 %.
# Usage: bench/qmdemo_idle.sh <build directory> [seconds of each stretch, default 10]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
unzip -q "$build/res.pak" -d pak
cp pak/intro/demo.xml demo.xml
"$build/qmdemo" --pak pak --window --watch demo.xml >out 2>err &
pid=$!
id=""
for ((i = 0; i < 100; i++)); do
  id=$(xdotool search --name '^Quillomere demo$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] || { echo "no qmdemo window appeared" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
# User and system time of the process in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
share() { echo "scale=1; 100 * ($2 - $1) / $ticks / $seconds" | bc; }
sleep 2
a=$(cpu); sleep "$seconds"; b=$(cpu)
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" space
sleep 1
c=$(cpu); sleep "$seconds"; d=$(cpu)
# Running again, the window hidden (unmapped, as when minimised).
xdotool key --window "$id" space
xdotool windowunmap "$id"
sleep 1
e=$(cpu); sleep "$seconds"; f=$(cpu)
printf 'running: %s %% of a core\npaused: %s %% of a core\nrunning, hidden: %s %% of a core\n' \
  "$(share "$a" "$b")" "$(share "$c" "$d")" "$(share "$e" "$f")"
