#!/usr/bin/env bash
# One disk at a time, as a desktop launches it: a second launch (a double
# click on the launcher while the disk plays behind other windows) brings the
# first disk's window back and ends with 0, leaving the first playing and its
# log alone; the desktop's "now playing" panel raises it through MPRIS; and
# --new-instance starts another disk on purpose.
# Usage: single_instance_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:run/err" "log:run/quill.log" "second:run/second" "other stderr:other/err" "other log:other/quill.log")
other=""
cleanup_more() { if [ -n "$other" ]; then kill -9 "$other" 2>/dev/null || true; fi; }

mkdir -p "$work/config/quillomere" "$work/run" "$work/other"
printf 'fullscreen=0\nenable_fx=0\n' >"$work/config/quillomere/qm.ini"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy

owner_of() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
# Whether process $1 has a window that can be seen.
shown() { [ -n "$(xdotool search --all --onlyvisible --pid "$1" --name '^Quillomere$' 2>/dev/null || true)" ]; }
# Waits up to 10 s for window $1 of process $2 to show again.
wait_shown() {
  for ((i = 0; i < 100; i++)); do shown "$2" && return; sleep 0.1; done
  fail "the window of process $2 did not come back ($1)"
}
# Ends the disk of window $1 as a listener does: past the intro (where Escape
# would end it at once), Escape for the outro, Escape again to end it.
leave() {
  focus "$1"
  press_space
  sleep 1
  key_to "$1" Escape
  sleep 1
  key_to "$1" Escape
}
hide() {
  xdo windowunmap "$1"
  for ((i = 0; i < 50; i++)); do shown "$pid" || return 0; sleep 0.1; done
  fail "the window did not hide"
}

echo "== the first launch is the disk and takes the application's name"
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
[ "$(owner_of org.quillomere.Quillomere)" = "$pid" ] || fail "the first disk does not own org.quillomere.Quillomere"

echo "== a second launch brings the hidden window back and ends with 0"
hide "$window"
set +e
(cd "$work/run" && DESKTOP_STARTUP_ID=launcher_TIME0 timeout 20 "$build/quillomere" >"$work/run/second" 2>&1)
code=$?
set -e
[ "$code" = 0 ] || fail "the second launch ended with $code"
grep -q "already running" "$work/run/second" || fail "the second launch did not say what it did"
wait_shown "second launch" "$pid"
player_alive "$pid" || fail "the first disk ended"
grep -q "^Quillomere launched" "$work/run/quill.log" || fail "the second launch wrote over the first's log"
grep -q "Brought forward at another launch's request" "$work/run/quill.log" || fail "the first did not log the request"
[ "$(grep -c "^Quillomere launched" "$work/run/quill.log")" = 1 ] || fail "the log tells of two launches"

echo "== the panel's Raise brings it back too"
mpris=(--session --dest org.mpris.MediaPlayer2.quillomere --object-path /org/mpris/MediaPlayer2)
[ "$(gdbus call "${mpris[@]}" --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 CanRaise)" = "(<true>,)" ] ||
  fail "CanRaise is not true"
hide "$window"
gdbus call "${mpris[@]}" --method org.mpris.MediaPlayer2.Raise >/dev/null || fail "Raise was refused"
wait_shown "Raise" "$pid"

echo "== --new-instance starts another disk beside it"
(cd "$work/other" && exec "$build/quillomere" --new-instance >"$work/other/out" 2>"$work/other/err") &
other=$!
second_window=$(window_of "$other" '^Quillomere$' "$work/other/err")
player_alive "$pid" || fail "the first disk ended when another was started"
[ "$(owner_of "org.mpris.MediaPlayer2.quillomere.instance$other")" = "$other" ] ||
  fail "the other disk is not on the bus as an instance of its own"
leave "$second_window"
wait_exit "$other" 20
other=""
[ "$code" = 0 ] || fail "the other disk ended with $code"

echo "== the first ends as before"
leave "$window"
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "exit code $code (process $p)"
echo "PASS"
