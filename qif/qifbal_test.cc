#include "qif/qifbal.h"

#include <gtest/gtest.h>

#include "qif/qifacnt.h"
#include "tests/testutil.h"

namespace {

std::string sumOf(const std::vector<std::string>& amounts, int scale) {
  balDecimal sum;
  for (const std::string& a : amounts) {
    const auto v = balParse(a);
    if (!v) return "unreadable:" + a;
    balSum(sum, *v);
  }
  return balFormat(sum, scale);
}

TEST(Balances, ExactDecimalSums) {
  struct Case {
    std::vector<std::string> amounts;
    int scale;
    const char* sum;
  };
  const Case cases[] = {
      {{}, 2, "0.00"},
      {{"0.1", "0.1", "0.1"}, 2, "0.30"},  // no binary fractions
      {{"12.50", "-3.00"}, 2, "9.50"},
      {{"-12.50", "3"}, 2, "-9.50"},
      {{"5", "-5.00"}, 2, "0.00"},  // never "-0.00"
      {{"+7", "-.5"}, 2, "6.50"},
      {{"1.005", "2"}, 2, "3.005"},  // the amounts' own decimals are kept
      {{"999999999999999999999.99", "0.01"}, 2, "1000000000000000000000.00"},
      {{"-0.01", "-999999999999999999999.99"}, 0, "-1000000000000000000000.00"},
      {{"007.10"}, 2, "7.10"},
      {{"12."}, 2, "12.00"},
      {{"-1.23"}, 0, "-1.23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    EXPECT_EQ(c.sum, sumOf(c.amounts, c.scale));
  }
  for (const char* bad : {"", "-", ".", "1.2.3", "1-2", "1,000.00", "$5", "--5", "1e5"})
    EXPECT_FALSE(balParse(bad)) << bad;
  // 64 digits are the most an amount may have; more would make every later sum as long.
  EXPECT_TRUE(balParse("0." + std::string(62, '0') + "1"));
  EXPECT_FALSE(balParse("0." + std::string(63, '0') + "1"));
}

const char* kCategories = "CATNAME = \"Groceries\" CATTYPE = EXPENSE;\n";
const char* kButtons =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"House\" FUNCTION = ASSETACCTBTN;\n";
const char* kTransactions =
    "DATE = 01/05/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 4.50 "
    "DISTS = (AMOUNT = 4.50 TOCAT = <EXPENSE \"Groceries\">;);\n"
    "DATE = 01/06/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 100.00 "
    "DISTS = (AMOUNT = 100.00 TOCAT = <ASSET \"Savings\">;);\n"
    "DATE = 01/07/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 30.00 "
    "DISTS = (AMOUNT = 10.00 TOCAT = <ASSET \"Savings\">;"
    " AMOUNT = 20.00 TOCAT = <EXPENSE \"Groceries\">;);\n"
    "DATE = 01/08/95 PAYEE = <ACCOUNTBUTTON \"Savings\"> TOTAL = 0.10;\n"
    "DATE = 02/01/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
    "OPER = BUYSHARES PRICE = 10.00 SHARES = 5.5 TOTAL = 55.00 "
    "DISTS = (AMOUNT = 55.00 FROMCAT = <ASSET \"Checking\">;);\n"
    "DATE = 02/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> OPER = CASHIN TOTAL = 7.00 "
    "DISTS = (AMOUNT = 7.00 FROMCAT = <ASSET \"Checking\">;);\n"
    "DATE = 02/03/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
    "OPER = SELLSHARES SHARES = 2 TOTAL = 30.00;\n"
    "DATE = 02/04/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> OPER = CASHOUT TOTAL = 3.00 "
    "DISTS = (AMOUNT = 3.00 FROMCAT = <ASSET \"Savings\">;);\n";

// The table of the report, from its heading to its closing line.
std::string table(const std::string& report) {
  const auto start = report.find("Balances that an importer");
  const auto end = report.find("Simply Money and CA-Simply Money are trademarks");
  if (start == std::string::npos || end == std::string::npos) return "(no table)";
  return report.substr(start, end - start);
}

TEST(Balances, TheTableOfEveryTarget) {
  // Checking: -4.50 -100 -30, the purchase's -55 and the XIn's -7. Savings: +100 +10 +0.10 and
  // the XOut's +3. Broker: XIn +7, Sell +30, XOut -3; the purchase's cash moves through
  // Checking, as a plain Buy with its L line as much as a BuyX.
  struct Case {
    const char* arg;
    const char* broker;
    const char* house;
    const char* cash = "";  // the row of the investment's cash account
  };
  const Case cases[] = {
      {"", "Broker           Invst             4            34.00\n", "0"},
      // KMyMoney keeps the investment's cash in an account of its own.
      {"--for=kmymoney", "Broker           Invst             4             0.00\n", "0",
       "Broker (Brokerage)\n                 Bank              0            34.00\n"},
      {"--for=gnucash", "Broker           Invst             4            34.00\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, kButtons, "", kTransactions), c.arg);
    EXPECT_EQ(std::string("Balances that an importer computes from this QIF file:\n\n"
                          "Account          Type   Transactions          Balance\n"
                          "Checking         Bank              3          -196.50\n") +
                  c.broker + "  shares of Acme Fund: 3.5\n" + c.cash +
                  "Savings          Bank              1           113.10\n"
                  "House            Oth A             " +
                  c.house +
                  "             0.00\n"
                  "\nThese figures assume that the export held each account's whole history.\n\n",
              table(r.report));
    // After the closing summary.
    EXPECT_LT(r.report.find("CONGRATULATIONS"), r.report.find("Balances that an importer"));
  }
}

TEST(Balances, TheConsoleShowsTheTable) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText(kCategories, kButtons, "", kTransactions));
  writeFile(dir.file("out.txt"), "");
  EXPECT_EQ(0, runCommand(std::string(TARNWICK_CONVERT) + " --for=gnucash -I" +
                          dir.file("home.mxf") + " >" + dir.file("out.txt")));
  const std::string out = readFile(dir.file("out.txt"));
  EXPECT_LT(out.find("Price history:"), out.find("Balances that an importer"));
  EXPECT_EQ(table(readFile(dir.file("report.txt"))) + "",
            out.substr(out.find("Balances that an importer")));
}

}  // namespace

