#!/usr/bin/env bash
# Builds the Debian package with CPack and looks inside: the programs, the
# plug-ins, res.pak and the desktop files under /usr, dependencies computed
# from the binaries, nothing of the tests.
# Usage: debian_package.sh <build directory>
set -uo pipefail
build=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-shlibdeps is missing (dpkg-dev): the package cannot be built here"
  exit 0
fi
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { tail -20 "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/quillomere_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { tail -20 "$work/cpack.log"; echo "FAIL: no package made"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/bin/quillomere ./usr/bin/qmsetup ./usr/lib/quillomere/voDuzOR7.so ./usr/lib/quillomere/Plenor.so \
         ./usr/share/quillomere/res.pak ./usr/share/applications/org.quillomere.Quillomere.desktop \
         ./usr/share/icons/hicolor/48x48/apps/quillomere.png ./usr/share/man/man1/quillomere.1; do
  grep -qx "$f" "$work/contents" || fail "$f is not in the package"
done
grep -q qmtest "$work/contents" && fail "the package holds test plug-ins"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopenmpt libsndfile1 libzip libgtk-3 libc6 libgl1-mesa-dri; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quillomere ] || fail "the package is not named quillomere"

[ $failures -eq 0 ] && echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, depends on $depends"
exit $((failures > 0))
