#!/usr/bin/env bash
# qmdemo's window as a demo maker uses it, on an X display (a virtual one
# of its own):
#  - with --watch, a colour changed in the script shows in the window; a
#    broken script leaves the last good picture with the error line over it
#    and the process alive; the fixed script clears the error;
#  - a texture of a scene the script names, saved again, shows; saved
#    broken, the error line names it and why; the song
#    given with --music, saved again, is loaded again;
#  - the timeline: paused and moved with the keys, the window shows the
#    frame --frame renders at that time;
#  - resized, the window draws the picture at its new size (the frame
#    --frame draws at that size, black bars and all);
#  - a window that cannot be seen draws nothing, and the demo still ends.
# Usage: qmdemo_window_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:err")
export SDL_AUDIODRIVER=dummy

alive() { kill -0 "$pid" 2>/dev/null || fail "qmdemo ended unexpectedly"; }
# The window of the qmdemo just started, given the keyboard.
demo_window() {
  local id
  id=$(window_of "$pid" '^Quillomere demo$' "$work/err")
  focus "$id"
  echo "$id"
}
shoot() { shoot_screen -crop "640x480+${wx}+${wy}" +repage "$1"; }
# The colour of the pixel at $2,$3 of picture $1 as rrggbb.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
# How many pixels of the error line's reddish text show along the top of
# picture $1.
error_text() {
  convert "$1" -crop 400x18+4+4 +repage -fuzz 15% -fill white -opaque '#FF8080' \
    -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
# Pixels of $1 and $2 that differ by more than a little.
differ() { local r; r=$(compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 || true); echo "${r%% *}"; }

# A ground of one colour, drawn by the effects plug-in's cleaner.
script() {
  cat >"$work/demo.xml" <<XML
<DEMO><CONFIG endframe="600000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="ground">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" T="1" X="$1" Y="$2" Z="$3" W="1"/></TRACK>
  </SCENEOBJECT>
</DEMO>
XML
}

echo "== --watch: an edit shows, a broken script keeps the last picture, a fix clears the error"
script 1 0 0
(cd "$work" && exec "$build/qmdemo" --window --watch demo.xml >"$work/out" 2>"$work/err") &
pid=$!
window=$(demo_window)
locate "$window"
sleep 1.5
shoot "$work/red.png"
[ "$(pixel "$work/red.png" 320 240)" = FF0000 ] || fail "the first picture is not red: $(pixel "$work/red.png" 320 240)"

script 0 0 1
sleep 1.5
alive
shoot "$work/blue.png"
[ "$(pixel "$work/blue.png" 320 240)" = 0000FF ] || fail "the edit did not show: $(pixel "$work/blue.png" 320 240)"
# Only the script changed: the pictures the device holds are kept.
grep -q 'demo.xml loaded again at [0-9]* ms$' "$work/err" || fail "an edit of the script alone read every file anew"

printf '<DEMO><CONFIG endframe="1000">\n  <SCENEOBJECT\n</DEMO>\n' >"$work/demo.xml"
sleep 1.5
alive
shoot "$work/broken.png"
[ "$(pixel "$work/broken.png" 320 240)" = 0000FF ] || fail "the last good picture is gone"
grep -q 'demo.xml: .*line 3' "$work/err" || fail "the log does not name the file and the place"
line=$(error_text "$work/broken.png")
((line > 50)) || fail "no error line over the picture ($line text pixels)"

script 0 1 0
sleep 1.5
alive
shoot "$work/fixed.png"
[ "$(pixel "$work/fixed.png" 320 240)" = 00FF00 ] || fail "the fix did not show"
[ "$(pixel "$work/fixed.png" 300 10)" = 00FF00 ] || fail "the error line stayed after the fix"
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
[ "$code" = 0 ] || fail "exit code $code"

echo "== --watch: a texture of a scene the script names, saved again, shows"
# A square facing the camera, painted with a picture beside it, imported.
mkdir -p "$work/model" "$work/pak/sq"
printf 'mtllib sq.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl paint\nf 1/1 2/2 3/3 4/4\n' \
  >"$work/model/sq.obj"
printf 'newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n' >"$work/model/sq.mtl"
convert -size 8x8 xc:red "$work/model/paint.png"
"$build/qmscene" import "$work/model/sq.obj" "$work/pak/sq/scene.sc" >"$work/import" 2>&1 ||
  fail "import: $(cat "$work/import")"
texture=$(ls "$work"/pak/sq/*.png | head -n 1)
[ -f "$texture" ] || fail "the import wrote no texture"
cat >"$work/scene.xml" <<XML
<DEMO><CONFIG endframe="600000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="ground" priority="0">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" X="0" Y="0" Z="0" W="1"/></TRACK>
  </SCENEOBJECT>
  <SCENEOBJECT type="3DScene" name="square" priority="1">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <CONFIG scene="res.pak/sq/scene.sc"/>
  </SCENEOBJECT>
</DEMO>
XML
# Which of red and green leads at the middle of picture $1.
leading() {
  local hex
  hex=$(pixel "$1" 320 240)
  if ((16#${hex:0:2} > 2 * 16#${hex:2:2})); then echo red
  elif ((16#${hex:2:2} > 2 * 16#${hex:0:2})); then echo green
  else echo "neither ($hex)"; fi
}
unzip -p "$build/res.pak" music/first_light.xm >"$work/song.xm"
(cd "$work" && exec "$build/qmdemo" --pak pak --window --watch --music song.xm scene.xml >"$work/out" 2>"$work/err") &
pid=$!
window=$(demo_window)
locate "$window"
sleep 1.5
shoot "$work/painted-red.png"
[ "$(leading "$work/painted-red.png")" = red ] || fail "the square is not red: $(leading "$work/painted-red.png")"
convert -size 8x8 xc:lime "$texture"
sleep 1.5
alive
shoot "$work/painted-green.png"
[ "$(leading "$work/painted-green.png")" = green ] ||
  fail "the texture saved again did not show: $(leading "$work/painted-green.png")"
grep -q 'scene.xml loaded again at [0-9]* ms, its files read anew$' "$work/err" ||
  fail "a picture saved again was not read anew"

# Saved broken, the picture is left out; the demo runs on, and the error line
# names the picture and says why. Saved whole again, it shows and the line goes.
cp "$texture" "$work/good.png"
head -c 100 "$work/good.png" >"$texture"
sleep 1.5
alive
shoot "$work/painted-broken.png"
grep -q "$(basename "$texture"): PNG data is truncated" "$work/err" || fail "the log does not say why the picture was refused"
line=$(error_text "$work/painted-broken.png")
((line > 50)) || fail "no error line names the broken picture ($line text pixels)"
cp "$work/good.png" "$texture"
sleep 1.5
alive
shoot "$work/painted-again.png"
[ "$(leading "$work/painted-again.png")" = green ] ||
  fail "the picture saved whole again did not show: $(leading "$work/painted-again.png")"
line=$(error_text "$work/painted-again.png")
((line < 5)) || fail "the error line stayed after the picture was mended ($line text pixels)"
reloads=$(grep -c 'scene.xml loaded again' "$work/err")
unzip -p "$build/res.pak" music/lanterns.xm >"$work/song.xm"
sleep 1.5
alive
(($(grep -c 'scene.xml loaded again' "$work/err") > reloads)) ||
  fail "the song given with --music, saved again, was not loaded again"
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
[ "$code" = 0 ] || fail "exit code $code"

echo "== the timeline: paused, moved with the keys, the window shows --frame's picture"
# A ground whose colour changes over ten seconds.
cat >"$work/ramp.xml" <<XML
<DEMO><CONFIG endframe="600000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="ground">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" T="1" X="0" Y="0" Z="0" W="1"/><KEY P="20000" T="1" X="1" Y="0.5" Z="0.25" W="1"/></TRACK>
  </SCENEOBJECT>
</DEMO>
XML
(cd "$work" && exec "$build/qmdemo" --window ramp.xml >"$work/out" 2>"$work/err") &
pid=$!
window=$(demo_window)
locate "$window"
sleep 1
# Pause, back to the start, then 10 s + 1 s + 1 s - 1 s forward: 11 s.
for key in space Home shift+Right Right Right Left; do
  xdo key "$key"
  sleep 0.3
done
sleep 0.5
alive
shoot "$work/at11.png"
(cd "$work" && env SDL_VIDEODRIVER=offscreen "$build/qmdemo" --frame 11000 --out frame11.png ramp.xml >/dev/null 2>&1) ||
  fail "--frame did not render"
changed=$(differ "$work/at11.png" "$work/frame11.png")
echo "   pixels that differ from --frame 11000: $changed"
((changed < 100)) || fail "the window does not show the frame at 11 s"
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
[ "$code" = 0 ] || fail "exit code $code"

echo "== resized, the window draws at its new size, between black bars when it is not 4:3"
# A white card turned over a blue ground: slanted edges show the resolution.
cat >"$work/card.xml" <<XML
<DEMO><CONFIG endframe="600000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="ground" priority="0">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" X="0" Y="0" Z="1" W="1"/></TRACK>
  </SCENEOBJECT>
  <SCENEOBJECT type="3DImage" name="card" priority="1">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="scale" ID="v3"><KEY P="0" X="0.5" Y="0.5" Z="1"/></TRACK>
    <TRACK name="rotation" ID="r"><KEY P="0" A="0.4" X="0" Y="0" Z="1"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" X="1" Y="1" Z="1" W="1"/></TRACK>
  </SCENEOBJECT>
</DEMO>
XML
(cd "$work" && exec "$build/qmdemo" --window card.xml >"$work/out" 2>"$work/err") &
pid=$!
window=$(demo_window)
for size in 960x720 1280x720; do
  xdo windowmove "$window" 0 0
  xdo windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 1
  alive
  locate "$window"
  [ "${ww}x${wh}" = "$size" ] || fail "the window is ${ww}x${wh}, not $size"
  shoot_screen -crop "${size}+${wx}+${wy}" +repage "$work/window-$size.png"
  (cd "$work" && env SDL_VIDEODRIVER=offscreen "$build/qmdemo" --size "$size" --frame 0 --out "frame-$size.png" \
    card.xml >/dev/null 2>&1) || fail "--frame did not render at $size"
  changed=$(differ "$work/window-$size.png" "$work/frame-$size.png")
  echo "   pixels of the window at $size that differ from --frame at that size: $changed"
  ((changed < 100)) || fail "the window at $size does not show the frame drawn at its size"
done
key_to "$window" Escape
wait_exit "$pid" 20
pid=""
[ "$code" = 0 ] || fail "exit code $code"

echo "== a hidden window draws nothing, and the demo still ends on time"
# Ten seconds, hidden as soon as the window shows: a window that went on
# drawing would draw about 600 frames; one that rests, those of the moment
# it was seen (at most the display's 60 a second, and a few to spare).
sed 's/endframe="600000"/endframe="10000"/' "$work/ramp.xml" >"$work/short.xml"
# The window was mapped after the last search that did not find it began.
unseen=$(date +%s%N)
(cd "$work" && exec "$build/qmdemo" --window short.xml >"$work/out" 2>"$work/err") &
pid=$!
window=""
for ((i = 0; i < 600; i++)); do
  now=$(date +%s%N)
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quillomere demo$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  unseen=$now
  player_alive "$pid" || break
  sleep 0.1
done
[ -n "$window" ] || { player_report "$pid" "$work/err"; fail "no qmdemo window appeared"; }
xdo windowunmap "$window"
seen_ms=$((($(date +%s%N) - unseen) / 1000000))
allowed=$((seen_ms * 60 / 1000 + 10))
((allowed < 300)) || fail "the window could be hidden only after $seen_ms ms of the 10 s demo: too late to tell"
wait_exit "$pid" 40
pid=""
[ "$code" = 0 ] || fail "hidden, the demo did not end: exit code $code"
frames=$(sed -n 's/^\([0-9]*\) frames in .*/\1/p' "$work/out")
echo "   frames drawn of the 10 s demo, hidden after $seen_ms ms: $frames (at most $allowed)"
[ -n "$frames" ] && ((frames <= allowed)) || fail "a hidden window drew ${frames:-?} frames"
echo "PASS"
