#!/usr/bin/env bash
# Fuzzes the whole conversion run for SECONDS (default 60) on WORKERS
# processes (default: every core but one), under AddressSanitizer and
# UndefinedBehaviorSanitizer; fails on any finding. The corpus grows in
# build/fuzz/corpus; findings land in build/fuzz/.
#   bash scripts/fuzz.sh 7200      # a long run
#   bash scripts/fuzz.sh 600 3     # ten minutes on three workers
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-$(( $(nproc) > 2 ? $(nproc) - 1 : 1 ))}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_FUZZ=ON \
      -DTARNWICK_SANITIZE=ON -DTARNWICK_DIALOG=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz --target fuzz_convert >/dev/null
mkdir -p build/fuzz/corpus
cd build/fuzz
# The runs' files on a memory file system when there is one: nobody keeps them.
work=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "$PWD" )/twfuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -f fuzz-*.log
status=0
# Cheaper bookkeeping, the same checks:
# - the rare features that steer the fuzzer are those seen at most 32 times,
#   not 255: early on, thousands of features are that rare, and each run
#   looked every feature up among them;
# - freed memory waits in a quarantine of 32 MB before it is used again (the
#   runs are small: that spans many of them), so less fresh memory is touched;
# - an allocation or a free keeps five frames of its stack, not 30; the
#   faulting access keeps its whole stack, and a finding can be run again
#   with more.
export ASAN_OPTIONS="quarantine_size_mb=32:malloc_context_size=5${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
TMPDIR="$work" ./fuzz_convert -dict=../../tests/fuzz/mxf.dict -max_total_time="$seconds" \
  -timeout=20 -rss_limit_mb=4096 -jobs="$workers" -workers="$workers" -print_final_stats=1 \
  -entropic_feature_frequency_threshold=32 \
  corpus ../../tests/fuzz/corpus >fuzz.log 2>&1 || status=$?
runs=0
for log in fuzz-*.log; do
  n=$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  runs=$((runs + ${n:-0}))
done
if [ "$status" -ne 0 ] || grep -lq -E 'ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error' fuzz-*.log; then
  echo "fuzzing found a fault:"
  grep -h -A30 -E 'ERROR: |runtime error' fuzz-*.log | head -60
  exit 1
fi
echo "fuzzing: $runs runs in ${seconds}s on $workers workers, no finding; corpus $(ls corpus | wc -l) inputs"
