#!/usr/bin/env bash
# qmscene view's window as a modeller uses it, on an X display (a virtual one
# of its own): a model shows at once; a drag with the left button
# turns it; hidden and shown again, the window shows it again (it draws only
# when its picture can change, so the picture must come back by itself);
# resized, it draws at the window's size; Escape closes it.
# Usage: scene_view_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:err")
export SDL_AUDIODRIVER=dummy

shoot() { shoot_screen -crop "640x480+${wx}+${wy}" +repage "$1"; }
# How many pixels of picture $1 are plainly red (the model's texture, lit).
red_pixels() {
  convert "$1" -fx 'r > 2 * g && r > 2 * b && r > 0.2 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# A square facing the front, painted red.
mkdir -p "$work/model"
printf 'mtllib sq.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl paint\nf 1/1 2/2 3/3 4/4\n' \
  >"$work/model/sq.obj"
printf 'newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n' >"$work/model/sq.mtl"
convert -size 8x8 xc:red "$work/model/paint.png"

echo "== the model shows, turns with a drag, comes back after being hidden"
(cd "$work" && exec "$build/qmscene" view model/sq.obj >"$work/out" 2>"$work/err") &
pid=$!
window=$(window_of "$pid" '^Quillomere demo$' "$work/err")
locate "$window"
sleep 1.5
shoot "$work/front.png"
front=$(red_pixels "$work/front.png")
echo "   red pixels from the front: $front"
((front > 5000)) || fail "the model does not show ($front red pixels)"

# Turned by 1.2 radians (a little under 70 degrees), the square shows narrower.
xdo mousemove $((wx + 200)) $((wy + 240))
sleep 0.2
button_down 1
sleep 0.2
for ((step = 1; step <= 12; step++)); do
  xdo mousemove $((wx + 200 + 10 * step)) $((wy + 240))
  sleep 0.05
done
button_up 1
sleep 1
shoot "$work/turned.png"
turned=$(red_pixels "$work/turned.png")
echo "   red pixels turned: $turned"
((turned > 500 && turned < front * 3 / 4)) || fail "the drag did not turn the model ($front, then $turned red pixels)"

xdo windowunmap "$window"
sleep 0.5
xdo windowmap "$window"
sleep 1.5
player_alive "$pid" || fail "qmscene view ended while hidden"
shoot "$work/again.png"
again=$(red_pixels "$work/again.png")
echo "   red pixels shown again: $again"
((again * 10 > turned * 9 && again * 10 < turned * 11)) ||
  fail "shown again, the window does not show the model as before ($turned, then $again red pixels)"

# Twice as wide and high, the model is drawn at the window's size: four times
# the pixels, not the small picture left in a corner.
xdo windowmove "$window" 0 0
xdo windowsize "$window" 1280 960
sleep 1.5
player_alive "$pid" || fail "qmscene view ended when resized"
locate "$window"
[ "${ww}x${wh}" = 1280x960 ] || fail "the window is ${ww}x${wh}, not 1280x960"
shoot_screen -crop "1280x960+${wx}+${wy}" +repage "$work/resized.png"
resized=$(red_pixels "$work/resized.png")
echo "   red pixels at 1280 x 960: $resized"
((resized * 10 > again * 36 && resized * 10 < again * 44)) ||
  fail "resized, the picture did not follow ($again red pixels at 640 x 480, then $resized at 1280 x 960)"

key_to "$window" Escape
wait_exit "$pid" 20
pid=""
[ "$code" = 0 ] || fail "exit code $code"
echo "PASS"
