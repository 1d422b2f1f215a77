// Damaged and crafted exports: each small file below once lost data, forged a
// QIF record, crashed the run or made it write far more than it read.
#include <gtest/gtest.h>

#include "qif/qifacnt.h"
#include "qif/qifline.h"
#include "tests/testutil.h"

namespace {

// Which output a case compares.
enum Part { kCats, kAccounts, kRegisters, kPrices };

// One conversion and the part of its result that a test looks at. The four section texts pass
// through withQuotes before the run, but want and entries do not, so an expected double quote is
// written there as itself.
struct FaultCase {
  const char* what;
  std::string categories, buttons, securities, transactions;
  Part part;
  std::string want;     // that part of the output, exactly
  std::string entries;  // the report's COMMENTs and ALERTs (reportEntries)
};

// The text from `from` (included) up to `to` (excluded, or the end).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  // A missing start marker gives an empty text, so a part that was not written shows up as a
  // mismatch instead of an exception.
  const auto start = text.find(from);
  if (start == std::string::npos) return "";
  // The end marker is searched from the start marker on, so an earlier one does not count. If it
  // is missing, find returns npos, and npos - start is still a count past the end, which substr
  // cuts to the rest of the text.
  return text.substr(start, to.empty() ? std::string::npos : text.find(to, start) - start);
}

// Splits the QIF text at its own AutoSwitch lines: the category list ends at the Option line, the
// account list runs from there to the Clear line, and the registers follow that.
std::string partOf(const RunResult& r, Part part) {
  switch (part) {
    case kCats:
      return between(r.qif, "!Type:Cat\n", "!Option:AutoSwitch\n");
    case kAccounts:
      return between(r.qif, "!Option:AutoSwitch\n", "!Clear:AutoSwitch\n");
    case kRegisters: {
      // The registers begin after the last Clear line, so nothing that stands before it can be
      // taken for one. The 18 below is the length of that line: 17 characters and its line break.
      const auto end = r.qif.rfind("!Clear:AutoSwitch\n");
      return end == std::string::npos ? "" : r.qif.substr(end + 18);
    }
    case kPrices:
      return r.prices;
  }
  // Reached only with a value outside the enumerators; each of them returns above.
  return "";
}

// The two built-in categories as the list writes them first.
const std::string kBuiltIns = "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\n";
const std::string kCats1 = "CATNAME = \"Food\" CATTYPE = EXPENSE;\n";
// An account button with SAVINGSBTN comes out with the type TBank, as kHeadChecking expects.
const std::string kChecking =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n";
// Left open on purpose: each case appends its own attributes and the closing semicolon.
const std::string kPay = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> ";
const std::string kHeadChecking = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";

// The report's entries without the rename of the built-in category.
std::string entries(const std::string& report) {
  // Only the first rename message is taken out. A run that reports it twice keeps the second,
  // which is what the cases with a repeated [BUTTONS] section expect.
  std::string e = reportEntries(report);
  const std::string builtIn = "C:Category name changed.";
  const auto at = e.find(builtIn);
  // The comparison adds 1 when something follows the message, so its separating blank goes too:
  // "C:Category name changed. A:x" becomes "A:x". With the message at the end nothing more is
  // erased, and the blank left before it is removed by the next line.
  if (at != std::string::npos) e.erase(at, builtIn.size() + (at + builtIn.size() < e.size()));
  if (!e.empty() && e.back() == ' ') e.pop_back();
  return e;
}

// A double quote inside a string, which the helpers that lay out MXF lines
// would take for the string's end: written as '@' and put in afterwards.
std::string withQuotes(std::string text) {
  // This changes every '@' of the whole export, so a case cannot bring a real one into its input.
  for (char& ch : text)
    if (ch == '@') ch = '"';
  return text;
}

// Converts one case in a directory of its own and compares the chosen part and the report entries.
// Both checks are EXPECTs, so a mismatch in the output does not hide one in the report, and the
// remaining cases of the table still run.
void check(const FaultCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  const RunResult r = convertText(
      dir, withQuotes(mxfFileText(c.categories, c.buttons, c.securities, c.transactions)));
  EXPECT_EQ(c.want, partOf(r, c.part));
  EXPECT_EQ(c.entries, entries(r.report));
}

TEST(QifLine, EveryLineBreakInTheTextBecomesABlank) {
  // The text already there must survive: qifLine appends to it.
  std::string out = "^\n";
  // Each break character turns into one blank, so the final "\r\n" leaves two blanks before the
  // line's own end.
  qifLine(out, "M", "a\nb\rc\r\n");
  qifLine(out, "^");
  EXPECT_EQ("^\nMa b c  \n^\n", out);
}

