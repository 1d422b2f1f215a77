/*
 * Runs whole conversions for HomeBank and compares their text, so parsing, signing, splitting and
 * balancing are tested together. In most tests a table of cases goes through check(), which builds
 * a source text around a few records, converts it, and cuts two strings out of the result: the
 * records of the first register and the balance of each account. The register string shows the
 * exact lines and their order. The balance string also covers accounts whose own register is not
 * compared, so a transfer must come out right on both sides. The last test converts by itself,
 * because it compares a digest of a long output.
 */
#include "qif/qifhb.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/testutil.h"

namespace {

const char* const kCategories = kThreeCategories;
// The balance table lists the accounts in this order, those without records too, so a button added
// here changes the expected balances of every case.
const char* kButtons =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Loan\" FUNCTION = LIABILITYACCTBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n";

// The records of the first register, without its header.
std::string firstRegister(const std::string& qif) {
  const std::string regs = qifRegisters(qif);
  // With a single register no further "!Account" is found; find then gives npos and substr keeps
  // the whole text.
  return regs.substr(0, regs.find("!Account"));
}

// "Checking=-25.00 Savings=10.00 ...": each account of the table with its
// balance, and its shares after it, in the table's order.
std::string balances(const std::string& report) {
  // The newline in the search ties the word to the start of a line, and the + 1 steps over it, so
  // that the first getline below takes the heading and not an empty line.
  std::istringstream in(report.substr(report.find("\nAccount ") + 1));
  std::string line, out;
  std::getline(in, line);
  // The table ends at the first empty line; report text after it must not be read as accounts.
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream words(line);
    // Splitting at white space puts the name in w[0] only while it is one word, so account names
    // in these cases must hold no space.
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // The figure is taken as the last word, so a mark has to go first. Only one word is dropped: a
    // mark must hold no space.
    if (!w.empty() && w.back().front() == '(') w.pop_back();  // a mark after the figure
    if (w.size() < 4) continue;
    // A share row follows its account and is joined to it by a space. Nothing is put between the
    // two words here, so the colon of "Acme:5" comes from the report row itself.
    if (w[0] == "shares")
      out += " " + w[2] + w.back();
    else
      out += (out.empty() ? "" : " ") + w[0] + "=" + w.back();
  }
  return out;
}

struct Case {
  // Source text of one or more records, each closed by ";" and a newline; it also names the case
  // when a check fails.
  std::string records;
  std::string reg;       // the first register's records
  std::string balances;  // as HomeBank books them
};

void check(const Case& c) {
  // The cases run in a loop, so a failure needs the records printed to show which one it was. The
  // EXPECT checks below do not stop the test: both strings are compared and the later cases still
  // run.
  SCOPED_TRACE(c.records);
  TempDir dir;
  const RunResult r =
      convertText(dir, mxfFileText(kCategories, kButtons, "", c.records), "--for=homebank");
  EXPECT_EQ(c.reg, firstRegister(r.qif));
  EXPECT_EQ(c.balances, balances(r.report));
}

// Each prefix ends in a space so that a case can append its fields. With Checking as PAYOR the
// money leaves it, and an unsigned TOTAL of 35.00 is booked as -35.00; as PAYEE it keeps its sign.
// With Broker the OPER word decides the direction.
const std::string out = "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> ";
const std::string in = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> ";
const std::string inv = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> ";

