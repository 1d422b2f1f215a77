#!/usr/bin/env python3
"""The QIF files as the real finance programs read them.

Converts examples/household.mxf for each target that a reader of the harness
stands for and checks, with that reader:
  * the harness finds no ERROR of that reader;
  * every account's balance that the reader computes matches the report's
    balance table to the cent (GnuCash: -7041.29 for Checking), and the
    reader has the table's accounts;
  * KMyMoney (when installed) asks nothing but what the README lists and
    holds the shares of each security;
and that text in Windows-1252 ("Café", "Müller", "£") reaches GnuCash and
Skrooge intact when written for them, but not in the default output.

    readers_test.py TARNWICK_CONVERT SOURCE_DIR [READERS_DIR]

The readers live in ../shared/readers beside the repository. Without them
(or without a reader program) the test says so and exits with 77 (skipped).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def convert(prog, mxf, target, work):
    folder = os.path.join(work, target)
    os.makedirs(folder)
    name = os.path.basename(mxf)
    shutil.copy(mxf, os.path.join(folder, name))
    args = [prog, "-I" + name] + ([] if target == "default" else ["--for=" + target])
    out = subprocess.run(args, cwd=folder, capture_output=True, timeout=120)
    if out.returncode != 0:
        sys.exit("tarnwick-convert %s failed: %s" % (target, out.stderr.decode(errors="replace")))
    with open(os.path.join(folder, "report.txt"), "rb") as f:
        report = f.read().decode("latin-1")
    return os.path.join(folder, os.path.splitext(name)[0] + ".qif"), report


def table(report):
    """{account: balance in cents} from the report's balance table."""
    start = report.index("Balances that an importer computes")
    balances = {}
    name = None  # a long name stands above its figures
    for line in report[start:].splitlines()[3:]:
        if not line.strip():
            break
        if line.startswith("  shares of "):
            continue
        # The figure may carry the numbers of the reasons a program may differ: " (1,2)".
        m = re.match(r"^(.{16}) (\S+(?: [AL])?) +(\d+) +(-?\d+(?:\.\d+)?)(?: \([\d,]+\))?$", line)
        if not m and name is None and not line.startswith(" "):
            name = line
            continue
        if not m:
            failures.append("unreadable table line: %r" % line)
            continue
        balances[name if name is not None else m.group(1).rstrip()] = round(float(m.group(4)) * 100)
        name = None
    return balances


def harness(readers, qif, reader):
    out = subprocess.run([sys.executable, os.path.join(readers, "check_qif.py"), qif, "--json",
                          "--readers", reader], capture_output=True, timeout=600)
    try:
        return json.loads(out.stdout)
    except ValueError:
        sys.exit("check_qif.py gave no result: %s" % out.stderr.decode(errors="replace")[-2000:])


def skrooge_shares(rd, qif, account):
    """{security: shares} of an investment account as Skrooge holds them."""
    held = {}
    for e in rd.skrooge_dump(qif)["ledgers"].get(account, []):
        if e["security"]:
            held[e["security"]] = round(held.get(e["security"], 0) + e["shares"], 4)
    return held


def cents(x):
    return None if x is None else round(x * 100)