// A backquote before a line break carries the string on to the next line of the export, and the
// pair must come out as one blank. Were the break kept, the text after it would begin a QIF line
// of its own: "^" would close the record and "!Account" would open another account.
TEST(Faults, LineBreaksInTextsNeverStartAQifLine) {
  // The split case also shows the record's layout: with two parts, L repeats the first part's
  // category and class, and S, E and $ lines follow for each part, with an empty S for the part
  // without a category. The cases with one part give only the L line.
  const FaultCase cases[] = {
      {"a memo of two lines", kCats1, kChecking, "",
       kPay + "MEMO = \"Paid cash`\nThanks for shopping\";\n", kRegisters,
       kHeadChecking + "D01/02/95\nMPaid cash Thanks for shopping\n^\n", ""},
      {"a memo that holds a whole forged transaction", kCats1,
       kChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n", "",
       kPay + "MEMO = \"x`\n^`\n!Account`\nNSavings`\nTBank`\n^`\n!Type:Bank`\nD01/01/95`\n"
              "T1000000.00\";\n",
       kRegisters,
       kHeadChecking +
           "D01/02/95\nMx ^ !Account NSavings TBank ^ !Type:Bank D01/01/95 T1000000.00\n^\n",
       ""},
      {"line breaks in payee, category with class, split memo", kCats1, kChecking, "",
       kPay + "PAYEE = <PAYEEBUTTON \"Ann`\r\nLee\">\nDISTS = (AMOUNT = 1 FROMCAT = <EXPENSE "
              "\"Food\"> CLASS = \"Home`\nTown\"\nDMEMO = \"half`\nof it\"\n;AMOUNT = 2 DMEMO = "
              "\"rest\";);\n",
       kRegisters,
       kHeadChecking + "D01/02/95\nPAnn Lee\nLFood/Home Town\nSFood/Home Town\nEhalf of "
                       "it\n$1\nS\nErest\n$2\n^\n",
       ""},
      {"an account name with a line break, in the list, its register and a transfer", kCats1,
       kChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Joint`\nCash\" FUNCTION = SAVINGSBTN;\n",
       "",
       "DATE = 01/02/95 PAYOR = <ACCOUNTBUTTON \"Joint`\nCash\">\nDISTS = (AMOUNT = 3 TOCAT = "
       "<ASSET \"Banks\\Checking\">;);\n" +
           kPay + "DISTS = (AMOUNT = 3 FROMCAT = <ASSET \"Banks\\Joint`\nCash\">\n;);\n",
       kRegisters,
       "!Account\nNJoint Cash\nTBank\n^\n!Type:Bank\nD01/02/95\nL[Checking]\n^\n" + kHeadChecking +
           "D01/02/95\nL[Joint Cash]\n^\n",
       ""},
      {"a category name and note with line breaks",
       "CATNAME = \"Eat`\nOut\"\nCATNOTE = "
       "\"often`\nlate\"\nCATTYPE = EXPENSE;\n",
       kChecking, "", kPay + "DISTS = (AMOUNT = 1 FROMCAT = <EXPENSE \"Eat`\nOut\">;);\n", kCats,
       kBuiltIns + "NEat Out\nDoften late\nE\n^\n", ""},
  };
  for (const FaultCase& c : cases) check(c);
}

// A second bank account, for transfers and for the contents of a repeated section.
const std::string kSavings =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n";

// When FROMCAT stands twice in one part, the last one decides and nothing of the earlier one may
// remain. Food followed by the unknown Nope leaves no L line, while Nope followed by Food gives
// LFood. In both orders the alert for Nope is reported.
TEST(Faults, EachCategoryAttributeOfADistDecidesAnew) {
  // In the second case the unknown account removes its whole split, so the Food split is the only
  // one left and supplies the L line. The total of 5 stays as it was entered.
  const FaultCase cases[] = {
      {"a failed category lookup after a found one", kCats1, kChecking, "",
       kPay + "TOTAL = 5 DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Food\"> FROMCAT = <EXPENSE "
              "\"Nope\">;);\n",
       kRegisters, kHeadChecking + "D01/02/95\nT5\n^\n", "A:Unknown category ignored. 'Nope'."},
      {"an unknown account after a found one drops the split", kCats1, kChecking + kSavings, "",
       kPay + "TOTAL = 5 DISTS = (AMOUNT = 5 FROMCAT = <ASSET \"Banks\\Savings\"> FROMCAT = "
              "<ASSET \"Banks\\Gone\">;AMOUNT = 1 FROMCAT = <EXPENSE \"Food\">;);\n",
       kRegisters, kHeadChecking + "D01/02/95\nT5\nLFood\n^\n",
       "A:Unknown transfer account ignored. 'Banks\\Gone'."},
      {"a found category after a failed one", kCats1, kChecking, "",
       kPay + "DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Nope\"> FROMCAT = <EXPENSE \"Food\">;);\n",
       kRegisters, kHeadChecking + "D01/02/95\nLFood\n^\n", "A:Unknown category ignored. 'Nope'."},
  };
  for (const FaultCase& c : cases) check(c);
}

