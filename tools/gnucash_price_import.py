#!/usr/bin/python3
"""GnuCash's own CSV price import, run on the price file that --for=gnucash
writes beside the QIF file, and the prices GnuCash then holds.

    /usr/bin/python3 tools/gnucash_price_import.py FILE.qif FILE-prices.csv
        [--readers ../shared/readers] [--shots DIR] [--timeout 240]

1. GnuCash's QIF import (the reader harness's headless run of it) reads the QIF
   file; the securities it makes, and the prices it books from the
   transactions, are what the book holds.
2. A book (XML) with those securities and prices is written, and GnuCash
   opens it under a private desktop of the harness (Xvfb, AT-SPI;
   guisession.py).
3. File > Import > Import Prices from a CSV file...: the file, then the
   settings that the README gives (leading lines to skip 1; the columns Date,
   From Symbol, From Namespace, Amount; date format y-m-d; Currency To the QIF
   import's currency, USD), saved beforehand in the book's state file as the
   assistant's own "Save settings" keeps them, so that the driver only picks
   them; "Allow existing prices to be over written" ticked; Next, Apply, Close.
4. File > Quit, Save; the saved book is read back.

Prints JSON: {"summary": the assistant's last page, "securities": [[namespace,
symbol, name]], "qif_prices": how many prices the QIF import booked, "prices":
[[namespace, symbol, yyyy-mm-dd, price]] of the saved book}. Exits 2
with "error: ..." on stderr (and a screenshot in --shots) when a window or a
widget is not what it expects, or on a time-out.
"""
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid
import xml.etree.ElementTree as ET
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
PRESET = "Tarnwick"
CURRENCY = "USD"  # the currency that the harness's QIF import answers
COLUMNS = ["Date", "From Symbol", "From Namespace", "Amount"]

BOOK = """<?xml version="1.0" encoding="utf-8" ?>
<gnc-v2
     xmlns:gnc="http://www.gnucash.org/XML/gnc"
     xmlns:act="http://www.gnucash.org/XML/act"
     xmlns:book="http://www.gnucash.org/XML/book"
     xmlns:cd="http://www.gnucash.org/XML/cd"
     xmlns:cmdty="http://www.gnucash.org/XML/cmdty"
     xmlns:price="http://www.gnucash.org/XML/price"
     xmlns:slot="http://www.gnucash.org/XML/slot"
     xmlns:split="http://www.gnucash.org/XML/split"
     xmlns:trn="http://www.gnucash.org/XML/trn"
     xmlns:ts="http://www.gnucash.org/XML/ts">
<gnc:count-data cd:type="book">1</gnc:count-data>
<gnc:book version="2.0.0">
<book:id type="guid">%(book)s</book:id>
<gnc:count-data cd:type="commodity">%(count)d</gnc:count-data>
<gnc:count-data cd:type="account">1</gnc:count-data>
<gnc:commodity version="2.0.0">
  <cmdty:space>CURRENCY</cmdty:space>
  <cmdty:id>%(currency)s</cmdty:id>
  <cmdty:get_quotes/>
  <cmdty:quote_source>currency</cmdty:quote_source>
  <cmdty:quote_tz/>
</gnc:commodity>
%(securities)s<gnc:pricedb version="1">
%(prices)s</gnc:pricedb>
<gnc:account version="2.0.0">
  <act:name>Root Account</act:name>
  <act:id type="guid">%(root)s</act:id>
  <act:type>ROOT</act:type>
</gnc:account>
</gnc:book>
</gnc-v2>
"""

SECURITY = """<gnc:commodity version="2.0.0">
  <cmdty:space>%s</cmdty:space>
  <cmdty:id>%s</cmdty:id>
  <cmdty:name>%s</cmdty:name>
  <cmdty:xcode></cmdty:xcode>
  <cmdty:fraction>100000</cmdty:fraction>
</gnc:commodity>
"""

PRICE = """<price>
  <price:id type="guid">%s</price:id>
  <price:commodity>
    <cmdty:space>%s</cmdty:space>
    <cmdty:id>%s</cmdty:id>
  </price:commodity>
  <price:currency>
    <cmdty:space>CURRENCY</cmdty:space>
    <cmdty:id>%s</cmdty:id>
  </price:currency>
  <price:time>
    <ts:date>%s</ts:date>
  </price:time>
  <price:source>%s</price:source>
  <price:type>%s</price:type>
  <price:value>%s</price:value>
</price>
"""

# The book's state file: the preset as the assistant saves one ("Save
# settings"), found by the book's GUID.
STATE = """[Top]
BookGuid=%(book)s

[Import csv,price - %(preset)s]
Name=%(preset)s
SkipStartLines=1
SkipEndLines=0
SkipAltLines=false
CsvFormat=true
Separators=,
DateFormat=0
CurrencyFormat=0
Encoding=UTF-8
PriceToCurrency=CURRENCY::%(currency)s
ColumnTypes=%(columns)s;
"""

