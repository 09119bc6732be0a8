#!/usr/bin/env bash
# qmsetup tried as a user would, on an X display (a virtual one when there is
# none), worked from the keyboard through xdotool: each case starts from a
# fresh settings directory, presses its keys in the "Quillomere Setup" dialog
# and looks at the qm.ini it leaves. Without a display it must say so and
# exit with 1.
# Usage: setup_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:err")

# Waits for the window of qmsetup titled $1 and gives it the keyboard.
focus_window() {
  local id
  id=$(window_of "$pid" "^$1\$" "$work/err")
  focus "$id"
  sleep 0.3
}

# The value of key $1 in the case's qm.ini, or "none".
value() {
  local ini="$work/config/quillomere/qm.ini"
  [ -f "$ini" ] || { echo none; return; }
  local line
  line=$(grep -E "^$1=" "$ini" | tail -n 1 || true)
  [ -n "$line" ] && echo "${line#*=}" || echo none
}

# Runs qmsetup on a fresh settings directory and presses the keys given as
# arguments ("sound-dialog-escape" cancels the sound dialog).
run_case() {
  rm -rf "$work/config"
  mkdir -p "$work/config"
  (cd "$work" && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" exec "$build/qmsetup" 2>"$work/err") &
  pid=$!
  focus_window "Quillomere Setup"
  local k
  for k in "$@"; do
    if [ "$k" = sound-dialog-escape ]; then
      focus_window "BASS Sound Configuration"
      xdo key Escape
      sleep 0.3
      focus_window "Quillomere Setup"
    else
      xdo key "$k"
      sleep 0.2
    fi
  done
  wait_exit "$pid" 15
  pid=""
  [ "$code" = 0 ] || fail "qmsetup after keys '$*' ended with $code"
}

# Case table: keys | enable_fx | fullscreen | soundfreq | sounddevice
cases=(
  "Return|1|1|none|none"
  "alt+f Return|1|0|none|none"
  "Tab Tab space Escape|0|none|none|none"
  "Tab Tab Tab Tab space sound-dialog-escape Escape|none|none|none|none"
)
for c in "${cases[@]}"; do
  IFS='|' read -r keys fx full freq device <<<"$c"
  # shellcheck disable=SC2086
  run_case $keys
  for pair in "enable_fx:$fx" "fullscreen:$full" "soundfreq:$freq" "sounddevice:$device"; do
    key=${pair%%:*}
    want=${pair#*:}
    got=$(value "$key")
    [ "$got" = "$want" ] || fail "keys '$keys': $key is '$got', expected '$want'"
  done
  echo "ok: keys '$keys'"
done

# No display: a clear message and exit code 1.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$build/qmsetup" 2>"$work/err"
code=$?
set -e
[ "$code" = 1 ] || fail "without a display qmsetup ended with $code"
grep -q "cannot open a display" "$work/err" || fail "without a display qmsetup did not say why"
echo "ok: no display"

"$build/qmsetup" --help | grep -q "Usage: qmsetup" || fail "--help"
echo "PASS"