// A transfer split leaves the transaction and takes its amount along: 35.00 less 10.00 to Savings
// leaves T-25.00, which the splits of 20.00 and 5.00 fill, and Checking still ends at -35.00. A
// computed total has two decimals, while an amount taken over keeps its written form, hence
// T-20.00 beside T-10. In the last case 30.00 less 10.00 gives T-20.00 although the one remaining
// split says 15.00.
TEST(HomeBankForms, SplitTransfersStandBesideTheSplit) {
  const Case cases[] = {
      // The rest keeps its splits; its total loses the transfer.
      {out + "TOTAL = 35.00 MEMO = \"shop\" DISTS = (AMOUNT = 20.00 TOCAT = <EXPENSE "
             "\"Groceries\">; AMOUNT = 10.00 TOCAT = <ASSET \"Savings\"> DMEMO = \"put by\";"
             " AMOUNT = 5.00 TOCAT = <EXPENSE \"Fun\"> CLASS = \"Kids\";);\n",
       "D01/02/1995\nT-25.00\nMshop\nLGroceries\nSGroceries\n$-20.00\nSFun\nEClass: Kids\n"
       "$-5.00\n^\n"
       "D01/02/1995\nT-10.00\nMshop; put by\nL[Savings]\n^\n",
       "Checking=-35.00 Savings=10.00 Loan=0.00 Broker=0.00"},
      // A rest of one split becomes a plain record; both keep the transaction's memo.
      {out + "TOTAL = 30 MEMO = \"shop\" DISTS = (AMOUNT = 20 TOCAT = <EXPENSE \"Groceries\"> "
             "DMEMO = \"food\"; AMOUNT = 10 TOCAT = <ASSET \"Savings\">;);\n",
       "D01/02/1995\nT-20.00\nMshop; food\nLGroceries\n^\nD01/02/1995\nT-10\nMshop\nL[Savings]\n^\n",
       "Checking=-30.00 Savings=10.00 Loan=0.00 Broker=0.00"},
      // Only transfers: no rest; each one its own linked transaction.
      {out + "TOTAL = 30 ITYPE = CHECK INUMBER = 7 DISTS = (AMOUNT = 10 TOCAT = <ASSET "
             "\"Savings\">; AMOUNT = 20 TOCAT = <LIABILITY \"Loan\"> CLASS = \"Home\";);\n",
       "D01/02/1995\nT-10\nN7\nL[Savings]\n^\nD01/02/1995\nT-20\nN7\nMClass: Home\nL[Loan]\n^\n",
       "Checking=-30.00 Savings=10.00 Loan=20.00 Broker=0.00"},
      // No total: the rest is the sum of what stays.
      {in + "DISTS = (AMOUNT = 100.00 FROMCAT = <INCOME \"Salary\">; AMOUNT = -40.00 FROMCAT = "
            "<ASSET \"Savings\">;);\n",
       "D01/02/1995\nT100.00\nLSalary\n^\nD01/02/1995\nT-40.00\nL[Savings]\n^\n",
       "Checking=60.00 Savings=40.00 Loan=0.00 Broker=0.00"},
      // HomeBank books the total alone: without one, the splits make it.
      {out + "DISTS = (AMOUNT = 7 TOCAT = <EXPENSE \"Fun\">;);\n" + out +
           "DISTS = (AMOUNT = 2.5 TOCAT = <EXPENSE \"Fun\">; AMOUNT = 1 TOCAT = <EXPENSE "
           "\"Groceries\">;);\n",
       "D01/02/1995\nT-7.00\nLFun\n^\nD01/02/1995\nT-3.50\nLFun\nSFun\n$-2.5\nSGroceries\n$-1\n^\n",
       "Checking=-10.50 Savings=0.00 Loan=0.00 Broker=0.00"},
      // A transfer to its own account is no transfer for HomeBank, which would undo it.
      {out + "TOTAL = 4 DISTS = (AMOUNT = 4 TOCAT = <ASSET \"Checking\">;);\n" + out +
           "TOTAL = 3 DISTS = (AMOUNT = 1 TOCAT = <ASSET \"Checking\">; AMOUNT = 2 TOCAT = "
           "<EXPENSE \"Fun\">;);\n",
       "D01/02/1995\nT-4\n^\nD01/02/1995\nT-3\nS\n$-1\nSFun\n$-2\n^\n",
       "Checking=-7.00 Savings=0.00 Loan=0.00 Broker=0.00"},
      // Splits that miss the total: the rest carries the difference, as the total said.
      {out + "TOTAL = 30.00 DISTS = (AMOUNT = 15.00 TOCAT = <EXPENSE \"Fun\">; AMOUNT = 10.00 "
             "TOCAT = <ASSET \"Savings\">;);\n",
       "D01/02/1995\nT-20.00\nLFun\n^\nD01/02/1995\nT-10.00\nL[Savings]\n^\n",
       "Checking=-30.00 Savings=10.00 Loan=0.00 Broker=0.00"},
  };
  for (const Case& c : cases) check(c);
}

// Rounding comes before subtraction: 12.505 becomes 12.51 and the transfer 0.13, so the rest is
// 12.38; 0.004 becomes 0.00 and loses its minus. For Broker, 1.23 - 1.00 + 2.50 makes 2.73. An
// amount within two decimals is not padded, so +2.5 only drops its plus.
TEST(HomeBankForms, AmountsPastTheCentsAreRounded) {
  const Case cases[] = {
      // Half away from zero; the rest of the split and the table follow the rounded amounts.
      {out + "TOTAL = 12.505 DISTS = (AMOUNT = 12.3849 TOCAT = <EXPENSE \"Fun\">; AMOUNT = 0.125 "
             "TOCAT = <ASSET \"Savings\">; AMOUNT = 0.004 TOCAT = <EXPENSE \"Groceries\">;);\n",
       "D01/02/1995\nT-12.38\nLFun\nSFun\n$-12.38\nSGroceries\n$0.00\n^\n"
       "D01/02/1995\nT-0.13\nL[Savings]\n^\n",
       "Checking=-12.51 Savings=0.13 Loan=0.00 Broker=0.00"},
      {inv + "OPER = DIVIDEND TOTAL = 1.2345;\n" + inv + "OPER = MISCEXP TOTAL = 0.995;\n" + inv +
           "OPER = MISCINCOME TOTAL = +2.5;\n",
       "D01/02/1995\nT1.23\nNDiv\n^\nD01/02/1995\nT-1.00\nNMiscExp\n^\n"
       "D01/02/1995\nT2.5\nNMiscInc\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=2.73"},
  };
  for (const Case& c : cases) check(c);
}

