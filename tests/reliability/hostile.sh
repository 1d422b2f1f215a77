#!/bin/bash
# Hostile inputs: each must end with a report and exit code 0 or 1, within
# the time and memory limits set here; then a file cut off at every byte
# offset of a small example.
set -u
convert=$1 example=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ulimit -v 4000000  # 4 GB of address space at most
failures=0

header() {
  printf '[OPTIONS]\nPROGRAM = "CA-Simply Money v 1.0"\nVERSION = 1.10\nDATEFORMAT = "mm/dd/yy"\n'
  printf '[CATEGORIES]\n[BUTTONS]\nBUTTYPE = ACCOUNTBUTTON\nBUTNAME = "Checking";\n[SECURITIES]\n[TRANSACTIONS]\n'
}

check() {  # check NAME [MAX]: converts dir/NAME.mxf and judges the outcome; the QIF file
           # and the price history together may hold MAX bytes at most
  local name=$1 max=${2:-} start code
  start=$(date +%s)
  timeout 300 "$convert" -I"$dir/$name.mxf" >/dev/null 2>"$dir/stderr"
  code=$?
  local seconds=$(( $(date +%s) - start ))
  local ok=1
  [ "$code" -eq 0 ] || [ "$code" -eq 1 ] || ok=0
  [ -s "$dir/report.txt" ] || ok=0
  if [ "$code" -eq 0 ]; then
    grep -q '^Conversion finished\.$' "$dir/report.txt" || ok=0
  elif [ "$code" -eq 1 ]; then
    grep -qE '^(Tarnwick|Error): ' "$dir/stderr" || ok=0
  fi
  if [ -n "$max" ]; then
    local written
    written=$(cat "$dir"/*.qif "$dir"/pricehst.qkn 2>/dev/null | wc -c)
    [ "$written" -le "$max" ] || ok=0
  fi
  if [ "$ok" -eq 1 ]; then
    printf 'ok   %-28s exit %d in %ds\n' "$name" "$code" "$seconds"
  else
    printf 'FAIL %-28s exit %d in %ds: %s\n' "$name" "$code" "$seconds" "$(head -c 200 "$dir/stderr")"
    failures=$((failures + 1))
  fi
  rm -f "$dir"/report.txt "$dir"/*.qif "$dir"/pricehst.qkn
}

: > "$dir/empty.mxf"; check empty
printf ' \t\n\r\n   \n' > "$dir/white.mxf"; check white
printf '\032\032\032' > "$dir/ctrlz.mxf"; check ctrlz
tr 'eo;' '\000\377\200' < "$example" > "$dir/bytes.mxf"; check bytes
{ header; head -c 100000000 /dev/zero | tr '\0' 'A'; } > "$dir/longline.mxf"; check longline
{ header; printf 'MEMO = "'; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '";\n'; } > "$dir/longstring.mxf"; check longstring
{ header; printf 'DISTS = '; head -c 1000000 /dev/zero | tr '\0' '('; } > "$dir/nested.mxf"; check nested
{ header; yes 'TOTAL = 1' | head -n 1000000; } > "$dir/nosemicolons.mxf"; check nosemicolons
{ header; yes '[PRICES]' | head -n 100000; } > "$dir/sections.mxf"; check sections
perl -pe 's/"([^"`]*)"/q(") . $1 . ("n" x 5000) . q(")/ge' "$example" > "$dir/longnames.mxf"; check longnames
{ header; for d in '1//95' '99/99/9999' '12/31/19955' '/12/31' '1.2.3' '--5' '+-' \
      '99999999999999999999' '1e5' '.5' '5.' '12/31/95/' '00/00/00' '12-31-95' '1/1/1' \
      '-1/-1/-1' '12/31/9' '123456789/1' '2147483648' '-2147483649'; do
    printf 'DATE = %s\nPAYEE = <ACCOUNTBUTTON "Checking">\nTOTAL = %s\nINUMBER = %s\nISCLEARED = %s;\n' \
      "$d" "$d" "$d" "$d"
  done; } > "$dir/malformed.mxf"; check malformed
options() {
  printf '[OPTIONS]\nPROGRAM = "CA-Simply Money v 1.0"\nVERSION = 1.10\nDATEFORMAT = "mm/dd/yy"\n'
}
# A payee address of 100,000 lines, copied into each of 1,000 transactions.
{ options; printf '[CATEGORIES]\n[BUTTONS]\nBUTTYPE = ACCOUNTBUTTON\nBUTNAME = "Checking";\n'
  printf 'BUTTYPE = PAYEEBUTTON\nBUTNAME = "Ann"\nADDRESS = "'; yes 'x`' | head -n 100000
  printf '";\n[SECURITIES]\n[TRANSACTIONS]\n'
  yes $'DATE = 01/02/95\nPAYEE = <ACCOUNTBUTTON "Checking">\nPAYEE = <PAYEEBUTTON "Ann">;' | head -n 3000
} > "$dir/longaddress.mxf"; check longaddress 1000000
# A symbol of a million characters on each of 200,000 price lines.
{ options; printf '[CATEGORIES]\n[BUTTONS]\n[SECURITIES]\nBUTTYPE = SECURITY\nSYMBOL = "'
  head -c 1000000 /dev/zero | tr '\0' 'S'; printf '"\nPRICES = ('
  yes 'PHDATE = 01/31/95 PHPRICE = 10;' | head -n 200000; printf ');\n[TRANSACTIONS]\n'
} > "$dir/longsymbol.mxf"; check longsymbol 40000000
# 160,000 securities, each bought once in one investment account.
{ options; printf '[CATEGORIES]\n[BUTTONS]\nBUTTYPE = ACCOUNTBUTTON\nBUTNAME = "Broker"\n'
  printf 'FUNCTION = INVESTACCTBTN;\n[SECURITIES]\n[TRANSACTIONS]\n'
  seq 1 160000 | awk '{ printf "DATE = 01/02/95\nPAYEE = <ACCOUNTBUTTON \"Broker\">\n" \
    "PAYOR = <SECURITY \"S%d\">\nOPER = BUYSHARES\nSHARES = 1\nTOTAL = 1;\n", $1 }'
} > "$dir/securities.mxf"; check securities

# 840,000 records that each give a COMMENT (a 94 MB report) for a target whose
# comment leads the entries: it is put in front of them in 100 MB of address space.
{ header; printf 'DATE = 01/02/95\nPAYEE = <ACCOUNTBUTTON "Checking">\nTOTAL = 1.00;\n'
  yes 'A=1;' | head -n 840000; } > "$dir/comments.mxf"
start=$(date +%s)
(ulimit -v 100000; TMPDIR="$dir" timeout 300 "$convert" --for=gnucash -I"$dir/comments.mxf" \
   >/dev/null 2>"$dir/stderr")
code=$?
seconds=$(( $(date +%s) - start ))
if [ "$code" -eq 0 ] && [ "$(sed -n 7p "$dir/report.txt" | cut -c1-30)" = "COMMENT: Written for GnuCash: " ] &&
   [ "$(grep -c '^COMMENT: File comments.mxf, near line [0-9]*. No account specified' "$dir/report.txt")" -eq 840000 ] &&
   tail -n 2 "$dir/report.txt" | grep -q '^Other names used in this report'; then
  printf 'ok   %-28s exit %d in %ds\n' comments "$code" "$seconds"
else
  printf 'FAIL %-28s exit %d in %ds: %s\n' comments "$code" "$seconds" "$(head -c 200 "$dir/stderr")"
  failures=$((failures + 1))
fi
rm -f "$dir"/report.txt "$dir"/*.qif "$dir"/pricehst.qkn "$dir/comments.mxf"

# The example cut off at every byte offset: a normal end with at most one
# "Unexpected end" alert, or one of the stops.
size=$(wc -c < "$example")
cuts=0 cutFailures=0
for ((k = 0; k <= size; k++)); do
  head -c "$k" "$example" > "$dir/cut.mxf"
  "$convert" -I"$dir/cut.mxf" >/dev/null 2>"$dir/stderr"
  code=$?
  ends=$(grep -c '^ALERT: .*Unexpected end of MXF file\.$' "$dir/report.txt" 2>/dev/null)
  if { [ "$code" -eq 0 ] && [ "${ends:-0}" -le 1 ]; } || { [ "$code" -eq 1 ] && grep -qE '^(Tarnwick|Error): ' "$dir/stderr"; }; then
    :
  else
    cutFailures=$((cutFailures + 1))
    [ "$cutFailures" -le 5 ] && echo "FAIL cut at byte $k: exit $code, $ends end alerts"
  fi
  cuts=$((cuts + 1))
done
echo "cut at $cuts offsets: $cutFailures wrong"
[ "$failures" -eq 0 ] && [ "$cutFailures" -eq 0 ]