# GSettings (keyfile backend): no tip of the day, no splash, an uncompressed
# book, no autosave.
SETTINGS = """[org/gnucash/GnuCash/dialogs/tip-of-the-day]
show-at-startup=false
[org/gnucash/GnuCash/general]
show-splash-screen=false
file-compression=false
autosave-interval-minutes=0
[org/gnucash/GnuCash/dialogs/new-user]
first-startup=false
"""


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def qif_import(readers, qif):
    """What GnuCash's QIF import makes of the file: [(namespace, symbol, name)] of
    its securities, [(namespace, symbol, currency, time, num/denom, source,
    type)] of the prices it books from the transactions."""
    scratch = tempfile.mkdtemp(prefix="tarnwick-gnc-qif-")
    try:
        env = dict(os.environ, HOME=scratch, XDG_DATA_HOME=os.path.join(scratch, "share"),
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_CACHE_HOME=os.path.join(scratch, "cache"), TZ="UTC", LANG="C.UTF-8",
                   LC_ALL="C.UTF-8", GUILE_AUTO_COMPILE="0",
                   LD_LIBRARY_PATH="/usr/lib/x86_64-linux-gnu/gnucash")
        out = subprocess.run(["guile", "--no-auto-compile",
                              os.path.join(HERE, "gnucash_qif_securities.scm"),
                              os.path.join(readers, "gnucash_dump.scm"), os.path.abspath(qif)],
                             cwd=scratch, env=env, capture_output=True, timeout=300)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if out.returncode != 0:
        raise RuntimeError("the QIF import failed: %s" % out.stderr.decode(errors="replace")[-800:])
    rows = [line.split("\t") for line in out.stdout.decode().splitlines() if line]
    return (sorted(tuple(r[1:]) for r in rows if r[0] == "S"),
            [tuple(r[1:]) for r in rows if r[0] == "P"])


