// Damaged and crafted exports: each small file below once lost data, forged a
// QIF record, crashed the run or made it write far more than it read.
#include <gtest/gtest.h>

#include "qif/qifline.h"
#include "tests/testutil.h"

namespace {

// Which output a case compares.
enum Part { kCats, kAccounts, kRegisters, kPrices };

struct FaultCase {
  const char* what;
  std::string categories, buttons, securities, transactions;
  Part part;
  std::string want;     // that part of the output, exactly
  std::string entries;  // the report's COMMENTs and ALERTs (reportEntries)
};

// The text from `from` (included) up to `to` (excluded, or the end).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  if (start == std::string::npos) return "";
  return text.substr(start, to.empty() ? std::string::npos : text.find(to, start) - start);
}

std::string partOf(const RunResult& r, Part part) {
  switch (part) {
    case kCats:
      return between(r.qif, "!Type:Cat\n", "!Option:AutoSwitch\n");
    case kAccounts:
      return between(r.qif, "!Option:AutoSwitch\n", "!Clear:AutoSwitch\n");
    case kRegisters: {
      const auto end = r.qif.find("!Clear:AutoSwitch\n");
      return end == std::string::npos ? "" : r.qif.substr(end + 18);
    }
    case kPrices:
      return r.prices;
  }
  return "";
}

// The two built-in categories as the list writes them first.
const std::string kBuiltIns = "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\n";
const std::string kCats1 = "CATNAME = \"Food\" CATTYPE = EXPENSE;\n";
const std::string kChecking =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n";
const std::string kPay = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> ";
const std::string kHeadChecking = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";

// The report's entries without the rename of the built-in category.
std::string entries(const std::string& report) {
  std::string e = reportEntries(report);
  const std::string builtIn = "C:Category name changed.";
  const auto at = e.find(builtIn);
  if (at != std::string::npos) e.erase(at, builtIn.size() + (at + builtIn.size() < e.size()));
  if (!e.empty() && e.back() == ' ') e.pop_back();
  return e;
}

void check(const FaultCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  const RunResult r =
      convertText(dir, mxfFileText(c.categories, c.buttons, c.securities, c.transactions));
  EXPECT_EQ(c.want, partOf(r, c.part));
  EXPECT_EQ(c.entries, entries(r.report));
}

TEST(QifLine, EveryLineBreakInTheTextBecomesABlank) {
  std::string out = "^\n";
  qifLine(out, "M", "a\nb\rc\r\n");
  qifLine(out, "^");
  EXPECT_EQ("^\nMa b c  \n^\n", out);
}

TEST(Faults, LineBreaksInTextsNeverStartAQifLine) {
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
       kHeadChecking +
           "D01/02/95\nPAnn Lee\nLFood/Home Town\nSFood/Home Town\nEhalf of it\n$1\nErest\n$2\n^\n",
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

}  // namespace
