#!/usr/bin/env bash
# The player's sound through a real sound server that goes away under it, as
# when PulseAudio restarts after an update or a headset is pulled out: a
# private PulseAudio server with one null sink, whose monitor is recorded.
#  - the server killed and started again: the player runs on through the
#    silence, its sound comes back by itself, and the music goes on from
#    where it was when the sound went away;
#  - the sink it plays on unloaded (a headset pulled out) while another is
#    there: the sound goes on through the other. (With no sink left at all,
#    SDL 2.26's PulseAudio driver crashes in its own device-watching thread;
#    that case is not tried.)
#  - qmdemo playing a demo with its music: the same loss and return.
# Reports the time from the server's (or sink's) return to sound.
# Usage: sound_server_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:run/err" "log:run/quill.log" "qmdemo:run/qerr" "pulse:pulse.log")
pulse="" recorder=""
cleanup_more() {
  if [ -n "$recorder" ]; then kill "$recorder" 2>/dev/null || true; fi
  if [ -n "$pulse" ]; then kill "$pulse" 2>/dev/null || true; wait "$pulse" 2>/dev/null || true; fi
}

mkdir -p "$work/config/quillomere" "$work/run"
printf 'fullscreen=0\nenable_fx=0\n' >"$work/config/quillomere/qm.ini"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=pulseaudio
export PULSE_SERVER=unix:$work/pulse.sock
pa() { pactl --server "$PULSE_SERVER" "$@"; }

# Starts the server with its two sinks (the first the default) and waits
# until it answers.
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-null-sink sink_name=qmtest rate=44100" \
    -L "module-null-sink sink_name=spare rate=44100" \
    -L "module-native-protocol-unix socket=$work/pulse.sock" >>"$work/pulse.log" 2>&1 &
  pulse=$!
  for ((i = 0; i < 100; i++)); do
    pa info >/dev/null 2>&1 && return
    kill -0 "$pulse" 2>/dev/null || fail "the sound server did not start"
    sleep 0.1
  done
  fail "the sound server does not answer"
}

# Records the monitor of sink $2 (qmtest unless given) into $1 from now on.
record() {
  parec --server "$PULSE_SERVER" -d "${2:-qmtest}.monitor" --raw --format=s16le --rate=44100 --channels=2 >"$1" 2>>"$work/pulse.log" &
  recorder=$!
}
stop_recording() {
  if [ -n "$recorder" ]; then kill "$recorder" 2>/dev/null || true; wait "$recorder" 2>/dev/null || true; fi
  recorder=""
}
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
# Root mean square of the 16-bit samples of file $1 between byte offsets $2 and $3.
rms_of() {
  local from=$(($2 / 4 * 4)) to=$(($3 / 4 * 4))
  ((to > from)) || { echo 0; return; }
  od -An -v -t d2 -j "$from" -N "$((to - from))" "$1" |
    awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } } END { if (n) printf "%d\n", sqrt(s / n); else print 0 }'
}
# The loudness of the next $2 seconds recorded into $1.
listen() { local a b; a=$(size_of "$1"); sleep "$2"; b=$(size_of "$1"); rms_of "$1" "$a" "$b"; }
# Waits up to 20 s for sound in recording $1; prints the milliseconds it took.
wait_for_sound() {
  local start a b
  start=$(date +%s%N)
  a=$(size_of "$1")
  for ((i = 0; i < 80; i++)); do
    sleep 0.25
    b=$(size_of "$1")
    if (($(rms_of "$1" "$a" "$b") > 300)); then
      echo $((($(date +%s%N) - start) / 1000000))
      return
    fi
    a=$b
  done
  fail "no sound came back within 20 s"
}
# How far the music had played, from the output's last line about it (in
# the stderr $2 of the program, the player's unless given).
played_at() { sed -n "s/.*Sound output $1.* \([0-9.]*\) s of sound.*/\1/p" "${2:-$work/run/err}" | tail -n 1; }
# Kills the server, checks that the program noticed (its stderr $1), starts
# the server again and checks that the sound came back where the music was.
lose_and_return() {
  local lost ms back
  kill "$pulse"
  wait "$pulse" 2>/dev/null || true
  pulse=""
  sleep 3
  alive
  for ((i = 0; i < 50; i++)); do [ -n "$(played_at lost "$1")" ] && break; sleep 0.1; done
  lost=$(played_at lost "$1")
  [ -n "$lost" ] || fail "the sound's going away was not noticed"
  start_server
  record "$work/after.raw"
  ms=$(wait_for_sound "$work/after.raw")
  stop_recording
  back=$(played_at back "$1")
  echo "   sound back $ms ms after the server; the music was at $lost s when lost, $back s when back"
  [ -n "$back" ] || fail "the sound came back without a word about it"
  awk -v a="$lost" -v b="$back" 'BEGIN { exit !(b - a < 0.5 && b >= a) }' ||
    fail "the music moved on from $lost s to $back s while there was no sound"
  [ "$(grep -c 'Sound output lost' "$1")" = 1 ] || fail "the loss was not told once"
}
alive() { player_alive "$pid" || fail "the player ended"; }

echo "== the disk plays through the sound server"
start_server
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
press_space # to the jukebox, the first song playing on
sleep 2
record "$work/before.raw"
rms=$(listen "$work/before.raw" 1)
stop_recording
echo "   rms $rms"
((rms > 300)) || fail "no sound through the server (rms $rms)"

echo "== the server killed: the player runs on; started again: the sound comes back"
lose_and_return "$work/run/err"

echo "== the sink it plays on unloaded: the sound goes on through the other"
record "$work/spare.raw" spare
module=$(pa list short modules | awk '$2 == "module-null-sink" && $3 ~ /sink_name=qmtest/ { print $1; exit }')
[ -n "$module" ] || fail "no sink module to unload"
pa unload-module "$module"
ms=$(wait_for_sound "$work/spare.raw")
stop_recording
alive
echo "   sound on the other sink after $ms ms"

echo "== the disk ends as before"
key_to "$window" Escape
sleep 1
key_to "$window" Escape
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "exit code $code (process $p)"

echo "== qmdemo: the demo's music comes back the same way"
kill "$pulse"
wait "$pulse" 2>/dev/null || true
start_server # both sinks again
unzip -p "$build/res.pak" music/first_light.xm >"$work/song.xm"
(cd "$work/run" && exec "$build/qmdemo" --pak "$build/res.pak" --window --music "$work/song.xm" \
  res.pak/intro/demo.xml >"$work/run/qout" 2>"$work/run/qerr") &
pid=$!
window=$(window_of "$pid" '^Quillomere demo$' "$work/run/qerr")
record "$work/demo.raw"
wait_for_sound "$work/demo.raw" >/dev/null
stop_recording
lose_and_return "$work/run/qerr"
focus "$window"
key_to "$window" Escape
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "qmdemo's exit code $code (process $p)"
echo "PASS"
