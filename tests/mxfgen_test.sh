#!/bin/bash
# The generator's layouts: the plain layout keeps its bytes (benchmarks and
# recorded figures rest on them); the varied layout holds CR LF and LF line ends,
# tabs, several attributes on one line and strings that span lines, and still
# converts to the same QIF file, price history and report (apart from the
# positions) as the plain layout of the same arguments.
#
#     mxfgen_test.sh TARNWICK_MXFGEN TARNWICK_CONVERT
set -u
gen=$(realpath "$1") convert=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failed=1; fi
}

shape=(--seed 3 --accounts 9 --transactions 300 --splits 0.5 --classes 0.4 --skips 0.05)
plain_sum=$("$gen" "${shape[@]}" | sha256sum | cut -d' ' -f1)
check "the plain layout keeps its bytes" \
  test "$plain_sum" = 24f33541001f625219b2f9bce946de85b62123c8edb7a13d0a5844ea38f4ea59
check "--layout plain is the plain layout" \
  cmp -s <("$gen" "${shape[@]}") <("$gen" "${shape[@]}" --layout plain)
"$gen" "${shape[@]}" --layout varied -o "$dir/v.mxf"
check "the varied layout is written" test -s "$dir/v.mxf"
check "the same arguments give the same varied bytes" \
  cmp -s "$dir/v.mxf" <("$gen" "${shape[@]}" --layout varied)
check "varied: CR LF line ends" grep -q $'\r$' "$dir/v.mxf"
check "varied: LF line ends" grep -q $'[^\r]$' "$dir/v.mxf"
check "varied: tabs" grep -q $'\t' "$dir/v.mxf"
check "varied: several attributes on one line" grep -Eq "=[[:space:]].*[A-Z][[:space:]]*=" "$dir/v.mxf"
check "varied: a split memo spans lines" grep -Eq '"part`'$'\r''?$' "$dir/v.mxf"
check "varied: a payee address spans lines" grep -Eq 'ADDRESS[[:space:]]*=[[:space:]]*"[^"]*`'$'\r''?$' "$dir/v.mxf"
check "an unknown layout is a usage error" \
  bash -c '"$0" --layout wavy >/dev/null 2>&1; [ $? -eq 2 ]' "$gen"

positions='s/near (line|record) [0-9]+/near N/'
for args in "--seed 3 --accounts 9 --transactions 2000 --splits 0.5 --classes 0.4 --skips 0.05" \
            "--seed 11 --accounts 3 --securities 4 --transactions 1500 --interleave 0.1" \
            "--seed 5 --same-name 1 --categories 6 --payees 30 --transactions 800"; do
  for layout in plain varied; do
    mkdir "$dir/$layout"
    # shellcheck disable=SC2086
    "$gen" $args --layout $layout -o "$dir/$layout/g.mxf"
    (cd "$dir/$layout" && "$convert" g.mxf >/dev/null 2>&1)
    echo $? >"$dir/$layout/rc"
  done
  check "[$args] both layouts convert" \
    bash -c '[ "$(cat "$0/plain/rc")$(cat "$0/varied/rc")" = 00 ]' "$dir"
  check "[$args] the same QIF file" cmp -s "$dir/plain/g.qif" "$dir/varied/g.qif"
  check "[$args] the same price history" \
    cmp -s "$dir/plain/pricehst.qkn" "$dir/varied/pricehst.qkn"
  check "[$args] both reports written" \
    test -s "$dir/plain/report.txt" -a -s "$dir/varied/report.txt"
  check "[$args] the same report but for the positions" \
    cmp -s <(sed -E "$positions" "$dir/plain/report.txt") \
           <(sed -E "$positions" "$dir/varied/report.txt")
  rm -rf "$dir/plain" "$dir/varied"
done
exit $failed
