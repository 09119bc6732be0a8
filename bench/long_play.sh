#!/usr/bin/env bash
# A long session as a listener has one: the player windowed on a virtual
# display (Mesa's software renderer, effects on), past the intro, its window
# shown and hidden in turns, the song changed over MPRIS every 90 s. Its sound
# goes through SDL's disk output into a pipe that only counts the bytes, so
# the music's position is known from what the mixer gave out.
# Every phase reports: resident memory at its end and the peak so far, CPU
# per second of wall time, and the drift of the music against the clock (the
# seconds of sound given out less the seconds passed since the first sound;
# a drift that grows means the music falls behind the pictures' clock).
#
# Usage: bench/long_play.sh <build directory> [seconds, default 3600] [phase seconds, default 300]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-3600}
phase=${3:-300}
# shellcheck source=../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh" "$@"
reader=""
cleanup_more() { if [ -n "$reader" ]; then kill "$reader" 2>/dev/null || true; fi; }

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=disk
mkfifo "$work/sound"
export SDL_DISKAUDIOFILE=$work/sound
mkdir -p "$XDG_CONFIG_HOME/quillomere" "$work/run"
printf 'fullscreen=0\nenable_fx=1\n' >"$XDG_CONFIG_HOME/quillomere/qm.ini"

# Counts what comes through the pipe; writes "<monotonic s of the first
# byte> <bytes>" to $work/count once a second.
python3 - "$work/sound" "$work/count" <<'PY' &
import os, sys, time
src, out = sys.argv[1], sys.argv[2]
total, first, last = 0, None, 0.0
with open(src, 'rb', buffering=0) as f:
    while True:
        chunk = f.read(65536)
        if not chunk:
            break
        if first is None:
            first = time.monotonic()
        total += len(chunk)
        now = time.monotonic()
        if now - last >= 1.0:
            with open(out + '.new', 'w') as o:
                o.write(f"{first} {total}\n")
            os.replace(out + '.new', out)
            last = now
PY
reader=$!

(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
sleep 2
press_space
sleep 4

bytes_per_second=176400 # 44100 Hz, 16 bits, stereo
kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
drift() {
  python3 - "$work/count" "$bytes_per_second" <<'PY'
import sys, time
first, total = open(sys.argv[1]).read().split()
print(f"{float(total) / int(sys.argv[2]) - (time.monotonic() - float(first)):+.3f}")
PY
}
next_song() {
  gdbus call --session --dest org.mpris.MediaPlayer2.quillomere --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Player.Next >/dev/null
}

ticks=$(getconf CLK_TCK)
start=$(date +%s)
last_next=$start
n=0
shown=1
printf '%-6s %-7s %10s %10s %8s %9s\n' phase window "rss KiB" "peak KiB" "CPU %" "drift s"
echo "start  shown   $(printf '%10s %10s %8s %9s' "$(kib VmRSS)" "$(kib VmHWM)" - "$(drift)")"
while (($(date +%s) - start < seconds)); do
  c0=$(cpu_ticks)
  p0=$(date +%s%N)
  end=$(($(date +%s) + phase))
  while (($(date +%s) < end)); do
    sleep 5
    player_alive "$pid" || fail "the player ended"
    if (($(date +%s) - last_next >= 90)); then
      next_song
      last_next=$(date +%s)
    fi
  done
  c1=$(cpu_ticks)
  wall=$((($(date +%s%N) - p0) / 1000000))
  n=$((n + 1))
  cpu=$(awk -v c="$((c1 - c0))" -v t="$ticks" -v w="$wall" 'BEGIN { printf "%.1f", 100 * c / t / (w / 1000) }')
  printf '%-6s %-7s %10s %10s %8s %9s\n' "$n" "$([ $shown = 1 ] && echo shown || echo hidden)" \
    "$(kib VmRSS)" "$(kib VmHWM)" "$cpu" "$(drift)"
  if [ $shown = 1 ]; then xdo windowunmap "$window"; shown=0; else xdo windowmap "$window"; shown=1; fi
done
key_to "$window" Escape
sleep 1
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
echo "ended with $code"