def held_prices(book):
    """[(namespace, symbol, yyyy-mm-dd, value)] of a saved book's price database."""
    with open(book, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    ns = {"price": "http://www.gnucash.org/XML/price", "cmdty": "http://www.gnucash.org/XML/cmdty",
          "ts": "http://www.gnucash.org/XML/ts"}
    out = []
    for p in ET.fromstring(data).iter("price"):
        num, den = p.findtext("price:value", namespaces=ns).split("/")
        out.append((p.findtext("price:commodity/cmdty:space", namespaces=ns),
                    p.findtext("price:commodity/cmdty:id", namespaces=ns),
                    p.findtext("price:time/ts:date", namespaces=ns)[:10],
                    round(float(Fraction(int(num), int(den))), 6)))
    return out


def drive(g, s, csv, book):
    p = s.spawn("gnucash", ["gnucash", book], extra_env={"GSETTINGS_BACKEND": "keyfile"})
    app = s.wait_for(lambda: g.app_of(p.pid) if p.poll() is None else "exited", 90,
                     "GnuCash to start")
    if app == "exited":
        g.fail("GnuCash exited at start (rc %s)" % p.returncode, s, "gnucash-failure")

    def is_main(r, n):
        return r == "frame" and n.lstrip("*").startswith(os.path.basename(book))

    def others():
        return [(r, n, w) for r, n, w in g.windows(app) if not is_main(r, n)]

    main = s.wait_for(lambda: [w for r, n, w in g.windows(app) if is_main(r, n)], 60,
                      "GnuCash's main window")[0]
    s.wait_for(lambda: g.find_one(main, role="menu", name="File"), 30, "the menu bar")
    time.sleep(0.3)
    if others():
        g.fail("unexpected window at start: %s" % [n for _, n, _ in others()], s,
               "gnucash-failure")

    g.click(s, g.find_one(main, role="menu", name="File"))
    g.click(s, s.wait_for(lambda: g.find_one(main, role="menu", name="Import"), 10,
                          "the Import menu"))
    g.click(s, s.wait_for(lambda: g.find_one(main, role="menu item",
                                             name="Import Prices from a CSV file..."),
                          10, "Import Prices from a CSV file..."))

    def page(title):
        return s.wait_for(lambda: [w for r, n, w in others() if n == title], 20,
                          "the page '%s'" % title)[0]

    def press(a, name):
        b = s.wait_for(lambda: [b for b in g.find_all(a, role="push button", name=name)
                                if g.is_sensitive(b)], 20, "'%s' to be enabled" % name)[0]
        g.click(s, b)

    a = page("Price Import Assistant")
    press(a, "Next")
    a = page("Select File for Import")
    chooser = s.wait_for(lambda: g.find_one(a, role="file chooser"), 10, "the file chooser")
    g.do_action(chooser, names=("show_location",))
    ent = s.wait_for(lambda: g.find_one(a, role="text"), 10, "the location field")
    g.set_text(ent, csv)
    s.wait_for(lambda: g.get_text(ent) == csv, 5, "the file name to be entered")
    press(a, "Next")
    a = page("Import Preview")
    presets = s.wait_for(lambda: g.find_one(a, role="combo box", name="No Settings"), 10,
                         "the settings list")
    items = [c.name for c in presets.getChildAtIndex(0)] if presets.childCount else []
    if PRESET not in items:
        g.fail("no settings '%s' in %s" % (PRESET, items), s, "gnucash-failure")
    presets.querySelection().selectChild(items.index(PRESET))
    s.wait_for(lambda: presets.name == PRESET, 10, "the settings to be chosen")
    # A day's price that a transaction gave already gives way to the file's.
    over = g.find_one(a, role="check box", name="Allow existing prices to be over written.")
    if over is None:
        g.fail("no 'Allow existing prices to be over written.'", s, "gnucash-failure")
    st = g.atspi().STATE_CHECKED
    if not over.getState().contains(st):
        g.click(s, over)
        s.wait_for(lambda: over.getState().contains(st), 10, "the box to be ticked")
    try:
        press(a, "Next")
    except g.DriverError:
        g.fail("the preview does not take the file: %s" % " | ".join(
            t for t in g.texts(a) if t.startswith("-"))[:600], s, "gnucash-failure")
    press(page("Import Prices Now"), "Apply")
    a = page("Import Summary")
    summary = " ".join(g.texts(a))
    press(a, "Close")
    s.wait_for(lambda: not others(), 20, "the assistant to close")

    g.click(s, g.find_one(main, role="menu", name="File"))
    g.click(s, s.wait_for(lambda: g.find_one(main, role="menu item", name="Quit"), 10,
                          "File > Quit"))
    ask = s.wait_for(lambda: [w for r, n, w in others() if r == "alert"], 20,
                     "the question whether to save")[0]
    question = " ".join(g.texts(ask))
    if "Save changes" not in question:
        g.fail("unexpected question at quit: %s" % question[:300], s, "gnucash-failure")
    press(ask, "Save")
    try:
        p.wait(timeout=max(5, min(60, s.left())))
    except subprocess.TimeoutExpired:
        g.fail("GnuCash did not end after saving: %s" % [n for _, n, _ in others()], s,
               "gnucash-failure")
    return summary


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("qif")
    ap.add_argument("csv")
    ap.add_argument("--readers", default=os.path.join(HERE, "..", "..", "shared", "readers"))
    ap.add_argument("--shots", default=None)
    ap.add_argument("--timeout", type=int, default=240)
    args = ap.parse_args()
    args.readers = os.path.abspath(args.readers)
    import guisession as g  # noqa: E402  (the harness's private desktop; see guarded)

    securities, qif_prices = qif_import(args.readers, args.qif)
    with g.Session("gnucash-prices", timeout=args.timeout, shots=args.shots) as s:
        work = os.path.join(s.scratch, "book")
        os.makedirs(work)
        book = os.path.join(work, "book.gnucash")
        csv = os.path.join(work, os.path.basename(args.csv))
        shutil.copyfile(args.csv, csv)
        guid = uuid.uuid4().hex
        with open(book, "w", encoding="utf-8") as f:
            f.write(BOOK % {"book": guid, "root": uuid.uuid4().hex, "currency": CURRENCY,
                            "count": len(securities) + 1,
                            "securities": "".join(SECURITY % tuple(esc(x) for x in sec)
                                                  for sec in securities),
                            "prices": "".join(PRICE % ((uuid.uuid4().hex,) +
                                                       tuple(esc(x) for x in price))
                                              for price in qif_prices)})
        books = os.path.join(s.env["XDG_DATA_HOME"], "gnucash", "books")
        os.makedirs(books)
        with open(os.path.join(books, "book.gnucash.gcm"), "w", encoding="utf-8") as f:
            f.write(STATE % {"book": guid, "preset": PRESET, "currency": CURRENCY,
                             "columns": ";".join(COLUMNS)})
        settings = os.path.join(s.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(SETTINGS)
        try:
            summary = drive(g, s, csv, book)
        except Exception as e:  # noqa: BLE001  (any fault: with its screenshot)
            raise g.with_shot(s, e, "gnucash-failure") from e
        prices = held_prices(book)
    json.dump({"summary": summary, "securities": securities, "qif_prices": len(qif_prices),
               "prices": prices}, sys.stdout, indent=1)
    print()
    return 0


def guarded():
    sys.path.insert(0, os.path.join(HERE, "..", "..", "shared", "readers"))
    for i, arg in enumerate(sys.argv):  # the harness named on the command line comes first
        if arg == "--readers" and i + 1 < len(sys.argv):
            sys.path.insert(0, os.path.abspath(sys.argv[i + 1]))
        elif arg.startswith("--readers="):
            sys.path.insert(0, os.path.abspath(arg.split("=", 1)[1]))
    try:
        import guisession as g  # noqa: E402
    except ImportError:
        print("error: no reader harness (guisession.py) found", file=sys.stderr)
        return 2
    return g.main_guard(main)


if __name__ == "__main__":
    sys.exit(guarded())
