#!/usr/bin/env python3
"""Every target through its own program, on generated exports of many shapes.

Generates the exports from fixed seeds (nothing is kept unless --keep says
where), converts each with every target but the default, imports each QIF file
with the target's program through the reader harness (check_qif.py --json) and
compares every account's balance, and the shares of each security, with the
balance table of the conversion report. Prints one table of differences per
target, then what the programs said (their findings and prompts) in short.

    tools/readers_all.py [--build build/gcc] [--readers ../shared/readers]
                         [--count 20] [--targets gnucash,skrooge,...] [--jobs 3]
                         [--keep DIR]

The module's functions (export_args, convert, report_table, compare, ...) are
also what tests/readers_test.py uses.
"""
import argparse
import collections
import concurrent.futures
import decimal
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

TARGETS = ("gnucash", "skrooge", "homebank", "kmymoney")
# The program that reads each target's QIF file, as the harness names it.
READER = {"gnucash": "gnucash", "skrooge": "skrooge", "homebank": "homebank",
          "kmymoney": "kmymoney"}
TYPES = ("Bank", "Cash", "CCard", "Oth A", "Oth L", "Invst", "NOTFOUND")
ROW = re.compile(r"^(?P<name>.*?)\s+(?P<type>%s)\s+(?P<count>\d+)\s+"
                 r"(?P<balance>-?\d+(?:\.\d+)?|unreadable)(?P<mark>.*)$" % "|".join(TYPES))
SHARES = re.compile(r"^\s+shares of (?P<security>.*): (?P<shares>-?\d+(?:\.\d+)?)\s*$")


def export_args(i):
    """The generator's arguments of export number i: shapes, contents and
    layouts vary with i; the seed is fixed by it."""
    content = (["--content", "varied"],
               ["--plus", "0.2", "--decimals", "0.1", "--odd-limit", "1", "--bare-splits", "0.1"],
               ["--accents", "1", "--blank-names", "1", "--transfers", "0.2", "--twins", "0.4"],
               ["--all-actions", "1", "--transfers", "0.1", "--decimals", "0.05", "--plus", "0.05"])
    args = ["--seed", str(101 + i), "--accounts", str(7 + i * 3 % 10),
            "--categories", str(10 + i * 7 % 30), "--securities", str(1 + i % 4),
            "--payees", str(4 + i % 6), "--transactions", str(150 + i * 37 % 250),
            "--interleave", str((2 + i % 7) / 10), "--splits", str((1 + i % 4) / 10),
            "--classes", str((i % 3) / 5)] + content[i % 4]
    if i % 2:
        args += ["--layout", "varied"]
    if i % 5 == 4:
        args += ["--skips", "0.02"]
    return args


