#!/usr/bin/env python3
"""Writes examples/household.mxf: a year (1995) of one family's money, as CA-Simply Money
exports it. Deterministic: the same script gives the same bytes."""
import random
import sys

rnd = random.Random(1995)
out = []


def w(line=""):
    out.append(line)


def money(cents):
    sign = "-" if cents < 0 else ""
    cents = abs(cents)
    return f"{sign}{cents // 100}.{cents % 100:02d}"


def dmy(day, month):
    return f"{day:02d}/{month:02d}/1995"


MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

# ---- Options ---------------------------------------------------------------
w("[OPTIONS]")
w('PROGRAM = "CA-Simply Money v 1.0"')
w("VERSION = 1.10")
w('CURRENCY = "USD"')
w('DATEFORMAT = "dd/mm/yyyy"')
w('NAME = "Carter Household"')
w('COMMENT = "Exported 02/01/1996"')
w()

# ---- Categories ------------------------------------------------------------
w("[CATEGORIES]")
categories = [
    # name, type, extra lines
    ("Salary", "INCOME", ["ISTAX = 1", "TAXCODE = 1", 'CATNOTE = "Acme Corp paycheck"']),
    ("Bonus", "INCOME", ["ISTAX = 1"]),
    ("Taxable Interest", "INCOME", ["ISTAX = 1", "TAXCODE = 3"]),
    ("Dividends", "INCOME", ["ISTAX = 1", "TAXCODE = 4"]),
    ("Gift Received", "INCOME", []),
    ("Paycheck Expense\\Federal Withholding", "EXPENSE", ["ISTAX = 1", "TAXCODE = 2"]),
    ("Paycheck Expense\\State Withholding", "EXPENSE", ["ISTAX = 1", "TAXCODE = 5"]),
    ("Paycheck Expense\\FICA", "EXPENSE", ["ISTAX = 1"]),
    ("Interest Expns", "EXPENSE", []),
    ("Interest Expns\\Mortgage Int", "EXPENSE", ["ISTAX = 1", "TAXCODE = 6"]),
    ("Interest Expns\\Credit Card", "EXPENSE", []),
    ("Insurance", "EXPENSE", []),
    ("Insurance\\Auto Insurance", "EXPENSE", []),
    ("Insurance\\Home Insurance", "EXPENSE", []),
    ("Insurance\\Life Insurance", "EXPENSE", []),
    ("Auto", "EXPENSE", []),
    ("Auto\\Fuel", "EXPENSE", ["BUDGET = 60.00"]),
    ("Auto\\Service", "EXPENSE", []),
    ("Auto\\Registration", "EXPENSE", []),
    ("Groceries", "EXPENSE", ["BUDGET = (420.00 400.00 420.00 420.00 430.00 430.00 "
                              "450.00 450.00 430.00 430.00 440.00 520.00)"]),
    ("Dining", "EXPENSE", ["BUDGET = 120.00"]),
    ("Utilities", "EXPENSE", []),
    ("Utilities\\Electric", "EXPENSE", []),
    ("Utilities\\Gas", "EXPENSE", []),
    ("Utilities\\Water", "EXPENSE", []),
    ("Telephone", "EXPENSE", []),
    ("Clothing", "EXPENSE", []),
    ("Medical\\Doctor", "EXPENSE", ["ISTAX = 1"]),
    ("Medical\\Prescriptions", "EXPENSE", ["ISTAX = 1"]),
    ("Dental", "EXPENSE", ["ISTAX = 1"]),
    ("Household", "EXPENSE", []),
    ("Home Repair", "EXPENSE", []),
    ("Child Care", "EXPENSE", ["ISTAX = 1"]),
    ("Education", "EXPENSE", []),
    ("Entertainment", "EXPENSE", []),
    ("Recreation", "EXPENSE", []),
    ("Gifts Given", "EXPENSE", []),
    ("Charity", "EXPENSE", ["ISTAX = 1", "TAXCODE = 7"]),
    ("Subscriptions", "EXPENSE", []),
    ("Property Tax", "EXPENSE", ["ISTAX = 1", "TAXCODE = 8"]),
    ("Bank Charges", "EXPENSE", []),
    ("Misc. Expns", "EXPENSE", []),
    ("Rent", "EXPENSE", ['CATNOTE = "Storage unit"']),
    ("Vacation", "EXPENSE", []),
    ("Vacation\\Travel", "EXPENSE", []),
    ("Vacation\\Lodging", "EXPENSE", []),
    ("Pets", "EXPENSE", []),
    ("Personal Care", "EXPENSE", []),
    ("Cash", "EXPENSE", ['CATNOTE = "Pocket money"']),
    ("Opening Balance", "EQUITY", []),
    ("House Value", "ASSET", []),
]
for name, kind, extra in categories:
    w(f'CATNAME = "{name}"')
    w(f"CATTYPE = {kind}")
    for line in extra:
        w(line)
    w("CATNODELETE = 0;")
