#!/usr/bin/env bash
# Takes the jukebox's screenshot for the README and the AppStream metainfo
# from the real program: a 640 x 480 window on a virtual display, the intro
# skipped, a few seconds into the first song with the effects on.
# Usage: take_screenshot.sh <build directory> <out.png> [seconds into the song]
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(realpath -m "$2")
seconds=${3:-8}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill "$player" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config/quillomere"
printf 'fullscreen=0\nenable_fx=1\n' >"$work/config/quillomere/qm.ini"
fail() { echo "take_screenshot: $*" >&2; exit 1; }
# shellcheck source=../tests/e2e/player_control.sh
source "$(dirname "$0")/../tests/e2e/player_control.sh"

(cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy exec "$build/quillomere") &
player=$!
id=$(focus_player)
sleep 2
press_space
sleep "$seconds"
# Bring the pointer (the player's own, driven
# by relative motion) to rest beside the keys.
for step in 1 2 3 4 5 6; do
  xdotool mousemove_relative -- 60 70
  sleep 0.05
done
sleep 0.5
/usr/bin/import -window "$id" "$out"
echo "$out: $(/usr/bin/identify -format '%wx%h' "$out")"