// The category list is written once for each [BUTTONS] section, and the second pass must start
// from the same names as the first. The path "Food\Dining" has to read "Food:Dining" both times,
// and in a register after both sections.
TEST(Faults, ASecondButtonsSectionNamesTheCategoriesAlike) {
  const std::string cats = kCats1 + "CATNAME = \"Food\\Dining\" CATTYPE = EXPENSE;\n";
  const std::string list = kBuiltIns + "NFood\nE\n^\nNFood:Dining\nE\n^\n";
  // The section header inside the buttons text opens the second section, which holds only Savings.
  const std::string twice = kChecking + "[BUTTONS]\n" + kSavings;
  const FaultCase cases[] = {
      {"the list, written twice", cats, twice, "", kPay + ";\n", kCats, list + list,
       "C:Category name changed."},
      {"a register", cats, twice, "",
       kPay + "DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Food\\Dining\">;);\n", kRegisters,
       kHeadChecking + "D01/02/95\nLFood:Dining\n^\n", "C:Category name changed."},
  };
  for (const FaultCase& c : cases) check(c);
}

// An investment record leaves out its L and $ lines when the other side is the account itself.
// Here Broker against Broker drops them, but Broker1 keeps L[Broker1] and its amount, so a
// comparison of the first characters alone would lose a real transfer.
TEST(Faults, OnlyTheWholeNameOfTheInvestmentAccountIsATransferToItself) {
  // The names overlap by design: Broker begins Broker1, and Savings Bond and Savings Plan agree up
  // to the blank, as does the plain Savings account.
  const std::string buttons =
      kChecking + kSavings +
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker\" FUNCTION = INVESTACCTBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Broker1\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings Bond\" FUNCTION = SAVINGSBTN;\n"
      "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings Plan\" FUNCTION = INVESTACCTBTN;\n";
  const std::string broker = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Broker\"> ";
  const std::string head = "!Account\nNBroker\nTInvst\n^\n!Type:Invst\n";
  const FaultCase cases[] = {
      {"a Buy from an account whose name begins with it", kCats1, buttons, "",
       broker + "OPER = BUYSHARES TOTAL = 10 DISTS = (FROMCAT = <ASSET \"Banks\\Broker1\">;);\n",
       kRegisters, head + "D01/02/95\nNBuy\nT10\nL[Broker1]\n$10\n^\n", ""},
      {"a Buy from the account itself", kCats1, buttons, "",
       broker + "OPER = BUYSHARES TOTAL = 10 DISTS = (FROMCAT = <ASSET \"Banks\\Broker\">;);\n",
       kRegisters, head + "D01/02/95\nNBuy\nT10\n^\n", ""},
      {"a CashIn from a longer name", kCats1, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Savings Plan\"> OPER = CASHIN TOTAL = 4 "
       "DISTS = (FROMCAT = <ASSET \"Savings Bond\">;);\n",
       kRegisters,
       "!Account\nNSavings Plan\nTInvst\n^\n!Type:Invst\nD01/02/95\nNXIn\nT4\nL[Savings Bond]\n"
       "$4\n^\n",
       ""},
      {"a category that is the account's name and more", kCats1, buttons, "",
       broker + "OPER = CASHIN TOTAL = 4 DISTS = (FROMCAT = <ASSET \"Broker1\">;);\n", kRegisters,
       head + "D01/02/95\nNXIn\nT4\nL[Broker1]\n$4\n^\n", ""},
  };
  for (const FaultCase& c : cases) check(c);
}

