#!/usr/bin/env bash
# Whole-process time from start to the first presented frame (the loading
# picture), on the real renderer through the test renderer that timestamps
# presents. Prints every run and the median. Usage: startup.sh <build dir> [runs]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-9}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/quillomere"
printf 'fullscreen=0\n' >"$work/config/quillomere/qm.ini"
times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work/presents"
  start=$(date +%s%N)
  (cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QM_PRESENT_TIMES="$work/presents" \
    exec "$build/quillomere" qmtest_CaptureRenderer >/dev/null 2>&1) &
  pid=$!
  while [ ! -s "$work/presents" ]; do sleep 0.005; done
  first=$(head -n 1 "$work/presents")
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ms=$(( (first - start) / 1000000 ))
  echo "run $((i + 1)): ${ms} ms"
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median: " a[int((NR+1)/2)] " ms"}'
