#!/usr/bin/env python3
"""The QIF files as the real finance programs read them.

For each target but the default, converts examples/household.mxf and three
generated exports and imports each QIF file with the target's program through
the reader harness (GnuCash for gnucash, Skrooge for skrooge, HomeBank for
homebank, KMyMoney for kmymoney). Checks that the program accepts the file and
that every account's balance, and the shares of each security, equal the
report's balance table. A difference passes only when it is
  * a program's named limit (LIMITS): a figure that no QIF form can bring to
    the program, with the reason; or
  * in EXPECTED_TO_DIFFER: a difference known today, with its reason, that a
    change of the target's form is to remove. Once it no longer happens, the
    test fails until the entry is taken out of the list.
Also checks that text in Windows-1252 ("Café", "Müller", "£") reaches GnuCash
and Skrooge intact when written for them, but not in the default output.

    readers_test.py TARNWICK_CONVERT TARNWICK_MXFGEN SOURCE_DIR [READERS_DIR]

The readers live in ../shared/readers beside the repository. Without them the
test says so and exits with 77 (skipped); a program that is not installed is
skipped with a message, and without any of them the test is skipped.
"""
import concurrent.futures
import fnmatch
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# The generated exports (numbers of tools/readers_all.py's export_args): amount
# forms, limits and splits without a total or a category; accented names, names
# alike but for blanks and transfers twice on one day; investment records of
# every action.
GENERATED = (1, 2, 3)

# A program's limits: (target, account pattern, what pattern) -> why no QIF form
# can bring that figure to the program.
LIMITS = {
    ("homebank", "*", "shares of *"):
        "HomeBank has no investment accounts and keeps no shares",
}

# The prompts a program may raise while it imports our file, as the README lists
# them with their answers (title patterns).
PROMPTS = {
    "homebank": ("Select file(s)", "Account *", "Confirmation"),
    "kmymoney": ("Statement import statistics", "Consistency check result"),
}

# Differences known today: (target, export, account, what) -> why. "what" is
# "balance", "shares of SECURITY", "missing", "extra" or "not accepted" (then the
# account is "*"); account and what may be patterns (fnmatch), for an export whose
# every figure one cause puts out of reach.
SKROOGE_TWINS = ("Skrooge merges two identical transfers of one day into one: it pairs the sides "
                 "of a transfer by the two accounts, the amount and the day alone")
# A program's limits that the report marks at the account (target, mark) -> why.
MARKED_LIMITS = {
    ("skrooge", "4"): SKROOGE_TWINS,
}