w()

# ---- Buttons ---------------------------------------------------------------
w("[BUTTONS]")


def account(name, function, number=None, limit=None):
    w("BUTTYPE = ACCOUNTBUTTON")
    w(f'BUTNAME = "{name}"')
    w(f"FUNCTION = {function}")
    if number:
        w(f'ACCTNUMBER = "{number}"')
    if limit:
        w(f"LIMIT = {limit}")
    w("ICON = 3;")


account("Checking", "REGULARCHECKINGBTN", "0041-778-2")
account("Savings", "SAVINGSBTN", "0041-778-9")
account("Cash", "CASHPAYMENTBTN")
account("First Federal Visa", "CREDITCARDBTN", "4417 1234 5678 9113", "5000")
account("House", "ASSETACCTBTN")
account("Mortgage", "MORTGAGEBTN", "GM-220-1180")
account("Brokerage Account", "INVESTACCTBTN", "BR-55120")


def payee(name, address=None):
    w("BUTTYPE = PAYEEBUTTON")
    w(f'BUTNAME = "{name}"')
    if address:
        lines = address.split("\n")
        w(f'ADDRESS = "{lines[0]}`')
        for line in lines[1:-1]:
            w(f"{line}`")
        w(f'{lines[-1]}"')
    w(";")


payee("City Power & Light", "Customer Service\nPO Box 1200, Springfield IL 62701")
payee("Greenfield Mortgage Co.", "Loan Servicing Department, Suite 1200\n"
      "Harborview Financial Centre\n44 Elm Road, Springfield IL 62704")
payee("Springfield Gas Company", "PO Box 77\nSpringfield IL 62702")
payee("Springfield Water Dept.", "300 Monroe St\nSpringfield IL 62701")
payee("Bell Telephone", "PO Box 5000\nChicago IL 60680")
payee("Dr. Maria Alvarez", "Family Practice\n12 Oak Lane, Springfield IL 62703")
payee("Bright Smiles Dental", "88 Main St\nSpringfield IL 62701")
payee("Prairie Insurance", "Policy Services\n1 Insurance Plaza\nBloomington IL 61701")
payee("Corner Market")
payee("Hy-Vee Foods")
payee("Shell Station")
payee("Sunrise Daycare", "410 Walnut St\nSpringfield IL 62704")
payee("Sangamon County Treasurer", "200 S 9th St\nSpringfield IL 62701")
payee("Bergner's Department Store")
payee("United Way")
for name in ("Acme Corp", "Interest"):
    w("BUTTYPE = INCOMEBUTTON")
    w(f'BUTNAME = "{name}"')
    w("FUNCTION = PAYROLLBTN;")
w("BUTTYPE = VBUTTON")
w('BUTNAME = "Void"')
w("FUNCTION = VOIDBTN;")
w()

# ---- Securities ------------------------------------------------------------
w("[SECURITIES]")
securities = [("Acme Growth Fund", "ACMGX", 1250), ("Blue Chip Index Fund", "BCIFX", 3410),
              ("Riverside Municipal Bond", None, 10000)]
