# The start every whole-program test shares (sourced first, with the
# script's arguments: source "$(dirname "$0")/session.sh" "$@"):
#  - a virtual X display when there is none, the script run again on it;
#  - `build`, the build directory given as the first argument;
#  - `work`, a scratch directory removed at the end (copied to $QM_E2E_KEEP
#    first when that is set), and `pid`, a program killed at the end if it
#    still runs; a script with more to stop redefines cleanup_more;
#  - fail MESSAGE, which first shows the files `show_on_fail` names, as
#    "label:path below $work" entries, when they exist;
#  - what player_control.sh offers.
# Without -noreset the server starts anew each time its last client leaves,
# and a client connecting just then can be refused or cut off.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=""
show_on_fail=()

cleanup_more() { :; }
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  cleanup_more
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

# shellcheck source=player_control.sh
source "$(dirname "${BASH_SOURCE[0]}")/player_control.sh"
