#!/usr/bin/env bash
# The jukebox tried as a new user would: started windowed (640 x 480) on an X
# display (a virtual one of its own), its keys and volume knob worked
# with the mouse through xdotool, looked at with screenshots and listened to
# through SDL's disk audio driver, which writes the mixed output to a file.
# Usage: jukebox_e2e.sh <build directory>
# With QM_E2E_KEEP=<dir> the screenshots and the sound file are copied there.
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:run/err")

mkdir -p "$work/config/quillomere" "$work/run"
printf 'fullscreen=0\n' >"$work/config/quillomere/qm.ini"
export XDG_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE=$work/audio.raw
audio=$SDL_DISKAUDIOFILE
# The player opens 44100 Hz, 16-bit stereo: 4 bytes a frame.
bytes_per_second=176400

alive() { kill -0 "$pid" 2>/dev/null || fail "the player ended unexpectedly"; }

# Screenshot of the whole display into $1.
shoot() { shoot_screen "$1"; }

# Crops panel rectangle $2 (WxH+X+Y, panel coordinates) of screenshot $1 into $3.
crop() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$2"
  convert "$1" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage "$3"
}

# Number of pixels that differ by more than 20% between two pictures.
differ() { local r; r=$(compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 || true); echo "${r%% *}"; }

# Rewrites picture $1 in place as white where it is near colour $2, black
# elsewhere: the text drawn in that colour without the bubbles passing over it.
ink() { convert "$1" -fuzz 20% -fill white -opaque "$2" -fill black +opaque white "$1"; }
title_ink='#F7DE98'
time_ink='#9FF1E3'

# The player reads relative motion into its own pointer, which starts at the
# top-left corner and is clamped to the panel. px/py follow where it is.
px=0 py=0
pointer_home() {
  xdo mousemove_relative -- -2000 -2000
  sleep 0.2
  px=0 py=0
}
pointer_to() {
  local tx=$1 ty=$2 dx dy
  while [ "$px" -ne "$tx" ] || [ "$py" -ne "$ty" ]; do
    dx=$((tx - px)); dy=$((ty - py))
    ((dx > 20)) && dx=20; ((dx < -20)) && dx=-20
    ((dy > 20)) && dy=20; ((dy < -20)) && dy=-20
    xdo mousemove_relative -- "$dx" "$dy"
    px=$((px + dx)); py=$((py + dy))
    sleep 0.03
  done
  sleep 0.2
}
click() {
  button_down 1; sleep 0.15
  button_up 1; sleep 0.15
}

# Root mean square of the 16-bit samples between byte offsets $1 and $2.
audio_rms() {
  local from=$(($1 / 4 * 4)) to=$(($2 / 4 * 4))
  od -An -v -t d2 -j "$from" -N "$((to - from))" "$audio" |
    awk '{ for (i = 1; i <= NF; i++) { s += $i * $i; n++ } } END { if (n) printf "%d\n", sqrt(s / n); else print 0 }'
}
audio_size() { stat -c %s "$audio" 2>/dev/null || echo 0; }

# Panel rectangles (content/settings.xml and the engine's time display).
title_rect=286x18+34+317
track_rect=80x14+246+97
time_rect=60x16+332+95 # the digits of the 128 x 16 time picture
next_x=314 next_y=410   # "next track" key, 300..329 x 394..427
play_x=246 play_y=410   # "play" key, 232..261 x 394..427
knob_x=74 knob_y=420    # knob centre, radius 30; its minimum lies just left of straight down

echo "== windowed start with sound written to a file"
(cd "$work/run" && exec "$build/quillomere" >"$work/run/out" 2>"$work/run/err") &
pid=$!
window=$(focus_player "$pid" "$work/run/err")
locate "$window"
[ "$ww" = 640 ] && [ "$wh" = 480 ] || fail "window is ${ww}x${wh}, not 640x480"
sleep 1.5
press_space # past the intro, which started the first song
sleep 4 # loading and the fade-in
alive
s1=$(audio_size); sleep 1; s2=$(audio_size)
grown=$((s2 - s1))
((grown > bytes_per_second / 2 && grown < bytes_per_second * 2)) ||
  fail "the sound file grew by $grown bytes in a second, not about $bytes_per_second"
rms=$(audio_rms "$s1" "$s2")
((rms > 300)) || fail "the first song is silent (rms $rms)"
echo "   playing, rms $rms"

echo "== the pointer follows the mouse one to one"
focus "$window"
pointer_home
pointer_to 500 100
shoot "$work/p1.png"
pointer_to 520 130
shoot "$work/p2.png"
# Where the picture changed between the two shots, around both places.
crop "$work/p1.png" 60x60+490+90 "$work/p1a.png"; crop "$work/p2.png" 60x60+490+90 "$work/p2a.png"
moved=$(differ "$work/p1a.png" "$work/p2a.png")
((moved > 20)) || fail "the pointer picture did not move ($moved pixels changed)"

