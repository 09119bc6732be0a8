#!/usr/bin/env bash
# What drawing at the screen's own resolution costs, and what the render-scale
# controller makes of it: the player on a virtual X display with Mesa's
# software renderer and SDL's dummy sound output, in the jukebox, in a
# 640 x 480 window, a 1280 x 960 window and full screen, with effects on and
# off, at renderscale=auto and renderscale=1 (and full screen with the 3D
# fixed at 640 x 480 under the panel at the screen's resolution). Each case
# prints the frames presented per second (a small preloaded library notes
# every buffer swap), CPU per second of wall time (100 % is one core), the
# size the 3D was last drawn at, and where the panel and texts were drawn
# last: at the screen's resolution ("flat full") or, on a renderer too slow
# for that, with the 3D ("flat with 3D"), with the number of switches.
#
# Usage: bench/render_scale.sh <build directory> [seconds per case, default 10] [screen, default 1920x1080]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-10}
screen=${3:-1920x1080}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QM_RENDER_SCALE_DISPLAY:-}" ]; then
  QM_RENDER_SCALE_DISPLAY=1 exec xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$0" "$@"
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

# One case: fullscreen (0/1), window size (or -), effects, renderscale, label.
run_case() {
  local full=$1 size=$2 fx=$3 scale=$4 label=$5 c0 c1 w0 w1 from to
  printf 'fullscreen=%s\nenable_fx=%s\nrenderscale=%s\n' "$full" "$fx" "$scale" >"$work/config/quillomere/qm.ini"
  rm -f "$work/swaps"
  (cd "$work/run" && QM_SWAP_TIMES=$work/swaps LD_PRELOAD=$work/swap_times.so \
    exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
  pid=$!
  window=$(focus_player "$pid" "$work/run/err")
  [ "$size" = - ] || xdo windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 2
  press_space
  sleep 6 # the jukebox's fade-in, and time for the controller to settle
  from=$(now); c0=$(cpu_ticks); w0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ticks); w1=$(date +%s.%N); to=$(now)
  player_alive "$pid" || fail "the player ended during \"$label\""
  python3 - "$work/swaps" "$from" "$to" "$label" "$((c1 - c0))" "$ticks" "$w0" "$w1" "$work/run/err" <<'PY'
import re, sys
name, lo, hi, label, cpu, ticks, w0, w1, err = sys.argv[1:]
lo, hi = int(lo), int(hi)
times = [int(l) for l in open(name) if l.strip()] if __import__("os").path.exists(name) else []
frames = [t for t in times if lo <= t <= hi]
sizes = re.findall(r"Drawing at (\d+ x \d+) pixels \(([\d.]+) of (\d+ x \d+)\)", open(err).read())
drawn = f"{sizes[-1][0]} ({sizes[-1][1]} of {sizes[-1][2]}), {len(sizes)} changes" if sizes else "not changed"
flat = re.findall(r"The panel and texts are drawn (with the 3D|at the screen's resolution again)", open(err).read())
flat_at = ("flat with 3D" if flat[-1].startswith("with") else "flat full") if flat else "flat full"
cpu_pct = 100 * int(cpu) / int(ticks) / (float(w1) - float(w0))
print(f"{label:34s} {len(frames) / ((hi - lo) / 1e9):6.1f} frames/s {cpu_pct:6.1f} % CPU  "
      f"drawn at {drawn}; {flat_at}, {len(flat)} switches")
PY
  kill "$pid" 2>/dev/null || true
  wait_exit "$pid" 10
  pid=""
}

echo "screen $screen, $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run_case 0 - 1 auto "window 640x480, effects"
run_case 0 - 0 auto "window 640x480, no effects"
run_case 0 1280x960 1 auto "window 1280x960, effects, auto"
run_case 0 1280x960 1 1 "window 1280x960, effects, full"
run_case 1 - 1 auto "full screen, effects, auto"
run_case 1 - 1 1 "full screen, effects, full"
run_case 1 - 1 0.01 "full screen, effects, 3D 640x480"
run_case 1 - 0 auto "full screen, no effects, auto"
run_case 1 - 0 1 "full screen, no effects, full"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
