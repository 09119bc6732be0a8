#!/usr/bin/env bash
# A long session as a listener has one: the player windowed on a virtual
# display (Mesa's software renderer, effects on, SDL's dummy sound output),
# past the intro, its window shown and hidden in turns, the song changed over
# MPRIS every 90 s. Every phase reports the resident memory at its end, the
# peak so far, CPU per second of wall time, and the drift between the music
# and the pictures' clock: for each song left in the phase, the player's log
# says how many seconds of music it played in how many seconds of the frame
# clock; the column shows the songs' largest difference (clock minus music).
#
# The sound goes to SDL's dummy output, which paces itself by sleeping; with
# QM_LONG_PLAY_SOUND=pulse it goes to a private PulseAudio server with a null
# sink instead, which keeps time like a sound card.
#
# Usage: bench/long_play.sh <build directory> [seconds, default 3600] [phase seconds, default 300]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-3600}
phase=${3:-300}
# shellcheck source=../tests/e2e/session.sh
source "$here/../tests/e2e/session.sh" "$@"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
pulse=""
cleanup_more() { if [ -n "$pulse" ]; then kill "$pulse" 2>/dev/null || true; fi; }
if [ "${QM_LONG_PLAY_SOUND:-}" = pulse ]; then
  export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$work/pulse.sock
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=bench rate=44100" \
    -L "module-native-protocol-unix socket=$work/pulse.sock" >"$work/pulse.log" 2>&1 &
  pulse=$!
  for ((i = 0; i < 100; i++)); do
    pactl --server "$PULSE_SERVER" info >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
mkdir -p "$XDG_CONFIG_HOME/quillomere" "$work/run"
printf 'fullscreen=0\nenable_fx=1\n' >"$XDG_CONFIG_HOME/quillomere/qm.ini"

(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
sleep 2
press_space
sleep 4

kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
next_song() {
  gdbus call --session --dest org.mpris.MediaPlayer2.quillomere --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Player.Next >/dev/null
}

ticks=$(getconf CLK_TCK)
start=$(date +%s)
last_next=$start
n=0
shown=1
# The largest clock-minus-music difference of the songs logged since the
# last call, into drift_text.
songs_seen=0
drift() {
  local lines
  lines=$(grep -E '^Jukebox: track [0-9]+ played' "$work/run/quill.log" 2>/dev/null || true)
  drift_text=$(awk -v skip="$songs_seen" 'NR > skip { d = $10 - $5; if (n == 0 || d > m) m = d; n++ }
    END { if (n) printf "%+.3f s (%d)", m, n; else printf "-" }' <<<"$lines")
  songs_seen=$(grep -c . <<<"$lines" || true)
}
printf '%-6s %-7s %10s %10s %8s  %s\n' phase window "rss KiB" "peak KiB" "CPU %" "drift (songs)"
echo "start  shown   $(printf '%10s %10s %8s' "$(kib VmRSS)" "$(kib VmHWM)" -)"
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
  drift
  printf '%-6s %-7s %10s %10s %8s  %s\n' "$n" "$([ $shown = 1 ] && echo shown || echo hidden)" \
    "$(kib VmRSS)" "$(kib VmHWM)" "$cpu" "$drift_text"
  if [ $shown = 1 ]; then xdo windowunmap "$window"; shown=0; else xdo windowmap "$window"; shown=1; fi
done
[ $shown = 1 ] || xdo windowmap "$window"
sleep 1
key_to "$window" Escape
sleep 1
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
echo "ended with $code"
