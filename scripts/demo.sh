#!/usr/bin/env bash
# Builds tarnwick-convert and converts the bundled household example in build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target tarnwick-convert >/dev/null
rm -rf build/demo && mkdir -p build/demo
cp examples/household.mxf build/demo/
status=0
build/release/tarnwick-convert -Ibuild/demo/household.mxf || status=$?
echo
echo "Summary of build/demo/report.txt, with the whole balance table:"
sed -n '/^Conversion finished\./,$p' build/demo/report.txt
exit "$status"
