#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the whole tree somewhere
# else, and runs the installed programs from a third directory: they must
# find their libraries, plug-ins and res.pak relative to themselves. Also
# checks what the desktop gets: launcher entries, metainfo, icons, manuals.
# Usage: install_moved.sh <build directory>
set -uo pipefail
build=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mv "$work/first" "$work/moved"
root=$work/moved
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
export ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME="$work/config"

# The layout: programs, plug-ins, data; never a test plug-in.
for f in bin/quillomere bin/qmsetup bin/qmdemo bin/qmpak bin/pakbuild bin/qm_songc \
         lib/quillomere/voDuzOR7.so lib/quillomere/Plenor.so lib/quillomere/bass.so lib/quillomere/fmod.so \
         lib/quillomere/sounddialogs.so lib/quillomere/reride_dialog.so share/quillomere/res.pak \
         share/applications/org.quillomere.Quillomere.desktop \
         share/applications/org.quillomere.Quillomere.Setup.desktop \
         share/metainfo/org.quillomere.Quillomere.metainfo.xml share/man/man1/quillomere.1; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
if find "$root" -name 'qmtest*' | grep -q .; then fail "test plug-ins were installed"; fi
for f in "$root"/bin/* "$root"/lib/quillomere/*.so; do
  readelf -d "$f" | grep -E "RPATH|RUNPATH" | grep -q "$build" && fail "$(basename "$f") still looks in the build tree"
done

for p in "$root"/bin/*; do
  out=$("$p" --version 2>&1) || fail "$(basename "$p") --version: $out"
done

# The installed package is the one found, from the installed tree.
"$root/bin/qmpak" check >"$work/check.txt" 2>&1 || { tail -3 "$work/check.txt"; fail "installed qmpak check"; }
grep -q "$root/share/quillomere/res.pak" "$work/check.txt" || fail "qmpak did not check the installed res.pak"

# qmdemo renders a frame of the shipped example with the installed renderer
# and effects plug-in, without a display.
env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 120 \
  "$root/bin/qmdemo" --frame 3000 --out frame.png res.pak/examples/plenor/demo.xml >"$work/qmdemo.txt" 2>&1 \
  || { tail -5 "$work/qmdemo.txt"; fail "installed qmdemo could not render a frame"; }
if [ -f frame.png ]; then
  colours=$(/usr/bin/convert frame.png -format %k info: 2>/dev/null || echo 0)
  [ "${colours:-0}" -gt 16 ] || fail "the rendered frame is nearly blank ($colours colours)"
fi
grep -q "Plenor" "$work/qmdemo.txt" quill.log 2>/dev/null || fail "qmdemo's log does not show Plenor attached"

# The player exports a song with its installed sound library and package.
env -u DISPLAY SDL_AUDIODRIVER=dummy timeout 240 "$root/bin/quillomere" --export songs --format wav \
  >"$work/export.txt" 2>&1 || { tail -5 "$work/export.txt"; fail "installed quillomere --export"; }
ls songs/01\ -\ *.wav >/dev/null 2>&1 || fail "no first song exported"

# What the desktop reads.
if command -v desktop-file-validate >/dev/null; then
  for d in "$root"/share/applications/*.desktop; do
    desktop-file-validate "$d" || fail "$(basename "$d") does not validate"
  done
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --strict "$root/share/metainfo/org.quillomere.Quillomere.metainfo.xml" \
    >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "the metainfo does not validate"; }
fi
for icon in quillomere quillomere-setup; do
  for size in 16 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [ ! -f "$png" ]; then fail "$icon at $size is missing"; continue; fi
    got=$(/usr/bin/identify -format '%wx%h' "$png" 2>/dev/null)
    [ "$got" = "${size}x${size}" ] || fail "$icon at $size is $got"
  done
done
for page in "$root"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
for p in "$root"/bin/*; do
  [ -f "$root/share/man/man1/$(basename "$p").1" ] || fail "$(basename "$p") has no manual page"
done

[ $failures -eq 0 ] && echo "the moved installation works"
exit $((failures > 0))
