/*
 * Converts small input files, put together from category, button, security and transaction text,
 * and compares the resulting registers, report entries, price file and message boxes with exact
 * expected text. Most bank and investment tests hold tables of Case, which check runs against the
 * shared categories and buttons. Tests of the class list, of prices and of control characters call
 * convertText themselves because they look at other output. Later tables use RunCase with
 * checkRun, where a case brings its own categories, buttons and securities. Expected text depends
 * on the shared fixtures, so a change to one of those can alter many cases.
 */
#include "qif/qiftrans.h"

#include <gtest/gtest.h>

#include "tests/runcase.h"
#include "tests/testutil.h"

namespace {

// The cases rely on Salary, Fun and Groceries being found here, and on "Nope" being absent, since
// it stands for a failed lookup.
const char* const kCategories = kThreeCategories;
// One account for each register kind the cases need: Checking for bank lines, Broker for
// investment lines, and House as a transfer target that both ASSET and LIABILITY references reach.
// Ann's address supplies the A line of a transaction that names her.
const char* kButtons =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"House\" FUNCTION = ASSETACCTBTN;\n"
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n"
    "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"1 Main St\";\n";

// The report's entries without the rename of the built-in category.
std::string entries(const std::string& report) {
  // Removing an entry from the middle leaves the blanks of both sides: "X C:Category name changed.
  // Y" becomes "X  Y", and the last step drops one blank to give "X Y". At either end the trimming
  // loops do the work, and a report with no other entry comes out empty.
  std::string e = reportEntries(report);
  const std::string builtIn = "C:Category name changed.";
  const auto at = e.find(builtIn);
  if (at != std::string::npos) e.erase(at, builtIn.size());
  while (!e.empty() && e.front() == ' ') e.erase(0, 1);
  while (!e.empty() && e.back() == ' ') e.pop_back();
  // Closes one gap at most, which is enough because at most one entry was erased.
  const auto twice = e.find("  ");
  if (twice != std::string::npos) e.erase(twice, 1);
  return e;
}

// The records text goes into the transactions section. An empty reg means that no register is
// written, and empty entries mean that nothing is reported beyond the built-in category's rename.
struct Case {
  std::string records;
  std::string reg;
  std::string entries;
};

// A temporary directory per case keeps output files apart, and the trace prints the records of a
// failing table row. The register text compared here starts at the first transaction: the first
// account's header is left out, while a later account's header stays in, as the TransactionOrder
// test shows.
void check(const Case& c) {
  SCOPED_TRACE(c.records);
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText(kCategories, kButtons, "", c.records));
  EXPECT_EQ(c.reg, qifRegisters(r.qif));
  EXPECT_EQ(c.entries, entries(r.report));
}

// With the account as PAYEE, amounts keep their sign; with it as PAYOR, below, they are turned
// round. Both strings end in a blank and lack the closing semicolon, so a case can append
// attributes and must end the record itself.
const std::string in = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> ";
const std::string out = "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Checking\"> ";

