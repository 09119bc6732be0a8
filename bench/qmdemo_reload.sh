#!/usr/bin/env bash
# The time from saving an edit to the new picture on screen in
# qmdemo --watch, for a script of the intro's size (the intro itself, copied
# out of the package with the package beside it): the script is saved ten
# times with a changed colour, and qmdemo's log tells, for each, how long
# after the change reached it the first frame of the reloaded demo was
# presented. inotify hands the change over at once, so that is the time
# from the save. Aim: under 150 ms.
# Usage: bench/qmdemo_reload.sh <build directory>
set -euo pipefail
build=$(cd "$1" && pwd)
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
sleep 4
for i in 1 2 3 4 5 6 7 8 9 10; do
  sed -i "s/X=\"0.01568[0-9]*\"/X=\"0.01568$i\"/" demo.xml
  sleep 1
done
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
grep -o 'shown [0-9.]* ms' quill.log | awk '{ print $2 }' | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) printf "reloads: %d, median %.1f ms, worst %.1f ms\n", NR, v[int((NR + 1) / 2)], v[NR]; else print "no reloads seen" }'
