#!/bin/sh
# Converts a generated MXF file of a few megabytes and reads the QIF file back
# with the second reader; every generated transaction must stand once in the
# register of its own account, and every one the converter skips must be named in
# the report.
set -eu
gen=$1 convert=$2 check=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$gen" --seed 7 --accounts 9 --size 4M --skips 0.02 -o "$dir/big.mxf"
"$convert" -I"$dir/big.mxf" >/dev/null 2>&1
perl "$check" "$dir/big.qif"
perl -e '
  my ($mxf, $qif) = @ARGV;
  my (%account, %register, %times, $acct, $reg, $lists);
  open my $in, "<", $mxf or die; 
  while (<$in>) {
    $acct = $1 if /<ACCOUNTBUTTON "([^"]+)">/;
    $account{$1} = $acct if /^MEMO = "(T\d+)"/;
  }
  open my $out, "<", $qif or die;
  my $prev = "";
  while (<$out>) {
    chomp;
    $lists = 1 if $_ eq "!Clear:AutoSwitch";
    $reg = substr($_, 1) if $lists && $prev eq "!Account" && /^N/;
    if (/^M(T\d+)$/) { $register{$1} = $reg; $times{$1}++; }
    $prev = $_;
  }
  my $wrong = 0;
  for my $memo (keys %account) {
    $wrong++ unless ($times{$memo} // 0) == 1 && ($register{$memo} // "") eq $account{$memo};
  }
  printf "%d transactions generated, %d in the QIF file, %d not once in their own register\n",
    scalar(keys %account), scalar(keys %register), $wrong;
  exit($wrong || keys(%account) != keys(%register) ? 1 : 0);
' "$dir/big.mxf" "$dir/big.qif"
skipped=$(grep -c '^MEMO = "S' "$dir/big.mxf")
named=$(grep -c -E "^(ALERT: .*'Reminder' transaction skipped\.|COMMENT: .*No account specified in transaction\.)$" "$dir/report.txt")
leaked=$(grep -c '^MS[0-9]' "$dir/big.qif" || true)
echo "$skipped transactions to skip, $named named in the report, $leaked in the QIF file"
[ "$skipped" -gt 0 ] && [ "$skipped" -eq "$named" ] && [ "$leaked" -eq 0 ]
