#!/usr/bin/env python3
"""How tools/readers_all.py reads the report's balance table and compares it
with what a program shows (no program needed).

    readers_all_test.py SOURCE_DIR
"""
import decimal
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "."),
                                "tools"))
import readers_all as ra  # noqa: E402

D = decimal.Decimal
REPORT = """COMMENT: something before.

Balances that an importer computes from this QIF file:

Account          Type   Transactions          Balance
Checking         Bank            195         -7041.29
A name longer than fifteen characters  Oth L   3   12.50 *
 Savings         Bank              0       unreadable
Brokerage Accou  Invst            32          2985.58
  shares of Acme Growth Fund: 238
  shares of Fonds: Europe: -10.5

These figures assume that the export held each account's whole history.
"""


def row(name, balance, kind="Bank", shares=None):
    return {"name": name, "type": kind, "balance": None if balance is None else D(balance),
            "mark": "", "shares": shares or {}}


class Table(unittest.TestCase):
    def test_rows_marks_long_names_unreadable_and_shares(self):
        rows = ra.report_table(REPORT)
        self.assertEqual([(r["name"], r["type"], r["balance"], r["mark"]) for r in rows], [
            ("Checking", "Bank", D("-7041.29"), ""),
            ("A name longer than fifteen characters", "Oth L", D("12.50"), "*"),
            (" Savings", "Bank", None, ""),
            ("Brokerage Accou", "Invst", D("2985.58"), "")])
        self.assertEqual(rows[3]["shares"], {"Acme Growth Fund": D("238"),
                                             "Fonds: Europe": D("-10.5")})

    def test_a_line_it_cannot_read_is_an_error(self):
        with self.assertRaises(ValueError):
            ra.report_table(REPORT.replace("Checking         Bank", "Checking         Bunk"))


class Compare(unittest.TestCase):
    cases = [
        # (table rows, program balances, program shares, differences)
        ([row("Checking", "-7041.29")], {"Checking": -7041.29}, {}, []),
        ([row("Checking", "-7041.29")], {"Checking": -4816.23}, {},
         [("Checking", "balance", D("-7041.29"), D("-4816.23"))]),
        ([row("Checking", None)], {"Checking": 1.0}, {},
         [("Checking", "balance", None, D("1.00"))]),
        ([row("Mortgage", "3717.00")], {}, {}, [("Mortgage", "missing", D("3717.00"), None)]),
        ([row("Checking", "0")], {"Checking": 0, "[Mortgage]": 12.5, "Empty": 0}, {},
         [("[Mortgage]", "extra", None, D("12.50"))]),
        # Names alike but for blanks: the same name first, then by balance.
        ([row("Savings", "1.00"), row(" Savings", "3.00")],
         {" Savings": 3.0, "Savings": 1.0}, {}, []),
        ([row("Savings", "1.00"), row("Savings", "2.00")],
         {"Savings ": 2.0, "Savings": 1.0}, {}, []),
        ([row("Savings", "1.00"), row(" Savings", "2.00")], {"Savings": 3.0}, {},
         [("Savings (2 accounts alike but for blanks)", "balance (1 in the program)", D("3.00"),
           D("3.00"))]),
        # Shares count in investment accounts only.
        ([row("Broker", "10", "Invst", {"Acme": D("238")}), row("Cash", "5", "Cash")],
         {"Broker": 10, "Cash": 5}, {"Broker": {"Acme": D("61.17")}, "Cash": {"Acme": D("4")}},
         [("Broker", "shares of Acme", D("238"), D("61.17"))]),
        ([row("Broker", "10", "Invst", {"Acme": D("238")})], {"Broker": 10},
         {"Broker": {"Acme": D("238"), "Other": D("5")}},
         [("Broker", "shares of Other", 0, D("5"))]),
    ]

    def test_cases(self):
        for rows, balances, shares, want in self.cases:
            with self.subTest(rows=[r["name"] for r in rows], balances=balances):
                self.assertEqual(ra.compare(rows, balances, shares), want)


class Exports(unittest.TestCase):
    def test_twenty_exports_differ_and_cover_every_content_option(self):
        args = [ra.export_args(i) for i in range(20)]
        self.assertEqual(len({tuple(a) for a in args}), 20)
        used = {a for arg in args for a in arg if a.startswith("--")}
        for option in ("--content", "--plus", "--decimals", "--odd-limit", "--bare-splits",
                       "--accents", "--blank-names", "--all-actions", "--transfers", "--twins",
                       "--layout", "--skips"):
            self.assertIn(option, used)


if __name__ == "__main__":
    unittest.main()
