#!/usr/bin/env bash
# Runs every whole-program test N times in a row (ctest -L e2e --repeat
# until-fail:N) and prints, per test, how many runs passed; with "busy",
# beside one busy loop per core, as on a loaded machine.
# Usage: bench/e2e_repeat.sh <build directory> [N] [busy]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-10}
busy=()
stop_busy() { for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_busy EXIT
if [ "${3:-}" = busy ]; then
  for ((i = 0; i < $(nproc); i++)); do
    (while :; do :; done) &
    busy+=($!)
  done
fi
log=$(mktemp)
start=$(date +%s)
set +e
(cd "$build" && ctest -L e2e --repeat "until-fail:$runs" --timeout 600 --output-on-failure) | tee "$log"
status=${PIPESTATUS[0]}
set -e
echo
echo "$(($(date +%s) - start)) s, ${#busy[@]} busy loops; passed runs per test (until the first failure):"
# ctest prints one "Test #n: name ... Passed/Failed" line per run.
awk '/Test +#[0-9]+: / { for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/) name = $(i + 1); if ($0 ~ /Passed/) ok[name]++; all[name]++ }
     END { for (n in all) printf "  %-22s %d/%d\n", n, ok[n], all[n] }' "$log" | sort
rm -f "$log"
exit "$status"
