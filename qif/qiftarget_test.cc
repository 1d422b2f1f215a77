/*
 * Checks the output targets from both ends: the date and word helpers are called directly, and the
 * rest is tested by converting small exports and comparing the QIF text, the report, the price
 * file and the message boxes. The end-to-end tests build an export with mxfFileText, pass it to
 * convertText with a --for argument (empty for the default) and run in a fresh TempDir for each
 * case. The input and the expected registers at namespace level are shared: one set of
 * transactions is spelled out once for each form a target may want. Changing a shared input
 * therefore means recounting the expected comments and the dates of the opening records as well.
 */
#include "qif/qiftarget.h"

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

// The century decides when it is known; with 0 the two digits decide, split between 49 (2049) and
// 50 (1950). Text that is not exactly two digits, slash, two digits, slash, two digits comes back
// untouched, as "1/5/95" and "01/05/9x" do.
TEST(Targets, FourDigitYears) {
  struct Case {
    const char* date;
    int century;
    const char* out;
  };
  const Case cases[] = {
      {"12/31/95", 19, "12/31/1995"}, {"01/05/05", 20, "01/05/2005"}, {"01/05/49", 0, "01/05/2049"},
      {"01/05/50", 0, "01/05/1950"},  {"01/05/00", 0, "01/05/2000"},  {"01/05/99", 0, "01/05/1999"},
      {"01/05/50", 20, "01/05/2050"},  // the export's own century wins
      {"1/5/95", 0, "1/5/95"},        {"01/05/9x", 0, "01/05/9x"},    {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(c.out, tgtFullYear(c.date, c.century));
  }
}

// Parsing a word and asking for the word of the result must lead back to the same text, which ties
// the two lookups together.
TEST(Targets, Words) {
  QifTarget t = kForQuicken;
  for (const char* word : {"quicken", "gnucash", "kmymoney", "skrooge", "homebank"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(tgtParse(word, &t));
    EXPECT_STREQ(word, tgtWord(t));
  }
  // The match is exact: the empty word, other letter case, a trailing blank and a longer word that
  // starts with a known one are all refused.
  for (const char* word : {"", "GnuCash", "gnucash ", "quickenx", "ms-money"})
    EXPECT_FALSE(tgtParse(word, &t)) << word;
}

// One input with a case of every change, and what each target writes.
const char* kCategories = "CATNAME = \"Groceries\" CATTYPE = EXPENSE;\n";
// The accounts differ in how the transactions reach them: Checking and Broker have registers of
// their own, Savings is named as the other side of transfers, and nothing names House. House is
// thus the one account that needs an opening record for GnuCash, while KMyMoney also opens
// Savings.
const char* kButtons =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"House\" FUNCTION = ASSETACCTBTN;\n";
// Bond has no symbol and is never traded, so it shows that the list takes in securities without a
// register line and leaves out the S line where there is no symbol.
const char* kSecurities =
    "BUTTYPE = SECURITY BUTNAME = \"Acme Fund\" SYMBOL = \"ACM\";\n"
    "BUTTYPE = SECURITY BUTNAME = \"Bond\";\n";
// The years cover a four-digit export (1995) and two-digit ones on both sides of the split (49 and
// 50). The dates are out of order on purpose for the opening records: the first transaction is of
// 1995, but the earliest date is 01/07/1950. The split transaction starts with its transfer, so
// its L line is a transfer line too.
const char* kTransactions =
    "DATE = 01/05/1995 PAYOR = <ACCOUNTBUTTON \"Checking\"> "
    "PAYEE = <PAYEEBUTTON \"Caf\xE9\"> TOTAL = 4.50 "
    "DISTS = (AMOUNT = 4.50 TOCAT = <EXPENSE \"Groceries\"> CLASS = \"Family\";);\n"
    "DATE = 01/06/49 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 100.00 "
    "DISTS = (AMOUNT = 100.00 TOCAT = <ASSET \"Savings\"> CLASS = \"Family\";);\n"
    "DATE = 01/07/50 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 30.00 "
    "DISTS = (AMOUNT = 10.00 TOCAT = <ASSET \"Savings\"> CLASS = \"Family\";"
    " AMOUNT = 20.00 TOCAT = <EXPENSE \"Groceries\"> CLASS = \"Family\";);\n"
    "DATE = 02/01/2001 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
    "OPER = BUYSHARES PRICE = 10.00 SHARES = 5 TOTAL = 50.00 ISCLEARED = 1 "
    "DISTS = (AMOUNT = 50.00 FROMCAT = <ASSET \"Bank Accounts\\Checking\">;);\n"
    "DATE = 02/02/2001 PAYEE = <ACCOUNTBUTTON \"Broker\"> OPER = CASHIN TOTAL = 7.00 "
    "DISTS = (AMOUNT = 7.00 FROMCAT = <ASSET \"Checking\">;);\n"
    "DATE = 02/03/2001 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
    "OPER = DIVIDEND TOTAL = 1.25 DISTS = (AMOUNT = 1.25 FROMCAT = <ASSET \"Checking\">;);\n";

// Checking is the PAYOR, so totals and split amounts are negated. With two splits the L line
// repeats the first split's category before the S lines, which is why [Savings]/Family stands
// twice in the last record.
const std::string kCheckingQuicken =
    "D01/05/95\nT-4.50\nPCaf\xE9\nLGroceries/Family\n^\n"
    "D01/06/49\nT-100.00\nL[Savings]/Family\n^\n"
    "D01/07/50\nT-30.00\nL[Savings]/Family\nS[Savings]/Family\n$-10.00\nSGroceries/Family\n"
    "$-20.00\n^\n";
// A trade paid from another account keeps the plain action, Buy or Div, and the L line alone tells
// of the transfer. The cleared mark is a small x here.
const std::string kBrokerQuicken =
    "D02/01/01\nNBuy\nYAcme Fund\nI10.00\nQ5\nT50.00\nCx\nL[Checking]\n$50.00\n^\n"
    "D02/02/01\nNXIn\nT7.00\nL[Checking]\n$7.00\n^\n"
    "D02/03/01\nNDiv\nYAcme Fund\nT1.25\nL[Checking]\n$1.25\n^\n";
// Same records as for Quicken, with the class still on the transfers. The year 49 becomes 2049 and
// 50 becomes 1950, since the export gave no century for them.
const std::string kChecking4 =
    "D01/05/1995\nT-4.50\nPCaf\xC3\xA9\nLGroceries/Family\n^\n"
    "D01/06/2049\nT-100.00\nL[Savings]/Family\n^\n"
    "D01/07/1950\nT-30.00\nL[Savings]/Family\nS[Savings]/Family\n$-10.00\nSGroceries/Family\n"
    "$-20.00\n^\n";
// The class goes from transfer lines alone; Groceries keeps /Family. Three lines lose it: the L
// line of the second record, and the L and S lines of the third. The comment counts lines, not
// transactions, hence its "3 classes".
const std::string kCheckingNoTransferClass =
    "D01/05/1995\nT-4.50\nPCaf\xC3\xA9\nLGroceries/Family\n^\n"
    "D01/06/2049\nT-100.00\nL[Savings]\n^\n"
    "D01/07/1950\nT-30.00\nL[Savings]\nS[Savings]\n$-10.00\nSGroceries/Family\n$-20.00\n^\n";
// Buy and Div turn into BuyX and DivX because their L line names an account. XIn is an X action
// already and stays as it is, so the comment counts 2 and not 3.
const std::string kBrokerX =
    "D02/01/2001\nNBuyX\nYAcme Fund\nI10.00\nQ5\nT50.00\nCX\nL[Checking]\n$50.00\n^\n"
    "D02/02/2001\nNXIn\nT7.00\nL[Checking]\n$7.00\n^\n"
    "D02/03/2001\nNDivX\nYAcme Fund\nT1.25\nL[Checking]\n$1.25\n^\n";
// Skrooge's form: the direction in the signs, a trade paid from an account
// followed by the cash that comes in from it, no security on a cash record.
const std::string kBrokerSkrooge =
    "D02/01/2001\nNBuy\nYAcme Fund\nT50.00\nQ5\nI10.00\nCX\n^\n"
    "D02/01/2001\nNXIn\nT50.00\nCX\nMAcme Fund\nL[Checking]\n$50.00\n^\n"
    "D02/02/2001\nNXIn\nT7.00\nL[Checking]\n$7.00\n^\n"
    "D02/03/2001\nNMiscInc\nT1.25\nMAcme Fund\n^\n"
    "D02/03/2001\nNXIn\nT-1.25\nMAcme Fund\nL[Checking]\n$-1.25\n^\n";
// KMyMoney's: every bank-like account opens on the earliest date, the
// investment's cash account among them.
std::string kmyOpening(const std::string& name) {
  // The date is the earliest of the file, that of the third transaction, not that of the first
  // one. The L line names the account itself, which marks the record as an opening balance.
  return "D01/07/1950\nT0.00\nPOpening Balance\nL[" + name + "]\n^\n";
}
// HomeBank: classes in the memo, the split transfer beside the split, the investment
// register as its cash.
const std::string kCheckingHomeBank =
    "D01/05/1995\nT-4.50\nPCaf\xC3\xA9\nMClass: Family\nLGroceries\n^\n"
    "D01/06/2049\nT-100.00\nMClass: Family\nL[Savings]\n^\n"
    "D01/07/1950\nT-20.00\nMClass: Family\nLGroceries\n^\n"
    "D01/07/1950\nT-10.00\nMClass: Family\nL[Savings]\n^\n";
const std::string kBrokerHomeBank =
    "D02/01/2001\nT-50.00\nCX\nNBuy\nMBuy 5 Acme Fund @ 10.00\n^\n"
    "D02/01/2001\nT50.00\nCX\nNBuy\nMBuy 5 Acme Fund @ 10.00\nL[Checking]\n^\n"
    "D02/02/2001\nT7.00\nNXIn\nL[Checking]\n^\n"
    "D02/03/2001\nT1.25\nNDiv\nMDiv Acme Fund\n^\n"
    "D02/03/2001\nT-1.25\nNDiv\nMDiv Acme Fund\nL[Checking]\n^\n";
// Both securities are listed, the untraded one included.
const std::string kSecurityList = "!Type:Security\nNAcme Fund\nSACM\n^\nNBond\n^\n";
// Unlike KMyMoney's openings, this one carries the date of the first transaction in file order,
// 01/05/1995, although the file holds an earlier date.
const std::string kHouseOpening =
    "!Account\nNHouse\nTOth A\n^\n!Type:Oth A\nD01/05/1995\nT0.00\nPOpening Balance\n"
    "L[House]\n^\n";

// The QIF file from the end of the account list on.
std::string afterAccountList(const std::string& qif) {
  // Without the marker the whole file is returned, so a failed comparison shows what was written
  // instead of an empty text.
  const std::string end = "!Clear:AutoSwitch\n";
  const auto at = qif.find(end);
  return at == std::string::npos ? qif : qif.substr(at + end.size());
}

// Header of a register followed by its records. The type is used twice, in the account block and
// in the !Type line, and the body must bring its own ^ lines.
std::string reg(const std::string& name, const std::string& type, const std::string& body) {
  return "!Account\nN" + name + "\nT" + type + "\n^\n!Type:" + type + "\n" + body;
}

TEST(Targets, WhatEachTargetWrites) {
  struct Case {
    const char* arg;
    std::string tail;  // the file after the account list
    const char* comment;
  };
  // The empty argument and --for=quicken expect the same text, which pins Quicken as the default.
  // The registers follow in the order of the file, and extra registers, such as KMyMoney's "Broker
  // (Brokerage)" for the investment's cash, have to be listed too.
  const Case cases[] = {
      {"", reg("Checking", "Bank", kCheckingQuicken) + reg("Broker", "Invst", kBrokerQuicken),
       nullptr},
      {"--for=quicken",
       reg("Checking", "Bank", kCheckingQuicken) + reg("Broker", "Invst", kBrokerQuicken), nullptr},
      {"--for=gnucash",
       kSecurityList + reg("Checking", "Bank", kChecking4) + reg("Broker", "Invst", kBrokerX) +
           kHouseOpening,
       "Written for GnuCash: text in UTF-8; 2 investment transfers written as X actions; "
       "1 cleared investment record marked CX; a security list of 2 securities; 1 opening "
       "record for accounts without transactions; years with four digits."},
      {"--for=kmymoney",
       kSecurityList + reg("Checking", "Bank", kmyOpening("Checking") + kCheckingNoTransferClass) +
           reg("Broker", "Invst", kBrokerX) +
           reg("Broker (Brokerage)", "Bank", kmyOpening("Broker (Brokerage)")) +
           reg("Savings", "Bank", kmyOpening("Savings")) +
           reg("House", "Oth A", kmyOpening("House")),
       "Written for KMyMoney: text in UTF-8; 2 investment transfers written as X actions; "
       "1 cleared investment record marked CX; 3 classes left off transfer lines; a security "
       "list of 2 securities; 4 accounts opened on the earliest date of the file; years with "
       "four digits."},
      {"--for=skrooge",
       reg("Checking", "Bank", kCheckingNoTransferClass) + reg("Broker", "Invst", kBrokerSkrooge),
       "Written for Skrooge: text in UTF-8; 1 cleared investment record marked CX; 3 classes "
       "left off transfer lines; 3 investment records written with the direction in the signs "
       "of the amounts; years with four digits."},
      {"--for=homebank",
       reg("Checking", "Bank", kCheckingHomeBank) + reg("Broker", "Bank", kBrokerHomeBank),
       "Written for HomeBank: text in UTF-8; 3 investment records written as cash (HomeBank keeps "
       "no shares: the memos name them); 1 split "
       "transfer written as a transaction of its own; 4 classes moved into the memo; years with "
       "four digits."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r = convertText(
        dir, mxfFileText(kCategories, kButtons, kSecurities, kTransactions, "mm/dd/yyyy"), c.arg);
    // Equality over the whole tail, so that a register or record too many fails as surely as a
    // missing one.
    EXPECT_EQ(c.tail, afterAccountList(r.qif));
    const std::string entries = reportBody(r.report);
    // A null comment means that the report must not name a target at all. Otherwise the text has
    // to open the report and end with the blank line, so one change more or less in the list is
    // noticed.
    if (c.comment == nullptr) {
      EXPECT_EQ(std::string::npos, entries.find("Written for")) << entries;
    } else {
      // The first entry, without a position.
      EXPECT_EQ(0u, entries.find(std::string("COMMENT: ") + c.comment + "\n\n")) << entries;
    }
  }
}

// Three kinds of account are compared: Loan is named by a transfer and gets no record, Card opens
// with an L line naming itself, and IRA, an investment account, opens with an XIn of zero and no L
// line. Both openings take the date of the single transaction.
TEST(Targets, OpeningRecordsOnlyForAccountsThatNothingNames) {
  const std::string buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"IRA\" FUNCTION = INVESTACCTBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Loan\" FUNCTION = LIABILITYACCTBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Card\" FUNCTION = CREDITCARDBTN;\n";
  // Loan gets a transfer, so the importer creates it without help.
  const std::string transactions =
      "DATE = 03/14/1996 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 12.00 "
      "DISTS = (AMOUNT = 12.00 TOCAT = <LIABILITY \"Loan\">;);\n";
  TempDir dir;
  const RunResult r =
      convertText(dir, mxfFileText(kCategories, buttons, "", transactions), "--for=gnucash");
  EXPECT_EQ(reg("Checking", "Bank", "D03/14/1996\nT-12.00\nL[Loan]\n^\n") +
                reg("IRA", "Invst", "D03/14/1996\nNXIn\nT0.00\nPOpening Balance\n^\n") +
                reg("Card", "CCard", "D03/14/1996\nT0.00\nPOpening Balance\nL[Card]\n^\n"),
            afterAccountList(r.qif));
  // Two records also check the plural; the shared input above gives just one.
  EXPECT_NE(std::string::npos, r.report.find("; 2 opening records for accounts without"));
}

// A '+' on an amount and blanks around a payee's name are Quicken's to keep:
// the other programs read "+12.50" as no plain number and keep the blanks in
// the payee, so the payee's address is found under the trimmed name too.
TEST(Targets, PlusAmountsAndPayeesWithBlanks) {
  const std::string buttons = std::string(kButtons) +
                              "BUTTYPE = PAYEEBUTTON BUTNAME = \" Ann \" ADDRESS = \"1 Main St\";\n";
  // The first record comes in, so its amounts stand as exported; the second goes out, and its
  // +3.00 must become -3.00 even for Quicken, never "-+3.00". The trade puts a plus on price,
  // shares, total and commission, since these fields are all written through the same trimming of
  // the sign.
  const std::string transactions =
      "DATE = 01/05/1995 PAYEE = <ACCOUNTBUTTON \"Checking\"> PAYOR = <PAYEEBUTTON \" Ann \"> "
      "TOTAL = +12.50 DISTS = (AMOUNT = +10.00 FROMCAT = <EXPENSE \"Groceries\">;"
      " AMOUNT = +2.50 FROMCAT = <ASSET \"Savings\">;);\n"
      "DATE = 01/06/1995 PAYOR = <ACCOUNTBUTTON \"Checking\"> PAYEE = <PAYEEBUTTON \" Ann \"> "
      "TOTAL = +3.00 DISTS = (AMOUNT = +3.00 TOCAT = <EXPENSE \"Groceries\">;);\n"
      "DATE = 02/01/1995 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Bond\"> "
      "OPER = BUYSHARES PRICE = +9.00 SHARES = +2 TOTAL = +18.00 COMMISSION = +0.50;\n";
  struct Case {
    const char* arg;
    std::string checking, broker;
  };
  // Quicken keeps " Ann " with its blanks and the others write "Ann", yet the address line follows
  // in both. KMyMoney leaves the bank text empty, which skips that check: its Checking register
  // starts with an opening record, so the first transaction does not follow the header.
  const Case cases[] = {
      {"",
       "D01/05/95\nT+12.50\nP Ann \nLGroceries\nA1 Main St\nSGroceries\n$+10.00\nS[Savings]\n"
       "$+2.50\n^\nD01/06/95\nT-3.00\nP Ann \nLGroceries\nA1 Main St\n^\n",
       "D02/01/95\nNBuy\nYBond\nI+9.00\nQ+2\nT+18.00\nO+0.50\n^\n"},
      {"--for=gnucash",
       "D01/05/1995\nT12.50\nPAnn\nLGroceries\nA1 Main St\nSGroceries\n$10.00\nS[Savings]\n"
       "$2.50\n^\nD01/06/1995\nT-3.00\nPAnn\nLGroceries\nA1 Main St\n^\n",
       "D02/01/1995\nNBuy\nYBond\nI9.00\nQ2\nT18.00\nO0.50\n^\n"},
      {"--for=kmymoney", "", "D02/01/1995\nNBuy\nYBond\nI9.00\nQ2\nT18.00\nO0.50\n^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, buttons, kSecurities, transactions), c.arg);
    const std::string tail = afterAccountList(r.qif);
    if (!c.checking.empty()) {
      EXPECT_NE(std::string::npos, tail.find("!Type:Bank\n" + c.checking)) << tail;
    }
    EXPECT_NE(std::string::npos, tail.find("!Type:Invst\n" + c.broker)) << tail;
    // Looking for a stray plus anywhere in the tail also covers the lines that the cases above do
    // not spell out.
    if (*c.arg != '\0') {
      EXPECT_EQ(std::string::npos, tail.find('+')) << tail;
    }
  }
}

// Money past the cents: the default target writes it as exported, every other one
// rounds each amount half away from zero (the largest split takes what keeps the
// splits at their total), books the rounded figures and says so.
TEST(Targets, AmountsPastTheCentsAreRoundedForEveryProgramButQuicken) {
  // The splits add up to the total exactly, 10.0049 + 2.5001 = 12.505. Rounded one by one they
  // give 10.00 + 2.50 = 12.50 against a total of 12.51, so the missing cent goes to the larger
  // split, which becomes 10.01. The payments of 0.005 and 0.004 lie on both sides of the half
  // cent.
  const std::string transactions =
      "DATE = 01/05/1995 PAYEE = <ACCOUNTBUTTON \"Checking\"> TOTAL = 12.505 "
      "DISTS = (AMOUNT = 10.0049 FROMCAT = <EXPENSE \"Groceries\">;"
      " AMOUNT = 2.5001 FROMCAT = <ASSET \"Savings\">;);\n"
      "DATE = 01/06/1995 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 0.005;\n"
      "DATE = 01/07/1995 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 0.004;\n"
      "DATE = 02/01/1995 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Bond\"> "
      "OPER = BUYSHARES PRICE = 9.125 SHARES = 2.0005 TOTAL = 18.255 COMMISSION = 0.995;\n";
  struct Case {
    const char* arg;
    std::string checking, broker, balance;
  };
  // Price and shares are no money and keep their decimals, 9.125 and 2.0005, while the total and
  // the commission of the same trade are rounded. The balances follow the written amounts: 12.505
  // - 0.005 - 0.004 = 12.496 as exported, and 12.51 - 0.01 - 0.00 = 12.50 after rounding. An
  // outgoing 0.004 ends as -0.00, since the sign is put on after rounding.
  const Case cases[] = {
      {"",
       "D01/05/95\nT12.505\nLGroceries\nSGroceries\n$10.0049\nS[Savings]\n$2.5001\n^\n"
       "D01/06/95\nT-0.005\n^\nD01/07/95\nT-0.004\n^\n",
       "D02/01/95\nNBuy\nYBond\nI9.125\nQ2.0005\nT18.255\nO0.995\n^\n", "12.4960 (2)"},
      {"--for=gnucash",
       "D01/05/1995\nT12.51\nLGroceries\nSGroceries\n$10.01\nS[Savings]\n$2.50\n^\n"
       "D01/06/1995\nT-0.01\n^\nD01/07/1995\nT-0.00\n^\n",
       "D02/01/1995\nNBuy\nYBond\nI9.125\nQ2.0005\nT18.26\nO1.00\n^\n", "12.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, kButtons, kSecurities, transactions), c.arg);
    const std::string tail = afterAccountList(r.qif);
    EXPECT_NE(std::string::npos, tail.find("!Type:Bank\n" + c.checking)) << tail;
    EXPECT_NE(std::string::npos, tail.find("!Type:Invst\n" + c.broker)) << tail;
    EXPECT_NE(std::string::npos, r.report.find("\nChecking         Bank              3 ")) << r.report;
    EXPECT_NE(std::string::npos, r.report.find(" " + c.balance + "\n")) << r.report;
    // One flag drives both checks, so the default run must lack the very texts that the other run
    // must have.
    const bool rounds = *c.arg != '\0';
    // Just the first amount changed in a transaction is named, and the total is rounded before the
    // splits, so the entry speaks of 12.505.
    EXPECT_EQ(rounds, r.report.find("Amount 12.505 rounded to the cent: 12.51.") != std::string::npos);
    // Four totals, two splits and one commission make seven. Moving the missing cent to the larger
    // split is not counted again.
    EXPECT_EQ(rounds, r.report.find("7 amounts rounded to the cent") != std::string::npos);
  }
}

// A security's name loses its blanks around for every program but Quicken, in the
// security list, the register's Y lines and the price list alike.
TEST(Targets, ASecurityIsNamedAlikeEverywhere) {
  const std::string securities =
      "BUTTYPE = SECURITY BUTNAME = \" Acme \" SYMBOL = \"ACM\" "
      "PRICES = (PHDATE = 01/31/95 PHPRICE = 2;);\n";
  const std::string transactions =
      "DATE = 02/01/1995 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \" Acme \"> "
      "OPER = BUYSHARES SHARES = 2 TOTAL = 4.00;\n";
  struct Case {
    const char* arg;
    const char* name;  // as every line names it
  };
  // HomeBank is left out because its registers are cash and have no Y lines to compare.
  for (const Case& c : {Case{"", " Acme "}, Case{"--for=gnucash", "Acme"},
                        Case{"--for=skrooge", "Acme"}, Case{"--for=kmymoney", "Acme"}}) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, kButtons, securities, transactions), c.arg);
    const std::string name = c.name;
    EXPECT_NE(std::string::npos, r.qif.find("\nY" + name + "\n")) << r.qif;
    // Quicken and Skrooge get no security list, so there the name is checked in the other places.
    if (std::string(c.arg) == "--for=gnucash" || std::string(c.arg) == "--for=kmymoney") {
      EXPECT_NE(std::string::npos, r.qif.find("!Type:Security\nN" + name + "\n")) << r.qif;
    }
    // Prices inside the QIF file are expected for these two targets; the !Type line and the quoted
    // name are matched together, so that blanks within the quotes would fail.
    if (std::string(c.arg) == "--for=skrooge" || std::string(c.arg) == "--for=kmymoney") {
      EXPECT_NE(std::string::npos, r.qif.find("!Type:Prices\n\"" + name + "\",2,")) << r.qif;
    }
    EXPECT_NE(std::string::npos, r.report.find("  shares of " + name + ": 2\n")) << r.report;
  }
}

// The class list, the security list and the price history are text like the
// registers: 8-bit text becomes UTF-8 for the targets that read UTF-8.
TEST(Targets, EveryListAndThePriceHistoryInTheTargetsEncoding) {
  const std::string buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Caisse\" FUNCTION = SAVINGSBTN;\n";
  // One security has no symbol and the other has one, since the price history names a security by
  // its symbol where there is one and by its name otherwise. Both carry an 8-bit letter, so both
  // ways are checked for encoding.
  const std::string securities =
      "BUTTYPE = SECURITY BUTNAME = \"Cr\xE8me Fonds\" PRICES = (PHDATE = 01/31/95 "
      "PHPRICE = 1;);\n"
      "BUTTYPE = SECURITY BUTNAME = \"Pr\xEAt\" SYMBOL = \"\xC9T\" PRICES = (PHDATE = "
      "01/31/95 PHPRICE = 2;);\n";
  // The split has a class but no category or amount sign to distract: a class enters the class
  // list when the split is read, whatever else the split names.
  const std::string transactions =
      "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Caisse\"> DISTS = (AMOUNT = 1 CLASS = "
      "\"F\xEAte\";);\n";
  struct Case {
    const char* arg;
    std::string classes, security, prices;
  };
  // A single byte such as E8 has to become the pair C3 A8, once and not twice, in the lists and in
  // the separate price file alike.
  const Case cases[] = {
      {"", "!Type:Class\nNF\xEAte\n^\n", "",
       "\"Cr\xE8me Fonds\", 1, \"01/31/95\"\n\"\xC9T\", 2, \"01/31/95\"\n"},
      {"--for=gnucash", "!Type:Class\nNF\xC3\xAAte\n^\n",
       "!Type:Security\nNCr\xC3\xA8me Fonds\n^\nNPr\xC3\xAAt\nS\xC3\x89T\n^\n",
       "\"Cr\xC3\xA8me Fonds\", 1, \"01/31/95\"\n\"\xC3\x89T\", 2, \"01/31/95\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, buttons, securities, transactions), c.arg);
    // Position 0 also fixes the order: the class list opens the file and the category list follows
    // at once.
    EXPECT_EQ(0u, r.qif.find(c.classes + "!Type:Cat\n"));
    // The list must be there exactly when the case expects one, so the default run checks its
    // absence.
    EXPECT_EQ(c.security.empty(), r.qif.find("!Type:Security") == std::string::npos);
    if (!c.security.empty()) {
      EXPECT_NE(std::string::npos, r.qif.find(c.security));
    }
    EXPECT_EQ(c.prices, r.prices);
  }
}

// The texts that speak of importing name the chosen program; the report's
// entries are in the encoding of the QIF file.
TEST(Targets, TheReportAndTheBoxesNameTheChosenProgram) {
  // The price is needed for the texts about price history, which the report and the box below are
  // checked for.
  const std::string securities =
      "BUTTYPE = SECURITY BUTNAME = \"Fonds\" PRICES = (PHDATE = 01/31/95 PHPRICE = 1;);\n";
  // The category is not among the known ones, so its name ends up in a report entry and shows the
  // encoding used there.
  const std::string transactions =
      "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Caisse\"> DISTS = (AMOUNT = 1 FROMCAT = "
      "<EXPENSE \"Caf\xE9\">;);\n";
  struct Case {
    const char* arg;
    const char* program;
    const char* cafe;
  };
  const Case cases[] = {
      {"", "Quicken", "Caf\xE9"},
      {"--for=gnucash", "GnuCash", "Caf\xC3\xA9"},
      {"--for=kmymoney", "KMyMoney", "Caf\xC3\xA9"},
      {"--for=skrooge", "Skrooge", "Caf\xC3\xA9"},
      {"--for=homebank", "HomeBank", "Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r = convertText(
        dir,
        mxfFileText(kCategories,
                    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Caisse\" FUNCTION = SAVINGSBTN;\n",
                    securities, transactions),
        c.arg);
    const std::string program = c.program;
    EXPECT_NE(
        std::string::npos,
        r.report.find("again before attempting to import price history into " + program + ".\n\n"));
    EXPECT_NE(std::string::npos,
              r.report.find("Unknown category ignored. '" + std::string(c.cafe) + "'.\n\n"));
    EXPECT_NE(std::string::npos,
              r.report.find("but we recommend that after you import your QIF file into " + program +
                            ", you\nshould examine"));
    // The other program's name must be absent as well: the default run may not mention GnuCash,
    // and the others may not speak of importing into Quicken.
    EXPECT_EQ(std::string::npos, r.report.find(program == "Quicken" ? "GnuCash" : "into Quicken"));
    // Comparing the whole list also asserts that exactly one box appears. The price file keeps its
    // name for every target; the program's name is the one part that changes.
    EXPECT_EQ((std::vector<std::string>{"Conversion completed.|Security price history data "
                                        "exported to 'pricehst.qkn'.\n\nPlease read "
                                        "'report.txt' before importing prices into " +
                                        program + ".|48"}),
              r.boxes);
  }
}

}  // namespace
