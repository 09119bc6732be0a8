#!/usr/bin/env bash
# Imports of real third-party models, judged as a new user would judge them:
# every model goes through `qmscene import`, then `qmscene check`, then one
# frame of a demo holding a black background cleaner and a 3D scene object
# that names the imported scene, rendered headless by qmdemo. Per model:
#  - no crash and no hang (60 s per step);
#  - refused with a message naming the file, or written as a scene that
#    `qmscene check` accepts;
#  - the frame draws visibly: at least 0.5 % of its pixels brighter than 3 %
#    grey over the black background;
#  - a textured model shows its textures: every texture its scene names is
#    loaded by the renderer (no texture failure in qmdemo's log).
# A model counts as textured when the reference importer (the build's own
# qmscene) writes a scene that names textures, so that the judgement stays
# the same when QMSCENE names another importer to compare with.
# Prints one line per model and the share that imports, checks and draws.
# Needs ImageMagick's convert. Not a test: the models come from the optional
# assimp-testmodels package.
# Usage: model_acceptance.sh <build dir> [models dir]   (QMSCENE=... to try
#        another qmscene, QM_KEEP=dir to keep the scenes and frames)
set -uo pipefail
build=$(cd "$1" && pwd)
models=${2:-/usr/share/assimp/models}
qmscene=${QMSCENE:-$build/qmscene}
work=${QM_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${QM_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

mapfile -t files < <(find "$models" -type f \( -iname '*.gltf' -o -iname '*.glb' -o -iname '*.fbx' \
  -o -iname '*.dae' -o -iname '*.obj' -o -iname '*.3ds' \) | sort)

# A shader stage's line of `qmscene print` ends with the texture it names.
# grep reads the whole listing (no -q): stopping at the first match would
# kill print with SIGPIPE, and pipefail would count the pipeline as failed.
picture='\.(png|jpe?g|jp2|tga|bmp|dds|gif|tiff?)$'
total=0 refused=0 passed=0 crashed=0 unchecked=0 invisible=0 untextured=0
n=0
for model in "${files[@]}"; do
  n=$((n + 1))
  total=$((total + 1))
  name=m$n
  dir="$work/pak/$name"
  refdir="$work/ref/$name"
  mkdir -p "$dir" "$refdir"
  rel=${model#"$models"/}

  # Whether the model is textured, by the reference importer; when that is
  # the importer tried, by the scene it writes below.
  textured=0
  if [ "$qmscene" != "$build/qmscene" ] &&
    timeout 60 "$build/qmscene" import "$model" "$refdir/scene.sc" >/dev/null 2>&1 &&
    "$build/qmscene" print "$refdir/scene.sc" 2>/dev/null | grep -Ei "$picture" >/dev/null; then
    textured=1
  fi

  timeout 60 "$qmscene" import "$model" "$dir/scene.sc" >"$dir/import.txt" 2>&1
  status=$?
  if [ $status -ge 124 ]; then
    crashed=$((crashed + 1))
    echo "CRASH    $rel (import exit $status)"
    continue
  fi
  if [ $status -ne 0 ]; then
    if grep -qF "$model" "$dir/import.txt"; then
      refused=$((refused + 1))
      echo "refused  $rel: $(head -1 "$dir/import.txt")"
    else
      crashed=$((crashed + 1))
      echo "UNNAMED  $rel: refused without naming the file"
    fi
    continue
  fi
  # The pictures the written scene names.
  named=0
  "$qmscene" print "$dir/scene.sc" 2>/dev/null | grep -Ei "$picture" >/dev/null && named=1
  [ "$qmscene" = "$build/qmscene" ] && textured=$named
  if ! timeout 60 "$qmscene" check "$dir/scene.sc" >"$dir/check.txt" 2>&1; then
    unchecked=$((unchecked + 1))
    echo "CHECK    $rel: $(grep -v 'no problems' "$dir/check.txt" | head -1)"
    continue
  fi
  cat >"$dir/demo.xml" <<EOF
<?xml version="1.0"?>
<DEMO>
  <CONFIG endframe="1000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="background" priority="0">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" X="0" Y="0" Z="0" W="1"/></TRACK>
  </SCENEOBJECT>
  <SCENEOBJECT type="3DScene" name="model" priority="1">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <CONFIG scene="res.pak/$name/scene.sc"/>
  </SCENEOBJECT>
</DEMO>
EOF
  (cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "$build/qmdemo" --pak "$work/pak" \
    --frame 0 --out frame.png demo.xml >render.txt 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ ! -f "$dir/frame.png" ]; then
    crashed=$((crashed + 1))
    echo "RENDER   $rel (qmdemo exit $status): $(tail -1 "$dir/render.txt")"
    continue
  fi
  lit=$(convert "$dir/frame.png" -colorspace gray -threshold 3% -format '%[fx:mean]' info:)
  if ! awk -v f="$lit" 'BEGIN { exit !(f >= 0.005) }'; then
    invisible=$((invisible + 1))
    echo "DARK     $rel: $(awk -v f="$lit" 'BEGIN { printf "%.2f %%", f * 100 }') of the frame drawn"
    continue
  fi
  if [ $textured = 1 ] && { grep -q '^SC_Shader::Initialize' "$dir/quill.log" || [ $named = 0 ]; }; then
    untextured=$((untextured + 1))
    echo "NOTEX    $rel: its textures are not shown"
    continue
  fi
  passed=$((passed + 1))
  echo "ok       $rel$([ $textured = 1 ] && echo ' (textured)')"
done

written=$((total - refused))
echo
echo "$total models: $refused refused with a message, $crashed crashed, hung or refused unnamed,"
echo "$unchecked written but refused by qmscene check, $invisible drawn dark or not at all,"
echo "$untextured without their textures; $passed of the $written written scenes import, check and draw" \
  "($(awk -v p=$passed -v w=$written 'BEGIN { printf "%.0f", w ? 100 * p / w : 0 }') %)."
