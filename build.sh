#!/usr/bin/env bash
# Sets up a Debian 12 machine for Quillomere, builds it and its res.pak, and
# then runs the music disk or the tests.
#
#   ./build.sh run     install what is missing, build, run the music disk
#   ./build.sh test    install what is missing, build, run every test, then
#                      run them again in a build with AddressSanitizer and UBSan
#   ./build.sh build   install what is missing and build
#   ./build.sh asan    only the sanitizer build and its tests
#
# BUILD_DIR (default: build) and JOBS (default: the number of cores) can be set.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build_dir=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake pkg-config git zip
  libsdl2-dev libtinyxml-dev libpng-dev libjpeg-dev libopenjp2-7-dev libzip-dev
  libgtk-3-dev libfreetype-dev fonts-dejavu-core libopenmpt-dev libsndfile1-dev
  libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev libassimp-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick unzip
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1
  shift
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$jobs"
}

# Tests that open windows or dialogs need a display: lend them a virtual one.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

run_tests() {
  local dir=$1
  (cd "$dir" && with_display ctest --output-on-failure -j "$jobs" --timeout 600)
}

case "${1:-}" in
  run)
    install_missing
    build "$build_dir"
    if [ -x "$build_dir/quillomere" ]; then
      exec "$build_dir/quillomere" "${@:2}"
    fi
    # Until the player is built, check the package it would read.
    exec "$build_dir/qmpak" check "$build_dir/res.pak"
    ;;
  test)
    install_missing
    build "$build_dir"
    run_tests "$build_dir"
    build "${build_dir}-asan" -DQM_SANITIZE=ON -DQM_BENCH=OFF
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} run_tests "${build_dir}-asan"
    ;;
  build)
    install_missing
    build "$build_dir"
    ;;
  asan)
    install_missing
    build "${build_dir}-asan" -DQM_SANITIZE=ON -DQM_BENCH=OFF
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} run_tests "${build_dir}-asan"
    ;;
  *)
    sed -n '2,12p' "$0"
    exit 2
    ;;
esac
