#!/usr/bin/env bash
# The player on a large display, as a user of a 1920 x 1080 screen sees it:
# a window opens at the desktop's scale (the Xft.dpi resource) and comes back
# at the size it was left at; in full screen the 640 x 480 design fills the
# screen's height at its own resolution, and a click where a key shows acts.
# Usage: scaled_e2e.sh <build directory>
set -euo pipefail

QM_E2E_SCREEN=1920x1080x24
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:run/err" "log:run/quill.log")

mkdir -p "$work/config/quillomere" "$work/run"
ini=$work/config/quillomere/qm.ini
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

start() {
  (cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
  pid=$!
  window=$(focus_player "$pid" "$work/run/err")
}
# Escape ends the intro at once (the player is gone within 5 s even on a
# busy machine); in the jukebox it starts the 15 s outro, which a second
# Escape ends.
quit() {
  key_to "$window" Escape
  for ((i = 0; i < 50; i++)); do # the outro lasts 15 s
    player_alive "$pid" || break
    sleep 0.1
  done
  player_alive "$pid" && key_to "$window" Escape
  wait_exit "$pid" 20
  local p=$pid
  pid=""
  [ "$code" = 0 ] || fail "exit code $code (process $p)"
}
trackno() {
  gdbus call --session --dest org.mpris.MediaPlayer2.quillomere --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata |
    sed -n "s/.*'xesam:trackNumber': <\([0-9]*\)>.*/\1/p"
}

echo "== a window at the desktop's scale: Xft.dpi 144 is 1.5 x"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xcursor.size:\t24\nXft.dpi:\t144\n')"
printf 'fullscreen=0\nenable_fx=0\n' >"$ini"
start
locate "$window"
[ "$ww" = 960 ] && [ "$wh" = 720 ] || fail "the window is ${ww}x${wh}, not 960x720"

echo "== resized, it comes back at its new size"
xdo windowsize "$window" 1200 700
sleep 1
quit
grep -q '^windowwidth=1200$' "$ini" && grep -q '^windowheight=700$' "$ini" ||
  fail "qm.ini does not remember 1200 x 700: $(tr '\n' ' ' <"$ini")"
start
locate "$window"
[ "$ww" = 1200 ] && [ "$wh" = 700 ] || fail "the window came back at ${ww}x${wh}, not 1200x700"
quit

echo "== full screen: a click where \"next\" shows acts"
printf 'fullscreen=1\nenable_fx=1\nrenderscale=1\n' >"$ini"
start
locate "$window"
[ "$ww" = 1920 ] && [ "$wh" = 1080 ] || fail "full screen is ${ww}x${wh}"
sleep 1.5
press_space
sleep 3
[ "$(trackno)" = 1 ] || fail "the jukebox does not play song 1"
# The design fills 1440 x 1080 in the middle: 2.25 screen pixels a unit.
# The player's pointer starts at the top-left corner; the mouse is moved by
# the screen pixels that bring it onto the key's middle (314, 410).
focus "$window"
xdo mousemove_relative -- -4000 -4000
sleep 0.2
for ((moved = 0; moved < 40; moved++)); do
  xdo mousemove_relative -- 18 23 # 40 steps: 720 x 920 pixels, (320, 409) in the design
  sleep 0.02
done
sleep 0.3
button_down 1; sleep 0.15
button_up 1
for ((i = 0; i < 20; i++)); do
  [ "$(trackno)" = 2 ] && break
  sleep 0.25
done
[ "$(trackno)" = 2 ] || fail "the click on \"next\" did not act (track $(trackno))"
quit
echo "PASS"
