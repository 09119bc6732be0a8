# The start every whole-program test shares (sourced first, with the
# script's arguments: source "$(dirname "$0")/session.sh" "$@"). Each script
# runs in a world of its own, so that nothing one leaves behind reaches the
# next and nothing of the runner's desktop reaches it:
#  - a session bus of its own (the script is run again under
#    dbus-run-session): a developer's media keys or another player on the
#    runner's bus never drive the programs under test;
#  - a virtual X display of its own, a fresh Xvfb on a free number
#    (-displayfd) with a cookie of its own, whatever $DISPLAY says; the screen
#    is $QM_E2E_SCREEN (set before sourcing; 1280x1024x24 by default);
#  - the user's directories ($XDG_CONFIG_HOME, $XDG_CACHE_HOME, ...) below
#    the scratch directory;
#  - `build`, the build directory given as the first argument;
#  - `work`, a scratch directory removed at the end (copied to $QM_E2E_KEEP
#    first when that is set), and `pid`, a program killed at the end if it
#    still runs; a script with more to stop redefines cleanup_more;
#  - keys and buttons pressed through key_down and button_down are released
#    at the end on every path, the failing ones included;
#  - fail MESSAGE, which first shows the files `show_on_fail` names, as
#    "label:path below $work" entries, when they exist;
#  - what player_control.sh offers (finding a program's window, keys,
#    screenshots), each failing through fail with what went wrong.
if [ -z "${QM_E2E_SESSION:-}" ]; then
  QM_E2E_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=""
xvfb=""
show_on_fail=()
held=()

cleanup_more() { :; }
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  cleanup_more
  release_held
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  if [ -n "${QM_E2E_KEEP:-}" ]; then rm -rf "$QM_E2E_KEEP"; cp -r "$work" "$QM_E2E_KEEP"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local entry
  for entry in "${show_on_fail[@]}"; do
    if [ -f "$work/${entry#*:}" ]; then sed "s/^/  ${entry%%:*}: /" "$work/${entry#*:}" >&2; fi
  done
  exit 1
}

# The user's directories, empty, below the scratch directory.
export XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
  XDG_DATA_HOME=$work/home/data XDG_STATE_HOME=$work/home/state XDG_RUNTIME_DIR=$work/home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Starts the display. The server accepts every cookie its -auth file holds,
# whatever display an entry names; the clients look up the entry for the
# number the server chose, added once it is known.
start_display() {
  local auth=$work/Xauthority cookie number="" i
  cookie=$(mcookie)
  : >"$auth"
  : >"$work/display"
  xauth -q -f "$auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$auth" -screen 0 "${QM_E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.err" 2>&1 &
  xvfb=$!
  for ((i = 0; i < 300; i++)); do
    # A line is whole once its newline is written.
    read -r number <"$work/display" 2>/dev/null && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [[ $number =~ ^[0-9]+$ ]] || { sed 's/^/  Xvfb: /' "$work/xvfb.err" >&2; fail "the virtual display did not start"; }
  xauth -q -f "$auth" add ":$number" . "$cookie"
  export DISPLAY=:$number XAUTHORITY=$auth
  unset WAYLAND_DISPLAY
}
start_display

# shellcheck source=player_control.sh
source "$(dirname "${BASH_SOURCE[0]}")/player_control.sh"
