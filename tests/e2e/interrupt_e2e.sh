#!/usr/bin/env bash
# Ctrl-C (SIGINT) and SIGTERM during the long work of the programs, as a user
# at a terminal sends them:
#  - qmdemo --video, quillomere --export and qmscene import stop, remove what
#    they had begun to write (and nothing that was there before), say
#    "interrupted" and end with 130 or 143;
#  - the windows of qmdemo and qmscene view close and end the same way.
# Each program is caught at work first: stopped (SIGSTOP) once its first
# file has appeared and still running, sent the signal, and let go on.
# Usage: interrupt_e2e.sh <build directory>
set -euo pipefail

# shellcheck source=session.sh
source "$(dirname "$0")/session.sh" "$@"
show_on_fail=("stderr:err")
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config
# Background jobs of a script without job control start with SIGINT ignored,
# and a program keeps a signal ignored as it found it.
set -m

status_for() { case $1 in INT) echo 130 ;; TERM) echo 143 ;; esac; }

# Waits up to a minute for the first file matching glob $2 while process $1
# runs, then stops the process; fails when it ended first.
catch_at_work() {
  local p=$1 glob=$2 i
  for ((i = 0; i < 600; i++)); do
    compgen -G "$glob" >/dev/null && break
    player_alive "$p" || fail "ended before anything matching $glob was written"
    sleep 0.1
  done
  compgen -G "$glob" >/dev/null || fail "nothing matching $glob appeared"
  kill -STOP "$p"
  player_alive "$p" || fail "ended before it could be stopped: the fixture is too small"
}

# Sends signal $2 to process $1 (stopped or not), lets it go on and waits for it:
# the exit status and the line that say it was interrupted.
interrupt() {
  local p=$1 signal=$2 what=$3
  kill "-$signal" "$p"
  kill -CONT "$p"
  wait_exit "$p" 30
  pid=""
  [ "$code" = "$(status_for "$signal")" ] || fail "$what: exit status $code after SIG$signal"
  grep -q ': interrupted$' "$work/err" || fail "$what: no word of the interruption"
}

# Files below $1, but for those named in $2 (a pattern), one a line.
leftovers() { (cd "$1" && find . -type f | grep -Ev "$2" || true); }

# A ground of one colour for 20 s, drawn by the effects plug-in's cleaner.
cat >"$work/demo.xml" <<XML
<DEMO><CONFIG endframe="20000"><IMPORT><DLL name="Plenor"/></IMPORT></CONFIG>
  <SCENEOBJECT type="BackgroundCleaner" name="ground">
    <TRACK name="active" ID="i"><KEY P="0" val="1"/></TRACK>
    <TRACK name="mode" ID="i"><KEY P="0" val="3"/></TRACK>
    <TRACK name="color" ID="v4"><KEY P="0" X="0.2" Y="0.4" Z="0.6" W="1"/></TRACK>
  </SCENEOBJECT>
</DEMO>
XML

for signal in INT TERM; do
  echo "== qmdemo --video, SIG$signal"
  mkdir -p "$work/video"
  (cd "$work" && exec env -u DISPLAY SDL_VIDEODRIVER=offscreen "$build/qmdemo" --video video/demo.mp4 demo.xml \
    >"$work/out" 2>"$work/err") &
  pid=$!
  catch_at_work "$pid" "$work/video/demo.mp4.part"
  interrupt "$pid" "$signal" "qmdemo --video"
  [ -z "$(ls -A "$work/video")" ] || fail "qmdemo --video left $(ls "$work/video")"

  echo "== quillomere --export, SIG$signal"
  mkdir -p "$work/songs"
  touch "$work/songs/kept.flac"
  "$build/quillomere" --export "$work/songs" >"$work/out" 2>"$work/err" &
  pid=$!
  catch_at_work "$pid" "$work/songs/*.part"
  interrupt "$pid" "$signal" "quillomere --export"
  # Songs finished before the signal stay, complete; the one begun goes.
  [ -z "$(leftovers "$work/songs" '^\./(kept|[0-9][0-9] - .*)\.flac$')" ] ||
    fail "quillomere --export left $(leftovers "$work/songs" '^\./(kept|[0-9][0-9] - .*)\.flac$')"
  [ -f "$work/songs/kept.flac" ] || fail "quillomere --export removed a file that was there before"
  rm -rf "$work/songs"
done

# A box of 40 faces, each with a picture of its own, 1024 x 1024 BMP: long
# enough to import (each is turned into PNG) to be caught at it. An earlier
# import of its first face wrote box.sc and p0.png, and a file of another's
# lies where the second picture would go.
mkdir -p "$work/model" "$work/scene"
convert -size 1024x1024 gradient:red-blue -type TrueColor "BMP3:$work/model/p0.bmp"
{
  echo "mtllib box.mtl"
  echo "v -1 -1 0"; echo "v 1 -1 0"; echo "v 1 1 0"; echo "vt 0 0"; echo "vt 1 0"; echo "vt 1 1"
  for ((i = 0; i < 40; i++)); do echo "usemtl m$i"; echo "f 1/1 2/2 3/3"; done
} >"$work/model/box.obj"
for ((i = 0; i < 40; i++)); do
  [ "$i" = 0 ] || cp "$work/model/p0.bmp" "$work/model/p$i.bmp"
  printf 'newmtl m%d\nKd 1 1 1\nmap_Kd p%d.bmp\n' "$i" "$i"
done >"$work/model/box.mtl"
{ echo "mtllib one.mtl"; sed -n '2,7p' "$work/model/box.obj"; echo "usemtl m0"; echo "f 1/1 2/2 3/3"; } \
  >"$work/model/one.obj"
head -n 3 "$work/model/box.mtl" >"$work/model/one.mtl"
"$build/qmscene" import "$work/model/one.obj" "$work/scene/box.sc" >"$work/out" 2>"$work/err" ||
  fail "the first import failed"
echo "someone else's" >"$work/scene/p1.png"
(cd "$work/scene" && sha1sum box.sc p0.png p1.png) >"$work/before.sha1"

for signal in INT TERM; do
  echo "== qmscene import, SIG$signal"
  "$build/qmscene" import "$work/model/box.obj" "$work/scene/box.sc" >"$work/out" 2>"$work/err" &
  pid=$!
  catch_at_work "$pid" "$work/scene/*.part"
  interrupt "$pid" "$signal" "qmscene import"
  (cd "$work/scene" && sha1sum -c --quiet "$work/before.sha1") || fail "qmscene import changed the files there before"
  [ -z "$(leftovers "$work/scene" '^\./(box\.sc|p0\.png|p1\.png)$')" ] ||
    fail "qmscene import left $(leftovers "$work/scene" '^\./(box\.sc|p0\.png|p1\.png)$')"
done

# The windows: closed as by Escape, then the same word and status.
for signal in INT TERM; do
  echo "== qmdemo's window, SIG$signal"
  (cd "$work" && exec "$build/qmdemo" --window demo.xml >"$work/out" 2>"$work/err") &
  pid=$!
  window_of "$pid" '^Quillomere demo$' "$work/err" >/dev/null
  interrupt "$pid" "$signal" "qmdemo's window"

  echo "== qmscene view's window, SIG$signal"
  (cd "$work" && exec "$build/qmscene" view scene/box.sc >"$work/out" 2>"$work/err") &
  pid=$!
  window_of "$pid" '^Quillomere demo$' "$work/err" >/dev/null
  interrupt "$pid" "$signal" "qmscene view"
done
echo "PASS"
