#include "record/record.h"

#include <gtest/gtest.h>

#include "mxf/kw.h"
#include "report/merr.h"
#include "tests/reset.h"
#include "tests/testutil.h"

namespace {

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tarnwickResetForTests();
    convWin = &view;
    err.mErrFiles("t.mxf", dir.file("report.txt"), 0);
  }
  void TearDown() override { convWin = nullptr; }
  std::string entries() {
    err.mErrEndReport();
    const std::string e = reportEntries(readFile(dir.file("report.txt")));
    err.mErrFiles("t.mxf", dir.file("report.txt"), 0);
    return e;
  }
  TempDir dir;
  RecordingView view;
};

TEST_F(RecordTest, OptionsCheck) {
  struct Case {
    MXFOPTIONS options;
    const char* entries;
    int dateOrder;
  };
  const Case cases[] = {
      {{"CA-Simply Money v 1.0", "1.10", "", "mm/dd/yy", "", ""}, "", 0},
      {{"Other", "1.1", "", "dd/mm/yyyy", "", ""}, "A0", 1},
      {{"Other", "1.10", "", "dd/mm/yy", "", ""}, "A3", 1},
      {{"CA-Simply Money v 1.0", "1.10", "", "mm/dd/yyyy", "", ""}, "", 0},
      {{"CA-Simply Money v 1.0", "1.10", "", "yy/mm/dd", "", ""}, "A4", 0},
      {{"CA-Simply Money v 1.0", "1.10", "", "MM/DD/YY", "", ""}, "A4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.dateFormat);
    recReset();
    recOptions(c.options);
    EXPECT_EQ(c.entries, entries());
    EXPECT_EQ(c.dateOrder, recDateOrder());
  }
}

TEST_F(RecordTest, StoredOptionsLastFromOneFileToTheNext) {
  recOptions({"CA-Simply Money v 1.0", "1.10", "USD", "dd/mm/yy", "Ann", ""});
  EXPECT_EQ("", entries());
  recOptions({});  // a second file without any option line
  EXPECT_EQ("", entries());
  EXPECT_EQ(1, recDateOrder());
  EXPECT_EQ("USD", recStoredOptions().currency);
  recReset();
  recOptions({"CA-Simply Money v 1.0", "1.10", "", "", "", ""});  // first file, no format
  EXPECT_EQ("A4", entries());
  EXPECT_EQ(0, recDateOrder());
}

TEST_F(RecordTest, DatesAreBroughtIntoMonthFirstOrder) {
  auto r = recCreateRec();
  recOptions({"CA-Simply Money v 1.0", "1.10", "", "dd/mm/yyyy", "", ""});
  recAddDateAttr(*r, kwDATE, "31/12/95");
  recAddDateAttr(*r, kwDATE, "1/5");  // too short to exchange
  recOptions({"", "", "", "mm/dd/yy", "", ""});
  recAddDateAttr(*r, kwDATE, "12/31/95");
  EXPECT_EQ("DATE=s:12/31/95 DATE=s:1/5 DATE=s:12/31/95", recDump(*r));
}

TEST_F(RecordTest, SectionsSelectTheStatisticsRow) {
  recBeginSection(kwOPTIONS);
  EXPECT_EQ(kSecOptions, recCurSection());
  recOptions({"CA-Simply Money v 1.0", "1.10", "", "mm/dd/yy", "", ""});
  EXPECT_EQ((StatRow{1, 0, 0}), view.stats(kSecOptions));
  recBeginSection(kwSECURITIES);
  recProcessRec(recCreateRec());
  recProcessRec(recCreateRec());
  EXPECT_EQ((StatRow{2, 0, 0}), view.stats(kSecSecurities));
  recBeginSection(kwPRICES);  // unknown: the row before is reused from 0
  EXPECT_EQ(kSecSecurities, recCurSection());
  EXPECT_EQ(kSecUnknown, recSectionRead());
  EXPECT_EQ((StatRow{0, 0, 1}), view.stats(kSecSecurities));
  recProcessRec(recCreateRec());
  EXPECT_EQ((StatRow{1, 0, 1}), view.stats(kSecSecurities));
  recBeginSection(kwCATEGORIES);
  EXPECT_EQ(kSecCategories, recCurSection());
  EXPECT_EQ(kSecCategories, recSectionRead());
  // A new run reads no section yet; its report row is the last run's until a header.
  recRunBegin();
  EXPECT_EQ(kSecNone, recSectionRead());
  EXPECT_EQ(kSecCategories, recCurSection());
}

TEST_F(RecordTest, FreeingANestedRecordFreesAllOfIt) {
  auto r = recCreateRec();
  NCWORDS words;
  ncAddWord(words, 1, kwACCOUNTBUTTON, "ACCOUNTBUTTON");
  ncAddWord(words, 1, 0, std::string(50, 'X'));
  recAddRecNameAttr(*r, kwPAYEE, "Checking", words);
  auto list = recCreateRecList();
  for (int i = 0; i < 3; ++i) {
    auto nested = recCreateRec();
    recAddNumAttr(*nested, kwAMOUNT, i, std::to_string(i));
    recAddNCListAttr(*nested, kwBUDGET, ncStartList(4, 7, "7"));
    recAddToRecList(*list, nested);
  }
  recAddRecListAttr(*r, kwDISTS, list);
  recAddNCListAttr(*r, kwBUDGET, nullptr);
  recAddConstAttr(*r, kwOPER, 0);
  EXPECT_EQ(
      "PAYEE=r:<ACCOUNTBUTTON XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX>Checking "
      "DISTS=L:(AMOUNT=n:0 BUDGET=l:(7); AMOUNT=n:1 BUDGET=l:(7); AMOUNT=n:2 "
      "BUDGET=l:(7)) BUDGET=l:() OPER=c:0",
      recDump(*r));
  recRecFree(r);
  recRecFree(recCreateRec());
}

// A name of one keyword shares that keyword's list; a second word gives the
// name its own, and the shared list stays one word for every later name.
TEST_F(RecordTest, ANameOfOneKeywordSharesItsWordWhichNeverGrows) {
  auto name = [](std::initializer_list<std::string_view> words) {
    NCWORDS w;
    for (std::string_view word : words) ncAddWord(w, 1, kwIndex(word), word);
    return w;
  };
  auto r = recCreateRec();
  const NCWORDS alone = name({"PAYEEBUTTON"});
  const NCWORDS two = name({"PAYEEBUTTON", "ATM"});
  const NCWORDS plain = name({"Ann", "PAYEEBUTTON"});
  EXPECT_EQ(alone.list(), name({"PAYEEBUTTON"}).list());
  EXPECT_NE(alone.list(), two.list());
  for (const NCWORDS* w : {&alone, &two, &plain, &alone}) recAddRecNameAttr(*r, kwPAYEE, "x", *w);
  EXPECT_EQ(
      "PAYEE=r:<PAYEEBUTTON>x PAYEE=r:<PAYEEBUTTON ATM>x PAYEE=r:<Ann PAYEEBUTTON>x "
      "PAYEE=r:<PAYEEBUTTON>x",
      recDump(*r));
  recRecFree(r);
}

}  // namespace

