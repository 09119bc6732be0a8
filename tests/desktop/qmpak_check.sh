#!/usr/bin/env bash
# qmpak check holds every XML member to XML 1.0: the built res.pak passes, and
# a member only a forgiving reader would take fails with its name and line.
# Usage: qmpak_check.sh <build output directory>
set -uo pipefail
out=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$out/qmpak" check "$out/res.pak" >"$work/check.txt" 2>&1 || { cat "$work/check.txt"; fail "the built res.pak fails qmpak check"; }

# name | content | line qmpak must name (empty: passes)
cases=(
  "good.xml|<?xml version=\"1.0\"?>\n<a><!-- a comment - with one hyphen --><b/></a>\n|"
  "hyphens.xml|<?xml version=\"1.0\"?>\n<a>\n<!-- run qm_art_skin --write-settings -->\n</a>\n|3"
  "unclosed.xml|<a>\n<b>\n</a>\n|3"
  "ampersand.xml|<a>\n\n\nfish & chips</a>\n|4"
  "entity.xml|<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<a>&e;</a>\n|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name content line <<<"$entry"
  rm -rf "$work/pak" && mkdir -p "$work/pak"
  printf "$content" >"$work/pak/$name"
  result=$("$out/qmpak" check "$work/pak" 2>&1); rc=$?
  if [ -z "$line" ]; then
    [ $rc -eq 0 ] || fail "$name: expected to pass, got $rc: $result"
  else
    [ $rc -eq 1 ] || fail "$name: expected exit 1, got $rc"
    grep -q "FAIL  $name .*line $line:" <<<"$result" || fail "$name: expected its line $line named: $result"
  fi
done
# The external entity was neither fetched nor expanded into the check's output.
grep -q "root:" <<<"$result" && fail "an external entity was read"

[ $failures -eq 0 ] && echo "qmpak check: all cases as expected"
exit $((failures > 0))