price = {}
for name, symbol, start in securities:
    w("BUTTYPE = SECURITY")
    w(f'BUTNAME = "{name}"')
    if symbol:
        w(f'SYMBOL = "{symbol}"')
    w("SECTYPE = 1")
    p = start
    entries = []
    for month in range(1, 13):
        p = max(100, p + rnd.randint(-3, 5) * p // 100)
        price[(name, month)] = p
        entries.append(f"PHDATE = {dmy(MONTH_DAYS[month - 1], month)}\n       PHPRICE = {money(p)};")
    w("PRICES = (" + "\n          ".join(entries) + ")")
    w("ISACTIVE = 1;")
w()

# ---- Transactions ----------------------------------------------------------
w("[TRANSACTIONS]")
txs = []  # (month, day, order, lines)
order = 0


def tx(month, day, lines):
    global order
    order += 1
    txs.append((month, day, order, lines))


def dist(amount, side, kind, name, cls=None, memo=None):
    lines = [f"AMOUNT = {money(amount)}", f'{side} = <{kind} "{name}">']
    if cls:
        lines.append(f'CLASS = "{cls}"')
    if memo:
        lines.append(f'DMEMO = "{memo}"')
    return lines


def dists(parts):
    body = []
    for part in parts:
        body.extend(part)
        body[-1] += ";"
    body[-1] += ")"
    return ["DISTS = (" + body[0]] + ["         " + b for b in body[1:]]


def bank(month, day, account, total, parts, outgoing=True, payee_name=None, payee_kind="PAYEEBUTTON",
         itype=None, number=None, memo=None, cleared=True):
    lines = [f"DATE = {dmy(day, month)}"]
    if outgoing:
        lines.append(f'PAYOR = <ACCOUNTBUTTON "{account}">')
        if payee_name:
            lines.append(f'PAYEE = <{payee_kind} "{payee_name}">')
    else:
        lines.append(f'PAYEE = <ACCOUNTBUTTON "{account}">')
        if payee_name:
            lines.append(f'PAYOR = <{payee_kind} "{payee_name}">')
    lines.append(f"TOTAL = {money(total)}")
    if itype:
        lines.append(f"ITYPE = {itype}")
    if number is not None:
        lines.append(f"INUMBER = {number}")
    if memo:
        lines.append(f'MEMO = "{memo}"')
    lines.append(f"ISCLEARED = {1 if cleared else 0}")
    lines.append("MADEBY = 0")
    lines.extend(dists(parts))
    tx(month, day, lines)


check_no = [1040]


def check():
    check_no[0] += 1
    return check_no[0]


for month in range(1, 13):
    cleared = month < 12
    days = MONTH_DAYS[month - 1]
    for day in (1, 15):  # paychecks
        bank(month, day, "Checking", 180875, [
            dist(250000, "FROMCAT", "INCOME", "Salary"),
            dist(-37500, "FROMCAT", "EXPENSE", "Paycheck Expense\\Federal Withholding"),
            dist(-12500, "FROMCAT", "EXPENSE", "Paycheck Expense\\State Withholding"),
            dist(-19125, "FROMCAT", "EXPENSE", "Paycheck Expense\\FICA")],
            outgoing=False, payee_name="Acme Corp", payee_kind="INCOMEBUTTON", itype="DIRECT",
            memo="Paycheck", cleared=cleared)
    bank(month, 3, "Checking", 115000, [
        dist(85000 - month * 150, "TOCAT", "EXPENSE", "Interest Expns\\Mortgage Int"),
        dist(30000 + month * 150, "TOCAT", "LIABILITY", "Loans\\Mortgage", memo="Principal")],
        payee_name="Greenfield Mortgage Co.", itype="CHECK", number=check(), cleared=cleared)
    for d, who, cat in ((8, "City Power & Light", "Utilities\\Electric"),
                        (9, "Springfield Gas Company", "Utilities\\Gas"),
                        (12, "Bell Telephone", "Telephone")):
        amount = rnd.randint(3500, 14000)
        bank(month, d, "Checking", amount, [dist(amount, "TOCAT", "EXPENSE", cat)],
             payee_name=who, itype="CHECK", number=check(), cleared=cleared)
    if month % 2 == 0:
        amount = rnd.randint(2500, 4500)
        bank(month, 10, "Checking", amount, [dist(amount, "TOCAT", "EXPENSE", "Utilities\\Water")],
             payee_name="Springfield Water Dept.", itype="CHECK", number=check(), cleared=cleared)
    # groceries twice a week, card or check
    for week in range(4):
        for d in (week * 7 + 2, week * 7 + 5):
            if d > days:
                continue
            amount = rnd.randint(2500, 11000)
            store = rnd.choice(["Corner Market", "Hy-Vee Foods"])
            if rnd.random() < 0.6:
                bank(month, d, "First Federal Visa", amount,
                     [dist(amount, "TOCAT", "EXPENSE", "Groceries")], payee_name=store,
                     cleared=cleared)
            else:
                food = amount * 3 // 4
                bank(month, d, "Checking", amount, [
                    dist(food, "TOCAT", "EXPENSE", "Groceries", cls="Family"),
                    dist(amount - food, "TOCAT", "EXPENSE", "Household", memo="Cleaning supplies")],
                    payee_name=store, itype="CHECK", number=check(), cleared=cleared)
    for d in (6, 20, 27):  # fuel
        amount = rnd.randint(1400, 2600)
        bank(month, d, "First Federal Visa", amount, [dist(amount, "TOCAT", "EXPENSE", "Auto\\Fuel")],
             payee_name="Shell Station", cleared=cleared)
    for d in (4, 11, 18, 25):  # dining
        amount = rnd.randint(1800, 6500)
        bank(month, d, "First Federal Visa", amount, [dist(amount, "TOCAT", "EXPENSE", "Dining")],
             memo=rnd.choice(["Pizza night", "Lunch", "Anniversary dinner", "Diner"]),
             cleared=cleared)
    for d in (7, 21):  # ATM to cash
        bank(month, d, "Checking", 6000, [dist(6000, "TOCAT", "ASSET", "Bank Accounts\\Cash")],
             itype="ATM", memo="ATM withdrawal", cleared=cleared)
    for d in (9, 16, 23):  # cash spending
        amount = rnd.randint(500, 2500)
        cat = rnd.choice(["Personal Care", "Recreation", "Misc. Expns", "Pets"])
        bank(month, d, "Cash", amount, [dist(amount, "TOCAT", "EXPENSE", cat)], itype="CASH",
             cleared=cleared)
    card = rnd.randint(60000, 110000)
    bank(month, 24, "Checking", card,
         [dist(card, "TOCAT", "LIABILITY", "Credit Cards\\First Federal Visa")],
         payee_name="First Federal Visa", itype="CHECK", number=check(), memo="Card payment",
         cleared=cleared)
    bank(month, 16, "Checking", 25000, [dist(25000, "TOCAT", "ASSET", "Bank Accounts\\Savings")],
         memo="Monthly saving", cleared=cleared)
    interest = 900 + month * 25
    bank(month, days, "Savings", interest, [dist(interest, "FROMCAT", "INCOME", "Taxable Interest")],
         outgoing=False, payee_name="Interest", payee_kind="INCOMEBUTTON", cleared=cleared)
    bank(month, 28, "Checking", 64000, [dist(64000, "TOCAT", "EXPENSE", "Child Care")],
         payee_name="Sunrise Daycare", itype="CHECK", number=check(), cleared=cleared)
    # investments: a monthly purchase from checking
    p = price[("Acme Growth Fund", month)]
    shares = 20
    lines = [f"DATE = {dmy(5, month)}", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">',
             'PAYOR = <SECURITY "Acme Growth Fund">', "OPER = BUYSHARES",
             f"PRICE = {money(p)}", f"SHARES = {shares}", f"TOTAL = {money(p * shares + 500)}",
             "COMMISSION = 5.00", f"ISCLEARED = {1 if cleared else 0}"]
    lines += dists([dist(p * shares + 500, "FROMCAT", "ASSET", "Bank Accounts\\Checking")])
    tx(month, 5, lines)
    if month % 3 == 0:
        for name in ("Acme Growth Fund", "Blue Chip Index Fund"):
            amount = rnd.randint(4000, 9000)
            tx(month, days, [f"DATE = {dmy(days, month)}", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">',
                             f'PAYOR = <SECURITY "{name}">', "OPER = DIVIDEND", f"TOTAL = {money(amount)}"]
               + dists([dist(amount, "FROMCAT", "INCOME", "Dividends")]))
        tx(month, days, [f"DATE = {dmy(days, month)}", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">',
                         'PAYOR = <SECURITY "Riverside Municipal Bond">', "OPER = NONTAXINTEREST",
                         "TOTAL = 125.00", 'MEMO = "Coupon"'])

# once-a-year and occasional transactions
bank(1, 20, "Checking", 48000, [dist(48000, "TOCAT", "EXPENSE", "Insurance\\Auto Insurance")],
     payee_name="Prairie Insurance", itype="CHECK", number=check())
bank(7, 20, "Checking", 48000, [dist(48000, "TOCAT", "EXPENSE", "Insurance\\Auto Insurance")],
     payee_name="Prairie Insurance", itype="CHECK", number=check())
bank(3, 14, "Checking", 61500, [dist(61500, "TOCAT", "EXPENSE", "Insurance\\Home Insurance")],
     payee_name="Prairie Insurance", itype="CHECK", number=check())
bank(5, 1, "Checking", 152000, [dist(152000, "TOCAT", "EXPENSE", "Property Tax")],
     payee_name="Sangamon County Treasurer", itype="CHECK", number=check(), memo="First installment")
bank(9, 1, "Checking", 152000, [dist(152000, "TOCAT", "EXPENSE", "Property Tax")],
     payee_name="Sangamon County Treasurer", itype="CHECK", number=check(), memo="Second installment")
for month, d, amount in ((2, 13, 9500), (6, 2, 4500), (10, 17, 12000)):
    bank(month, d, "Checking", amount, [dist(amount, "TOCAT", "EXPENSE", "Medical\\Doctor")],
         payee_name="Dr. Maria Alvarez", itype="CHECK", number=check())
for month, d, amount in ((4, 5, 8000), (11, 8, 8000)):
    bank(month, d, "Checking", amount, [dist(amount, "TOCAT", "EXPENSE", "Dental")],
         payee_name="Bright Smiles Dental", itype="CHECK", number=check())
bank(3, 3, "Checking", 4500, [dist(4500, "TOCAT", "EXPENSE", "Auto\\Registration")], itype="CHECK",
     number=check(), memo="Plates")
bank(12, 1, "Checking", 50000, [dist(50000, "TOCAT", "EXPENSE", "Charity")], payee_name="United Way",
     itype="CHECK", number=check())
bank(12, 15, "Checking", 100000, [dist(100000, "FROMCAT", "INCOME", "Bonus")], outgoing=False,
     payee_name="Acme Corp", payee_kind="INCOMEBUTTON", itype="DIRECT", cleared=False)
# split purchases with classes and memos
for month, d in ((4, 15), (8, 26), (11, 25), (12, 9), (12, 16)):
    a, b, c = rnd.randint(3000, 9000), rnd.randint(1500, 5000), rnd.randint(1000, 6000)
    bank(month, d, "First Federal Visa", a + b + c, [
        dist(a, "TOCAT", "EXPENSE", "Clothing", cls="Kids", memo="School clothes"),
        dist(b, "TOCAT", "EXPENSE", "Household", cls="Family", memo="Towels"),
        dist(c, "TOCAT", "EXPENSE", "Gifts Given", cls="Christmas 1995" if month == 12 else "Family")],
        payee_name="Bergner's Department Store", memo="Department store", cleared=month < 12)
for d, cat, amount, memo in ((10, "Vacation\\Travel", 42000, "Flights to Denver"),
                             (14, "Vacation\\Lodging", 61000, "Mountain lodge, 5 nights"),
                             (15, "Dining", 8500, "Vacation dinner")):
    bank(7, d, "First Federal Visa", amount, [dist(amount, "TOCAT", "EXPENSE", cat, cls="Vacation 95")],
         memo=memo)
# investment: a sale, cash in and out, share moves, interest
p = price[("Blue Chip Index Fund", 6)]
tx(6, 20, ["DATE = 20/06/1995", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">',
           'PAYOR = <SECURITY "Blue Chip Index Fund">', "OPER = SELLSHARES", f"PRICE = {money(p)}",
           "SHARES = 10", f"TOTAL = {money(p * 10 - 500)}", "COMMISSION = 5.00", "ISCLEARED = 1"])
tx(2, 1, ["DATE = 01/02/1995", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">', "OPER = CASHIN",
          "TOTAL = 2000.00"] + dists([dist(200000, "FROMCAT", "ASSET", "Bank Accounts\\Savings")]))
tx(9, 5, ["DATE = 05/09/1995", 'PAYOR = <ACCOUNTBUTTON "Brokerage Account">', "OPER = CASHOUT",
          "TOTAL = 35.00", 'MEMO = "Account fee"'] + dists([dist(3500, "TOCAT", "EXPENSE", "Bank Charges")]))
tx(10, 2, ["DATE = 02/10/1995", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">', "OPER = CASHIN",
           "TOTAL = 150.00"] + dists([dist(15000, "FROMCAT", "INCOME", "Gift Received")]))
tx(11, 1, ["DATE = 01/11/1995", 'PAYOR = <ACCOUNTBUTTON "Brokerage Account">', "OPER = CASHOUT",
           "TOTAL = 500.00"] + dists([dist(50000, "TOCAT", "ASSET", "Bank Accounts\\Checking")]))
tx(3, 1, ["DATE = 01/03/1995", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">',
          'PAYOR = <SECURITY "Riverside Municipal Bond">', "OPER = ADDSHARES", "SHARES = 5",
          "PRICE = 100.00", 'MEMO = "Transferred in from old broker"'])
tx(8, 1, ["DATE = 01/08/1995", 'PAYOR = <ACCOUNTBUTTON "Brokerage Account">',
          'PAYEE = <SECURITY "Acme Growth Fund">', "OPER = REMOVESHARES", "SHARES = 2",
          'MEMO = "Gift to niece"'])
tx(12, 29, ["DATE = 29/12/1995", 'PAYEE = <ACCOUNTBUTTON "Brokerage Account">', "OPER = TAXINTEREST",
            "TOTAL = 18.40", 'MEMO = "Money market interest"'])
# reminders
for month in (1, 6, 12):
    tx(month, 2, [f"DATE = {dmy(2, month)}", 'PAYOR = <ACCOUNTBUTTON "Checking">',
                  'PAYEE = <PAYEEBUTTON "Greenfield Mortgage Co.">', "TOTAL = 1150.00",
                  "OPER = SCHEDULED_MEMO_ONLY", "FREQUENCY = 3"])
# realistic faults: a damaged record, an unknown category, an unknown account
tx(5, 19, ["DATE = 19/05/1995", 'PAYOR = <ACCOUNTBUTTON "Checking">', "TOTAL = >",
           'MEMO = "damaged in export"'])
bank(8, 12, "First Federal Visa", 2899, [dist(2899, "TOCAT", "EXPENSE", "Pet Supplies")],
     memo="Dog food")
bank(2, 27, "Old Savings", 10000, [dist(10000, "TOCAT", "EXPENSE", "Misc. Expns")],
     memo="Closed account")
bank(9, 30, "Checking", 3000, [dist(3000, "TOCAT", "EXPENSE", "Rent")], itype="CHECK",
     number=check(), memo="Storage unit")

txs.sort(key=lambda t: (t[0], t[1], t[2]))
for _, _, _, lines in txs:
    lines[-1] += ";"
    for line in lines:
        w(line)

sys.stdout.write("\n".join(out) + "\n")
sys.stderr.write(f"{len(txs)} transactions\n")