// The class follows the memo after "; " or stands alone without one. It goes to the M line of a
// plain record and to the E line of a split. A split with no category still writes a bare S, which
// opens the split that its E and $ lines belong to.
TEST(HomeBankForms, ClassesGoIntoTheMemoNeverIntoACategory) {
  const Case cases[] = {
      {out + "TOTAL = 4.50 MEMO = \"milk\" DISTS = (AMOUNT = 4.50 TOCAT = <EXPENSE "
             "\"Groceries\"> CLASS = \"Family\";);\n",
       "D01/02/1995\nT-4.50\nMmilk; Class: Family\nLGroceries\n^\n",
       "Checking=-4.50 Savings=0.00 Loan=0.00 Broker=0.00"},
      {out + "TOTAL = 5 DISTS = (AMOUNT = 5 TOCAT = <ASSET \"Savings\"> CLASS = \"Trip\";);\n",
       "D01/02/1995\nT-5\nMClass: Trip\nL[Savings]\n^\n",
       "Checking=-5.00 Savings=5.00 Loan=0.00 Broker=0.00"},
      {out + "TOTAL = 3 DISTS = (AMOUNT = 1 CLASS = \"Trip\"; AMOUNT = 2 TOCAT = <EXPENSE "
             "\"Fun\">;);\n",
       "D01/02/1995\nT-3\nS\nEClass: Trip\n$-1\nSFun\n$-2\n^\n",
       "Checking=-3.00 Savings=0.00 Loan=0.00 Broker=0.00"},
  };
  for (const Case& c : cases) check(c);
}

TEST(HomeBankForms, AnInvestmentRegisterHoldsItsCash) {
  // The security stands as PAYOR for purchases and sales alike, so only OPER tells them apart.
  const std::string acme = "PAYOR = <SECURITY \"Acme\"> ";
  const Case cases[] = {
      // Paid from another account: the cash comes in from there and goes out at once.
      {inv + acme +
           "OPER = BUYSHARES PRICE = 10 SHARES = 5 TOTAL = 55.00 COMMISSION = 5 "
           "ISCLEARED = 1 DISTS = (AMOUNT = 55.00 FROMCAT = <ASSET \"Checking\">;);\n",
       "D01/02/1995\nT-55.00\nCX\nNBuy\nMBuy 5 Acme @ 10, commission 5\n^\n"
       "D01/02/1995\nT55.00\nCX\nNBuy\nMBuy 5 Acme @ 10, commission 5\nL[Checking]\n^\n",
       "Checking=-55.00 Savings=0.00 Loan=0.00 Broker=0.00 Acme:5"},
      {inv + acme +
           "OPER = SELLSHARES SHARES = 2 TOTAL = 30 MEMO = \"trim\" DISTS = (AMOUNT = "
           "30 FROMCAT = <ASSET \"Savings\">;);\n",
       "D01/02/1995\nT30\nNSell\nMSell 2 Acme; trim\n^\n"
       "D01/02/1995\nT-30\nNSell\nMSell 2 Acme; trim\nL[Savings]\n^\n",
       "Checking=0.00 Savings=30.00 Loan=0.00 Broker=0.00 Acme:-2"},
      {inv + acme + "OPER = BUYSHARES SHARES = 5 TOTAL = 50;\n",
       "D01/02/1995\nT-50\nNBuy\nMBuy 5 Acme\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=-50.00 Acme:5"},
      {inv + acme + "OPER = DIVIDEND TOTAL = 1.25 DISTS = (FROMCAT = <INCOME \"Salary\">;);\n",
       "D01/02/1995\nT1.25\nNDiv\nMDiv Acme\nLSalary\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=1.25"},
      {inv + acme + "OPER = ADDSHARES SHARES = 3 PRICE = 7;\n",
       "D01/02/1995\nT0.00\nNShrsIn\nMShrsIn 3 Acme @ 7\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=0.00 Acme:3"},
      {"DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Broker\"> OPER = CASHOUT TOTAL = 5 "
       "DISTS = (TOCAT = <ASSET \"Savings\">;);\n",
       "D01/02/1995\nT-5\nNXOut\nL[Savings]\n^\n",
       "Checking=0.00 Savings=5.00 Loan=0.00 Broker=-5.00"},
      {"DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Broker\"> OPER = CASHOUT TOTAL = 5 "
       "DISTS = (TOCAT = <EXPENSE \"Fun\">;);\n",
       "D01/02/1995\nT-5\nNMiscExp\nLFun\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=-5.00"},
      {inv + "OPER = MARGININTEREST TOTAL = -2.50;\n", "D01/02/1995\nT2.50\nNMargInt\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=2.50"},
      {inv + "OPER = CASHOUT DISTS = (AMOUNT = 1;);\n", "D01/02/1995\nNMiscExp\n^\n",
       "Checking=0.00 Savings=0.00 Loan=0.00 Broker=0.00"},
  };
  for (const Case& c : cases) check(c);
}