// Signs are changed in the text of the amount, not by computing: 5 becomes -5, -7 becomes 7 and
// +.5 becomes -.5, with no digits added or dropped.
TEST(BankTransactions, AmountsAndDirection) {
  // A single dist gives just an L line; two or more give L from the first and then S, E and $
  // lines for each. Outgoing 12.50 and -3.00 turn into $-12.50 and $3.00, which add up to T-9.50.
  // An unknown transfer account drops its whole split, so L moves on to the next one, whereas an
  // unknown category keeps an empty S and its amount. PAYOR may follow DISTS and still turn the
  // signs.
  const Case cases[] = {
      {in + "TOTAL = 12.50 DISTS = (AMOUNT = 12.50 FROMCAT = <INCOME \"Salary\"> "
            "TOCAT = <EXPENSE \"Fun\">;);\n",
       "D01/02/95\nT12.50\nLSalary\n^\n", ""},
      {out +
           "TOTAL = 9.50 DISTS = (AMOUNT = 12.50 TOCAT = <EXPENSE \"Groceries\"> DMEMO = \"food\";"
           "AMOUNT = -3.00 TOCAT = <EXPENSE \"Fun\"> FROMCAT = <INCOME \"Salary\">;);\n",
       "D01/02/95\nT-9.50\nLGroceries\nSGroceries\nEfood\n$-12.50\nSFun\n$3.00\n^\n", ""},
      {"DATE = 01/02/95 DISTS = (AMOUNT = 5 FROMCAT = <INCOME \"Salary\">;) "
       "TOTAL = 5 PAYOR = <ACCOUNTBUTTON \"Checking\">;\n",
       "D01/02/95\nT-5\nLSalary\n^\n", ""},
      {out + "TOTAL = -7;\n", "D01/02/95\nT7\n^\n", ""},
      {out + "TOTAL = 3 DISTS = (AMOUNT = 1 CLASS = \"Trip\";AMOUNT = 2 TOCAT = <EXPENSE "
             "\"Groceries\"> CLASS = \"Home\";);\n",
       "D01/02/95\nT-3\nS/Trip\n$-1\nSGroceries/Home\n$-2\n^\n", ""},
      {out + "MEMO = \"weekly\" PAYEE = <PAYEEBUTTON \"Ann\"> DISTS = (AMOUNT = 1 TOCAT = "
             "<EXPENSE \"Groceries\"> CLASS = \"Home\";);\n",
       "D01/02/95\nPAnn\nMweekly\nLGroceries/Home\nA1 Main St\n^\n", ""},
      {out + "DISTS = (AMOUNT = 1 TOCAT = <ASSET \"Other Assets\\Boat\">;"
             "AMOUNT = 2 TOCAT = <ASSET \"Other Assets\\House\">;"
             "AMOUNT = 3 TOCAT = <LIABILITY \"House\">;);\n",
       "D01/02/95\nL[House]\nS[House]\n$-2\nS[House]\n$-3\n^\n",
       "A:Unknown transfer account ignored. 'Other Assets\\Boat'."},
      {out + "DISTS = (AMOUNT = 1 TOCAT = <EXPENSE \"Nope\">; AMOUNT = 2 TOCAT = <PAYEEBUTTON "
             "\"Ann\">; AMOUNT = 3 TOCAT = <\"bare\">; AMOUNT = 4 TOCAT = \"text\";);\n",
       "D01/02/95\nS\n$-1\nS\n$-2\nS\n$-3\nS\n$-4\n^\n",
       "A:Unknown category ignored. 'Nope'. C26 C26"},
      // A sign change of a '+' amount replaces the '+'; an incoming one stands.
      {out + "TOTAL = +12.50 DISTS = (AMOUNT = +12.50 TOCAT = <EXPENSE \"Fun\">;"
             "AMOUNT = -0.50 TOCAT = <EXPENSE \"Fun\">;AMOUNT = +.5 TOCAT = <EXPENSE \"Fun\">;);\n",
       "D01/02/95\nT-12.50\nLFun\nSFun\n$-12.50\nSFun\n$0.50\nSFun\n$-.5\n^\n", ""},
      {in + "TOTAL = +12.50 DISTS = (AMOUNT = +12.50 FROMCAT = <INCOME \"Salary\">;"
            "AMOUNT = 0 FROMCAT = <INCOME \"Salary\">;);\n",
       "D01/02/95\nT+12.50\nLSalary\nSSalary\n$+12.50\nSSalary\n$0\n^\n", ""},
  };
  for (const Case& c : cases) check(c);
}