namespace {

// Every line of the table is found through the account: a renamed account
// and one whose name repeats an earlier one's book where their registers do.
TEST(Balances, EachAccountKeepsItsOwnLine) {
  const std::string buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking Account One\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking Account Two\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking Account Two\" FUNCTION = SAVINGSBTN;\n";
  const std::string transactions =
      "DATE = 01/05/95 PAYOR = <ACCOUNTBUTTON \"Checking Account One\"> TOTAL = 10.00 "
      "DISTS = (AMOUNT = 10.00 TOCAT = <ASSET \"Banks\\Checking Account Two\">;);\n"
      "DATE = 01/06/95 PAYEE = <ACCOUNTBUTTON \"Checking Account Two\"> TOTAL = 1.00;\n";
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText(kCategories, buttons, "", transactions));
  EXPECT_EQ(
      "Balances that an importer computes from this QIF file:\n\n"
      "Account          Type   Transactions          Balance\n"
      "Checking Accoun  Bank              1           -10.00\n"
      "Checking Acc1    Bank              1            11.00\n"
      "Checking Acc2    Bank              0             0.00\n"
      "\nThese figures assume that the export held each account's whole history.\n\n",
      table(r.report));
}

}  // namespace

namespace {

// The COMMENTs of a report that the balances wrote, each "line. text" without its blank line.
std::string balanceComments(const std::string& report) {
  std::string out;
  const std::string head = "COMMENT: File home.mxf, near line ";
  for (auto at = report.find(head); at != std::string::npos; at = report.find(head, at + 1)) {
    const auto start = at + head.size();
    const std::string entry = report.substr(start, report.find("\n\n", start) - start);
    if (entry.find(". Splits") == std::string::npos && entry.find(". Amount") == std::string::npos)
      continue;
    out += (out.empty() ? "" : " | ") + entry;
  }
  return out;
}

// Figures that a program may read otherwise are marked, and the reasons follow the table.
TEST(Balances, MarkedFiguresAndTheirReasons) {
  const char* buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";
  const std::string paid = "DATE = 01/05/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> ";
  const std::string split = "AMOUNT = 10.00 TOCAT = <ASSET \"Savings\">; ";
  struct Case {
    const char* what;
    std::string transactions;
    const char* checking;  // the figure and marks of Checking's row
    const char* savings;
    const char* comment;    // after the line number
    const char* notes;      // the reasons' numbers below the table
    const char* line = "";  // a further line of the table
  };
  const Case cases[] = {
      {"splits and no total",
       paid + "DISTS = (" + split + "AMOUNT = 4.00 TOCAT = <EXPENSE \"Groceries\">;);", "-14.00",
       "10.00", "", ""},
      {"splits that do not add up", paid + "TOTAL = 30.00 DISTS = (" + split + split + ");",
       "-30.00 (1)", "20.00",
       "16. Splits add up to -20.00, not to the total of -30.00. Programs differ in which of the "
       "two they book.",
       "1"},
      {"splits that add up, decimals written otherwise",
       paid + "TOTAL = 20 DISTS = (" + split + split + ");", "-20.00", "20.00", "", ""},
      {"three decimals, in both accounts",
       paid + "TOTAL = 1.005 DISTS = (AMOUNT = 1.005 TOCAT = <ASSET \"Savings\">;);", "-1.005 (2)",
       "1.005 (2)",
       "15. Amount -1.005 has more than two decimals. Programs round it, and not alike.", "2"},
      {"a split of three decimals",
       paid + "TOTAL = 20.00 DISTS = (AMOUNT = 9.995 TOCAT = <ASSET \"Savings\">; AMOUNT = 10.005 "
              "TOCAT = <EXPENSE \"Groceries\">;);",
       "-20.000 (2)", "9.995 (2)",
       "16. Amount -9.995 has more than two decimals. Programs round it, and not alike.", "2"},
      {"a split of cents beside one of three decimals, short of the total",
       paid + "TOTAL = 20.00 DISTS = (AMOUNT = 9.995 TOCAT = <ASSET \"Savings\">; AMOUNT = 10.00 "
              "TOCAT = <EXPENSE \"Groceries\">;);",
       "-20.000 (1,2)", "9.995 (2)",
       "16. Amount -9.995 has more than two decimals. Programs round it, and not alike. | 16. "
       "Splits add up to -19.995, not to the total of -20.00. Programs differ in which of the "
       "two they book.",
       "12"},
      {"an amount too long to be summed in cents, beside cents",
       paid + "TOTAL = 1234567890123456.78;\n" + paid + "TOTAL = 0.22;", "-1234567890123457.00",
       "0.00", "", ""},
      {"a thousand of the longest amounts summed in cents", [&] {
         std::string many;
         for (int i = 0; i < 1001; ++i) many += paid + "TOTAL = 9999999999999.99;\n";
         return many;
       }(),
       "-10009999999999989.99", "0.00", "", ""},
      {"zeros past the cents", paid + "TOTAL = 2.500;", "-2.500", "0.000", "", ""},
      {"an unreadable total", paid + "TOTAL = 1-2;", "unreadable (3)", "0.00", "", "3"},
      {"an unreadable split amount",
       paid + "TOTAL = 5.00 DISTS = (AMOUNT = 1-2 TOCAT = <EXPENSE \"Groceries\">; " + split + ");",
       "-5.00 (3)", "10.00", "", "3"},
      {"unreadable splits and no total",
       paid + "DISTS = (AMOUNT = 1-2 TOCAT = <EXPENSE \"Groceries\">; " + split + ");",
       "unreadable (3)", "10.00", "", "3"},
      {"unreadable shares",
       "DATE = 01/05/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
       "OPER = ADDSHARES SHARES = 1-2;",
       "0.00", "0.00", "", "3",
       "\nBroker           Invst             1             0.00\n"
       "  shares of Acme Fund: unreadable (3)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, buttons, "", c.transactions + "\n"));
    const std::string t = table(r.report);
    const auto row = [&](const std::string& name) {
      const auto at = t.find("\n" + name + " ");
      if (at == std::string::npos) return std::string("(no row)");
      const std::string line = t.substr(at + 1, t.find('\n', at + 1) - at - 1);
      // After the name, type and transactions columns.
      return line.size() > 36 ? line.substr(line.find_first_not_of(' ', 36)) : "(short row)";
    };
    EXPECT_EQ(c.checking, row("Checking"));
    EXPECT_EQ(c.savings, row("Savings"));
    const std::string comments = balanceComments(r.report);
    EXPECT_EQ(c.comment, comments);
    std::string notes;
    for (const char* n : {"1", "2", "3"})
      if (t.find(std::string("\n(") + n + ") ") != std::string::npos) notes += n;
    EXPECT_EQ(c.notes, notes);
    EXPECT_NE(std::string::npos, t.find(c.line)) << t;
    EXPECT_EQ(notes.empty(), t.find("A program may show another figure") == std::string::npos);
  }
}

}  // namespace

namespace {

// An account's figure is the exact sum of its amounts in every form a plain
// decimal may take, short or long, one of cents or of more decimals.
TEST(Balances, FiguresOfEveryAmountForm) {
  struct Case {
    std::vector<const char*> amounts;
    const char* figure;
  };
  const Case cases[] = {
      {{"+7", "-.5", "12.", "007.10"}, "25.60"},
      {{"-0.00", "0"}, "0.00"},
      {{"-0.05"}, "-0.05"},
      {{"-7.05", "2"}, "-5.05"},
      {{"999999999999999", "1"}, "1000000000000000.00"},       // 15 digits and one more
      {{"9999999999999999", "-0.01"}, "9999999999999998.99"},  // 16 digits beside cents
      {{"0.001", "1", "-2.5"}, "-1.499 (2)"},
      {{"5", "1.2.3"}, "unreadable (3)"},
      {{"1.", "."}, "unreadable (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    balBegin();
    balEntry* const e = balAccount("A", kActBank);
    balCount(e);
    for (const char* a : c.amounts) balAdd(e, a, false);
    const std::string t = balTable();
    const std::string row = t.substr(t.find("\nA ") + 1);
    const std::string line = row.substr(0, row.find('\n'));
    EXPECT_EQ(c.figure, line.substr(line.find_first_not_of(' ', 36)));
  }
  // Splits that add up to their total in cents, or miss it by one, or by less than a cent.
  const struct {
    std::vector<const char*> splits;
    const char* total;
    bool marked;
  } splitCases[] = {
      {{"10.00", "-2.5", "+.5"}, "8", false},
      {{"10.00", "-2.5"}, "7.49", true},
      {{"10.00", "0.005"}, "10.00", true},
      {{"9.995", "0.005"}, "10", false},
  };
  for (const auto& c : splitCases) {
    SCOPED_TRACE(c.total);
    balBegin();
    balEntry* const e = balAccount("A", kActBank);
    balCount(e);
    for (const char* a : c.splits) balSplit(e, a);
    balSplitsEnd(e, c.total);
    EXPECT_EQ(c.marked, balTable().find(" (1") != std::string::npos);
  }
  balBegin();
}

// Entries stay where their accounts hold them while many more are added, past
// the growing first blocks and into the full-sized ones, and each keeps its own figure.
TEST(Balances, ManyEntriesStayWhereTheirAccountsHoldThem) {
  balBegin();
  constexpr int kAccounts = 10000;
  std::vector<balEntry*> held;
  for (int i = 0; i < kAccounts; ++i) held.push_back(balAccount("A" + std::to_string(i), kActBank));
  for (int i = 0; i < kAccounts; ++i) {
    const std::string name = "A" + std::to_string(i);
    ASSERT_EQ(held[static_cast<std::size_t>(i)], balFind(name)) << name;
    balCount(held[static_cast<std::size_t>(i)]);
    balAdd(held[static_cast<std::size_t>(i)], std::to_string(i) + ".25", false);
  }
  const std::string t = balTable();
  for (const int i : {0, 63, 64, 4031, 4032, 8128, 9999}) {
    const std::string name = "A" + std::to_string(i);
    const std::string row = t.substr(t.find("\n" + name + " ") + 1);
    const std::string line = row.substr(0, row.find('\n'));
    EXPECT_EQ(std::to_string(i) + ".25", line.substr(line.find_first_not_of(' ', 36))) << name;
  }
  balBegin();
}

// Entries added after a lookup by name are found too, and a name given twice
// finds its first entry, whenever the second came.
TEST(Balances, TheFirstEntryOfANameIsFoundAsTheListGrows) {
  balBegin();
  balEntry* const a = balAccount("A", kActBank);
  EXPECT_EQ(a, balFind("A"));
  EXPECT_EQ(nullptr, balFind("B"));
  balEntry* const b = balAccount("B", kActBank);
  balAccount("A", kActCash);
  for (int i = 0; i < 100; ++i) balAccount("C" + std::to_string(i), kActBank);
  EXPECT_EQ(a, balFind("A"));
  EXPECT_EQ(b, balFind("B"));
  EXPECT_NE(nullptr, balFind("C99"));
  balBegin();
  EXPECT_EQ(nullptr, balFind("A"));
}

// Every row keeps to its columns: a name on one line as the QIF file writes it, a long one
// above its figures, a wide balance apart from the count.
TEST(Balances, RowsKeepToTheirColumns) {
  balBegin();
  balAccount("Joint\nA\rB", kActBank);
  balAccount("Brokerage Account 1", kActInvst);
  balCount(balFind("Joint\nA\rB"));
  balAdd(balFind("Joint\nA\rB"), "-12345678901234567890.25", false);
  // Each security's shares, in the order the securities first appear.
  const struct {
    const char* action;
    const char* security;
    const char* shares;
  } moves[] = {
      {"ShrsIn", "Acme\r\nFund", "3"}, {"Buy", "Beta", "2"}, {"Sell", "Acme\r\nFund", "1.5"}};
  for (const auto& m : moves) {
    balCount(balFind("Brokerage Account 1"));
    balInvestment(balFind("Brokerage Account 1"), m.action, std::nullopt, m.security, m.shares, {});
  }
  EXPECT_EQ(
      "Balances that an importer computes from this QIF file:\n\n"
      "Account          Type   Transactions          Balance\n"
      "Joint A B        Bank              1 -12345678901234567890.25\n"
      "Brokerage Account 1\n"
      "                 Invst             3             0.00\n"
      "  shares of Acme  Fund: 1.5\n"
      "  shares of Beta: 2.0\n"
      "\nThese figures assume that the export held each account's whole history.\n\n",
      balTable());
  balBegin();
}

// An account of many securities keeps each one's shares apart and in the order
// of first appearance, before and after it holds too many to look through.
TEST(Balances, ManySecuritiesOfOneAccount) {
  balBegin();
  balEntry* const broker = balAccount("Broker", kActInvst);
  constexpr int kSecurities = 40;
  for (int round = 1; round <= 3; ++round)
    for (int i = 0; i < kSecurities; ++i) {
      // Later rounds come back to them in another order, also past the first ones made.
      const int at = round == 2 ? kSecurities - 1 - i : i;
      balInvestment(broker, "ShrsIn", std::nullopt, "Fund " + std::to_string(at),
                    std::to_string(at + 1), nullptr);
    }
  const std::string t = balTable();
  std::size_t from = 0;
  for (int i = 0; i < kSecurities; ++i) {
    const std::string row =
        "  shares of Fund " + std::to_string(i) + ": " + std::to_string(3 * (i + 1)) + "\n";
    const std::size_t at = t.find(row, from);
    ASSERT_NE(std::string::npos, at) << row;
    from = at + row.size();
  }
  EXPECT_EQ(std::string::npos, t.find("shares of Fund 40"));
  balBegin();
}

}  // namespace

namespace {

// What a program keeps nowhere is marked for its target only: Skrooge's merging
// of alike transfers of a day, HomeBank's missing shares.
TEST(Balances, MarksOfOneProgramsLimits) {
  const char* buttons =
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";
  const std::string move =
      "DATE = 01/05/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 10.00 "
      "DISTS = (AMOUNT = 10.00 TOCAT = <ASSET \"Savings\">;);\n";
  const std::string buy =
      "DATE = 01/06/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> PAYOR = <SECURITY \"Acme Fund\"> "
      "OPER = BUYSHARES SHARES = 2 PRICE = 5 TOTAL = 10.00;\n";
  struct Case {
    const char* arg;
    std::string transactions;
    bool twins, noShares;
  };
  const Case cases[] = {
      {"--for=skrooge", move + move + buy, true, false},
      {"--for=skrooge", move + buy, false, false},
      {"--for=gnucash", move + move + buy, false, false},
      {"--for=homebank", move + move + buy, false, true},
      {"", move + move + buy, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arg) + " " + c.transactions);
    TempDir dir;
    const RunResult r =
        convertText(dir, mxfFileText(kCategories, buttons, "", c.transactions), c.arg);
    const std::string t = table(r.report);
    EXPECT_EQ(c.twins, t.find("(4) Two transfers between the same two accounts") !=
                           std::string::npos)
        << t;
    EXPECT_EQ(c.twins, t.find("-20.00 (4)\n") != std::string::npos) << t;
    EXPECT_EQ(c.noShares, t.find("(5) HomeBank keeps no shares") != std::string::npos) << t;
    EXPECT_EQ(c.noShares, t.find("Broker           Invst             1") != std::string::npos &&
                              t.find(" (5)\n  shares of Acme Fund: 2") != std::string::npos)
        << t;
  }
}

}  // namespace
