#!/usr/bin/env bash
# Whole-process start-up times, median of several runs each:
#  - the player: from start to its first presented frame (the loading
#    picture) and to its second (the intro's first frame; the jukebox's when
#    the package has no intro), on the real renderer through the test
#    renderer that timestamps presents;
#  - qm_minimal_gl, the least SDL2 + OpenGL program that presents one frame:
#    from start to that present, recorded the same way; the player's first
#    present is set against it plus 60 ms;
#  - qmdemo --frame: from start to the PNG of one frame written, for a script
#    with one "hum" object showing the package's loading picture.
# Prints every run and the medians side by side.
# Usage: startup.sh <build dir> [runs]
# QM_INI_EXTRA adds lines to the player's qm.ini (for example "fullscreen=1");
# QM_STARTUP_SCREEN sets the virtual display's size (default 1024x768).
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-9}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 ${QM_STARTUP_SCREEN:-1024x768}x24 -noreset" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/quillomere"
printf 'fullscreen=0\n%s\n' "${QM_INI_EXTRA:-}" >"$work/config/quillomere/qm.ini"

median() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

echo "player, start to the first presented frame / to the first frame after the loading picture; qm_minimal_gl, start to its one present:"
player=()
second=()
minimal=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work/presents"
  start=$(date +%s%N)
  (cd "$work" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy QM_PRESENT_TIMES="$work/presents" \
    exec "$build/quillomere" qmtest_CaptureRenderer >/dev/null 2>&1) &
  pid=$!
  for ((w = 0; w < 6000; w++)); do
    [ -f "$work/presents" ] && [ "$(wc -l <"$work/presents")" -ge 2 ] && break
    sleep 0.005
  done
  first=$(sed -n 1p "$work/presents")
  next=$(sed -n 2p "$work/presents")
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ms=$(( (first - start) / 1000000 ))
  ms2=$(( (${next:-$start} - start) / 1000000 ))
  player+=("$ms")
  second+=("$ms2")

  # The yardstick right after, so both see the machine alike.
  rm -f "$work/presents"
  start=$(date +%s%N)
  (cd "$work" && QM_PRESENT_TIMES="$work/presents" "$build/qm_minimal_gl" >/dev/null 2>&1)
  first=$(sed -n 1p "$work/presents")
  ms3=$(( (first - start) / 1000000 ))
  minimal+=("$ms3")
  echo "  run $((i + 1)): ${ms} ms / ${ms2} ms; qm_minimal_gl ${ms3} ms"
done

cat >"$work/hum.xml" <<'XML'
<DEMO>
  <CONFIG endframe="1000"/>
  <SCENEOBJECT type="hum" name="startup">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <CONFIG texture="res.pak/loading.png"/>
  </SCENEOBJECT>
</DEMO>
XML
echo "qmdemo --frame, start to the PNG written:"
tool=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work/frame.png"
  start=$(date +%s%N)
  (cd "$work" && SDL_AUDIODRIVER=dummy "$build/qmdemo" --frame 0 --out frame.png hum.xml >/dev/null 2>&1)
  # The file's modification time is when its bytes were written.
  written=$(stat -c '%.9Y' "$work/frame.png" | tr -d '.')
  ms=$(( (written - start) / 1000000 ))
  echo "  run $((i + 1)): ${ms} ms"
  tool+=("$ms")
done

echo "median: player first frame $(median "${player[@]}") ms, first frame after loading $(median "${second[@]}") ms, minimal GL frame $(median "${minimal[@]}") ms, qmdemo frame written $(median "${tool[@]}") ms"
awk -v p="$(median "${player[@]}")" -v m="$(median "${minimal[@]}")" \
  'BEGIN { printf "player first present / (minimal GL present + 60 ms): %.2f\n", p / (m + 60) }'