echo "== \"next\" shows the second song's title and track number, the time starts over"
pointer_to "$next_x" "$next_y"
shoot "$work/n0.png"
crop "$work/n0.png" "$title_rect" "$work/title0.png"; ink "$work/title0.png" "$title_ink"
crop "$work/n0.png" "$track_rect" "$work/track0.png"
# What changes in the title unprompted (bubbles passing over it) is the
# noise the change after "next" must stand out of. On a busy machine the
# first title can still be fading in; its fade is no noise: shots are taken
# until two in a row differ by less than a quarter of the title's own
# pixels (or ten seconds have passed).
for ((i = 0; i < 10; i++)); do
  sleep 1
  shoot "$work/n1.png"
  crop "$work/n1.png" "$title_rect" "$work/title1.png"; ink "$work/title1.png" "$title_ink"
  noise=$(differ "$work/title0.png" "$work/title1.png")
  before=$(convert "$work/title1.png" -format '%[fx:round(mean * w * h)]' info:)
  ((noise * 4 < before)) && break
  cp "$work/title1.png" "$work/title0.png"
done
click
shoot "$work/n2.png"
crop "$work/n2.png" "$time_rect" "$work/time_start.png"; ink "$work/time_start.png" "$time_ink"
# The old title fades out and the new one in, half a second each on the
# player's clock; a player held up by a busy machine takes longer, and a shot
# taken at a fixed moment caught the new title half drawn. Look until it
# shows (or eight seconds have passed).
for ((i = 0; i < 32; i++)); do
  sleep 0.25
  alive
  shoot "$work/n3.png"
  crop "$work/n3.png" "$title_rect" "$work/title2.png"; ink "$work/title2.png" "$title_ink"
  changed=$(differ "$work/title1.png" "$work/title2.png")
  drawn=$(convert "$work/title2.png" -format '%[fx:round(mean * w * h)]' info:)
  # Different from before, and a title there (its glyphs catch less of the
  # ink than the first's, but not five times less): not only the old one gone.
  ((changed > 100 && changed > 4 * noise && drawn * 5 > before)) && break
done
crop "$work/n3.png" "$track_rect" "$work/track2.png"
tchanged=$(differ "$work/track0.png" "$work/track2.png")
echo "   title pixels changed: $changed (unprompted: $noise), drawn: $drawn of $before, track number: $tchanged"
((changed > 100 && changed > 4 * noise && drawn * 5 > before)) ||
  fail "the title did not change after \"next\" ($changed pixels, $noise unprompted, $drawn drawn, $before before)"
((tchanged > 40)) || fail "the track number did not change after \"next\" ($tchanged pixels)"

echo "== \"play\" starts the song over: the time display goes back"
pointer_to "$play_x" "$play_y"
# The display counts whole seconds, so a slow screenshot can catch it a second
# on; a second try starts over from a fresh "later" picture.
for attempt in 1 2; do
  sleep 2
  shoot "$work/t1.png"
  crop "$work/t1.png" "$time_rect" "$work/time_later.png"; ink "$work/time_later.png" "$time_ink"
  later=$(differ "$work/time_start.png" "$work/time_later.png")
  ((later > 10)) || fail "the time display did not advance ($later pixels)"
  click
  alive
  shoot "$work/t2.png"
  crop "$work/t2.png" "$time_rect" "$work/time_again.png"; ink "$work/time_again.png" "$time_ink"
  back=$(differ "$work/time_start.png" "$work/time_again.png")
  moved_on=$(differ "$work/time_later.png" "$work/time_again.png")
  echo "   time pixels: later $later, after play vs start $back, vs later $moved_on"
  ((moved_on > 10 && back * 3 < moved_on)) && break
  [ "$attempt" = 2 ] && fail "the time display did not go back after \"play\" (changed $moved_on, $back from the start)"
done

echo "== dragging the knob to its minimum turns the sound down"
sleep 1
s1=$(audio_size); sleep 1; s2=$(audio_size)
loud=$(audio_rms "$s1" "$s2")
((loud > 300)) || fail "too quiet before the knob was touched (rms $loud)"
pointer_to "$knob_x" "$knob_y"
button_down 1; sleep 0.15
pointer_to $((knob_x - 4)) $((knob_y + 10))
pointer_to $((knob_x - 4)) $((knob_y + 25))
sleep 0.2
button_up 1
sleep 1 # the sound already mixed and buffered plays out
s3=$(audio_size); sleep 1; s4=$(audio_size)
quiet=$(audio_rms "$s3" "$s4")
echo "   rms before $loud, after $quiet"
((quiet * 10 < loud)) || fail "the sound did not get quieter (rms $loud before, $quiet after)"
alive

echo "== Escape plays the outro, a second Escape leaves with exit code 0"
key_to "$window" Escape
sleep 2
alive
key_to "$window" Escape
wait_exit "$pid" 20
p=$pid; pid=""
[ "$code" = 0 ] || fail "exit code $code (process $p)"

echo "PASS"
