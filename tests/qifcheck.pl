#!/usr/bin/perl
# Reads QIF files with Finance::QIF, a reader we did not write, and checks
# that what it reads back is consistent. Prints one line per file and fails
# on the first problem found in any file.
use strict;
use warnings;
use Finance::QIF;

my %bankTypes = map { $_ => 1 } ('Bank', 'Cash', 'CCard', 'Oth A', 'Oth L');
my $failed = 0;

# An amount text as an exact pair (integer, decimals).
sub cents {
    my ($text, $scale) = @_;
    $text =~ /^(-?)(\d*)(?:\.(\d*))?$/ or return undef;
    my ($sign, $int, $frac) = ($1, $2, $3 // '');
    return undef if length($frac) > $scale;
    $frac .= '0' x ($scale - length($frac));
    my $v = ($int eq '' ? 0 : $int) * 10**$scale + ($frac eq '' ? 0 : $frac);
    return $sign ? -$v : $v;
}

sub validDate {
    my ($d) = @_;
    return 0 unless defined $d && $d =~ m{^(\d\d)/(\d\d)/(\d\d)$};
    my ($m, $day, $y) = ($1, $2, $3);
    my @len = (31, ($y % 4 == 0 ? 29 : 28), 31, 30, 31, 30, 31, 31, 30, 31, 30, 31);
    return $m >= 1 && $m <= 12 && $day >= 1 && $day <= $len[$m - 1];
}

sub checkFile {
    my ($file) = @_;
    my @problems;
    my @records;
    if (-s $file) {
        my $qif = Finance::QIF->new(file => $file);
        while (my $r = $qif->next) { push @records, $r; }
    }
    my (%classes, %categories, %accounts, @registers);
    for my $i (0 .. $#records) {
        my $r = $records[$i];
        my $h = $r->{header} // '';
        if ($h eq 'Type:Class') { $classes{$r->{name}} = 1; }
        elsif ($h eq 'Type:Cat') { $categories{$r->{name}} = 1; }
        elsif ($h eq 'Account') {
            my $next = $i < $#records ? $records[$i + 1]{header} : '';
            if ($next =~ /^Type:/) { push @registers, [$r->{name}, $r->{type}, $i]; }
            else { $accounts{$r->{name}} = $r->{type}; }
        }
        elsif ($h =~ /^Type:(.*)$/ && ($bankTypes{$1} || $1 eq 'Invst')) { }
        else { push @problems, "record $i has an unknown header '$h'"; }
    }
    my %seen;
    for my $reg (@registers) {
        my ($name, $type, $at) = @$reg;
        push @problems, "register '$name' appears twice" if $seen{$name}++;
        if (!exists $accounts{$name}) { push @problems, "register '$name' is not in the account list"; }
        elsif ($accounts{$name} ne $type) { push @problems, "register '$name' is $type, the list says $accounts{$name}"; }
    }
    my $checkCategory = sub {
        my ($where, $text) = @_;
        return unless defined $text;
        my ($cat, $cls) = split m{/}, $text, 2;
        if ($cat =~ /^\[(.*)\]$/) {
            push @problems, "$where: transfer to unknown account '$1'" unless exists $accounts{$1};
        } elsif ($cat ne '' && !exists $categories{$cat}) {
            push @problems, "$where: unknown category '$cat'";
        }
        push @problems, "$where: unknown class '$cls'" if defined $cls && !exists $classes{$cls};
    };
    my $register = '';
    my $count = 0;
    for my $i (0 .. $#records) {
        my $r = $records[$i];
        my $h = $r->{header};
        if ($h eq 'Account') { $register = "$r->{name}"; next; }
        next unless $h =~ /^Type:(.*)$/ && ($bankTypes{$1} || $1 eq 'Invst');
        my $type = $1;
        $count++;
        my $where = "$register, record $i";
        my ($reg) = grep { $_->[0] eq $register } @registers;
        push @problems, "$where: a $type transaction in a register of type $reg->[1]"
            if $reg && $reg->[1] ne $type;
        push @problems, "$where: invalid date '" . ($r->{date} // '') . "'" unless validDate($r->{date});
        if ($type eq 'Invst') {
            $checkCategory->($where, $r->{account});
            next;
        }
        $checkCategory->($where, $r->{category});
        next unless $r->{splits};
        my @splits = @{$r->{splits}};
        $checkCategory->("$where split", $_->{category}) for @splits;
        next if grep { !defined $_->{amount} } @splits;
        next unless defined $r->{transaction};
        my $scale = 0;
        for my $t ($r->{transaction}, map { $_->{amount} } @splits) {
            $scale = length($1) if $t =~ /\.(\d*)$/ && length($1) > $scale;
        }
        my $sum = 0;
        $sum += cents($_->{amount}, $scale) // 0 for @splits;
        my $total = cents($r->{transaction}, $scale);
        push @problems, "$where: splits add up to $sum, the total is $r->{transaction}"
            unless defined $total && $sum == $total;
    }
    if (@problems) {
        print "FAIL $file\n";
        print "  $_\n" for @problems[0 .. ($#problems < 9 ? $#problems : 9)];
        $failed++;
    } else {
        printf "ok   %s: %d records, %d transactions, %d registers\n", $file, scalar @records,
            $count, scalar @registers;
    }
}

checkFile($_) for @ARGV;
exit($failed ? 1 : 0);
