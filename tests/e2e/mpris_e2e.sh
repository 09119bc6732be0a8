#!/usr/bin/env bash
# The player's media controls as the desktop sees them: the real player on
# the test's own display and session bus, driven over MPRIS 2 with gdbus as
# a panel or a media key would. The panel on screen must agree with
# what the bus says. Also: no controls in the intro and the outro, and a
# player without a session bus runs on.
# Usage: mpris_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("log:run/quill.log")
monitor=""
cleanup_more() { if [ -n "$monitor" ]; then kill "$monitor" 2>/dev/null || true; fi; }

mkdir -p "$work/config/quillomere" "$work/run" "$work/cache"
# Without effects the panel's background holds still for the screenshots.
printf 'fullscreen=0\nenable_fx=0\n' >"$work/config/quillomere/qm.ini"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache SDL_AUDIODRIVER=dummy

name=org.mpris.MediaPlayer2.quillomere
path=/org/mpris/MediaPlayer2
player=org.mpris.MediaPlayer2.Player
call() { gdbus call --session --dest "$name" --object-path "$path" --method "$player.$1" "${@:2}" >/dev/null; }
get() { gdbus call --session --dest "$name" --object-path "$path" --method org.freedesktop.DBus.Properties.Get "$1" "$2"; }
status() { get "$player" PlaybackStatus; }
metadata() { get "$player" Metadata; }
# The number after a key in gdbus's printing of the metadata or a property.
number_of() { sed -n "s/.*'$1': <\(int64 \|\)\([0-9-]*\)>.*/\2/p" <<<"$2"; }
title_of() { sed -n "s/.*'xesam:title': <'\([^']*\)'>.*/\1/p" <<<"$1"; }
trackid_of() { sed -n "s/.*'mpris:trackid': <objectpath '\([^']*\)'>.*/\1/p" <<<"$1"; }
position() { get "$player" Position | sed -n 's/.*<int64 \([0-9-]*\)>.*/\1/p'; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the player ended unexpectedly"; }

shoot() { shoot_window "$window" "$1"; }
# Pixels that differ by more than 20 % within panel rectangle $3 (WxH+X+Y).
differ() {
  local r
  convert "$1" -crop "$3" +repage "$work/crop1.png"
  convert "$2" -crop "$3" +repage "$work/crop2.png"
  r=$(compare -metric AE -fuzz 20% "$work/crop1.png" "$work/crop2.png" null: 2>&1 || true)
  echo "${r%% *}"
}
title_rect=286x18+34+317
indicator_rect=140x40+170+372

echo "== the player takes its name on the bus"
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
for ((i = 0; i < 100; i++)); do
  get org.mpris.MediaPlayer2 Identity >/dev/null 2>&1 && break
  sleep 0.1
done
[ "$(get org.mpris.MediaPlayer2 Identity)" = "(<'Quillomere'>,)" ] || fail "no MPRIS player named Quillomere"
[ "$(get org.mpris.MediaPlayer2 DesktopEntry)" = "(<'org.quillomere.Quillomere'>,)" ] || fail "wrong desktop entry"
gdbus monitor --session --dest "$name" >"$work/signals" 2>&1 &
monitor=$!

echo "== in the intro the controls answer and do nothing"
m=$(metadata)
[ "$(number_of xesam:trackNumber "$m")" = 1 ] || fail "the intro plays song 1, the bus says: $m"
call Next
sleep 0.5
[ "$(number_of xesam:trackNumber "$(metadata)")" = 1 ] || fail "Next acted during the intro"
first_title=$(title_of "$m")
[ "$first_title" = "First Light" ] || fail "first title is '$first_title'"
grep -q "'xesam:album': <'Quillomere'>" <<<"$m" || fail "no album in $m"
art=$(sed -n "s/.*'mpris:artUrl': <'file:\/\/\([^']*\)'>.*/\1/p" <<<"$m")
[ -n "$art" ] && file "$art" | grep -q "PNG image" || fail "no emblem picture at '$art'"

press_space
for ((i = 0; i < 100; i++)); do
  [ "$(get "$player" CanGoNext)" = "(<true>,)" ] && break
  sleep 0.1
done
[ "$(get "$player" CanGoNext)" = "(<true>,)" ] || fail "the controls never became active"
[ "$(get "$player" CanPause)" = "(<false>,)" ] || fail "CanPause is not false"
sleep 2 # the fade-in

echo "== Next: the bus and the panel show song 2"
shoot "$work/before_next.png"
call Next
sleep 2.5 # the title's fade
shoot "$work/after_next.png"
m=$(metadata)
[ "$(number_of xesam:trackNumber "$m")" = 2 ] || fail "after Next the track number is not 2: $m"
[ "$(title_of "$m")" = "Slow Orbit" ] || fail "after Next the title is '$(title_of "$m")'"
track=$(trackid_of "$m")
# /org/mpris is the interface's own (NoTrack): a real song's id lies elsewhere.
[ -n "$track" ] && [ "${track#/org/mpris/}" = "$track" ] || fail "song 2's track id '$track' is under /org/mpris"
changed=$(differ "$work/before_next.png" "$work/after_next.png" "$title_rect")
((changed > 100)) || fail "the panel's title did not change ($changed pixels)"
[ "$(status)" = "(<'Playing'>,)" ] || fail "not playing after Next: $(status)"

echo "== a player held up for a while has not seeked"
# As on a busy machine: the process stops in the middle of a turn and goes on
# later; the song has moved on with the clock, no jump to tell of.
sleep 0.5
seeked=$(grep -c "Seeked" "$work/signals" || true)
for ((i = 0; i < 3; i++)); do
  kill -STOP "$pid"
  sleep 1
  kill -CONT "$pid"
  sleep 0.5
done
[ "$(grep -c "Seeked" "$work/signals" || true)" = "$seeked" ] || fail "Seeked sent after the player was held up"

echo "== Seek moves by whole pattern orders"
p0=$(position)
call Seek 15000000 # 15 s: the nearest is one order of song 2's 19.09 s
sleep 0.5
p1=$(position)
jumped=$(((p1 - p0) / 1000000))
((jumped >= 17 && jumped <= 21)) || fail "Seek by 15 s moved the position by $jumped s (from $p0 to $p1)"
call SetPosition "'$track'" 0
sleep 0.5
p2=$(position)
# Back in the first order: a jump keeps the row, so the seconds into the order stay.
((p1 - p2 > 15000000 && p2 < 19090000)) || fail "SetPosition to the start moved from $p1 to $p2"

echo "== Stop: Stopped on the bus and on the panel"
shoot "$work/before_stop.png"
call Stop
sleep 0.5
shoot "$work/after_stop.png"
[ "$(status)" = "(<'Stopped'>,)" ] || fail "after Stop the status is $(status)"
changed=$(differ "$work/before_stop.png" "$work/after_stop.png" "$indicator_rect")
((changed > 20)) || fail "the panel's indicator did not change ($changed pixels)"
call PlayPause
sleep 0.5
[ "$(status)" = "(<'Playing'>,)" ] || fail "PlayPause after Stop did not play: $(status)"
call PlayPause
sleep 0.5
[ "$(status)" = "(<'Stopped'>,)" ] || fail "PlayPause while playing did not stop: $(status)"
sleep 0.5
grep -q "'PlaybackStatus': <'Stopped'>" "$work/signals" || fail "no PropertiesChanged for the status"
grep -q "'Metadata': <{" "$work/signals" || fail "no PropertiesChanged for the metadata"
grep -q "Seeked" "$work/signals" || fail "no Seeked signal"

echo "== in the outro the controls do nothing; the program ends as before"
call Play
sleep 0.3
key_to "$window" Escape
sleep 1
alive
n=$(number_of xesam:trackNumber "$(metadata)")
call Next
sleep 0.5
[ "$(number_of xesam:trackNumber "$(metadata)")" = "$n" ] || fail "Next acted during the outro"
key_to "$window" Escape
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "exit code $code (process $p)"

echo "== without a session bus the player runs as before"
rm -f "$work/run/quill.log"
(cd "$work/run" && DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
sleep 1
alive
key_to "$window" Escape
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "exit code $code without a bus (process $p)"
[ "$(grep -c "No session bus" "$work/run/quill.log")" = 1 ] || fail "the log does not say once that there is no bus"
echo "PASS"
