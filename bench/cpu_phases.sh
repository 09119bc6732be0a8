#!/usr/bin/env bash
# CPU time the player takes per second of wall time in each of its phases:
# the intro, the jukebox with effects, the jukebox without effects, and the
# jukebox while its window is unmapped (hidden). Windowed 640 x 480 on a
# virtual X display with Mesa's software renderer and SDL's dummy sound
# output; 100 % is one whole core. Also prints the spread of the intervals
# between presented frames in the jukebox with effects, taken by a small
# library preloaded into the player that notes the time of every buffer swap.
#
# Usage: bench/cpu_phases.sh <build directory> [seconds per phase]
# QM_INI_EXTRA adds lines to the qm.ini used (for example "maxfps=0").
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cc -O2 -shared -fPIC -o "$work/swap_times.so" "$here/phases/swap_times.c" -ldl
# shellcheck source=../tests/e2e/player_control.sh
source "$here/../tests/e2e/player_control.sh"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/config/quillomere" "$work/run"
ticks=$(getconf CLK_TCK)

now() { python3 -c 'import time; print(time.monotonic_ns())'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

# Measures the player for $seconds; prints "<label> <percent of a core>" and
# remembers the window of monotonic time it covered in $from/$to.
measure() {
  local c0 c1 w0 w1
  kill -0 "$pid" 2>/dev/null || fail "the player ended during \"$1\""
  from=$(now); c0=$(cpu_ticks); w0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ticks); w1=$(date +%s.%N); to=$(now)
  awk -v l="$1" -v c="$((c1 - c0))" -v t="$ticks" -v a="$w0" -v b="$w1" \
    'BEGIN { printf "%-28s %6.1f %% of a core\n", l, 100 * c / t / (b - a) }'
}

# Frames presented between $from and $to, and how the intervals spread.
intervals() {
  python3 - "$work/swaps" "$from" "$to" "$1" <<'PY'
import statistics, sys
name, lo, hi, label = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
try:
    times = [int(l) for l in open(name) if l.strip()]
except FileNotFoundError:
    times = []
times = [t for t in times if lo <= t <= hi]
gaps = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
if len(gaps) < 2:
    print(f"{label:28s} {len(times)} frames presented")
    sys.exit()
gaps.sort()
median = statistics.median(gaps)
late = sum(1 for g in gaps if g > 1.5 * median)
print(f"{label:28s} {len(times) / ((hi - lo) / 1e9):6.1f} frames/s; interval ms: median {median:.2f}, "
      f"mean {statistics.mean(gaps):.2f}, sd {statistics.pstdev(gaps):.2f}, min {gaps[0]:.2f}, "
      f"p99 {gaps[int(0.99 * (len(gaps) - 1))]:.2f}, max {gaps[-1]:.2f}; over 1.5 x median: {late}")
PY
}

start() {
  printf 'fullscreen=0\nenable_fx=%s\n%s\n' "$1" "${QM_INI_EXTRA:-}" >"$work/config/quillomere/qm.ini"
  rm -f "$work/swaps"
  (cd "$work/run" && QM_SWAP_TIMES=$work/swaps LD_PRELOAD=$work/swap_times.so \
    exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
  pid=$!
  window=$(focus_player "$pid" "$work/run/err")
  sleep 2 # loading
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait_exit "$pid" 10
  pid=""
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start 1
measure "intro"
intervals "intro"
press_space
sleep 4 # the jukebox's fade-in
measure "jukebox, effects on"
intervals "jukebox, effects on"
xdotool windowunmap "$window"
sleep 1
measure "jukebox, hidden"
intervals "jukebox, hidden"
xdotool windowmap "$window"
stop

start 0
press_space
sleep 4
measure "jukebox, effects off"
intervals "jukebox, effects off"
stop
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
