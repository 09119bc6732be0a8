#!/usr/bin/env bash
# Sets up a Debian 12 machine for Quillomere, builds it and its res.pak, and
# then runs the music disk or the tests.
#
#   ./build.sh run     install what is missing, build, run the music disk
#   ./build.sh test    install what is missing, build, run every test, then
#                      run them again in a build with AddressSanitizer and UBSan
#   ./build.sh build   install what is missing and build
#   ./build.sh asan    only the sanitizer build and its tests
#   ./build.sh package build, then make the Debian package quillomere_*.deb
#                      in the build directory (install it with
#                      apt install ./build/quillomere_*.deb)
#   ./build.sh fuzz [SECONDS]
#                      build the fuzz targets with clang, every library they
#                      reach instrumented, and share SECONDS (default 600)
#                      among them; prints runs, coverage and what was found
#
# BUILD_DIR (default: build) and JOBS (default: the number of cores) can be set.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build_dir=${BUILD_DIR:-$here/build}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake pkg-config git zip
  libsdl2-dev libtinyxml-dev libpng-dev libjpeg-dev libopenjp2-7-dev libzip-dev
  libgtk-3-dev libgdk-pixbuf-2.0-dev libfreetype-dev fonts-dejavu-core libopenmpt-dev libsndfile1-dev
  libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev libassimp-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick unzip libx11-dev
  libxml2-dev dpkg-dev file desktop-file-utils appstream man-db
  libglib2.0-dev libglib2.0-bin dbus pulseaudio pulseaudio-utils
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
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
# Without -noreset the server starts anew each time its last client leaves,
# and a client connecting just then (the next test's window, a dialog, an
# xdotool call) can be refused or cut off.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
  fi
}

run_tests() {
  local dir=$1
  (cd "$dir" && with_display ctest --output-on-failure -j "$jobs" --timeout 600)
}

# Runs every fuzz target for its share of the time on a copy of its seed
# corpus, then prints one line per target. Returns 1 when anything was found.
fuzz() {
  local seconds=${1:-600}
  if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "fuzz: SECONDS must be a whole number above 0, not '$seconds'" >&2
    return 2
  fi
  local dir=${build_dir}-fuzz
  CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_BENCH=OFF
  cmake --build "$dir" --target qm_fuzz -j "$jobs"

  local targets=() src name
  for src in "$here"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    if [ -x "$dir/$name" ]; then
      targets+=("$name")
    else
      echo "fuzz: $name.cpp has no program (not declared with qm_fuzz_target?)" >&2
    fi
  done
  [ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets were built" >&2; return 2; }
  local share=$(( seconds / ${#targets[@]} ))
  [ "$share" -gt 0 ] || share=1
  local results
  results="$dir/fuzz-results/$(date +%Y%m%d-%H%M%S)"
  echo "Fuzzing ${#targets[@]} targets for ${share} s each; logs and findings in $results"

  local lines=() found=0 t out runs cov rss result artifact kind
  for t in "${targets[@]}"; do
    out="$results/$t"
    mkdir -p "$out/corpus"
    # A copy, so what the fuzzer adds stays out of the seed corpus in git.
    cp -R "$here/tests/fuzz/corpus/$t/." "$out/corpus/"
    echo "== $t"
    (cd "$out" && UBSAN_OPTIONS=print_stacktrace=1 "$dir/$t" corpus \
      -max_total_time="$share" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=2048 -artifact_prefix="$out/" >"$out/log" 2>&1) || true
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
    cov=$( (grep -o 'cov: [0-9]*' "$out/log" || true) | tail -1 | cut -d' ' -f2)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$out/log" | tail -1)
    result=ok
    local found_here=()
    for artifact in "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-*; do
      [ -e "$artifact" ] || continue
      kind=${artifact##*/}
      kind=${kind%%-*}
      found_here+=("    $kind: $artifact")
      found_here+=("      replay: $dir/$t $artifact")
    done
    if [ ${#found_here[@]} -gt 0 ]; then
      result="FOUND (log: $out/log)"
    elif ! grep -q '^Done [0-9]* runs' "$out/log"; then
      result="stopped early (log: $out/log)"
    fi
    [ "$result" = ok ] || found=1
    lines+=("$(printf '%-20s %12s %9s %9s   %s' "$t" "${runs:-?}" "${cov:-?}" "${rss:-?}" "$result")")
    lines+=("${found_here[@]}")
  done
  echo
  printf '%-20s %12s %9s %9s   %s\n' target executions edges "peak MB" result
  printf '%s\n' "${lines[@]}"
  echo "Logs and the grown corpora: $results"
  return $found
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
  package)
    install_missing
    build "$build_dir"
    (cd "$build_dir" && cpack -G DEB)
    ls "$build_dir"/quillomere_*.deb
    ;;
  fuzz)
    install_missing
    fuzz "${2:-600}"
    ;;
  *)
    sed -n '2,18p' "$0"
    exit 2
    ;;
esac
