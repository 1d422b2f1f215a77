#!/usr/bin/env bash
# Builds the release programs and runs the benchmarks on generated files of
# 100 MiB (every shape) and 1,000 MiB (grouped and interleaved with 20
# accounts, interleaved with 200, the other layout with 200); prints one table. The files and the
# outputs go under BENCH_DIR (default /tmp), which should be the disk to
# measure, and are deleted at the end.
#   bash scripts/bench.sh            # both sizes
#   SIZES=100 bash scripts/bench.sh  # one size
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=${SIZES:-100 1000}
cmake -S . -B build/release -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
      -DTARNWICK_DIALOG=OFF >/dev/null
cmake --build build/release -j 4 --target tarnwick_bench tarnwick-convert tarnwick-mxfgen >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/tmp}/tarnwick-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
table=$work/table.txt
: > "$table"
for mb in $sizes; do
  filter=.
  [ "$mb" -ge 1000 ] && filter='Floor|^20 accounts|^200 accounts|^varied, 200 acc., interleaved'
  TMPDIR=$work TARNWICK_BENCH_MB=$mb build/release/tarnwick_bench --benchmark_filter="$filter" \
      --benchmark_color=false > "$work/run-$mb.txt" 2>&1 || { cat "$work/run-$mb.txt"; exit 1; }
  # The rows of the program's own table, with the file size in front.
  awk -v mb="$mb" '/MiB files; medians/ {on = 1; next}
                   on && /^\| / && !/^\| run / {printf "| %-9s %s\n", mb " MiB", $0}' \
      "$work/run-$mb.txt" >> "$table"
done
echo "Tarnwick benchmarks, $(date -u +%Y-%m-%d) $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(nproc) cores"
echo "real time, median of 5; x read / x copy: the run in this process over reading / copying the same"
echo "file in this process; process s: tarnwick-convert as a process of its own; x cat: that over 'cat f > out'"
printf '| %-9s | %-28s | %8s | %8s | %8s | %8s | %9s | %8s | %9s |\n' file run seconds MiB/s 'x read' \
    'x copy' 'process s' 'x cat' 'peak RSS'
echo '|-----------|------------------------------|----------|----------|----------|----------|-----------|----------|-----------|'
cat "$table"
