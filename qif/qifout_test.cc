#include "qif/qifout.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "qif/qiftarget.h"
#include "report/merr.h"
#include "tests/testutil.h"

namespace {

// Points TMPDIR at a scratch folder for the scope.
class TmpDirScope {
 public:
  TmpDirScope() {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old;
    setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~TmpDirScope() {
    if (old_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", old_.c_str(), 1);
  }
  std::vector<std::string> files() const { return listDir(dir_.path()); }
  std::size_t totalSize() const {
    std::size_t n = 0;
    for (const auto& f : files()) n += readFile(dir_.file(f)).size();
    return n;
  }

 private:
  TempDir dir_;
  std::string old_;
};

// Sets the size of the staging log for the scope.
class StageCapScope {
 public:
  explicit StageCapScope(std::size_t bytes) { qifOutSetStageCap(bytes); }
  ~StageCapScope() { qifOutSetStageCap(0); }
  StageCapScope(const StageCapScope&) = delete;
  StageCapScope& operator=(const StageCapScope&) = delete;
};

std::string tx(const std::string& account, const std::string& date) {
  return "DATE = " + date + " PAYEE = <ACCOUNTBUTTON \"" + account + "\">;\n";
}

TEST(OutputFiles, RegistersInOrderOfFirstUseWithOneHeaderEach) {
  TempDir dir;
  TmpDirScope tmp;
  const RunResult r = convertText(
      dir, mxfFileText("",
                       "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Visa\" FUNCTION = CREDITCARDBTN;\n"
                       "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"VISA\" FUNCTION = SAVINGSBTN;\n"
                       "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Unused\";\n",
                       "",
                       tx("VISA", "01/01/95") + tx("Visa", "01/02/95") + tx("VISA", "01/03/95") +
                           tx("Visa", "01/04/95") + tx("Visa", "01/05/95")));
  const std::string registers =
      "!Account\nNVISA\nTBank\n^\n!Type:Bank\nD01/01/95\n^\nD01/03/95\n^\n"
      "!Account\nNVisa\nTCCard\n^\n!Type:CCard\nD01/02/95\n^\nD01/04/95\n^\nD01/05/95\n^\n";
  EXPECT_EQ(0u, r.qif.find("!Type:Cat\n"));  // no classes: the category list comes first
  EXPECT_EQ(r.qif.size() - registers.size(), r.qif.find(registers));
  EXPECT_NE(std::string::npos, r.qif.find("NUnused\nTNOTFOUND\n^\n!Clear:AutoSwitch\n!Account"));
  EXPECT_TRUE(tmp.files().empty());
}

TEST(OutputFiles, RegistersCollectInMemoryAndSpillToOneTemporaryFile) {
  TempDir dir;
  TmpDirScope tmp;
  StageCapScope cap(4096);
  qifOutInit(dir.file("out.qif"));
  EXPECT_EQ(0u, tmp.files().size());  // the spill file comes with the first round
  const QifBlock a = qifOutGetFP(kQifRegister, "A", "Bank");
  EXPECT_EQ(a, qifOutGetFP(kQifRegister, "A", "Bank"));
  qifOutFreeFP(a);
  const QifBlock list = qifOutGetFP(kQifCatList);
  putRaw(list, "!Type:Cat\n");
  const std::string line(100, 'x');
  std::size_t written = 0;
  for (int i = 0; i < 39; ++i) {  // with the list and the pieces' table, 3,934 bytes
    putRaw(a, line);
    written += line.size();
  }
  EXPECT_EQ(1, pfOpenCount());        // the QIF file alone
  EXPECT_EQ(0u, tmp.files().size());  // all still in memory

  // Past the cap the staged text goes to the spill file, the one temporary
  // file the run opens.
  for (int i = 0; i < 2; ++i) {
    putRaw(a, line);
    written += line.size();
  }
  EXPECT_EQ(2, pfOpenCount());  // the QIF file and the spill file
  ASSERT_EQ(1u, tmp.files().size());
  EXPECT_GE(tmp.totalSize(), std::size_t{4000});
  EXPECT_LE(tmp.totalSize(), written + 10);
  pfCloseAll();
}

// Whatever the size of the staging log, and so wherever its rounds fall, every
// block comes out whole and in order: the two lists, a register whose text lies
// in many rounds and partly still in memory, records larger than the log, and
// registers that get their text only early in the run.
TEST(OutputFiles, StagedTextInRoundsOfAnySizeComesOutAsWritten) {
  std::string categories, buttons, transactions;
  for (int i = 0; i < 300; ++i)
    categories += "CATNAME = \"Category " + std::to_string(i) + "\"\nCATTYPE = EXPENSE;\n";
  constexpr int kAccounts = 40;
  std::vector<std::string> registers(kAccounts);
  for (int i = 0; i < kAccounts; ++i) {
    const std::string name = "Acct" + std::to_string(i);
    buttons += "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name + "\" FUNCTION = SAVINGSBTN;\n";
    registers[i] = "!Account\nN" + name + "\nTBank\n^\n!Type:Bank\n";
  }
  auto add = [&](int account, const std::string& memo) {
    transactions += "DATE = 01/01/95\nPAYEE = <ACCOUNTBUTTON \"Acct" + std::to_string(account) +
                    "\">\nMEMO = \"" + memo + "\";\n";
    registers[account] += "D01/01/95\nM" + memo + "\n^\n";
  };
  for (int n = 0; n < 400; ++n)  // in turn, of many lengths
    add(n % kAccounts,
        std::to_string(n) + std::string(n * 7 % 90, static_cast<char>('a' + n % 26)));
  add(3, std::string(6000, 'L'));  // larger than most logs below
  for (int n = 0; n < 60; ++n) add(n % 2, "late " + std::to_string(n));
  // Past the log's first size: it doubles, with all of it in memory, or up to a cap.
  for (int n = 0; n < 300; ++n) add(n % 5, std::to_string(n) + std::string(600, 'w'));
  std::string expected;
  for (const std::string& r : registers) expected += r;
  const std::string mxf = mxfFileText(categories, buttons, "", transactions);

  RunResult reference;
  {
    TempDir dir;
    TmpDirScope tmp;
    reference = convertText(dir, mxf);  // the whole run in memory
    EXPECT_TRUE(tmp.files().empty());
  }
  ASSERT_GE(reference.qif.size(), expected.size());
  EXPECT_TRUE(reference.qif.compare(reference.qif.size() - expected.size(), expected.size(),
                                    expected) == 0);
  EXPECT_NE(std::string::npos, reference.qif.find("NCategory 299\n"));
  for (const std::size_t bytes : {64, 500, 1000, 4096, 7000, 100000}) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    TmpDirScope tmp;
    StageCapScope cap(bytes);
    const RunResult r = convertText(dir, mxf);
    EXPECT_EQ(reference.qif, r.qif);
    EXPECT_EQ(reference.report, r.report);
    EXPECT_TRUE(tmp.files().empty());
  }
}

// A register asked for with an index that no account has, or by its name
// alone, is found again by its name: one register a name.
TEST(OutputFiles, ARegisterIsFoundAgainByItsNameWithoutAnAccount) {
  TempDir dir;
  TmpDirScope tmp;
  qifOutInit(dir.file("out.qif"));
  const QifBlock a = qifOutGetRegister(7, "A", "Bank");  // no account list: index 7 is nobody
  const QifBlock b = qifOutGetRegister(7, "B", "Bank");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, qifOutGetRegister(7, "A", "Bank"));
  EXPECT_EQ(b, qifOutGetRegister(-1, "B", "Bank"));
  const QifBlock c = qifOutGetRegister(-1, "C", "Cash");
  EXPECT_EQ(c, qifOutGetRegister(3, "C", "Cash"));
  EXPECT_EQ(a, qifOutGetRegister(3, "A", "Bank"));
  pfCloseAll();
}

// Raw bytes stand as they are; text follows the target's character set.
TEST(OutputFiles, RawBytesAndTargetText) {
  struct Case {
    QifTarget target;
    const char* written;
  };
  for (const Case& c : {Case{kForQuicken, "\xE9|\xE9\n"}, Case{kForGnuCash, "\xE9|\xC3\xA9\n"}}) {
    TempDir dir;
    tgtBegin(c.target);
    std::FILE* fp = std::fopen(dir.file("direct").c_str(), "wb");
    ASSERT_NE(nullptr, fp);
    putRaw(qifFileBlock(fp), "\xE9|");
    putText(qifFileBlock(fp), "\xE9\n");
    std::fclose(fp);
    EXPECT_EQ(c.written, readFile(dir.file("direct")));
    tgtBegin(kForQuicken);
  }
}

TEST(OutputFiles, ManyRegistersPastTheMemoryCapKeepTheirOrderAndContent) {
  TempDir dir;
  TmpDirScope tmp;
  // 200 registers of 50,000 bytes each: none passes 64 KiB, together they
  // pass the cap, so the largest go to disk while the others stay.
  std::string buttons, transactions, registers;
  for (int i = 0; i < 200; ++i) {
    const std::string name = "Acct" + std::to_string(i);
    const std::string memo(50000 + i, static_cast<char>('a' + i % 26));
    buttons += "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name + "\" FUNCTION = SAVINGSBTN;\n";
    transactions +=
        "DATE = 01/01/95\nPAYEE = <ACCOUNTBUTTON \"" + name + "\">\nMEMO = \"" + memo + "\";\n";
    registers += "!Account\nN" + name + "\nTBank\n^\n!Type:Bank\nD01/01/95\nM" + memo + "\n^\n";
  }
  const RunResult r = convertText(dir, mxfFileText("", buttons, "", transactions));
  ASSERT_GE(r.qif.size(), registers.size());
  EXPECT_EQ(r.qif.size() - registers.size(), r.qif.find(registers));
  EXPECT_TRUE(tmp.files().empty());
}

TEST(OutputFiles, ManySmallRegistersSpilledInRoundsKeepTheirOrderAndContent) {
  TempDir dir;
  TmpDirScope tmp;
  // 20,000 registers take turns, three transactions each: together they pass
  // the cap twice while each holds a few hundred bytes, so every register
  // lies in the spill file in small chunks of several rounds, read back in
  // register order.
  constexpr int kAccounts = 20000;
  std::string buttons, transactions;
  std::vector<std::string> registers(kAccounts);
  for (int i = 0; i < kAccounts; ++i) {
    const std::string name = "A" + std::to_string(i);
    buttons += "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"" + name + "\" FUNCTION = SAVINGSBTN;\n";
    registers[i] = "!Account\nN" + name + "\nTBank\n^\n!Type:Bank\n";
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kAccounts; ++i) {
      const std::string memo =
          std::to_string(round) + " " + std::to_string(i) + std::string(190, 'm');
      transactions += "DATE = 01/01/95\nPAYEE = <ACCOUNTBUTTON \"A" + std::to_string(i) +
                      "\">\nMEMO = \"" + memo + "\";\n";
      registers[i] += "D01/01/95\nM" + memo + "\n^\n";
    }
  }
  std::string expected;
  for (const std::string& r : registers) expected += r;
  const RunResult r = convertText(dir, mxfFileText("", buttons, "", transactions));
  ASSERT_GE(r.qif.size(), expected.size());
  EXPECT_TRUE(r.qif.compare(r.qif.size() - expected.size(), expected.size(), expected) == 0);
  EXPECT_TRUE(tmp.files().empty());
}

