/*
 * Runs the MXF grammar over short files written to a temporary directory and compares the results
 * as text. The parse helper puts a test's body behind a valid options section, installs its own
 * consumer and name callback, and gathers the dumped records and the report's entries. The tests
 * of option lines and of files that stop the run drive pInit and pFile themselves. Dumps and seen
 * names collect in namespace-level vectors, which are cleared before a run fills them.
 */
#include "mxf/parse.h"

#include <gtest/gtest.h>

#include "mxf/ch.h"
#include "mxf/kw.h"
#include "platform/console.h"
#include "qif/qif.h"
#include "record/record.h"
#include "report/merr.h"
#include "tests/reset.h"
#include "tests/testutil.h"

namespace {

// Holds text, not records, so nothing here refers to a record once the consumer has returned.
std::vector<std::string> dumps;
void keep(const rec& r) { dumps.push_back(recDump(r)); }

// Ends with the CATEGORIES header, so a body starts as records of that section and may open
// further sections itself.
const char* kHeader =
    "[OPTIONS]\nVERSION = 1.10\nPROGRAM = \"CA-Simply Money v 1.0\"\n"
    "DATEFORMAT = \"mm/dd/yy\"\n[CATEGORIES]\n";

struct Parsed {
  std::string records;  // the records handed on, "|" between them
  std::string entries;  // the report's COMMENTs and ALERTs
  bool finished = false;
};

Parsed parse(const std::string& body, void (*nameSeen)(const recname&) = qifNameSeen) {
  TempDir dir;
  writeFile(dir.file("t.mxf"), kHeader + body);
  tarnwickResetForTests();
  err.mErrFiles("t.mxf", dir.file("report.txt"), 0);
  dumps.clear();
  // Both callbacks must be in place before pFile, which hands on names and records while it reads.
  recSetConsumer(keep);
  recSetNameSeen(nameSeen);
  pInit(dir.file("t.mxf"));
  pFile();
  chDone();
  recSetConsumer(qifRec);
  recSetNameSeen(qifNameSeen);
  // The report is ended before it is read back below.
  err.mErrEndReport();
  Parsed p;
  for (const auto& d : dumps) p.records += (p.records.empty() ? "" : "|") + d;
  const std::string report = readFile(dir.file("report.txt"));
  p.entries = reportEntries(report);
  p.finished = report.find(mErrText(kMsgFinished)) != std::string::npos;
  return p;
}

// A record name is told of as soon as it is read, before its record is whole
// and handed on, with its first word's keyword: the converter starts loading
// the account it names meanwhile.
std::vector<std::string> seen;
// The number after @ counts the records handed on when the name was read, so A@0 was seen while
// the first record was still open.
void noteSeen(const recname& rn) {
  const int word = rn.firstKeyword;
  const char* kind = word == kwACCOUNTBUTTON ? "account" : word == kwASSET ? "asset" : "none";
  seen.push_back(std::string(rn.name) + "@" + std::to_string(dumps.size()) + " " + kind);
}

// The ';' after the DISTS list ends the first record: A and the name nested in the list are seen
// at 0, and C, D and E, all in the second record, at 1. D gives none because its first word is X,
// although ACCOUNTBUTTON follows.
TEST(Grammar, RecordNamesAreToldOfBeforeTheirRecord) {
  seen.clear();
  const Parsed p = parse(
      "PAYEE = <ACCOUNTBUTTON \"A\">\nMEMO = \"m\"\n"
      "DISTS = (FROMCAT = <ASSET \"Accounts\\B\">;);\nPAYOR = <ACCOUNTBUTTON \"C\">\n"
      "PAYEE = <X ACCOUNTBUTTON \"D\">\nPAYEE = <\"E\">;\n",
      noteSeen);
  EXPECT_EQ(2u, dumps.size()) << p.records;
  EXPECT_EQ((std::vector<std::string>{"A@0 account", "Accounts\\B@0 asset", "C@1 account",
                                      "D@1 none", "E@1 none"}),
            seen);
}

TEST(Grammar, RecordsAndValues) {
  struct Case {
    std::string body;
    const char* records;
    const char* entries;
  };
  // An entry is a severity letter and a message number. In "NAME 5 7;" the 5 is consumed where '='
  // was due (A16), so 7 becomes the value and the record passes. In "A = {1 2;" the list consumes
  // the ';' that breaks it, so B = 1 joins the failed record and only C = 3 is handed on. "A = <X
  // 1;" fails before its ';', so there B = 1 is a record of its own.
  const Case cases[] = {
      {"CATNAME = \"Food\"; ISTAX = 007 ;\n", "CATNAME=s:Food|ISTAX=n:007", ""},
      {"AMOUNT = 1 MEMO = \"x\" AMOUNT = 2;", "AMOUNT=n:1 MEMO=s:x AMOUNT=n:2", ""},
      {"XYZZY = 1;", "0=n:1", ""},
      {"CATTYPE = NOSUCH;", "CATTYPE=c:0", ""},
      {"DATE = 12/31/1995;", "DATE=s:12/31/95", ""},
      {"BUDGET = (1 2.5 -3);", "BUDGET=l:(1 2.5 -3)", ""},
      {"BUDGET = ();", "BUDGET=l:()", ""},
      {"BUDGET = {};", "BUDGET=l:()", ""},
      {"BUDGET = {A 1 b};", "BUDGET=l:(A 1 B)", ""},
      {"BUDGET = {" + std::string(40, 'w') + "};", "BUDGET=l:(WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW)",
       ""},
      {"PAYEE = <ACCOUNTBUTTON X \"Checking\">;", "PAYEE=r:<ACCOUNTBUTTON X>Checking", ""},
      {"PAYEE = <\"Bare\">;", "PAYEE=r:<>Bare", ""},
      // A name of one keyword shares its word list: a longer name gets its own.
      {"PAYEE = <ACCOUNTBUTTON \"A\">\nPAYOR = <ACCOUNTBUTTON EXPENSE X \"B\">\n"
       "PAYEE = <ACCOUNTBUTTON \"C\">\nPAYOR = <X ACCOUNTBUTTON \"D\">\n;",
       "PAYEE=r:<ACCOUNTBUTTON>A PAYOR=r:<ACCOUNTBUTTON EXPENSE X>B PAYEE=r:<ACCOUNTBUTTON>C "
       "PAYOR=r:<X ACCOUNTBUTTON>D",
       ""},
      {"DISTS = (AMOUNT = 1; AMOUNT = 2 DMEMO = \"m\";);",
       "DISTS=L:(AMOUNT=n:1; AMOUNT=n:2 DMEMO=s:m)", ""},
      // Errors that do not fail the record.
      {"NAME 5 7;", "NAME=n:7", "A16"},
      {"5 = 1;\nNAME = \"y\";", "0=n:1|NAME=s:y", "A17"},
      {"PAYEE = <\"a\"\n1 ;", "PAYEE=r:<>a", "A16"},
      {"DISTS = (AMOUNT = ]; AMOUNT = 2;);", "DISTS=L:(; AMOUNT=n:2)", "A16"},
      // Errors that fail it.
      {"NAME = ];\nMEMO = \"ok\";", "MEMO=s:ok", "A16"},
      {"A = (1 2;\nB = 1;\nC = 3;", "0=n:3", "A20"},
      {"A = {1 2;\nB = 1;\nC = 3;", "0=n:3", "A21"},
      {"A = <X 1;\nB = 1;\nC = 3;", "0=n:1|0=n:3", "A17"},
      // A value missing before ';' swallows it; the next ';' ends both.
      {"NAME = ;\nMEMO = \"x\";\nAMOUNT = 1;", "AMOUNT=n:1", "A16"},
      // Unexpected characters skip to after the next ';'.
      {"NAME = 12AB; 5;", "NAME=n:5", "A13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Parsed p = parse(c.body);
    EXPECT_EQ(c.records, p.records);
    EXPECT_EQ(c.entries, p.entries);
    EXPECT_TRUE(p.finished);
  }
}

TEST(Grammar, OptionLines) {
  struct Case {
    const char* options;
    const char* stored;
    const char* entries;
  };
  // An option line has no ';'. In the last case the one after 1.10 is read as a keyword (A17),
  // PROGRAM is then taken where '=' was due (A16), and the real '=' is swallowed as the value. The
  // string left over starts the next line wrongly in the same way, so only the version is stored.
  const Case cases[] = {
      {"VERSION = 1.10\nPROGRAM = \"CA-Simply Money v 1.0\"\nDATEFORMAT = \"dd/mm/yy\"\n"
       "CURRENCY = \"USD\"\nNAME = \"Ann\"\nCOMMENT = \"c\"\nOTHER = 5\n",
       "1.10|CA-Simply Money v 1.0|USD|dd/mm/yy|Ann|c", ""},
      {"VERSION = 1\nPROGRAM = 2\nDATEFORMAT = X\nCURRENCY = 3\nNAME = 4\nCOMMENT = 5\n", "|||||",
       "A19 A18 A18 C18 C18 C18 A0 A4"},
      {"VERSION = 1.10;\nPROGRAM = \"CA-Simply Money v 1.0\"\nDATEFORMAT = \"mm/dd/yy\"\n",
       "1.10|||||", "A17 A16 A17 A16 A17 A16 A3 A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    writeFile(dir.file("t.mxf"), std::string("[OPTIONS]\n") + c.options);
    tarnwickResetForTests();
    err.mErrFiles("t.mxf", dir.file("report.txt"), 0);
    pInit(dir.file("t.mxf"));
    pFile();
    chDone();
    err.mErrEndReport();
    const MXFOPTIONS& o = recStoredOptions();
    // An empty field still leaves its bar, so "|||||" means that all six are empty.
    EXPECT_EQ(c.stored, o.version + "|" + o.program + "|" + o.currency + "|" + o.dateFormat + "|" +
                            o.name + "|" + o.comment);
    EXPECT_EQ(c.entries, reportEntries(readFile(dir.file("report.txt"))));
  }
}

TEST(Grammar, TheEndOfInputInsideARecordDrawsOneMessage) {
  struct Case {
    const char* body;
    const char* entries;
  };
  const Case cases[] = {
      {"AMOUNT = 1", "A15"},
      {"AMOUNT = 1 MEMO", "A15"},  // the tokenizer's own message
      {"AMOUNT = 1 MEMO =", "A15"},
      {"AMOUNT = (", "A15"},
      {"AMOUNT = (1 2", "A15"},
      {"AMOUNT = {A", "A15"},
      {"PAYEE = <ACCOUNTBUTTON", "A15"},
      {"DISTS = (AMOUNT = 1; AMOUNT = 2", "A15"},
      {"DISTS = (X = (Y = (Z = 1;", "A15"},
  };
  // Once the end is met inside a record, every enclosing routine returns without a further message
  // and the unfinished record is dropped, while pFile still writes its last line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Parsed p = parse(std::string("CATNAME = \"before\";\n") + c.body);
    EXPECT_EQ("CATNAME=s:before", p.records);
    EXPECT_EQ(c.entries, p.entries);
    EXPECT_TRUE(p.finished);
  }
}

TEST(Grammar, RecordListsNestThirtyTwoLevels) {
  auto nested = [](int levels) {
    std::string s = "CATNAME = \"outer\" ";
    for (int i = 0; i < levels; ++i) s += "L = (";
    s += "AMOUNT = 1";
    for (int i = 0; i < levels; ++i) s += ";)";
    return s + ";\nMEMO = \"next\";\n";
  };
  // The outermost list is read at depth 0, so the 32nd is at depth 31 and passes; the 33rd, at 32,
  // meets the limit.
  const Parsed deep = parse(nested(32));
  // Nested records are dumped with ';' between them, so a '|' separates outer records only.
  EXPECT_EQ(2u, std::count(deep.records.begin(), deep.records.end(), '|') + 1u);
  EXPECT_EQ("", deep.entries);
  // One level more: the innermost list is skipped, the record holding it fails
  // but stays in its list, and the outer record is converted.
  const Parsed tooDeep = parse(nested(33));
  EXPECT_EQ("A13", tooDeep.entries);
  EXPECT_EQ(0u, tooDeep.records.find("CATNAME=s:outer 0=L:(0=L:("));
  EXPECT_NE(std::string::npos, tooDeep.records.find("|MEMO=s:next"));
  EXPECT_EQ(std::string::npos, tooDeep.records.find("AMOUNT"));
  // A hostile run of openings ends with one alert, not a stack overflow.
  std::string hostile = "A = (";
  for (int i = 0; i < 200000; ++i) hostile += "A=(";
  // A13 comes from the 33rd opening. The rest are counted in a loop, without recursion, until the
  // input ends and draws A15.
  EXPECT_EQ("A13 A15", parse(hostile).entries);
}

TEST(Grammar, SectionHeaders) {
  const Parsed unknown = parse("[PRICES]\nX = 1;\n");
  EXPECT_EQ("0=n:1", unknown.records);  // read and handed on like any other
  EXPECT_EQ("A25", unknown.entries);
  // The missing ']' is reported as an unexpected character, not as an end inside a record, because
  // no record is open yet.
  const Parsed unclosed = parse("[PRICES\n");
  EXPECT_EQ("A16 A25", unclosed.entries);
  EXPECT_TRUE(unclosed.finished);
  // The Options section has its own reader: nothing in it is handed on.
  const Parsed options = parse("[OPTIONS]\nNAME = \"x\";\nCOMMENT = \"y\";\n");
  EXPECT_EQ("", options.records);
}

TEST(Grammar, AFileThatIsNoMxfFileStops) {
  struct Case {
    const char* text;
    const char* entries;
  };
  // An unknown word in a header stops the run without an entry of its own; a string or a number
  // there first draws A17.
  const Case cases[] = {
      {"", ""},
      {"OPTIONS\n", ""},
      {"[XYZ]\n", ""},
      {"[\"x\"]\n", "A17"},
      {"[OPTIONS]\nVERSION = 1.10\nPROGRAM = \"CA-Simply Money v 1.0\"\n"
       "DATEFORMAT = \"mm/dd/yy\"\n[5]\n",
       "A17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    writeFile(dir.file("t.mxf"), c.text);
    // The stop exits the process, so the run happens in a child; its report file on disk is what
    // the parent can still read.
    EXPECT_EXIT(
        {
          ConsoleView console;
          convWin = &console;
          err.mErrFiles("t.mxf", dir.file("report.txt"), 0);
          pInit(dir.file("t.mxf"));
          pFile();
        },
        ::testing::ExitedWithCode(1),
        "^Tarnwick: Syntax error. File corrupted or not in MXF format.\n$");
    const std::string report = readFile(dir.file("report.txt"));
    // The stopping message carries no number, so its entry shows the text after "A:".
    EXPECT_EQ(std::string(c.entries) + (*c.entries ? " " : "") +
                  "A:Expected section name. File corrupted or not an MXF file.",
              reportEntries(report));
  }
}

}  // namespace