// The output carries a shortened account name, but the references in the export still spell out
// all 130 characters. They must be matched by the full name and then written with the 15 that
// remain. The payee name of 140 characters is not cut on its P line, and its address must be found
// as well.
TEST(Faults, ALongAccountOrPayeeNameFindsItsReferences) {
  const std::string name(130, 'L');
  const std::string cut = name.substr(0, 15);
  const std::string payee(140, 'P');
  const std::string buttons = kChecking + "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name +
                              "\" FUNCTION = SAVINGSBTN;\n"
                              "BUTTYPE = PAYEEBUTTON BUTNAME = \"" +
                              payee + "\" ADDRESS = \"1 Main St\";\n";
  // The cases share one set of buttons, so each reports the shortening once, even the payee case
  // that has no reference to the long account.
  const std::string shortened = "C:Account name shortened to '" + cut + "'.";
  const FaultCase cases[] = {
      {"the account's own transactions", kCats1, buttons, "",
       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"" + name + "\"> TOTAL = 1;\n", kRegisters,
       "!Account\nN" + cut + "\nTBank\n^\n!Type:Bank\nD01/02/95\nT1\n^\n", shortened},
      {"a transfer to it", kCats1, buttons, "",
       kPay + "DISTS = (AMOUNT = 1 FROMCAT = <ASSET \"Banks\\" + name + "\">;);\n", kRegisters,
       kHeadChecking + "D01/02/95\nL[" + cut + "]\n^\n", shortened},
      {"a payee's address", kCats1, buttons, "",
       kPay + "PAYEE = <PAYEEBUTTON \"" + payee + "\">;\n", kRegisters,
       kHeadChecking + "D01/02/95\nP" + payee + "\nA1 Main St\n^\n", shortened},
  };
  for (const FaultCase& c : cases) check(c);
}

// A price line puts the symbol between double quotes, so a quote inside it becomes an apostrophe,
// a line break becomes a blank, and a symbol of 1000 characters is cut to 127. The report still
// names the first and the last of these symbols as the export has them.
TEST(Faults, APriceLineKeepsItsShape) {
  const std::string price = " PRICES = (PHDATE = 01/31/95 PHPRICE = 10;);\n";
  const std::string symbol(1000, 'S');
  const FaultCase cases[] = {
      {"double quotes in the symbol", kCats1, kChecking,
       "BUTTYPE = SECURITY SYMBOL = \"Acme @Growth@ Fund\"" + price, "", kPrices,
       "\"Acme 'Growth' Fund\", 10, \"01/31/95\"\n",
       "C:Price data exported for 'Acme \"Growth\" Fund'."},
      {"a line break in the name that keys the prices", kCats1, kChecking,
       "BUTTYPE = SECURITY BUTNAME = \"Acme`\nFund\"\n" + price, "", kPrices,
       "\"Acme Fund\", 10, \"01/31/95\"\n", "A:Price data exported for 'Acme"},
      {"a symbol of a thousand characters", kCats1, kChecking,
       "BUTTYPE = SECURITY SYMBOL = \"" + symbol + "\"" + price, "", kPrices,
       "\"" + symbol.substr(0, 127) + "\", 10, \"01/31/95\"\n",
       "C:Price data exported for '" + symbol + "'."},
  };
  for (const FaultCase& c : cases) check(c);
}

TEST(Faults, APayeeAddressKeepsTheWholeLinesThatFit) {
  std::string address, lines;
  // Each line has its own letter, from a to j, so a lost or swapped line would show.
  for (int i = 0; i < 10; ++i) {
    // This makes 34 characters, of which the output keeps 30: the 29 letters and the bar.
    const std::string line = std::string(29, static_cast<char>('a' + i)) + "|tail";
    address += line + "`\n";
    // An eighth line would bring the sum to 256, past 249, so it is left out whole instead of
    // being cut in the middle.
    if (i < 7) lines += "A" + line.substr(0, 30) + "\n";  // 7 lines of 32: 224 of 249
  }
  const std::string buttons =
      kChecking + "BUTTYPE = PAYEEBUTTON BUTNAME = \"Ann\" ADDRESS = \"" + address + "\";\n";
  const FaultCase cases[] = {
      {"ten full lines", kCats1, buttons, "", kPay + "PAYEE = <PAYEEBUTTON \"Ann\">;\n", kRegisters,
       kHeadChecking + "D01/02/95\nPAnn\n" + lines + "^\n",
       "C:Payee address shortened to fit the QIF file. 'Ann'."},
  };
  for (const FaultCase& c : cases) check(c);
  // Starts as true so that the check below proves that adrsMake sets the flag itself when nothing
  // is cut.
  bool shortened = true;
  // The empty second line is kept as a bare A, while the last line break opens no third line.
  EXPECT_EQ("Aone\nA\n", adrsMake("one\n\n", &shortened));
  EXPECT_FALSE(shortened);
}