def money(c):
    return "none" if c is None else "%s%d.%02d" % ("-" if c < 0 else "", abs(c) // 100, abs(c) % 100)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    prog, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    readers = sys.argv[3] if len(sys.argv) > 3 else os.path.join(source, "..", "shared", "readers")
    if not os.path.exists(os.path.join(readers, "check_qif.py")):
        print("SKIPPED: no QIF reader harness at %s: the real-reader checks did not run"
              % os.path.abspath(readers))
        return SKIP
    sys.path.insert(0, readers)
    import readers as rd  # noqa: E402  (the harness's own module)
    missing = [n for n, have in (("GnuCash", rd.have_gnucash()), ("Skrooge", rd.have_skrooge()))
               if not have]
    if missing:
        print("SKIPPED: %s not installed (scripts/install-deps.sh installs them): the "
              "real-reader checks did not run" % " and ".join(missing))
        return SKIP

    work = tempfile.mkdtemp(prefix="tarnwick-readers-")
    os.environ["TMPDIR"] = work
    try:
        household = os.path.join(source, "examples", "household.mxf")
        default_qif, _ = convert(prog, household, "default", work)
        plain_balances = {}
        pairs = [("gnucash", "gnucash", ()), ("skrooge", "skrooge", ())]
        if rd.have_kmymoney():
            pairs.append(("kmymoney", "kmymoney", ()))
        else:
            print("note  KMyMoney not installed: its import was not checked")
        for target, reader, differs in pairs:
            qif, report = convert(prog, household, target, work)
            expected = table(report)
            result = harness(readers, qif, reader)
            check(result["accepted"].get(reader) is True, "%s reads the %s output" % (reader, target))
            errors = [f["message"] for f in result["findings"]
                      if f["level"] == "error" and f["reader"] in (reader, "file")]
            if reader == "kmymoney":
                # The harness books an investment's cash in the investment account; KMyMoney
                # books it in the account of the investment's cash, and so does the table.
                errors = [e for e in errors if "(Brokerage)" not in e]
                prompts = {p["title"] for p in result["gui"][reader]["prompts"]}
                check(prompts <= {"Statement import statistics", "Consistency check result"},
                      "KMyMoney asks only what the README lists (asked: %s)"
                      % ", ".join(sorted(prompts)))
                shares = {a["name"]: a["shares"] for a in result["gui"][reader]["accounts"]}
                check(shares.get("Brokerage Account") == {
                    "Acme Growth Fund": "238.0000", "Blue Chip Index Fund": "-10.0000",
                    "Riverside Municipal Bond": "5.0000"},
                    "KMyMoney: the shares of each security (%s)" % shares.get("Brokerage Account"))
            if reader == "skrooge":
                held = skrooge_shares(rd, qif, "Brokerage Account")
                check(held == {"Acme Growth Fund": 238, "Blue Chip Index Fund": -10,
                               "Riverside Municipal Bond": 5},
                      "Skrooge: the shares of each security (%s)" % held)
            check(not errors, "no ERROR for %s in the %s output%s" % (
                reader, target, "".join("\n      " + e for e in errors[:10])))
            seen = {a: cents(b) for a, b in result["balances"].get(reader, {}).items()}
            check(set(seen) == set(expected), "%s has the accounts of the table (%s)"
                  % (reader, ", ".join(sorted(set(seen) ^ set(expected))) or "all"))
            for account, balance in expected.items():
                if account in differs:
                    # The same figure as from the default output: the target made it no worse.
                    if reader not in plain_balances:
                        plain_balances[reader] = harness(readers, default_qif,
                                                         reader)["balances"][reader]
                    plain = plain_balances[reader]
                    check(seen.get(account) == cents(plain.get(account, plain.get(account[:15])))
                          != balance,
                          "%s: %s %s (table %s; the same as from the default output)"
                          % (reader, account, money(seen.get(account)), money(balance)))
                    continue
                check(seen.get(account) == balance, "%s: %s %s, table %s"
                      % (reader, account, money(seen.get(account)), money(balance)))
            if reader == "gnucash":
                check(seen.get("Checking") == -704129, "GnuCash: Checking -7041.29")

        # Every investment action, with and without a security, paid through an account, with
        # a category or with neither: the forms of the targets that rewrite them.
        investments = os.path.join(source, "tests", "data", "investments.mxf")
        for target, reader in [p[:2] for p in pairs if p[0] in ("skrooge", "kmymoney")]:
            qif, report = convert(prog, investments, target, os.path.join(work, "investments"))
            expected = table(report)
            result = harness(readers, qif, reader)
            seen = {a: cents(b) for a, b in result["balances"].get(reader, {}).items()}
            check(seen == expected, "%s: every investment action as the table says (%s)" % (
                reader, ", ".join("%s %s, table %s" % (a, money(seen.get(a)), money(b))
                                  for a, b in expected.items())))
            if reader == "kmymoney":
                prompts = {p["title"] for p in result["gui"][reader]["prompts"]}
                check(prompts <= {"Statement import statistics", "Consistency check result"},
                      "KMyMoney asks nothing more for them (asked: %s)" % ", ".join(sorted(prompts)))
                shares = {a["name"]: a["shares"] for a in result["gui"][reader]["accounts"]}
                check(shares.get("Broker") == {"Acme": "9.0000"},
                      "KMyMoney: 9 shares of Acme (%s)" % shares.get("Broker"))
            else:
                errors = [f["message"] for f in result["findings"]
                          if f["level"] == "error" and f["reader"] in (reader, "file")]
                check(not errors, "no ERROR for %s in its investment forms%s" % (
                    reader, "".join("\n      " + e for e in errors[:10])))
                held = skrooge_shares(rd, qif, "Broker")
                check(held == {"Acme": 9}, "Skrooge: 9 shares of Acme (%s)" % held)

        accents = os.path.join(source, "tests", "data", "accents.mxf")
        names = ["Café", "Cafè", "Müller", "£ 12 for two"]
        for target in ("default", "gnucash", "skrooge"):
            qif, _ = convert(prog, accents, target, os.path.join(work, "accents"))
            for reader, dump in (("gnucash", rd.gnucash_dump), ("skrooge", rd.skrooge_dump)):
                text = json.dumps(dump(qif), ensure_ascii=False)
                kept = [n for n in names if n in text]
                if target == "default":
                    check(not kept and "\ufffd" in text,
                          "%s turns the 8-bit text of the default output into U+FFFD" % reader)
                else:
                    check(kept == names, "%s keeps %s from the %s output (kept: %s)"
                          % (reader, ", ".join(names), target, ", ".join(kept)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
