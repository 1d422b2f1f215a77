#!/bin/sh
# Converts a generated MXF file of a few megabytes and reads the QIF file back
# with the second reader; every generated transaction must be in it once.
set -eu
gen=$1 convert=$2 check=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$gen" --seed 7 --accounts 9 --size 4M -o "$dir/big.mxf"
"$convert" -I"$dir/big.mxf" >/dev/null 2>&1
perl "$check" "$dir/big.qif"
made=$(grep -c '^MEMO = "T' "$dir/big.mxf")
found=$(grep '^MT[0-9]' "$dir/big.qif" | sort -u | wc -l)
lines=$(grep -c '^MT[0-9]' "$dir/big.qif")
echo "$made transactions generated, $found found once each ($lines memo lines)"
[ "$made" -eq "$found" ] && [ "$found" -eq "$lines" ]