EXPECTED_TO_DIFFER = {
}


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    prog, gen, source = (os.path.abspath(a) for a in sys.argv[1:4])
    readers = sys.argv[4] if len(sys.argv) > 4 else os.path.join(source, "..", "shared", "readers")
    sys.path.insert(0, os.path.join(source, "tools"))
    import readers_all as ra  # noqa: E402
    rd = ra.open_harness(readers, "real-reader checks")
    if rd is None:
        return SKIP

    have = {"gnucash": rd.have_gnucash(), "skrooge": rd.have_skrooge(),
            "homebank": rd.have_homebank(), "kmymoney": rd.have_kmymoney()}
    for target, ok in have.items():
        if not ok:
            print("SKIPPED: %s is not installed (scripts/install-deps.sh installs it): the "
                  "--for=%s checks did not run" % (ra.READER[target], target))
    targets = [t for t in ra.TARGETS if have[t]]
    if not targets:
        return SKIP

    check = ra.Checks()

    work = tempfile.mkdtemp(prefix="tarnwick-readers-")
    os.environ["TMPDIR"] = work
    try:
        exports = [("household", os.path.join(source, "examples", "household.mxf"))]
        for i in GENERATED:
            mxf = os.path.join(work, "g%02d.mxf" % i)
            subprocess.run([gen] + ra.export_args(i) + ["-o", mxf], check=True)
            exports.append(("g%02d" % i, mxf))

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            jobs = {(t, name): pool.submit(ra.check_one, prog, readers, mxf, t,
                                           os.path.join(work, t, name))
                    for t in targets for name, mxf in exports}
        seen_expected = set()
        for (target, name), job in jobs.items():
            r = job.result()
            where = "--for=%s, %s, %s" % (target, name, r["reader"])
            key = (target, name, "*", "not accepted")
            if not r["accepted"]:
                why = r["errors"][0]["message"] if r["errors"] else "no reason given"
                if key in EXPECTED_TO_DIFFER:
                    seen_expected.add(key)
                    print("known %s: not accepted (%s): %s" % (where, why[:200],
                                                             EXPECTED_TO_DIFFER[key]))
                else:
                    check(False, "%s: the program accepts the file (%s)" % (where, why[:300]))
                continue
            asked = sorted({p.get("title") or "" for p in r["prompts"]})
            check(all(any(fnmatch.fnmatchcase(a, w) for w in PROMPTS.get(target, ("*",)))
                      for a in asked),
                  "%s: asks only what the README lists (asked: %s)" % (where, ", ".join(asked)))
            marks = {row["name"]: row["mark"] for row in r["rows"]}
            for account, what, want, got in r["diffs"]:
                text = "%s: %s %s: table %s, program %s" % (where, account, what, ra.money(want),
                                                            ra.money(got))
                limit = next((why for (t, a, w), why in LIMITS.items()
                              if t == target and fnmatch.fnmatchcase(account, a)
                              and fnmatch.fnmatchcase(what, w)), None)
                mark = marks.get(account.strip("'"), "")
                if not limit and what == "balance" and (target, "4") in MARKED_LIMITS and \
                        "4" in mark.strip("()").split(","):
                    limit = MARKED_LIMITS[(target, "4")] + " (the report marks the account)"
                known_key = next((k for k in EXPECTED_TO_DIFFER
                                  if k[:2] == (target, name) and k[3] != "not accepted"
                                  and fnmatch.fnmatchcase(account, k[2])
                                  and fnmatch.fnmatchcase(what, k[3])), None)
                known = EXPECTED_TO_DIFFER.get(known_key)
                if limit:
                    print("limit %s (%s)" % (text, limit))
                elif known:
                    seen_expected.add(known_key)
                    print("known %s (%s)" % (text, known))
                else:
                    check(False, text)
            if not r["diffs"]:
                check(True, "%s: every account equals the table (%d accounts)"
                      % (where, len(r["rows"])))
        ran = {(t, n) for t in targets for n, _ in exports}
        for key, why in EXPECTED_TO_DIFFER.items():
            if (key[0], key[1]) in ran and key not in seen_expected:
                check(False, "%s now equal for --for=%s, %s: remove it from "
                      "EXPECTED_TO_DIFFER (%s)" % (key[2] + " " + key[3], key[0], key[1], why))

        # Windows-1252 text through the programs that read the file in one go.
        accents = os.path.join(source, "tests", "data", "accents.mxf")
        names = ["Café", "Cafè", "Müller", "£ 12 for two"]
        for target in ("quicken", "gnucash", "skrooge"):
            qif, _ = ra.convert(prog, accents, target, os.path.join(work, "accents", target))
            for reader, dump in (("gnucash", rd.gnucash_dump), ("skrooge", rd.skrooge_dump)):
                if not have[reader]:
                    continue
                text = json.dumps(dump(qif), ensure_ascii=False)
                kept = [n for n in names if n in text]
                if target == "quicken":
                    check(not kept and "\ufffd" in text,
                          "%s turns the 8-bit text of the default output into U+FFFD" % reader)
                else:
                    check(kept == names, "%s keeps %s from the %s output (kept: %s)"
                          % (reader, ", ".join(names), target, ", ".join(kept)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())
