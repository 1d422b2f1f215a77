/*
 * Converts small MXF texts from start to end and checks how categories come out in the QIF file
 * and the report. Each test joins category records, and where needed an account button and a
 * transaction, into one text, converts it in a temporary directory and compares the result with
 * literals. The lookup tests also search the register's split lines.
 */
#include "qif/qifcat.h"

#include <gtest/gtest.h>

#include "tests/testutil.h"

namespace {

// The category list of a QIF file.
std::string catList(const std::string& qif) {
  // Without the first marker start is npos and substr throws std::out_of_range, which fails the
  // test. With only the second missing, the count is so large that the rest of the file is
  // returned.
  const auto start = qif.find("!Type:Cat\n");
  const auto end = qif.find("!Option:AutoSwitch\n");
  return qif.substr(start, end - start);
}

// 'Paycheck Expense' needs no record here because it is built in; the subcategory attaches to it
// and takes over its new name, giving 'Tax:Fed'. Tax code 2 is expected as R32.
TEST(Categories, AWorkedList) {
  TempDir dir;
  const RunResult r = convertText(
      dir, mxfFileText("CATNAME = \"Paycheck Expense\\Federal Withholding\" CATTYPE = EXPENSE\n"
                       "ISTAX = 1 TAXCODE = 2;\n"
                       "CATNAME = \"Salary\" CATTYPE = INCOME CATNOTE = \"Main job\";\n",
                       "", "", ""));
  EXPECT_EQ(
      "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\nNTax:Fed\nT\nR32\nE\n^\n"
      "NSalary\nDMain job\nI\n^\n",
      catList(r.qif));
  // The parent's change is reported before the child's, with full paths on both sides.
  EXPECT_EQ(
      "COMMENT: Category name changed.\n'Paycheck Expense' changed to 'Tax'.\n\n"
      "COMMENT: Category name changed.\n'Paycheck Expense\\Federal Withholding' "
      "changed to 'Tax:Fed'.\n\n",
      reportBody(r.report));
}

TEST(Categories, Naming) {
  struct Case {
    std::string records;
    std::string list;
    std::string entries;
  };
  // The built-in 'Paycheck Expense' is renamed first of all the names.
  const std::string r1 = "C:Category name changed.";
  // The built-in already uses up r1, so a case that expects r3 renames two of its own categories.
  const std::string r2 = r1 + " " + r1, r3 = r2 + " " + r1, r4 = r3 + " " + r1;
  // A level is cut to 15 characters, as in 'Groceries and H', and 15 + 1 + 15 = 31 fills a whole
  // name, so a third level then goes out under its parent's name. A standard rename replaces only
  // the matched start, which turns 'Rentals' into 'Rent Paidals'. A path whose parent is unknown,
  // such as 'Home\Garden' alone, stays one top-level name.
  const Case cases[] = {
      {"CATNAME = \"Food\";\nCATNAME = \"Food\";\nCATNAME = \"Food\";\n",
       "NFood\nE\n^\nNFoo1\nE\n^\nNFoo2\nE\n^\n", r3},
      {"CATNAME = \"Savings\";\n", "NSavings1\nE\n^\n", r2},
      {"CATNAME = \"Savings\";\nCATNAME = \"Savings\";\n", "NSavings1\nE\n^\nNSavings2\nE\n^\n",
       r3},
      // Names need only differ among siblings.
      {"CATNAME = \"A\";\nCATNAME = \"A\\X\";\nCATNAME = \"B\";\nCATNAME = \"B\\X\";\n",
       "NA\nE\n^\nNA:X\nE\n^\nNB\nE\n^\nNB:X\nE\n^\n", r1},
      {"CATNAME = \"Groceries and Household\";\n", "NGroceries and H\nE\n^\n", r2},
      {"CATNAME = \"Home/Garden\";\n", "NHome-Garden\nE\n^\n", r2},
      {"CATNAME = \"Home\\Garden\";\n", "NHome\\Garden\nE\n^\n", r1},
      {"CATNAME = \"Home\";\nCATNAME = \"Home\\Garden\";\n", "NHome\nE\n^\nNHome:Garden\nE\n^\n",
       r1},
      {"CATNAME = \"Medical\";\nCATNAME = \"Paycheck Expense\";\n", "", r1},
      {"CATNAME = \"Rentals\";\nCATNAME = \"DIVIDENDS\\Stock\";\n",
       "NRent Paidals\nE\n^\nNDiv Income\\Stoc\nE\n^\n", r3},
      {"CATNAME = \"Interest Expns\" CATTYPE = EXPENSE;\n"
       "CATNAME = \"Interest Expns\\Mortgage Int\";\nCATNAME = \"Interest Expns\\Bank\";\n",
       "NInt Exp\nE\n^\nNInt Exp:Bank\nE\n^\nNMort Int\nE\n^\n", r4},
      {"CATNAME = \"House\" CATTYPE = ASSET;\nCATNAME = \"Goal\" CATTYPE = GOAL;\n"
       "CATNAME = \"Loan\" CATTYPE = LIABILITY;\n",
       "", "C24 " + r1},
      {"CATTYPE = INCOME;\n", "", "A23 " + r1},
      {"CATNAME = \"Odd\" COLOUR = 5 CATSUBTYPE = 1 CATNODELETE = 1;\n", "NOdd\nE\n^\n",
       "C22 " + r1},
      {"CATNAME = \"Gift\" CATTYPE = \"INCOME\" ISTAX = 1.5 TAXCODE = 5;\n", "NGift\nR80\nE\n^\n",
       r1},
      {"CATNAME = \"Car\";\nCATNAME = \"Car\\Fuel\" BUTTON = <INCOMEBUTTON \"x\">;\n"
       "CATNAME = \"Btn\" BUTTON = 1;\nCATNAME = \"Btn\\Sub\";\n",
       "NCar\nE\n^\n", r2},
      {"CATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbbbbb\";\n", "Naaaaaaaaaaaaaaa\nE\n^\n", r2},
      {"CATNAME = \"aaaaaaaaaaaaaaa\";\nCATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbbbbbbbbbb\";\n"
       "CATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbbbbbbbbbb\\c\";\n",
       "Naaaaaaaaaaaaaaa\nE\n^\nNaaaaaaaaaaaaaaa:bbbbbbbbbbbbbbb\nE\n^\n"
       "Naaaaaaaaaaaaaaa:bbbbbbbbbbbbbbb\nE\n^\n",
       r3},
      // A parent of 29 characters leaves no room for ":" and a letter: its name is taken.
      {"CATNAME = \"aaaaaaaaaaaaaaa\";\nCATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbbb\";\n"
       "CATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbbb\\c\";\n",
       "Naaaaaaaaaaaaaaa\nE\n^\nNaaaaaaaaaaaaaaa:bbbbbbbbbbbbb\nE\n^\n"
       "Naaaaaaaaaaaaaaa:bbbbbbbbbbbbb\nE\n^\n",
       r2},
      // One of 28 still does.
      {"CATNAME = \"aaaaaaaaaaaaaaa\";\nCATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbb\";\n"
       "CATNAME = \"aaaaaaaaaaaaaaa\\bbbbbbbbbbbb\\c\";\n",
       "Naaaaaaaaaaaaaaa\nE\n^\nNaaaaaaaaaaaaaaa:bbbbbbbbbbbb\nE\n^\n"
       "Naaaaaaaaaaaaaaa:bbbbbbbbbbbb:c\nE\n^\n",
       r1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    TempDir dir;
    // Each case also defines an account 'Savings', because account names compete with category
    // names: a category 'Savings' must become 'Savings1' even when no sibling bears that name.
    const RunResult r = convertText(
        dir, mxfFileText(c.records,
                         "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n",
                         "", ""));
    // The built-ins head each list, so a case states only what its own records add; repeating
    // 'Medical' or 'Paycheck Expense' adds nothing.
    EXPECT_EQ("!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\n" + c.list, catList(r.qif));
    EXPECT_EQ(c.entries, reportEntries(r.report));
  }
}

// Every program but Quicken gets the user's names: whole up to 127
// characters, no standard renames, no blanks around a level, and a counter only
// for names its program takes for one.
TEST(Categories, NamesAsTheUserKnewThemForOtherPrograms) {
  struct Case {
    const char* arg;
    std::string records;
    std::string list;
    std::string entries;
  };
  const std::string changed = "C:Category name changed.";
  const std::string level40(40, 'l');
  // The 130 letters are cut to 122 because 'Home:' takes 5 of the 127. The counter is appended
  // here: 'FOOD1', not 'FOO1'. The HomeBank cases treat names that differ only in letter case as
  // equal, so 'SAVINGS' also clashes with the account 'Savings'; the GnuCash and KMyMoney cases
  // keep them apart.
  const Case cases[] = {
      {"--for=gnucash",
       "CATNAME = \"Paycheck Expense\\Federal Withholding\";\nCATNAME = \"Rentals\";\n"
       "CATNAME = \"Groceries and Household\\" +
           level40 + "\";\n",
       "NPaycheck Expense:Federal Withholding\nE\n^\nNRentals\nE\n^\n"
       "NGroceries and Household\\" +
           level40 + "\nE\n^\n",
       ""},
      {"--for=skrooge",
       "CATNAME = \"Home\";\nCATNAME = \"Home\\" + level40 + "\";\nCATNAME = \"Home\\" +
           std::string(130, 'm') + "\";\n",
       "NHome\nE\n^\nNHome:" + level40 + "\nE\n^\nNHome:" + std::string(122, 'm') + "\nE\n^\n",
       changed},
      {"--for=gnucash", "CATNAME = \" Food \";\nCATNAME = \"Food\";\nCATNAME = \"FOOD\";\n",
       "NFood\nE\n^\nNFood1\nE\n^\nNFOOD\nE\n^\n", changed + " " + changed},
      {"--for=homebank", "CATNAME = \"Food\";\nCATNAME = \"FOOD\";\nCATNAME = \"food\";\n",
       "NFood\nE\n^\nNFOOD1\nE\n^\nNfood2\nE\n^\n", changed + " " + changed},
      {"--for=homebank",
       "CATNAME = \"Car\";\nCATNAME = \"Car\\Fuel \";\nCATNAME = \"Car\\fuel\";\n"
       "CATNAME = \"SAVINGS\";\n",
       "NCar\nE\n^\nNCar:Fuel\nE\n^\nNCar:fuel1\nE\n^\nNSAVINGS1\nE\n^\n",
       changed + " " + changed + " " + changed},
      {"--for=kmymoney", "CATNAME = \"SAVINGS\";\nCATNAME = \"Savings\";\n",
       "NSAVINGS\nE\n^\nNSavings1\nE\n^\n", changed},
  };
  for (const Case& c : cases) {
    // The parentheses build a std::string first; adding the literal directly to the pointer c.arg
    // would not compile.
    SCOPED_TRACE(c.arg + (" " + c.records));
    TempDir dir;
    const RunResult r = convertText(
        dir,
        mxfFileText(c.records,
                    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n", "",
                    ""),
        c.arg);
    // The built-in keeps its own name for these programs and so adds no change to the report,
    // which is why the first case can expect no entries.
    EXPECT_EQ("!Type:Cat\nNMedical\nT\nE\n^\nNPaycheck Expense\nT\nE\n^\n" + c.list,
              catList(r.qif));
    EXPECT_EQ(c.entries, entriesAfterTargetComment(r.report));
  }
}

TEST(Categories, BudgetAndTaxLines) {
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "B 100.00\n";
  std::string nines;
  for (int i = 0; i < 12; ++i) nines += "B 9\n";
  TempDir dir;
  // A single figure is repeated on twelve lines, but a list is not, so B has three lines and E
  // loses its thirteenth figure. A later BUDGET replaces an earlier one: C ends with twelve 9s
  // instead of 1 2 3, and the empty list of D removes its 9.
  const RunResult r =
      convertText(dir, mxfFileText("CATNAME = \"A\" ISTAX = 1 TAXCODE = 5 BUDGET = 100.00;\n"
                                   "CATNAME = \"B\" BUDGET = (1 2 3);\n"
                                   "CATNAME = \"C\" BUDGET = (1 2 3) BUDGET = 9;\n"
                                   "CATNAME = \"D\" BUDGET = 9 BUDGET = ();\n"
                                   "CATNAME = \"E\" BUDGET = (1 2 3 4 5 6 7 8 9 10 11 12 13);\n",
                                   "", "", ""));
  EXPECT_EQ("!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\nNA\n" + twelve +
                "T\nR80\nE\n^\nNB\nB 1\nB 2\nB 3\nE\n^\nNC\n" + nines +
                "E\n^\nND\nE\n^\nNE\nB 1\nB 2\nB 3\nB 4\nB 5\nB 6\nB 7\nB 8\nB 9\n"
                "B 10\nB 11\nB 12\nE\n^\n",
            catList(r.qif));
}

TEST(Categories, LookupsByMxfNameAndType) {
  TempDir dir;
  // Both name and type must match, letter case included, so of the three salary splits only the
  // fifth finds its category. 'Car\Fuel' is a button and gets no line in the list; its split goes
  // to 'Car'.
  const RunResult r =
      convertText(dir, mxfFileText("CATNAME = \"Car\";\nCATNAME = \"Car\\Fuel\" BUTTON = 1;\n"
                                   "CATNAME = \"Salary\" CATTYPE = INCOME;\n",
                                   "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\";\n", "",
                                   "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> DISTS = ("
                                   "AMOUNT = 1 FROMCAT = <EXPENSE \"Paycheck Expense\">;"
                                   "AMOUNT = 2 FROMCAT = <EXPENSE \"Car\\Fuel\">;"
                                   "AMOUNT = 3 FROMCAT = <EXPENSE \"Salary\">;"
                                   "AMOUNT = 4 FROMCAT = <INCOME \"salary\">;"
                                   "AMOUNT = 5 FROMCAT = <INCOME \"Salary\">;);\n"));
  // An unknown category leaves an empty S line but keeps the split and its amount.
  EXPECT_NE(std::string::npos,
            r.qif.find("LTax\nSTax\n$1\nSCar\n$2\nS\n$3\nS\n$4\nSSalary\n$5\n^\n"));
  EXPECT_NE(std::string::npos, r.report.find("Unknown category ignored. 'Salary'."));
  EXPECT_NE(std::string::npos, r.report.find("Unknown category ignored. 'salary'."));
}

// A subcategory goes under the first category of its parent's name in the
// order of the list, which is not always the first to arrive: here the
// second "X\\Y\\Z" comes first, under "X\\Y", ahead of the one placed at the top.
TEST(Categories, LookupsFollowTheOrderOfTheListNotOfArrival) {
  TempDir dir;
  // The first 'X\Y\Z' arrives before 'X\Y' exists, so it becomes a top-level category with
  // backslashes in its name. The second finds 'X\Y' and goes below it; the notes tell the two
  // apart in the output.
  const RunResult r = convertText(
      dir, mxfFileText("CATNAME = \"X\";\nCATNAME = \"X\\Y\\Z\"\nCATNOTE = \"placed first\";\n"
                       "CATNAME = \"X\\Y\";\nCATNAME = \"X\\Y\\Z\"\nCATNOTE = \"first in order\";\n"
                       "CATNAME = \"X\\Y\\Z\\W\";\n",
                       "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\";\n", "",
                       "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> DISTS = ("
                       "AMOUNT = 1 FROMCAT = <EXPENSE \"X\\Y\\Z\">;"
                       "AMOUNT = 2 FROMCAT = <EXPENSE \"X\\Y\\Z\\W\">;);\n"));
  EXPECT_EQ(
      "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\nNX\nE\n^\nNX:Y\nE\n^\nNX:Y:Z\n"
      "Dfirst in order\nE\n^\nNX:Y:Z:W\nE\n^\nNX\\Y\\Z\nDplaced first\nE\n^\n",
      catList(r.qif));
  // Had the lookup taken the top-level category, the first split would read 'SX\Y\Z' instead.
  EXPECT_NE(std::string::npos, r.qif.find("SX:Y:Z\n$1\nSX:Y:Z:W\n$2\n^\n"));
}

TEST(Categories, ThousandsOfOneNameEachGetTheirOwn) {
  std::string records;
  // The first record keeps 'Food' and the other 3999 use the counters 1 to 3999, so 'N4000' must
  // not appear. The name stays four characters long while the digits push out its letters, until
  // 1000 takes them all.
  for (int i = 0; i < 4000; ++i) records += "CATNAME = \"Food\";\n";
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText(records, "", "", ""));
  const std::string list = catList(r.qif);
  // The newlines on both sides make find match a whole line, not part of a longer name.
  for (const char* name :
       {"\nNFood\n", "\nNFoo1\n", "\nNFo99\n", "\nNF999\n", "\nN1000\n", "\nN3999\n"})
    EXPECT_NE(std::string::npos, list.find(name)) << name;
  EXPECT_EQ(std::string::npos, list.find("\nN4000\n"));
}

}  // namespace

namespace {

TEST(Categories, PastNinetyNineClashesTheCounterTakesMoreCharacters) {
  std::string records;
  // One plain name and the counters 1 to 101 make 102, hence the check that 'F102' is absent.
  for (int i = 0; i < 102; ++i) records += "CATNAME = \"Food\";\n";
  // A one-letter name has no room beside the counter, so the second 'A' becomes just '1'.
  records += "CATNAME = \"A\";\nCATNAME = \"A\";\n";
  TempDir dir;
  const RunResult r = convertText(dir, mxfFileText(records, "", "", ""));
  const std::string list = catList(r.qif);
  for (const char* name : {"\nNFood\n", "\nNFoo1\n", "\nNFoo9\n", "\nNFo10\n", "\nNFo99\n",
                           "\nNF100\n", "\nNF101\n", "\nNA\n", "\nN1\n"})
    EXPECT_NE(std::string::npos, list.find(name)) << name;
  EXPECT_EQ(std::string::npos, list.find("\nNF102\n"));
}

}  // namespace