def text(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1252", errors="replace")


def open_harness(readers, what):
    """The harness's own module, or None (and a line that says so) when READERS has none."""
    if not os.path.exists(os.path.join(readers, "check_qif.py")):
        print("SKIPPED: no QIF reader harness at %s: the %s did not run"
              % (os.path.abspath(readers), what))
        return None
    sys.path.insert(0, readers)
    import readers as rd  # noqa: E402  (the harness's own module)
    return rd


class Checks:
    """Prints each check as it goes; `result()` sums them up as an exit code."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            self.failures.append(what)

    def result(self):
        print("%d failed" % len(self.failures) if self.failures else "all passed")
        return 1 if self.failures else 0


def convert(prog, mxf, target, folder):
    """Converts MXF in a folder of its own; (QIF path, report text)."""
    os.makedirs(folder, exist_ok=True)
    name = os.path.basename(mxf)
    shutil.copy(mxf, os.path.join(folder, name))
    args = [prog, "-I" + name] + ([] if target == "quicken" else ["--for=" + target])
    out = subprocess.run(args, cwd=folder, capture_output=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError("tarnwick-convert --for=%s %s: exit %d: %s" % (
            target, name, out.returncode, text(out.stderr)[-500:]))
    with open(os.path.join(folder, "report.txt"), "rb") as f:
        report = text(f.read())
    return os.path.join(folder, os.path.splitext(name)[0] + ".qif"), report


def report_table(report):
    """The report's balance table: [{name, type, balance (Decimal or None), mark,
    shares {security: Decimal}}] in table order."""
    start = report.index("Balances that an importer computes")
    rows = []
    name = None  # a name wider than its column stands on a line of its own above its figures
    for line in report[start:].splitlines()[3:]:
        if not line.strip():
            break
        m = SHARES.match(line)
        if m and rows:
            rows[-1]["shares"][m["security"]] = decimal.Decimal(m["shares"])
            continue
        m = ROW.match(line)
        if not m and name is None and not line[:1].isspace():
            name = line
            continue
        if not m or (name is not None and m["name"].strip()):
            raise ValueError("unreadable balance table line: %r" % line)
        rows.append({"name": name if name is not None else m["name"], "type": m["type"],
                     "mark": m["mark"].strip(),
                     "balance": None if m["balance"] == "unreadable"
                     else decimal.Decimal(m["balance"]), "shares": {}})
        name = None
    return rows


def harness(readers, qif, reader, timeout=900):
    out = subprocess.run([sys.executable, os.path.join(readers, "check_qif.py"), qif, "--json",
                          "--readers", reader], capture_output=True, timeout=timeout)
    try:
        return json.loads(out.stdout)
    except ValueError:
        return {"accepted": {reader: False}, "balances": {}, "findings": [
            {"level": "error", "reader": reader,
             "message": "check_qif.py gave no result: " + text(out.stderr)[-1500:]}],
            "gui": {}}


def reader_shares(readers, qif, reader, result):
    """{account: {security: Decimal}} as the program holds them: the GUI readers
    report them; for GnuCash and Skrooge they are summed from the program's own
    ledger (one more import)."""
    if reader in ("homebank", "kmymoney"):
        return {a["name"]: {s: decimal.Decimal(str(q)) for s, q in (a.get("shares") or {}).items()}
                for a in (result.get("gui", {}).get(reader) or {}).get("accounts") or []}
    if reader not in ("gnucash", "skrooge"):
        return {}
    sys.path.insert(0, readers)
    import readers as rd  # noqa: E402  (the harness's own module)
    view = (rd.gnucash_dump if reader == "gnucash" else rd.skrooge_dump)(qif)
    out = {}
    for acct, entries in (view.get("ledgers") or {}).items():
        for e in entries:
            if e.get("security") and e.get("shares") is not None:
                held = out.setdefault(acct, {})
                held[e["security"]] = (held.get(e["security"], decimal.Decimal(0))
                                       + decimal.Decimal(str(e["shares"])))
    return out


def cents(x):
    return None if x is None else decimal.Decimal(str(x)).quantize(decimal.Decimal("0.01"))


def compare(rows, balances, shares):
    """Differences between the table and what a program shows:
    [(account, what, table, program)]; what is 'balance', 'shares of S',
    'missing' (no such account in the program) or 'extra' (an account the table
    does not have, with a balance that is not zero)."""
    diffs = []
    by_name = {}
    for name in balances:
        by_name.setdefault(name.strip(), []).append(name)
    used = set()
    groups = collections.OrderedDict()
    for r in rows:
        groups.setdefault(r["name"].strip(), []).append(r)
    for key, group in groups.items():
        names = [n for n in by_name.get(key, []) if n not in used]
        if len(group) == 1 and len(names) == 1:
            pairs = [(group[0], names[0])]
        elif len(group) == len(names) and len(group) > 1:
            # Names alike after trimming: the table keeps a leading blank but not
            # a trailing one, so pair the same names first, then names alike but
            # for trailing blanks, then by balance, then in order.
            left, pairs, rest = list(names), [], list(group)
            for alike in (lambda r, n: n == r["name"], lambda r, n: n.rstrip() == r["name"],
                          lambda r, n: cents(balances[n]) == cents(r["balance"]),
                          lambda r, n: True):
                for r in list(rest):
                    hit = next((n for n in left if alike(r, n)), None)
                    if hit is not None:
                        left.remove(hit)
                        rest.remove(r)
                        pairs.append((r, hit))
        else:
            total = sum((r["balance"] or 0 for r in group), decimal.Decimal(0))
            seen = sum((cents(balances[n]) for n in names), decimal.Decimal(0)) if names else None
            label = key if len(group) == 1 else "%s (%d accounts alike but for blanks)" % (
                key, len(group))
            if not names:
                diffs.append((label, "missing", cents(total), None))
            else:
                used.update(names)
                diffs.append((label, "balance (%d in the program)" % len(names), cents(total),
                              seen))
            continue
        for r, n in pairs:
            used.add(n)
            label = n if n == n.strip() else "'%s'" % n
            if r["balance"] is None or cents(r["balance"]) != cents(balances[n]):
                diffs.append((label, "balance", cents(r["balance"]), cents(balances[n])))
            # Shares count in investment accounts (a program that books a share
            # count on the cash side of a transfer shows it in its balance there).
            held = shares.get(n, {}) if r["type"] == "Invst" else {}
            for sec in sorted(set(r["shares"]) | set(held)):
                want, got = r["shares"].get(sec, 0), held.get(sec, 0)
                if decimal.Decimal(want) != decimal.Decimal(got):
                    diffs.append((label, "shares of " + sec, want, got))
    for name, bal in balances.items():
        if name not in used and cents(bal) != 0:
            diffs.append((name if name == name.strip() else "'%s'" % name, "extra", None,
                          cents(bal)))
    return diffs


def check_one(prog, readers, mxf, target, folder):
    """One export through one target: a dict with the differences, whether
    the program accepted the file, its errors and its prompts."""
    qif, report = convert(prog, mxf, target, folder)
    rows = report_table(report)
    reader = READER[target]
    result = harness(readers, qif, reader)
    accepted = result.get("accepted", {}).get(reader) is True
    balances = result.get("balances", {}).get(reader, {}) if accepted else {}
    shares = reader_shares(readers, qif, reader, result) if accepted else {}
    findings = sorted((f for f in result.get("findings", [])
                       if f["level"] == "error" and f["reader"] in (reader, "file")),
                      key=lambda f: (f["reader"] != reader, "did not accept" in f["message"]))
    prompts = [p for p in ((result.get("gui", {}).get(reader) or {}).get("prompts") or [])]
    return {"target": target, "reader": reader, "accepted": accepted, "rows": rows,
            "diffs": compare(rows, balances, shares) if accepted else [],
            "errors": findings, "prompts": prompts, "qif": qif}


def money(x):
    return "-" if x is None else str(x)


def print_target(target, results):
    print("\n== --for=%s, read by %s: %d exports ==" % (target, READER[target], len(results)))
    bad = [(name, r) for name, r in results if not r["accepted"]]
    for name, r in bad:
        why = r["errors"][0]["message"] if r["errors"] else "not accepted"
        print("  %s: NOT ACCEPTED: %s" % (name, why[:300]))
    rows = [(name, d) for name, r in results if r["accepted"] for d in r["diffs"]]
    same = sum(1 for _, r in results if r["accepted"] and not r["diffs"])
    print("  %d of %d exports: every account equals the table" % (same, len(results)))
    if rows:
        width = max(len(d[0]) for _, d in rows)
        print("  %-10s %-*s %-28s %14s %14s" % ("export", width, "account", "what", "table",
                                                "program"))
        for name, (acct, what, want, got) in rows:
            print("  %-10s %-*s %-28s %14s %14s" % (name, width, acct, what[:28], money(want),
                                                    money(got)))
    errors = collections.Counter()
    for _, r in results:
        for f in r["errors"]:
            errors[re.sub(r"\d[\d./-]*", "#", f["message"])[:160]] += 1
    if errors:
        print("  the harness's errors, by kind (digits as #):")
        for msg, n in errors.most_common(25):
            print("    %4d x %s" % (n, msg))
    prompts = collections.Counter()
    for _, r in results:
        for p in r["prompts"]:
            prompts["%s -> %s" % (p.get("title"), p.get("answer"))] += p.get("count", 1)
    if prompts:
        print("  prompts:")
        for p, n in prompts.most_common(15):
            print("    %4d x %s" % (n, p[:160]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--build", default=os.path.join(root, "build", "gcc"))
    ap.add_argument("--readers", default=os.path.join(root, "..", "shared", "readers"))
    ap.add_argument("--count", type=int, default=20)
    ap.add_argument("--targets", default=",".join(TARGETS))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--keep", help="keep the exports, outputs and a results.json here")
    ap.add_argument("--gen-args", default="",
                    help="more generator arguments for every export, e.g. '--plus 0'")
    a = ap.parse_args()
    gen = os.path.join(a.build, "tarnwick-mxfgen")
    prog = os.path.join(a.build, "tarnwick-convert")
    if not os.path.exists(os.path.join(a.readers, "check_qif.py")):
        sys.exit("no reader harness at %s" % os.path.abspath(a.readers))
    for p in (gen, prog):
        if not os.access(p, os.X_OK):
            sys.exit("%s is not built" % p)
    work = a.keep or tempfile.mkdtemp(prefix="tarnwick-readers-all-")
    os.makedirs(work, exist_ok=True)
    os.environ["TMPDIR"] = work
    targets = [t for t in a.targets.split(",") if t]
    exports = []
    for i in range(a.count):
        name = "g%02d" % i
        mxf = os.path.join(work, name + ".mxf")
        subprocess.run([gen] + export_args(i) + a.gen_args.split() + ["-o", mxf], check=True)
        exports.append((name, mxf))
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for target in targets:
            for name, mxf in exports:
                jobs[(target, name)] = pool.submit(check_one, prog, a.readers, mxf, target,
                                                   os.path.join(work, target, name))
    results = collections.defaultdict(list)
    for (target, name), f in jobs.items():
        try:
            results[target].append((name, f.result()))
        except Exception as e:  # a conversion that failed is a finding too
            results[target].append((name, {"accepted": False, "diffs": [], "prompts": [],
                                           "errors": [{"message": str(e)}]}))
    for i, (name, _) in enumerate(exports):
        print("%s: tarnwick-mxfgen %s" % (name, " ".join(export_args(i) + a.gen_args.split())))
    for target in targets:
        print_target(target, results[target])
    if a.keep:
        with open(os.path.join(work, "results.json"), "w") as f:
            json.dump({t: [(n, {k: v for k, v in r.items() if k != "rows"}) for n, r in rs]
                       for t, rs in results.items()}, f, default=str, indent=1)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if all(r["accepted"] and not r["diffs"] for rs in results.values()
                    for _, r in rs) else 1


if __name__ == "__main__":
    sys.exit(main())
