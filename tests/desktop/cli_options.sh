#!/usr/bin/env bash
# Every program answers --help and --version on standard output with exit 0,
# and an option it does not know with its usage on standard error and exit 2.
# Usage: cli_options.sh <directory holding the programs>
set -uo pipefail
bin=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# program | the first word its usage text starts with (case-insensitive)
programs=(
  "quillomere|usage"
  "qmsetup|usage"
  "qmdemo|usage"
  "qmscene|usage"
  "qmpak|usage"
  "pakbuild|usage"
  "qm_songc|usage"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
for entry in "${programs[@]}"; do
  name=${entry%%|*}
  first=${entry#*|}
  program=$bin/$name
  if [ ! -x "$program" ]; then
    [ "$name" = qmscene ] && continue # built only where assimp is
    fail "$name is missing"
    continue
  fi
  out=$("$program" --help 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || fail "$name --help exits $rc"
  head -1 <<<"$out" | grep -qi "^$first" || fail "$name --help prints no usage: $(head -1 <<<"$out")"
  grep -q -- "--version" <<<"$out" || fail "$name --help does not mention --version"

  out=$("$program" --version 2>/dev/null); rc=$?
  [ $rc -eq 0 ] || fail "$name --version exits $rc"
  [[ $out =~ ^$name\ [0-9]+\.[0-9]+ ]] || fail "$name --version prints '$out'"

  err=$("$program" --no-such-option 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] || fail "$name --no-such-option exits $rc, not 2"
  grep -q -- "--no-such-option" <<<"$err" || fail "$name does not name the unknown option: $err"
  grep -qi "usage" <<<"$err" || fail "$name does not print its usage for an unknown option"
done
# Neither --help nor a bad command line starts the player or leaves its log.
[ ! -e quill.log ] || fail "a command-line answer wrote quill.log"

# The player's first argument is still the renderer's name; options around it.
err=$("$bin/quillomere" qmtest_NoSuchRenderer --bogus 2>&1); rc=$?
[ $rc -eq 2 ] || fail "quillomere RENDERER --bogus exits $rc"
err=$("$bin/quillomere" --format ogg 2>&1); rc=$?
[ $rc -eq 2 ] || fail "quillomere --format without --export exits $rc"
err=$("$bin/quillomere" --export "$work/x" --format mp3 2>&1); rc=$?
[ $rc -eq 2 ] && grep -q "mp3" <<<"$err" || fail "quillomere --format mp3 exits $rc: $err"

[ $failures -eq 0 ] && echo "all programs answer as expected"
exit $((failures > 0))
