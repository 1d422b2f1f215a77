#!/usr/bin/env bash
# Builds and runs every test: with g++ (warnings as errors); then a short
# fuzzing run under the sanitizers; then with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer. The unit tests also run shuffled in one process.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build/gcc -G Ninja -DCMAKE_CXX_COMPILER=g++ -DTARNWICK_WERROR=ON
cmake --build build/gcc -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/gcc -j "$jobs" --output-on-failure
# ctest gives every test a process of its own; here they share one, in any order.
QT_QPA_PLATFORM=offscreen build/gcc/tarnwick_tests --gtest_shuffle --gtest_repeat=3 \
  --gtest_brief=1

bash scripts/fuzz.sh 60

cmake -S . -B build/asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_WERROR=ON \
      -DTARNWICK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan -j "$jobs" --output-on-failure