// Shows which attributes yield an N or C line, and which records are left out of the register with
// an entry in the report.
TEST(BankTransactions, NumberClearedAndSkips) {
  // A check number is kept as text, so "0099" retains its zeros, while a negative one gives no N
  // line. INUMBER counts for CHECK but not for ATM, and ISCLEARED must be exactly 1: neither 2 nor
  // 1.0 gives CX. A missing or malformed date falls back to 01/01/80 and the record is still
  // written. A PAYOR naming an unknown account skips the record even though its PAYEE is Checking.
  const Case cases[] = {
      {in + "ITYPE = CHECK INUMBER = 1043;\n", "D01/02/95\nN1043\n^\n", ""},
      {in + "ITYPE = CHECK INUMBER = \"0099\";\n", "D01/02/95\nN0099\n^\n", ""},
      {in + "ITYPE = CHECK INUMBER = -5;\n", "D01/02/95\n^\n", ""},
      {in + "ITYPE = CHECK;\n", "D01/02/95\n^\n", ""},
      {in + "ITYPE = CHECK OPER = BUYSHARES;\n", "D01/02/95\nNBuy\n^\n", ""},
      {in + "ITYPE = ATM INUMBER = 7;\n", "D01/02/95\nNATM\n^\n", ""},
      {in + "ITYPE = CASH;\n", "D01/02/95\nNCash\n^\n", ""},
      {in + "ITYPE = CCARD;\n", "D01/02/95\nNCCard\n^\n", ""},
      {in + "ITYPE = DIRECT;\n", "D01/02/95\nNDirect\n^\n", ""},
      {in + "ITYPE = WIRE;\n", "D01/02/95\nNWire\n^\n", ""},
      {in + "ITYPE = NOBUTTON;\n", "D01/02/95\n^\n", ""},
      {in + "ISCLEARED = 1;\n", "D01/02/95\nCX\n^\n", ""},
      {in + "ISCLEARED = 2 ISFCLEARED = 1 NOTE = \"n\";\n", "D01/02/95\n^\n", ""},
      {in + "ISCLEARED = 1.0;\n", "D01/02/95\n^\n", ""},
      {"PAYEE = <ACCOUNTBUTTON \"Checking\"> TOTAL = 1;\n", "D01/01/80\nT1\n^\n", "A27"},
      {"DATE = 5 PAYEE = <ACCOUNTBUTTON \"Checking\">;\n", "D01/01/80\n^\n", "A27"},
      {"DATE = 01/02/95 TOTAL = 1;\n", "", "C28"},
      {"DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Nobody\">;\n", "", "C28"},
      {in + "PAYOR = <ACCOUNTBUTTON \"Nobody\">;\n", "", "C28"},
      {"OPER = SCHEDULED_MEMO_ONLY " + in + ";\n", "", "A30"},
      {in + "OPER = DIRECT;\n", "", "A29"},
  };
  for (const Case& c : cases) check(c);
}

// Names the investment account as PAYEE; cases that need it as PAYOR spell the record out.
const std::string inv = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> ";

