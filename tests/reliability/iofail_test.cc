// Every open, every read, every write, every flush to the disk and every
// rename of every file of a run, made to fail in turn: each ends with the stop
// for that file and operation and leaves the input untouched.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/tarnwick.h"
#include "platform/files.h"
#include "qif/qifout.h"
#include "tests/testutil.h"

namespace {

enum Kind { kReport, kPrices, kInput, kQif, kTemp, kKinds };
const char* kKindNames[kKinds] = {"report", "price history", "input", "QIF file", "temporary file"};

std::string tmpPrefix;
constexpr PfOp kOps[] = {PfOp::kOpen, PfOp::kRead, PfOp::kWrite, PfOp::kSync, PfOp::kRename};
const char* kOpNames[kPfOpCount] = {"open ", "write ", "read ", "flush to disk ", "rename "};
int counts[kPfOpCount][kKinds];
PfOp failOp;
Kind failKind;
int failAt = 0;  // 0: count only

int kindOf(const std::string& path) {
  if (path == reportFile) return kReport;
  if (path == priceFile) return kPrices;
  if (path == mxfFile) return kInput;
  if (path == qifFile) return kQif;
  if (path.rfind(tmpPrefix, 0) == 0) return kTemp;
  return -1;
}

bool fault(PfOp op, const std::string& path) {
  const int kind = kindOf(path);
  if (kind < 0) return false;
  const int n = ++counts[static_cast<int>(op)][kind];
  return failAt != 0 && op == failOp && kind == failKind && n == failAt;
}

TEST(Reliability, EveryOpenReadWriteFlushAndRenameFailing) {
  TempDir dir, tmp;
  tmpPrefix = tmp.path() + "/tarnwick";
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string restore = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  // The full fixture, and enough transactions for the registers to pass what stays
  // in memory, so that the spill file is written and read back.
  qifOutSetStageCap(64 * 1024);
  std::string input = readFile(std::string(TARNWICK_SOURCE_DIR) + "/tests/data/full.mxf");
  for (int i = 0; i < 1000; ++i)
    input +=
        "DATE = 05/02/1995\nPAYOR = <ACCOUNTBUTTON \"Checking\">\nTOTAL = 1.00\n"
        "MEMO = \"Filler " +
        std::to_string(i) + " of a register long enough to pass what stays in memory\";\n";
  writeFile(dir.file("full.mxf"), input);
  const std::vector<std::string> args = {"-I" + dir.file("full.mxf")};

  // A run that fails nothing counts the opens and writes of each file.
  for (auto& row : counts)
    for (int& c : row) c = 0;
  failAt = 0;
  pfSetFault(fault);
  {
    RecordingView view;
    convWin = &view;
    const std::vector<const char*> argv = {"tarnwick", args[0].c_str()};
    scanCmdLine(2, argv.data());
    mrphConvert(false);
    convWin = nullptr;
  }
  const auto totals = counts;
  EXPECT_GE(totals[static_cast<int>(PfOp::kWrite)][kReport], 10);
  // Every file is opened, and every one but the input written; the input and
  // the spill file (the one temporary file) are read.
  for (int kind = 0; kind < kKinds; ++kind) {
    EXPECT_GE(totals[static_cast<int>(PfOp::kOpen)][kind], 1) << kKindNames[kind];
    if (kind != kInput) {
      EXPECT_GE(totals[static_cast<int>(PfOp::kWrite)][kind], 1) << kKindNames[kind];
    }
  }
  EXPECT_GE(totals[static_cast<int>(PfOp::kRead)][kInput], 1);
  EXPECT_GE(totals[static_cast<int>(PfOp::kRead)][kTemp], 1);
  // The three outputs are flushed to the disk and renamed into place once each.
  for (int kind : {kReport, kPrices, kQif}) {
    EXPECT_EQ(1, totals[static_cast<int>(PfOp::kSync)][kind]) << kKindNames[kind];
    EXPECT_EQ(1, totals[static_cast<int>(PfOp::kRename)][kind]) << kKindNames[kind];
  }

  int cases = 0;
  for (PfOp op : kOps) {
    for (int kind = 0; kind < kKinds; ++kind) {
      for (int n = 1; n <= totals[static_cast<int>(op)][kind]; ++n) {
        SCOPED_TRACE(kOpNames[static_cast<int>(op)] + std::to_string(n) + " of the " +
                     kKindNames[kind]);
        // The file is named with the reason first, then the box.
        const std::string box =
            std::string(op == PfOp::kRead   ? "tarnwick-convert: cannot read '"
                        : op == PfOp::kOpen ? "tarnwick-convert: cannot open '"
                                            : "tarnwick-convert: cannot write to '") +
            (kind == kTemp ? tmpPrefix : "") + "[^']*': Input/output error\n" +
            (op != PfOp::kRead && op != PfOp::kOpen
                 ? "Tarnwick: Can't write to file. Possibly out of disk space.\n$"
             : op == PfOp::kRead
                 ? "Tarnwick: Can't read from file. The disk or the file may be damaged.\n$"
             : kind == kReport ? "Error: Unable to open report file.\n$"
                               : "Tarnwick: Can't open file. Too many files open\\? Close an "
                                 "application and try again.\n$");
        EXPECT_EXIT(
            {
              for (auto& row : counts)
                for (int& c : row) c = 0;
              failOp = op;
              failKind = static_cast<Kind>(kind);
              failAt = n;
              convertWithConsole(args);
            },
            ::testing::ExitedWithCode(1), box);
        EXPECT_EQ(input, readFile(dir.file("full.mxf")));
        ++cases;
      }
    }
  }
  pfSetFault(nullptr);
  qifOutSetStageCap(0);
  if (restore.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", restore.c_str(), 1);
  std::printf("%d failing opens, reads, writes, flushes and renames, each ended with its stop\n",
              cases);
}

}  // namespace
