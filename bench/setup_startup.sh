#!/usr/bin/env bash
# qmsetup from process start to its dialog mapped on screen, beside a
# minimal GTK 3 program showing one window, in alternation; prints every run,
# the medians of the elapsed and of the processor time, and their ratios
# (qmsetup / minimal).
# Usage: setup_startup.sh <build dir> [runs]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

median() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# One run of each first, not counted: the libraries come into the page cache.
"$build/bench_window_start" "Quillomere Setup" "$build/qmsetup" >/dev/null
"$build/bench_window_start" "Minimal GTK Window" "$build/bench_minimal_gtk" >/dev/null

setup=()
minimal=()
setup_cpu=()
minimal_cpu=()
for ((i = 0; i < runs; i++)); do
  read -r s sc < <("$build/bench_window_start" "Quillomere Setup" "$build/qmsetup")
  read -r m mc < <("$build/bench_window_start" "Minimal GTK Window" "$build/bench_minimal_gtk")
  echo "  run $((i + 1)): qmsetup ${s} ms (cpu ${sc} ms), minimal GTK ${m} ms (cpu ${mc} ms)"
  setup+=("$s")
  minimal+=("$m")
  setup_cpu+=("$sc")
  minimal_cpu+=("$mc")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
s=$(median "${setup[@]}")
m=$(median "${minimal[@]}")
sc=$(median "${setup_cpu[@]}")
mc=$(median "${minimal_cpu[@]}")
echo "median elapsed: qmsetup ${s} ms, minimal GTK ${m} ms, ratio $(ratio "$s" "$m")"
echo "median cpu:     qmsetup ${sc} ms, minimal GTK ${mc} ms, ratio $(ratio "$sc" "$mc")"
