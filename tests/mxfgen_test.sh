#!/bin/bash
# The generator's layouts: the plain layout keeps its bytes (benchmarks and
# recorded figures rest on them); the varied layout holds CR LF and LF line ends,
# tabs, several attributes on one line and strings that span lines, and still
# converts to the same QIF file, price history and report (apart from the
# positions) as the plain layout of the same arguments. The varied content holds
# what an export may hold beyond the plain records, and converts for every target
# without an alert, each generated transaction once.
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
# The varied file's bytes too, so that a build with another compiler (whose order
# of evaluating operands differs) is seen to draw in the same order.
check "the varied content and layout keep their bytes" test "$("$gen" --seed 3 --accounts 16 \
  --transactions 400 --content varied --layout varied | sha256sum | cut -d' ' -f1)" = \
  5ae7c007ccc316a940a85a3de7a88e8732f7517da49f09bd1c14c8de141bc814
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
check "--content plain is the plain content" \
  cmp -s <("$gen" "${shape[@]}") <("$gen" "${shape[@]}" --content plain)

varied=(--seed 2 --accounts 16 --content varied --transactions 3000)
"$gen" "${varied[@]}" -o "$dir/c.mxf"
check "the same arguments give the same varied content" cmp -s "$dir/c.mxf" <("$gen" "${varied[@]}")
# What the varied content must hold, one line per kind of record (Perl, on the
# Windows-1252 bytes).
perl -0777 -ne '
  my ($head, $body) = split /\[TRANSACTIONS\]\n/;
  my @t = split /;\n(?=DATE)/, $body;
  my (%has, %ops);
  for my $i (0 .. $#t) {
    my $r = $t[$i];
    $has{plus}++ if $r =~ /(TOTAL|AMOUNT) = \+\d/;
    $has{decimals}++ if $r =~ /(TOTAL|AMOUNT|PRICE) = \+?\d+\.\d{3,}\n/;
    $has{"no total"}++ if $r !~ /TOTAL/ && $r =~ /DISTS/;
    $has{"split without category"}++ if grep { !/(TO|FROM)CAT/ } split /;\n(?=AMOUNT)/, $r;
    $has{"transfer out"}++ if $r =~ /PAYOR = <ACCOUNTBUTTON/ && $r =~ /TOCAT = <(ASSET|LIABILITY)/;
    $has{"transfer in"}++ if $r =~ /PAYEE = <ACCOUNTBUTTON/ && $r =~ /FROMCAT = <(ASSET|LIABILITY)/;
    (my $a = $r) =~ s/T\d+//;
    (my $b = $i ? $t[$i - 1] : "") =~ s/T\d+//;
    $has{"twin transfers"}++ if $a eq $b && $r =~ /ASSET|LIABILITY/;
    if ($r =~ /OPER = (\w+)/ || $r =~ /ACCOUNTBUTTON "B\xF6rse/) {
      my $op = $r =~ /OPER = (\w+)/ ? $1 : "no action";
      $ops{$op . ($r =~ /<SECURITY/ ? " with" : " without") . " a security"}++;
    }
  }
  $has{"a limit that is no number"}++ if $head =~ /LIMIT = "none"/;
  $has{"accented names"}++ if $head =~ /BUTNAME = "[^"]*[\x80-\xFF]/;
  my ($first) = $head =~ /BUTNAME = "([^"]+)"/;
  $has{"names that differ only in blanks"}++
    if $head =~ /BUTNAME = " \Q$first\E"/ && $head =~ /BUTNAME = "\Q$first\E "/;
  my @want = ("plus", "decimals", "no total", "split without category", "transfer out",
              "transfer in", "twin transfers", "a limit that is no number", "accented names",
              "names that differ only in blanks");
  for my $op (qw(ADDSHARES BUYSHARES CASHIN CASHOUT DIVIDEND LTCAPGAIN MARGININTEREST MISCEXP
                 MISCINCOME NONTAXINTEREST REMOVESHARES RETURNCAPITAL SELLSHARES STCAPGAIN
                 TAXINTEREST), "no action") {
    push @want, "$op with a security", "$op without a security";
    $has{$_} = $ops{$_} for grep { /^\Q$op\E / } keys %ops;
  }
  my @missing = grep { !$has{$_} } @want;
  print "missing: $_\n" for @missing;
  exit(@missing ? 1 : 0);
' "$dir/c.mxf"
check "the varied content holds every kind of record" test $? -eq 0

for target in quicken gnucash kmymoney skrooge homebank; do
  mkdir "$dir/$target"
  "$gen" "${varied[@]}" --layout varied -o "$dir/$target/c.mxf"
  (cd "$dir/$target" && "$convert" --for=$target c.mxf >/dev/null 2>&1)
  check "varied content for $target: converted without an alert" \
    bash -c '[ $? -eq 0 ] && ! grep -aq "^ALERT" "$0/report.txt"' "$dir/$target"
  # Skrooge's and HomeBank's forms follow a record paid through another account
  # with the cash transfer of its own, under the same memo; HomeBank's memos
  # also carry the class and the shares.
  once=(sort)
  case $target in skrooge | homebank) once=(sort -u) ;; esac
  check "varied content for $target: each transaction once in the QIF file" \
    cmp -s <(grep -aoE 'MEMO[[:space:]]*=[[:space:]]*"T[0-9]+"' "$dir/c.mxf" | grep -oE 'T[0-9]+' | sort) \
           <(grep -aE '^M' "$dir/$target/c.qif" | grep -oE '(^M|; )T[0-9]+($|;)' | grep -oE 'T[0-9]+' |
             "${once[@]}")
done
exit $failed