TEST(OutputFiles, NoTemporaryFileStaysAfterAStop) {
  TempDir dir;
  TmpDirScope tmp;
  writeFile(dir.file("home.mxf"),
            "[OPTIONS]\nVERSION = 1.10\nPROGRAM = \"CA-Simply Money v 1.0\"\n"
            "DATEFORMAT = \"mm/dd/yy\"\n[CATEGORIES]\n[BUTTONS]\n[SECURITIES]\n");
  EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf")}), ::testing::ExitedWithCode(1),
              "No Transactions in file");
  EXPECT_TRUE(tmp.files().empty());
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(dir.path()));
}

TEST(OutputFiles, AQifFileThatCannotBeWrittenIsTheWriteStop) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf"), "-O/dev/full"}),
              ::testing::ExitedWithCode(1),
              "^tarnwick-convert: cannot write to '/dev/full': No space left on device\n"
              "Tarnwick: Can't write to file. Possibly out of disk space.\n$");
  const std::string report = readFile(dir.file("report.txt"));
  EXPECT_EQ(std::string::npos, report.find("CONGRATULATIONS"));  // no summary: the run stopped
}

TEST(OutputFiles, AQifFileThatCannotBeCreatedIsTheOpenStop) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  EXPECT_EXIT(convertWithConsole({"-I" + dir.file("home.mxf"), "-O" + dir.path()}),  // a folder
              ::testing::ExitedWithCode(1),
              "^tarnwick-convert: cannot open '" + dir.path() +
                  "': Is a directory\nTarnwick: Can't open file. Too many files open");
}

}  // namespace
