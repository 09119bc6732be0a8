#!/usr/bin/env bash
# Peak memory of the player over a long playback with its window hidden:
# windowed on a virtual X display with Mesa's software renderer and SDL's
# dummy sound output, past the intro, then unmapped. Every ten seconds it
# notes the resident memory and, over MPRIS on a private session bus, the
# song playing, so that the run shows the play list moving on. At the end:
# the peak resident memory (VmHWM), the songs seen and the CPU share.
#
# Usage: bench/hidden_memory.sh <build directory> [seconds, default 600]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
if [ -z "${QM_BENCH_PRIVATE_BUS:-}" ]; then
  QM_BENCH_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=../tests/e2e/player_control.sh
source "$here/../tests/e2e/player_control.sh"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$work/config/quillomere" "$work/run"
printf 'fullscreen=0\n' >"$work/config/quillomere/qm.ini"

song() {
  gdbus call --session --dest org.mpris.MediaPlayer2.quillomere --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata 2>/dev/null |
    sed -n "s/.*'xesam:trackNumber': <\([0-9]*\)>.*/\1/p"
}
kib() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }

(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
sleep 2
press_space
sleep 4
xdotool windowunmap "$window"
ticks=$(getconf CLK_TCK)
c0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
start=$(date +%s)
songs=""
echo "after the intro: rss $(kib VmRSS) KiB, song $(song)"
while (($(date +%s) - start < seconds)); do
  sleep 10
  kill -0 "$pid" 2>/dev/null || fail "the player ended"
  s=$(song)
  case " $songs " in *" $s "*) ;; *) songs="$songs $s" ;; esac
  echo "$(($(date +%s) - start)) s: rss $(kib VmRSS) KiB, song $s"
done
c1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
elapsed=$(($(date +%s) - start))
echo "peak resident memory (VmHWM): $(kib VmHWM) KiB; now $(kib VmRSS) KiB"
echo "songs seen while hidden:$songs"
awk -v c="$((c1 - c0))" -v t="$ticks" -v s="$elapsed" \
  'BEGIN { printf "CPU while hidden: %.2f %% of a core over %d s\n", 100 * c / t / s, s }'
kill "$pid"
wait_exit "$pid" 10
pid=""
