#!/usr/bin/env bash
# The intro and the outro tried as a new user would: the player started
# windowed on an X display (a virtual one of its own), its sound
# written to a file by SDL's disk audio driver. The intro's frames change and
# its music is heard; Space goes to the jukebox; Escape there starts the
# outro, whose music fades to silence within two to three seconds, and the
# program ends by itself with exit code 0 about fifteen seconds later.
# Usage: demo_e2e.sh <build directory>
# With QM_E2E_KEEP=<dir> the screenshots and the sound file are copied there.
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:run/err" "log:run/quill.log")

mkdir -p "$work/config/quillomere" "$work/run"
printf 'fullscreen=0\n' >"$work/config/quillomere/qm.ini"
export XDG_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE=$work/audio.raw
audio=$SDL_DISKAUDIOFILE

alive() { kill -0 "$pid" 2>/dev/null || fail "the player ended unexpectedly"; }
# The player's window (640 x 480 at wx, wy) into $1.
shoot() { shoot_screen -crop "640x480+${wx}+${wy}" +repage "$1"; }
differ() { local r; r=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true); echo "${r%% *}"; }
# Root mean square of the 16-bit samples between byte offsets $1 and $2.
audio_rms() {
  local from=$(($1 / 4 * 4)) to=$(($2 / 4 * 4))
  od -An -v -t d2 -j "$from" -N "$((to - from))" "$audio" |
    awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } } END { if (n) printf "%d\n", sqrt(s / n); else print 0 }'
}
audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
# The loudness of the next second of output.
listen() { local a b; a=$(audio_size); sleep 1; b=$(audio_size); audio_rms "$a" "$b"; }

echo "== the intro plays with its music"
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
locate "$window"
sleep 3
alive
shoot "$work/intro1.png"
rms=$(listen)
# A second on, the intro has moved on; a player held up by a busy machine
# (a sanitizer build among other programs) may not have shown a frame since:
# look again for a few seconds, still well inside the intro.
for ((i = 0; i < 8; i++)); do
  shoot "$work/intro2.png"
  changed=$(differ "$work/intro1.png" "$work/intro2.png")
  ((changed > 2000)) && break
  sleep 0.5
done
echo "   music rms $rms, pixels changed in a second: $changed"
((rms > 300)) || fail "the intro is silent (rms $rms)"
((changed > 2000)) || fail "the intro's frames do not change ($changed pixels in a second)"

echo "== Space goes to the jukebox, the song playing on"
press_space
sleep 2.5
alive
shoot "$work/jukebox.png"
# The panel's title text colour appears only in the jukebox.
panel=$(convert "$work/jukebox.png" -fuzz 12% -fill white -opaque '#F7DE98' -fill black +opaque white \
  -format '%[fx:round(mean*w*h)]' info:)
rms=$(listen)
echo "   panel title pixels $panel, music rms $rms"
((panel > 100)) || fail "no jukebox panel after Space ($panel title pixels)"
((rms > 300)) || fail "the song stopped when the intro ended (rms $rms)"

echo "== Escape plays the outro: silent after two to three seconds, the end after fifteen"
start=$(date +%s%N)
key_to "$window" Escape
sleep 2.6
alive
rms=$(listen)
echo "   rms from 2.6 s: $rms"
((rms < 100)) || fail "still playing after the outro's fade (rms $rms)"
wait_exit "$pid" 40
p=$pid; pid=""
seconds=$((($(date +%s%N) - start) / 1000000000))
echo "   ended after $seconds s with code $code"
[ "$code" = 0 ] || fail "exit code $code (process $p)"
((seconds >= 14 && seconds <= 25)) || fail "the outro lasted $seconds s, not about 15"
echo "PASS"