// Investment lines differ from bank lines: N holds the action and ITYPE is ignored, cleared is
// written Cx, and T stays positive even with the account as PAYOR.
TEST(InvestmentTransactions, Lines) {
  // The source of the money picks the action for CASHIN: an account gives XIn, a category or
  // nothing gives MiscInc. A record without OPER is treated in the same way. The $ line repeats
  // TOTAL, not the dist's AMOUNT: TOTAL = 5 with no AMOUNT gives $5, and DIVIDEND without TOTAL
  // gives L alone. A transfer from Broker to itself loses both L and $. The Y line needs a
  // SECURITY reference; a SPECIALBUTTON gives none.
  const Case cases[] = {
      {"DATE = 01/02/95 OPER = BUYSHARES PAYEE = <SECURITY \"Acme\"> PAYOR = <ACCOUNTBUTTON "
       "\"Broker\"> PRICE = 10.5 SHARES = 100 TOTAL = 1050 COMMISSION = 9.95 MEMO = \"m\" "
       "ISCLEARED = 1 ITYPE = ATM;\n",
       "D01/02/95\nNBuy\nYAcme\nI10.5\nQ100\nT1050\nCx\nMm\nO9.95\n^\n", ""},
      {inv + "OPER = BUYSHARES TOTAL = 1050 PAYOR = <PAYEEBUTTON \"Ann\"> DISTS = (AMOUNT = 1050 "
             "FROMCAT = <ASSET \"Banks\\Checking\"> CLASS = \"c\" DMEMO = \"d\";);\n",
       "D01/02/95\nNBuy\nT1050\nL[Checking]\n$1050\n^\n", ""},
      {inv + "OPER = CASHIN TOTAL = 5 DISTS = (FROMCAT = <ASSET \"Broker\">;);\n",
       "D01/02/95\nNXIn\nT5\n^\n", ""},
      {inv + "OPER = CASHIN TOTAL = 5 DISTS = (FROMCAT = <ASSET \"Checking\">;);\n",
       "D01/02/95\nNXIn\nT5\nL[Checking]\n$5\n^\n", ""},
      {inv + "OPER = CASHIN TOTAL = 5 DISTS = (FROMCAT = <INCOME \"Salary\">;);\n",
       "D01/02/95\nNMiscInc\nT5\nLSalary\n$5\n^\n", ""},
      {"DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Broker\"> OPER = CASHOUT TOTAL = 5 "
       "DISTS = (TOCAT = <EXPENSE \"Fun\">;);\n",
       "D01/02/95\nNMiscExp\nT5\nLFun\n$5\n^\n", ""},
      {inv + "TOTAL = 5 DISTS = (FROMCAT = <ASSET \"Checking\">;);\n",
       "D01/02/95\nNXIn\nT5\nL[Checking]\n$5\n^\n", ""},
      {inv + "TOTAL = 5;\n", "D01/02/95\nNMiscInc\nT5\n^\n", ""},
      {inv + "OPER = CASHOUT DISTS = (AMOUNT = 1;);\n", "D01/02/95\nNMiscExp\n^\n", ""},
      {inv + "OPER = TAXINTEREST;\n", "D01/02/95\nNIntInc\n^\n", ""},
      {inv + "OPER = NONTAXINTEREST;\n", "D01/02/95\nNIntInc\n^\n", ""},
      {inv + "OPER = DIVIDEND DISTS = (FROMCAT = <INCOME \"Salary\">;);\n",
       "D01/02/95\nNDiv\nLSalary\n^\n", ""},
      {inv + "OPER = SELLSHARES PAYOR = <SPECIALBUTTON \"Acme\">;\n", "D01/02/95\nNSell\n^\n", ""},
      {inv + "OPER = ADDSHARES PAYOR = <SECURITY \"Acme\">;\n", "D01/02/95\nNShrsIn\nYAcme\n^\n",
       ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(InvestmentTransactions, EveryActionWord) {
  // Holds the operations whose word does not depend on other attributes. CASHIN, CASHOUT and the
  // two interest operations are covered in the Lines test.
  const std::pair<const char*, const char*> actions[] = {
      {"ADDSHARES", "ShrsIn"},   {"BUYSHARES", "Buy"},          {"DIVIDEND", "Div"},
      {"LTCAPGAIN", "CGLong"},   {"MARGININTEREST", "MargInt"}, {"MISCEXP", "MiscExp"},
      {"MISCINCOME", "MiscInc"}, {"REMOVESHARES", "ShrsOut"},   {"RETURNCAPITAL", "RtrnCap"},
      {"SELLSHARES", "Sell"},    {"STCAPGAIN", "CGShort"},
  };
  // The records share one file and one register, so the expected text must be built in the same
  // order as the records.
  std::string records, expected;
  for (const auto& [oper, word] : actions) {
    records += inv + "OPER = " + oper + ";\n";
    expected += std::string("D01/02/95\nN") + word + "\n^\n";
  }
  check({records, expected, ""});
}

TEST(TransactionOrder, RegistersHoldTheirTransactionsInFileOrder) {
  // Checking's two transactions come out together although a Broker record stands between them in
  // the input, and Broker's own header follows the end of Checking's register.
  check({in + "TOTAL = 1;\n" + inv + "OPER = DIVIDEND;\n" + in + "TOTAL = 2;\n",
         "D01/02/95\nT1\n^\nD01/02/95\nT2\n^\n!Account\nNBroker\nTInvst\n^\n!Type:Invst\n"
         "D01/02/95\nNDiv\n^\n",
         ""});
}

// Classes are told apart by their full text and cut to 15 characters on output. Two long names
// that differ after the fifteenth character therefore give two equal N lines, and "trip" is listed
// beside "Trip" because case counts.
TEST(Classes, ListedOnceInOrderOfFirstUse) {
  TempDir dir;
  // Five characters over the 15 that are written, so that the cut shows.
  const std::string longName(20, 'k');
  // The middle record names no account and is left out of the registers, yet its class still joins
  // the list. The repeated "Trip" at the end adds nothing.
  const RunResult r = convertText(
      dir, mxfFileText(kCategories, kButtons, "",
                       out + "DISTS = (AMOUNT = 1 CLASS = \"Trip\";AMOUNT = 2 CLASS = \"" +
                           longName + "\";);\n" + "DATE = 01/02/95 DISTS = (CLASS = \"" +
                           longName.substr(0, 15) + "x\";);\n" + out +
                           "DISTS = (AMOUNT = 1 CLASS = \"trip\" TOCAT = <EXPENSE \"Fun\">;"
                           "AMOUNT = 1 CLASS = \"Trip\";);\n"));
  // Position 0 also pins the class list to the start of the file, ahead of the categories.
  EXPECT_EQ(0u, r.qif.find("!Type:Class\nNTrip\n^\nN" + longName.substr(0, 15) + "\n^\nN" +
                           longName.substr(0, 15) + "\n^\nNtrip\n^\n!Type:Cat\n"));
  EXPECT_NE(std::string::npos, r.qif.find("D01/02/95\nS/Trip\n$-1\nS/" + longName.substr(0, 15) +
                                          "\n$-2\n^\n"));  // no category: S and the class
  // L takes category and class from the first split, and the split without a category still writes
  // its class after a bare S.
  EXPECT_NE(std::string::npos, r.qif.find("LFun/trip\nSFun/trip\n$-1\nS/Trip\n$-1\n^\n"));
}

TEST(PriceHistory, LinesCommentsAndTheBox) {
  struct PriceCase {
    std::string securities;
    std::string prices;
    std::string entries;
  };
  // The second entry gives the price before the date and a four-digit year. The output is the same
  // shape as for the first, with the year cut to two digits and the price text unchanged.
  const std::string two =
      "PRICES = (PHDATE = 01/31/95 PHPRICE = 10.50;PHPRICE = 11 PHDATE = 02/28/1995;)";
  // Attributes take effect in the order they are read. PRICES uses the SYMBOL seen so far, else
  // the BUTNAME, and writes nothing if neither has come; a SYMBOL after PRICES is too late.
  // Likewise BUTTYPE = GOAL blocks just the second PRICES of "W", as the first was read before any
  // type was known. An entry with a date but no price, or the reverse, is dropped. The report
  // letter is C when the symbol was the key and A when the name was.
  const PriceCase cases[] = {
      {"BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" SYMBOL = \"ABC\" " + two + ";\n",
       "\"ABC\", 10.50, \"01/31/95\"\n\"ABC\", 11, \"02/28/95\"\n",
       "C:Price data exported for 'ABC' -- 'Alpha Fund'."},
      {"BUTTYPE = SECURITY SYMBOL = \"ABC\" " + two + ";\n",
       "\"ABC\", 10.50, \"01/31/95\"\n\"ABC\", 11, \"02/28/95\"\n",
       "C:Price data exported for 'ABC'."},
      {"BUTTYPE = SECURITY BUTNAME = \"Alpha Fund\" " + two + " SYMBOL = \"ABC\";\n",
       "\"Alpha Fund\", 10.50, \"01/31/95\"\n\"Alpha Fund\", 11, \"02/28/95\"\n",
       "A:Price data exported for 'Alpha Fund'."},
      {"BUTTYPE = SECURITY " + two + ";\n", "", ""},
      {"BUTNAME = \"B\" SYMBOL = \"B\" PRICES = (PHDATE = 01/31/95;PHPRICE = 1;);\n", "", ""},
      {"BUTTYPE = VBUTTON SYMBOL = \"V\" " + two + ";\nSYMBOL = \"W\" " + two + " BUTTYPE = GOAL " +
           two + ";\n",
       "\"W\", 10.50, \"01/31/95\"\n\"W\", 11, \"02/28/95\"\n", "C:Price data exported for 'W'."},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.securities);
    TempDir dir;
    const RunResult r = convertText(dir, mxfFileText(kCategories, kButtons, c.securities, ""));
    // A run without prices must not leave an empty price file behind.
    EXPECT_EQ(!c.prices.empty(), r.pricesExist);
    EXPECT_EQ(c.prices, r.prices);
    EXPECT_EQ(c.entries, entries(r.report));
    // The box belongs to the price export: one box when a price was written, none otherwise.
    EXPECT_EQ(
        c.prices.empty()
            ? std::vector<std::string>{}
            : std::vector<std::string>{"Conversion completed.|Security price history data "
                                       "exported to 'pricehst.qkn'.\n\nPlease read "
                                       "'report.txt' before importing prices into Quicken.|48"},
        r.boxes);
  }
}

// Readers split a line at a NUL, or stop at other controls: every text of a
// QIF line, of an A line and of the price history holds blanks instead; TAB stays.
TEST(Text, ControlCharactersBecomeBlanks) {
  using namespace std::string_literals;
  // Eight characters without TAB, LF or CR, so the E line below must hold exactly eight blanks
  // before the TAB that is kept.
  const std::string controls = "\x01\x08\x0B\x0C\x0E\x1B\x1F\x7F"s;
  // The s suffix gives a string of length one; as a plain literal it would end at the NUL and add
  // nothing to the texts below.
  const std::string nul = "\0"s;
  // The two account names are equal up to the NUL. Code that stopped there would merge them or
  // pick the wrong register, so the transaction refers to the second one.
  const std::string buttons = "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Joint" + nul +
                              "A\" FUNCTION = SAVINGSBTN;\n"
                              "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Joint" +
                              nul +
                              "B\" FUNCTION = SAVINGSBTN;\n"
                              "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"1" +
                              nul + "Main\x1B St\";\n";
  const std::string securities = "BUTTYPE = SECURITY BUTNAME = \"Fund\" SYMBOL = \"F" + nul +
                                 "\x1B\" PRICES = (PHDATE = 01/31/95 PHPRICE = 1;);\n";
  // If the memo were split at its NULs, the "^" would end the record and the D and T parts would
  // pass for lines of another transaction. As blanks they stay inside a single M line.
  const std::string transactions = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Joint" + nul +
                                   "B\"> PAYOR = <PAYEEBUTTON "
                                   "\"Ann\"> MEMO = \"a" +
                                   nul + "^" + nul + "D25/02/1995" + nul +
                                   "T-999.00\" DISTS = "
                                   "(AMOUNT = 1 FROMCAT = <INCOME \"Salary\"> DMEMO = \"x" +
                                   controls +
                                   "\ty\";"
                                   "AMOUNT = 2 FROMCAT = <INCOME \"Salary\">;);\n";
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText(kCategories, buttons, securities, transactions));
  EXPECT_NE(std::string::npos, r.qif.find("NJoint A\nTBank\n^\nNJoint B\nTBank\n^\n"));
  EXPECT_NE(std::string::npos,
            r.qif.find("!Account\nNJoint B\nTBank\n^\n!Type:Bank\nD01/02/95\nPAnn\n"
                       "Ma ^ D25/02/1995 T-999.00\nLSalary\nA1 Main  St\nSSalary\n"
                       "Ex        \ty\n$1\nSSalary\n$2\n^\n"));
  // The NUL and the escape character each become one blank, so the key keeps its length and is not
  // trimmed.
  EXPECT_EQ("\"F  \", 1, \"01/31/95\"\n", r.prices);
  // Looks for stray control characters anywhere in both outputs. The cast matters where char is
  // signed: a byte of 0x80 or above would otherwise compare as negative and fail.
  for (const std::string* text : {&r.qif, &r.prices})
    for (const char c : *text)
      EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

}  // namespace

namespace {

// Of each split attribute the last one of the right kind stands; every class
// joins the class list in order of first use.
TEST(Splits, TheLastAttributeOfEachKindStands) {
  TempDir dir;
  // In the first dist, AMOUNT goes 1, "x", 2 and ends as 2, because the text is ignored; DMEMO
  // ends as "b" and CLASS as "B", as the numbers 7 and 9 do not count. The amounts 2 and 1 then
  // match the total of 3. Classes A and C are listed although later ones replaced them in their
  // splits.
  const RunResult r = convertText(
      dir, mxfFileText(kCategories, kButtons, "",
                       out + "TOTAL = 3 DISTS = (AMOUNT = 1 DMEMO = \"a\" CLASS = \"A\" "
                             "TOCAT = <EXPENSE \"Fun\"> AMOUNT = \"x\" DMEMO = 7 CLASS = \"B\" "
                             "CLASS = 9 AMOUNT = 2 DMEMO = \"b\";AMOUNT = 1 CLASS = \"C\" "
                             "CLASS = \"A\";);\n"));
  EXPECT_EQ("D01/02/95\nT-3\nLFun/B\nSFun/B\nEb\n$-2\nS/A\n$-1\n^\n", qifRegisters(r.qif));
  EXPECT_EQ(0u, r.qif.find("!Type:Class\nNA\n^\nNB\n^\nNC\n^\n!Type:Cat\n"));
  EXPECT_EQ("", entries(r.report));
}

TEST(Splits, EachCategoryAttributeOfADistDecidesAnew) {
  // A later attribute replaces the earlier result even when its own lookup fails. Food followed by
  // Nope leaves no L line, and Savings followed by Gone drops the split, so the remaining one
  // counts as single and gives L without S lines. In the reverse order Food stands, but the failed
  // lookup is still reported. Expected registers here include the account header.
  const RunCase cases[] = {
      {"a failed category lookup after a found one", kRunFood, kRunChecking, "",
       kRunPay + "TOTAL = 5 DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Food\"> FROMCAT = <EXPENSE "
                 "\"Nope\">;);\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nT5\n^\n",
       "A:Unknown category ignored. 'Nope'."},
      {"an unknown account after a found one drops the split", kRunFood, kRunChecking + kRunSavings,
       "",
       kRunPay + "TOTAL = 5 DISTS = (AMOUNT = 5 FROMCAT = <ASSET \"Banks\\Savings\"> FROMCAT = "
                 "<ASSET \"Banks\\Gone\">;AMOUNT = 1 FROMCAT = <EXPENSE \"Food\">;);\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nT5\nLFood\n^\n",
       "A:Unknown transfer account ignored. 'Banks\\Gone'."},
      {"a found category after a failed one", kRunFood, kRunChecking, "",
       kRunPay +
           "DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Nope\"> FROMCAT = <EXPENSE \"Food\">;);\n",
       kPartRegisters, kRunCheckingHead + "D01/02/95\nLFood\n^\n",
       "A:Unknown category ignored. 'Nope'."},
  };
  for (const RunCase& c : cases) checkRun(c);
}

TEST(InvestmentTransactions, OnlyTheWholeNameOfTheInvestmentAccountIsATransferToItself) {
  // The names are chosen to overlap: Broker1 begins with the whole of Broker, and Savings Bond
  // shares its first word with Savings Plan. A comparison by prefix or by first word would take
  // these transfers for transfers to the same account.
  const std::string buttons =
      kRunChecking + kRunSavings +
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker1\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings Bond\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings Plan\" FUNCTION = INVESTACCTBTN;\n";
  const std::string broker = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> ";
  const std::string head = "!Account\nNBroker\nTInvst\n^\n!Type:Invst\n";
  // A real transfer shows as the L and $ pair, a transfer to itself by the lack of both.
  // "Banks\Broker" still counts as Broker, so the part before the backslash does not take part in
  // the comparison.
  const RunCase cases[] = {
      {"a Buy from an account whose name begins with it", kRunFood, buttons, "",
       broker + "OPER = BUYSHARES TOTAL = 10 DISTS = (FROMCAT = <ASSET \"Banks\\Broker1\">;);\n",
       kPartRegisters, head + "D01/02/95\nNBuy\nT10\nL[Broker1]\n$10\n^\n", ""},
      {"a Buy from the account itself", kRunFood, buttons, "",
       broker + "OPER = BUYSHARES TOTAL = 10 DISTS = (FROMCAT = <ASSET \"Banks\\Broker\">;);\n",
       kPartRegisters, head + "D01/02/95\nNBuy\nT10\n^\n", ""},
      {"a CashIn from a longer name", kRunFood, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Savings Plan\"> OPER = CASHIN TOTAL = 4 "
       "DISTS = (FROMCAT = <ASSET \"Savings Bond\">;);\n",
       kPartRegisters,
       "!Account\nNSavings Plan\nTInvst\n^\n!Type:Invst\nD01/02/95\nNXIn\nT4\nL[Savings Bond]\n"
       "$4\n^\n",
       ""},
      {"a category that is the account's name and more", kRunFood, buttons, "",
       broker + "OPER = CASHIN TOTAL = 4 DISTS = (FROMCAT = <ASSET \"Broker1\">;);\n",
       kPartRegisters, head + "D01/02/95\nNXIn\nT4\nL[Broker1]\n$4\n^\n", ""},
  };
  for (const RunCase& c : cases) checkRun(c);
}

// The symbol stands between double quotes on one line of the price file, so quotes, line breaks
// and excess length in it have to be dealt with before it is written.
TEST(PriceHistory, APriceLineKeepsItsShape) {
  const std::string price = " PRICES = (PHDATE = 01/31/95 PHPRICE = 10;);\n";
  // Far beyond the 127 characters that the price line keeps; the report entry shows it uncut.
  const std::string symbol(1000, 'S');
  // Each @ in the input is read as a double quote. The report shows it as such, but the price line
  // uses single quotes so that the field does not end early. The line break in the second name
  // becomes a blank in the price line, while the report entry is compared just up to the break.
  const RunCase cases[] = {
      {"double quotes in the symbol", kRunFood, kRunChecking,
       "BUTTYPE = SECURITY SYMBOL = \"Acme @Growth@ Fund\"" + price, "", kPartPrices,
       "\"Acme 'Growth' Fund\", 10, \"01/31/95\"\n",
       "C:Price data exported for 'Acme \"Growth\" Fund'."},
      {"a line break in the name that keys the prices", kRunFood, kRunChecking,
       "BUTTYPE = SECURITY BUTNAME = \"Acme`\nFund\"\n" + price, "", kPartPrices,
       "\"Acme Fund\", 10, \"01/31/95\"\n", "A:Price data exported for 'Acme"},
      {"a symbol of a thousand characters", kRunFood, kRunChecking,
       "BUTTYPE = SECURITY SYMBOL = \"" + symbol + "\"" + price, "", kPartPrices,
       "\"" + symbol.substr(0, 127) + "\", 10, \"01/31/95\"\n",
       "C:Price data exported for '" + symbol + "'."},
  };
  for (const RunCase& c : cases) checkRun(c);
}
}  // namespace
