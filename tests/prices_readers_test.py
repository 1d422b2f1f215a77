#!/usr/bin/env python3
"""The price history as the finance programs hold it after the import.

Converts examples/household.mxf and a generated export of four securities for
KMyMoney, Skrooge and GnuCash, imports each QIF file
with its program through the reader harness, and checks that the program holds
every price of the file's price list, each for its own security (KMyMoney's
saved book, Skrooge's units), and no unit of a name the file did not use.
For GnuCash, whose QIF import reads no price list, the price file beside the
QIF file goes through GnuCash's own CSV price import
(tools/gnucash_price_import.py) on a book with the securities, and the prices
of the transactions, that its QIF import made of the QIF file; the saved book
must hold every price of the file beside those.

    prices_readers_test.py TARNWICK_CONVERT SOURCE_DIR [READERS_DIR]

The readers live in ../shared/readers beside the repository. Without them (or
without a program) the test says so and exits with 77 (skipped).
"""
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
PRICE = re.compile(r'^"(.*)",(-?\d+(?:\.\d+)?),"(\d\d)/(\d\d)/(\d{4})"$')


def price_list(qif):
    """[(security, yyyy-mm-dd, price)] of the file's price list."""
    with open(qif, encoding="utf-8") as f:
        text = f.read()
    at = text.find("!Type:Prices\n")
    if at < 0:
        return []
    out = []
    for line in text[at:].splitlines()[1:]:
        m = PRICE.match(line)
        if m:
            out.append((m.group(1), "%s-%s-%s" % (m.group(5), m.group(3), m.group(4)),
                        round(float(m.group(2)), 4)))
    return out


def csv_prices(path):
    """[(symbol, yyyy-mm-dd, price)] of GnuCash's price file, after its header."""
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    if rows[0] != ["Date", "From Symbol", "From Namespace", "Amount"]:
        sys.exit("the price file's header is %s" % rows[0])
    return [(sym, date, round(float(amount), 4)) for date, sym, _, amount in rows[1:]]


def gnucash_prices(source, readers, qif, prices):
    """The prices of the book GnuCash saved after its CSV price import."""
    out = subprocess.run(["/usr/bin/python3", os.path.join(source, "tools",
                                                           "gnucash_price_import.py"),
                          qif, prices, "--readers", readers], capture_output=True, timeout=600)
    if out.returncode != 0:
        sys.exit("gnucash_price_import.py failed: %s" % out.stderr.decode(errors="replace")[-2000:])
    held = json.loads(out.stdout)
    print("      GnuCash: " + " ".join(held["summary"].split()))
    replaced = re.search(r"(\d+) replaced price", held["summary"])
    return ([(sym, date, round(value, 4)) for space, sym, date, value in held["prices"]
             if space == "NONCURRENCY"], len(held["prices"]), held["qif_prices"],
            int(replaced.group(1)) if replaced else -1)


def gui_gnucash():
    """Whether GnuCash's assistant can be driven here: the program and a private desktop."""
    if shutil.which("gnucash") is None or shutil.which("Xvfb") is None:
        return False
    return subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"],
                          capture_output=True).returncode == 0


def kmymoney_prices(readers, qif):
    """The prices of the book KMyMoney saved, as (security name, date, price)."""
    out = subprocess.run(["/usr/bin/python3", os.path.join(readers, "kmymoney_dump.py"), "--raw",
                          qif], capture_output=True, timeout=600)
    if out.returncode != 0:
        sys.exit("kmymoney_dump.py failed: %s" % out.stderr.decode(errors="replace")[-2000:])
    book = out.stdout.decode("utf-8")
    names = {}
    for attrs in re.findall(r"<SECURITY ([^>]*)>", book):
        a = dict(re.findall(r'([\w-]+)="([^"]*)"', attrs))  # in any order
        names[a.get("id")] = a.get("name")
    held = []
    for pair in re.finditer(r"<PRICEPAIR ([^>]*)>(.*?)</PRICEPAIR>", book, re.S):
        source = re.search(r'from="([^"]*)"', pair.group(1)).group(1)
        for attrs in re.findall(r"<PRICE ([^>]*)/>", pair.group(2)):
            date = re.search(r'date="([^"]*)"', attrs).group(1)
            num, den = re.search(r'price="([^"]*)"', attrs).group(1).split("/")
            held.append((names.get(source, source), date, round(int(num) / int(den), 4)))
    return held


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    prog, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    readers = sys.argv[3] if len(sys.argv) > 3 else os.path.join(source, "..", "shared", "readers")
    sys.path.insert(0, os.path.join(source, "tools"))
    import readers_all as ra  # noqa: E402
    rd = ra.open_harness(readers, "price checks")
    if rd is None:
        return SKIP
    programs = [p for p, have in (("skrooge", rd.have_skrooge()),
                                  ("kmymoney", shutil.which("kmymoney") is not None),
                                  ("gnucash", gui_gnucash())) if have]
    if not programs:
        print("SKIPPED: neither Skrooge, KMyMoney nor GnuCash (with Xvfb and python3-pyatspi) "
              "is installed: the price checks did not run")
        return SKIP

    check = ra.Checks()
    work = tempfile.mkdtemp(prefix="tarnwick-prices-")
    os.environ["TMPDIR"] = work
    try:
        exports = [(os.path.join(source, "examples", "household.mxf"), 36)]
        generated = os.path.join(work, "generated.mxf")
        subprocess.run([os.path.join(os.path.dirname(prog), "tarnwick-mxfgen"), "--seed", "11",
                        "--accounts", "8", "--securities", "4", "--transactions", "400", "-o",
                        generated], check=True, timeout=60)
        exports.append((generated, 48))
        for (mxf, count), program in [(e, p) for e in exports for p in programs]:
            qif, _ = ra.convert(prog, mxf, program,
                                os.path.join(work, os.path.basename(mxf) + ".out", program))
            what = "%s, %s" % (program, os.path.basename(mxf))
            if program == "gnucash":
                prices = os.path.splitext(qif)[0] + "-prices.csv"
                listed = csv_prices(prices)
                check(len(listed) == count, "%s: the price file holds the %d exported prices (%d)"
                      % (what, count, len(listed)))
                held, total, booked, replaced = gnucash_prices(source, readers, qif, prices)
                # A transaction's price of a day that the file has too gives way to the file's.
                check(booked + count - replaced == total,
                      "%s: the book holds the %d prices of the file and the %d of the QIF import's "
                      "transactions, less the %d of them replaced (%d in all)"
                      % (what, count, booked, replaced, total))
            else:
                listed = price_list(qif)
                check(len(listed) == count, "%s: the price list holds the %d exported prices (%d)"
                      % (what, count, len(listed)))
                if program == "skrooge":
                    held = [(p["symbol"], p["date"], round(p["close"], 4))
                            for p in rd.skrooge_dump(qif)["prices"]]
                else:
                    held = kmymoney_prices(readers, qif)
            missing = [p for p in listed if p not in set(held)]
            check(not missing, "%s: every listed price is held (%d held in all; missing: %s)"
                  % (what, len(held), missing[:3]))
            strays = sorted({p[0] for p in held} - {p[0] for p in listed})
            check(not strays, "%s: prices only of the file's securities (others: %s)"
                  % (what, strays))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())