namespace {

// A nested record keeps its attributes in file order across the chunks of its
// list, however many, also when a record list is read between them; a record
// freed early takes along a nested one still being read.
TEST_F(RecordTest, NestedRecordsKeepTheirAttributesInOrder) {
  struct Case {
    int count;  // attributes of each nested record
    int records;
  };
  const Case cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}, {1024, 1}, {1025, 2}, {2500, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    auto r = recCreateRec();
    auto list = recCreateRecList();
    std::string want = "DISTS=L:(";
    for (int n = 0; n < c.records; ++n) {
      auto nested = recCreateRec();
      for (int i = 0; i < c.count; ++i) {
        if (i == 1) {  // a list of its own, read between its attributes
          auto inner = recCreateRecList();
          auto deep = recCreateRec();
          recAddConstAttr(*deep, kwOPER, 0);
          recAddToRecList(*inner, deep);
          recAddRecListAttr(*nested, kwDISTS, inner);
          want += "DISTS=L:(OPER=c:0) ";
        }
        recAddNumAttr(*nested, kwAMOUNT, i, std::to_string(i));
        want += "AMOUNT=n:" + std::to_string(i) + (i + 1 < c.count ? " " : "");
      }
      recAddToRecList(*list, nested);
      want += n + 1 < c.records ? "; " : ")";
    }
    recAddRecListAttr(*r, kwDISTS, list);
    recAddConstAttr(*r, kwOPER, 0);
    EXPECT_EQ(want + " OPER=c:0", recDump(*r));
    recRecFree(r);
  }
  // A record freed while a nested one is still being read takes it along.
  auto r = recCreateRec();
  auto nested = recCreateRec();
  recAddConstAttr(*nested, kwOPER, 0);
  recRecFree(r);
  r = recCreateRec();
  recAddConstAttr(*r, kwOPER, 0);
  EXPECT_EQ("OPER=c:0", recDump(*r));
  recRecFree(r);
  recReset();  // the nested record never reached a list: its hold on the arena goes too
}

}  // namespace
