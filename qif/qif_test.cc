/*
 * Feeds MXF texts through whole conversions and checks what they leave behind: the report, the QIF
 * text and, after a stop, no partial output. The first tests cover the order of sections and the
 * state between runs, the later ones how the category list follows nested names. Texts that must
 * stop the run go through a death test, whose files the parent then reads from disk.
 */
#include "qif/qif.h"

#include <gtest/gtest.h>

#include "tests/runcase.h"
#include "tests/testutil.h"

namespace {

const char* kOptions =
    "[OPTIONS]\nVERSION = 1.10\nPROGRAM = \"CA-Simply Money v 1.0\"\nDATEFORMAT = \"mm/dd/yy\"\n";

TEST(SectionOrder, StopsWithTheirReportLineAndBox) {
  struct Case {
    std::string text;
    const char* report;
    const char* box;
  };
  // Beginning Transactions looks for Categories, Buttons and Securities in this order and stops at
  // the first one missing, so the third text, which lacks all three, names only Categories. The
  // last text is otherwise in order: its stop comes from chkGots, as no Transactions section
  // began.
  const Case cases[] = {
      {"[CATEGORIES]\n", "Expected Options section. File corrupted or not an MXF file.",
       "No Options section. File corrupted or not in MXF format."},
      {std::string(kOptions) + "[BUTTONS]\n[SECURITIES]\n[TRANSACTIONS]\n",
       "No Categories or Classes in file. Please re-export.",
       "No Categories or Classes in file. Please re-export."},
      {std::string(kOptions) + "[TRANSACTIONS]\n",
       "No Categories or Classes in file. Please re-export.",
       "No Categories or Classes in file. Please re-export."},
      {std::string(kOptions) + "[CATEGORIES]\n[SECURITIES]\n[TRANSACTIONS]\n",
       "No Accounts List in file. Please re-export.",
       "No Accounts List in file. Please re-export."},
      {std::string(kOptions) + "[CATEGORIES]\n[BUTTONS]\n[TRANSACTIONS]\n",
       "No Securities section in file. Please re-export.",
       "No Securities section in file. Please re-export."},
      {std::string(kOptions) + "[CATEGORIES]\n[BUTTONS]\n[SECURITIES]\n",
       "No Transactions in file. Please re-export.", "No Transactions in file. Please re-export."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    writeFile(dir.file("home.mxf"), c.text);
    EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf")}), ::testing::ExitedWithCode(1),
                "^Tarnwick: " + std::string(c.box) + "\n$");
    const std::string report = readFile(dir.file("report.txt"));
    const std::string tail = std::string(c.report) + "\n\n";
    // A report shorter than the tail would make the start position below wrap around and substr
    // throw.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(tail, report.substr(report.size() - tail.size()));
    EXPECT_NE(std::string::npos, report.find("ALERT: File home.mxf, near record "));
    // Only the report stays: no partial QIF file, no price history.
    EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(dir.path()));
  }
}

TEST(SectionOrder, AnUnknownSectionIsReportedAndItsRecordsDropped) {
  TempDir dir;
  std::string text = mxfFileText("", "", "", "");
  // The record has a category's key: if it still reached the category converter, its name would
  // turn up in the QIF text.
  text.insert(text.find("[TRANSACTIONS]"), "[PRICES]\nCATNAME = \"Ignored\";\n");
  const RunResult r = convertText(dir, text);
  EXPECT_EQ("C:Category name changed. A25", reportEntries(r.report));
  EXPECT_EQ(std::string::npos, r.qif.find("Ignored"));
}

TEST(SectionOrder, ARunStartsWithNoCurrentSection) {
  TempDir dir;
  // This run ends inside a Buttons section, which is never left.
  convertText(dir, mxfFileText("", "", "", "") + "[BUTTONS]\n");
  // Were Buttons still the current section, this run's first header would leave it and write the
  // category and account lists once too often.
  const RunResult next = convertText(dir, mxfFileText("", "", "", ""));
  EXPECT_EQ(
      "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\n"
      "!Option:AutoSwitch\n!Account\n!Clear:AutoSwitch\n",
      next.qif);
}

}  // namespace

namespace {

TEST(Categories, ASecondButtonsSectionNamesTheCategoriesAlike) {
  const std::string cats = kRunFood + "CATNAME = \"Food\\Dining\" CATTYPE = EXPENSE;\n";
  const std::string list = kRunBuiltIns + "NFood\nE\n^\nNFood:Dining\nE\n^\n";
  // Leaving a Buttons section writes the lists, so the second header makes the category list
  // appear twice, while the changed name is expected in the report once.
  const std::string twice = kRunChecking + "[BUTTONS]\n" + kRunSavings;
  const RunCase cases[] = {
      {"the list, written twice", cats, twice, "", kRunPay + ";\n", kPartCats, list + list,
       "C:Category name changed."},
      {"a register", cats, twice, "",
       kRunPay + "DISTS = (AMOUNT = 5 FROMCAT = <EXPENSE \"Food\\Dining\">;);\n", kPartRegisters,
       kRunCheckingHead + "D01/02/95\nLFood:Dining\n^\n", "C:Category name changed."},
  };
  for (const RunCase& c : cases) checkRun(c);
}

// The paths here go three levels deep. E is read before A\B\C and A\D yet must follow them: the
// list finishes what lies under A before the next top-level name.
TEST(Categories, ACategoryPathNestedThousandsDeepKeepsItsOrder) {
  const RunCase cases[] = {
      {"depth-first order",
       "CATNAME = \"A\" CATTYPE = EXPENSE;\nCATNAME = \"A\\B\" CATTYPE = "
       "EXPENSE;\nCATNAME = \"E\" CATTYPE = EXPENSE;\nCATNAME = \"A\\B\\C\" CATTYPE = EXPENSE;\n"
       "CATNAME = \"A\\D\" CATTYPE = EXPENSE;\n",
       kRunChecking, "", kRunPay + ";\n", kPartCats,
       kRunBuiltIns + "NA\nE\n^\nNA:B\nE\n^\nNA:B:C\nE\n^\nNA:D\nE\n^\nNE\nE\n^\n", ""},
  };
  for (const RunCase& c : cases) checkRun(c);
}

TEST(Categories, ACategoryPathNestedThousandsDeepNeedsNoDeepStack) {
  std::string cats, path;
  // Each further level adds two characters, so the last of the 3000 paths is 1 + 2999 * 2 = 5999
  // long.
  for (int depth = 0; depth < 3000; ++depth) {
    path += depth == 0 ? "A" : "\\A";
    cats += "CATNAME = \"" + path + "\" CATTYPE = EXPENSE;\n";
  }
  TempDir dir;
  writeFile(dir.file("deep.mxf"), mxfFileText(cats, kRunChecking, "", kRunPay + ";\n"));
  // A stack of 256 KB: each level of the path on it would need far more.
  const int code = runCommand("ulimit -s 256 && " + std::string(TARNWICK_CONVERT) + " -I" +
                              dir.file("deep.mxf") + " >/dev/null");
  EXPECT_EQ(0, code);
  const std::string qif = readFile(dir.file("deep.qif"));
  EXPECT_EQ(0u, qif.find(kRunBuiltIns + "NA\nE\n^\nNA:A\nE\n^\nNA:A:A\nE\n^\n"));
  // Longer names are cut to this same text, so the deep levels repeat one entry.
  const std::string deepest = "NA:A:A:A:A:A:A:A:A:A:A:A:A:A:A\nE\n^\n";  // the cut name
  EXPECT_NE(std::string::npos, qif.find("\n" + deepest + deepest + deepest));
}
}  // namespace