TEST(Faults, ACategoryPathNestedThousandsDeepKeepsItsOrder) {
  // E is declared before A\B\C and A\D, yet the list must finish everything below A first: A, A:B,
  // A:B:C, A:D, then E.
  const FaultCase cases[] = {
      {"depth-first order",
       "CATNAME = \"A\" CATTYPE = EXPENSE;\nCATNAME = \"A\\B\" CATTYPE = "
       "EXPENSE;\nCATNAME = \"E\" CATTYPE = EXPENSE;\nCATNAME = \"A\\B\\C\" CATTYPE = EXPENSE;\n"
       "CATNAME = \"A\\D\" CATTYPE = EXPENSE;\n",
       kChecking, "", kPay + ";\n", kCats,
       kBuiltIns + "NA\nE\n^\nNA:B\nE\n^\nNA:B:C\nE\n^\nNA:D\nE\n^\nNE\nE\n^\n", ""},
  };
  for (const FaultCase& c : cases) check(c);
}

TEST(Faults, ACategoryPathNestedThousandsDeepNeedsNoDeepStack) {
  std::string cats, path;
  // Declares every prefix of the path as a category, each parent before its child: A, A\A, A\A\A
  // and so on. The paths alone add up to 9,000,000 characters.
  for (int depth = 0; depth < 3000; ++depth) {
    path += depth == 0 ? "A" : "\\A";
    cats += "CATNAME = \"" + path + "\" CATTYPE = EXPENSE;\n";
  }
  TempDir dir;
  // The export is converted by the program in a process of its own, because the stack limit set in
  // the shell must not apply to the test itself.
  writeFile(dir.file("deep.mxf"), mxfFileText(cats, kChecking, "", kPay + ";\n"));
  // A stack of 256 KB: each level of the path on it would need far more.
  const int code = runCommand("ulimit -s 256 && " + std::string(TARNWICK_CONVERT) + " -I" +
                              dir.file("deep.mxf") + " >/dev/null");
  // A stack overflow would end the program with a signal and so give another code, as would a
  // shell that could not set the limit.
  EXPECT_EQ(0, code);
  const std::string qif = readFile(dir.file("deep.qif"));
  // Position 0 means that the file begins with the built-in categories and the first three levels,
  // in this order.
  EXPECT_EQ(0u, qif.find(kBuiltIns + "NA\nE\n^\nNA:A\nE\n^\nNA:A:A\nE\n^\n"));
  const std::string deepest = "NA:A:A:A:A:A:A:A:A:A:A:A:A:A:A\nE\n^\n";  // the cut name
  // Paths of different depth end up with the same cut name, so equal records follow one another.
  // Three in a row show that the levels past the cut are still written, and the leading line break
  // ties the match to the start of a line.
  EXPECT_NE(std::string::npos, qif.find("\n" + deepest + deepest + deepest));
}

// The three bytes EF BB BF are the UTF-8 byte order mark. The marked export must give the same QIF
// text and the same report as the plain one, including the positions in the report, which
// therefore must not count the mark.
TEST(Faults, AByteOrderMarkBeforeTheExportIsSkipped) {
  const std::string text = mxfFileText(kCats1, kChecking, "", kPay + ";\nTOTAL = 1;\n");
  TempDir plainDir, markDir;
  const RunResult plain = convertText(plainDir, text);
  const RunResult marked = convertText(markDir, "\xEF\xBB\xBF" + text);
  EXPECT_EQ(plain.qif, marked.qif);
  EXPECT_EQ("C:Category name changed. C28@12", reportEntries(marked.report, true));
  EXPECT_EQ(plain.report, marked.report);
}

// GoogleTest runs suites whose names end in DeathTest before the others. Each input here has
// something other than one whole mark at its start: two of its bytes, the mark twice, a blank
// before it, or its last two bytes.
TEST(FaultsDeathTest, OnlyAWholeByteOrderMarkFirstIsSkipped) {
  const std::string text = mxfFileText(kCats1, kChecking, "", kPay + ";\n");
  for (const std::string& head : {std::string("\xEF\xBB"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF"),
                                  std::string(" \xEF\xBB\xBF"), std::string("\xBB\xBF")}) {
    TempDir dir;
    writeFile(dir.file("home.mxf"), head + text);
    // The conversion runs in a child process, so its exit does not end the test. The $ requires
    // the message to be the last thing on standard error.
    EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf")}), ::testing::ExitedWithCode(1),
                "Tarnwick: .*File corrupted or not in MXF format.\n$");
  }
}

}  // namespace
