#!/usr/bin/env bash
# The player tried as a new user would: started from the build directory on an
# X display (a virtual one of its own), driven with xdotool, looked at
# with screenshots. Usage: player_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"

export SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config

echo "== a renderer that names nothing, no display: a clear error and a non-zero exit"
mkdir -p "$work/nodisplay"
set +e
(cd "$work/nodisplay" && env -u DISPLAY SDL_VIDEODRIVER=offscreen "$build/quillomere" nothing_here) \
  >"$work/nodisplay/out" 2>"$work/nodisplay/err"
code=$?
set -e
[ "$code" -ne 0 ] || fail "exit code 0 for a missing renderer"
grep -q "Library does not export 3D device." "$work/nodisplay/err" || fail "stderr: $(cat "$work/nodisplay/err")"

echo "== the same with a display: the error dialog with its logo, closed with Return"
mkdir -p "$work/dialog"
(cd "$work/dialog" && exec "$build/quillomere" nothing_here >"$work/dialog/out" 2>&1) &
pid=$!
dialog=$(window_of "$pid" '^Quillomere$' "$work/dialog/out")
# The dialog draws itself once mapped: wait for it to light the screen.
for ((i = 0; i < 50; i++)); do
  shoot_screen "$work/dialog.png"
  lit=$(convert "$work/dialog.png" -format '%[fx:int(1000*mean)]' info:)
  [ "$lit" -gt 30 ] && break
  sleep 0.1
done
[ "$lit" -gt 30 ] || fail "no dialog on the screen (mean $lit/1000)"
key_to "$dialog" Return
wait_exit "$pid" 10
[ "$code" != 0 ] && [ "$code" != timeout ] || fail "after the dialog: exit code $code"

echo "== windowed start: loading picture, quill.log, Escape leaves with exit code 0"
mkdir -p "$work/config/quillomere" "$work/run"
printf 'fullscreen=0\n' >"$work/config/quillomere/qm.ini"
(cd "$work/run" && QM_CAPTURE_DIR="$work/run" QM_CAPTURE_FRAMES=1 \
  exec "$build/quillomere" qmtest_CaptureRenderer >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
for ((i = 0; i < 100; i++)); do [ -s "$work/run/frame-1.png" ] && break; sleep 0.1; done
sleep 1
key_to "$window" Escape
wait_exit "$pid" 20
[ "$code" = 0 ] || fail "exit code $code; stderr: $(cat "$work/run/err")"
head -n 4 "$work/run/quill.log" | diff - <(printf '%s\n' "Quillomere launched, version 1.0, build #12" \
  "Command line:" "-- [0]=$build/quillomere" "-- [1]=qmtest_CaptureRenderer") || fail "quill.log start lines"

unzip -p "$build/res.pak" loading.png >"$work/loading.png"
read -r lw lh < <(identify -format '%w %h\n' "$work/loading.png")
x=$((320 - lw / 2)); y=$((240 - lh / 2))
convert "$work/run/frame-1.png" -crop "${lw}x${lh}+${x}+${y}" +repage "$work/shown.png"
diff_pixels=$(compare -metric AE -fuzz 3% "$work/shown.png" "$work/loading.png" null: 2>&1 || true)
[ "${diff_pixels%% *}" -lt 50 ] || fail "the first frame does not show the loading picture ($diff_pixels pixels differ)"
corner=$(convert "$work/run/frame-1.png" -format '%[fx:int(255*maxima.r)] %[fx:int(255*p{3,3}.r)]' info:)
[ "${corner#* }" = 0 ] || fail "the screen around the loading picture is not black"

echo "== full screen, the real renderer: the jukebox shows, Escape leaves"
rm -f "$work/config/quillomere/qm.ini"
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out2" 2>"$work/run/err2") &
pid=$!
window=$(focus_player "$pid" "$work/run/err2")
sleep 3
shoot_screen "$work/screen.png"
mean=$(convert "$work/screen.png" -colorspace Gray -format '%[fx:int(1000*mean)]' info:)
[ "$mean" -gt 20 ] || fail "the screen stayed dark (mean $mean/1000)"
key_to "$window" Escape
wait_exit "$pid" 20
[ "$code" = 0 ] || fail "exit code $code; stderr: $(cat "$work/run/err2")"
cp "$work/screen.png" "$build/e2e-jukebox.png" 2>/dev/null || true

echo "PASS"