TEST(HomeBankForms, RecordsHomeBankWouldTakeForOneAnotherAreNumbered) {
  // This piece closes the record, so TOTAL and MEMO have to be put before it.
  const std::string coffee =
      "PAYEE = <PAYEEBUTTON \"Ann\"> DISTS = (AMOUNT = 5 TOCAT = <EXPENSE "
      "\"Fun\">;);\n";
  // In the first case T-5 equals T-5.00 and "Coffee" equals "coffee", so the second record gets "
  // (2)". The third has no memo and starts a count of its own, which is why the fourth is "(2)"
  // and not "(4)". In the second case the last record lacks the payee as well as the category.
  const Case cases[] = {
      // Alike in value and letter case aside: HomeBank would import one of them.
      {out + "TOTAL = 5 MEMO = \"Coffee\" " + coffee + out + "TOTAL = 5.00 MEMO = \"coffee\" " +
           coffee + out + "TOTAL = 5 " + coffee + out + "TOTAL = 5 " + coffee,
       "D01/02/1995\nT-5\nPAnn\nMCoffee\nLFun\n^\nD01/02/1995\nT-5.00\nPAnn\nMcoffee (2)\nLFun\n^\n"
       "D01/02/1995\nT-5\nPAnn\nLFun\n^\nD01/02/1995\nT-5\nPAnn\nM(2)\nLFun\n^\n",
       "Checking=-20.00 Savings=0.00 Loan=0.00 Broker=0.00"},
      // Another day, amount or category is another transaction.
      {out + "TOTAL = 5 " + coffee +
           "DATE = 01/03/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> TOTAL = 5 " + coffee + out +
           "TOTAL = 6 " + coffee + out + "TOTAL = 5 DISTS = (AMOUNT = 5;);\n",
       "D01/02/1995\nT-5\nPAnn\nLFun\n^\nD01/03/1995\nT-5\nPAnn\nLFun\n^\n"
       "D01/02/1995\nT-6\nPAnn\nLFun\n^\nD01/02/1995\nT-5\n^\n",
       "Checking=-21.00 Savings=0.00 Loan=0.00 Broker=0.00"},
  };
  for (const Case& c : cases) check(c);
}

TEST(HomeBankForms, ATransactionOfOverSixtySplitsGoesOutInRecordsOfSixty) {
  std::string dists;
  // 130 splits make two full records and a short one. The transfer added after them goes out by
  // itself and does not count towards the sixty.
  for (int i = 0; i < 130; ++i)
    dists +=
        std::string("AMOUNT = 1.5 TOCAT = <EXPENSE \"") + (i % 2 ? "Fun" : "Groceries") + "\">;";
  dists += "AMOUNT = 5 TOCAT = <ASSET \"Savings\">;";
  TempDir dir;
  const RunResult r = convertText(
      dir, mxfFileText(kCategories, kButtons, "", out + "TOTAL = 200 DISTS = (" + dists + ");\n"),
      "--for=homebank");
  // Each record: its T and how many splits it holds.
  std::string records;
  int splits = 0;
  std::istringstream lines(firstRegister(r.qif));
  for (std::string line; std::getline(lines, line);) {
    // An empty line is harmless here: index 0 of an empty std::string is the null character, which
    // matches no letter.
    if (line[0] == 'T') records += line + ":";
    if (line[0] == 'S') ++splits;
    // The count is reset at each record end; otherwise the second record would show 120. The comma
    // keeps both actions under the if.
    if (line == "^") records += std::to_string(splits) + " ", splits = 0;
  }
  // 60 + 60 + 10 splits of 1.50, and what the total leaves for the last (200 - 5 - 180 = 15).
  EXPECT_EQ("T-90.00:60 T-90.00:60 T-15.00:10 T-5:0 ", records);
  // The pieces have to add up to the one transaction: 90 + 90 + 15 + 5 = 200.
  EXPECT_EQ("Checking=-200.00 Savings=5.00 Loan=0.00 Broker=0.00", balances(r.report));
}

}  // namespace
