#include "app/tarnwick.h"

#include "app/lifecycle.h"
#include "mxf/parse.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "platform/process.h"
#include "qif/qifbal.h"
#include "qif/qifout.h"
#include "qif/qifph.h"
#include "qif/qifpricecsv.h"
#include "qif/qiftrans.h"
#include "record/record.h"
#include "report/merr.h"

namespace {

// The run from the opening of its files to the placing of its outputs, with
// the stop signals caught for exactly that long.
void convertAndPlace() {
  const HostSignalGuard signals;
  cmdLineCheckNames();
  runBegin();
  pFile();
  runEnd();
}

}  // namespace

void mrphConvert(bool askReview) {
  if (convWin != nullptr) {
    convWin->beginWait();
    convWin->updateStats(kStatClear, 0, 0, 0);
  }
  convertAndPlace();
  if (convWin == nullptr) return;
  convWin->endWait();
  if (askReview && convWin->MBox("Would you like to review the report file?", "Conversion Finished",
                                 kMbYesNo | kMbIconQuestion) == kIdYes)
    convWin->showReport();
}

// What a run does not start anew, on purpose, because a second file converted
// in the same process behaves so: the command line and its result (the names,
// -D, and the message heading every report of an invalid one), the stored
// Options values with the date order, and the record model's report section.
// The counts of the last run stay readable until the next one opens its report.
void runBegin() {
  lifeBegin();
  err.mErrFiles(mxfBase, reportFile, debugMask);
  phInit(priceFile);
  priceCsvFile = priceCsvName();
  pcsvInit(priceCsvFile);
  if (!cmdLineOK) err.mRep(kPlain, kMsgCmdLine, kNoPos);
  err.mRep(kPlain, kMsgTitle, kNoPos);
  err.mRep(kPlain, kMsgReviewAll, kNoPos);
  err.markTitleEnd(forTarget != kForQuicken);  // the target's comment will lead the entries
  pInit(mxfFile);                              // the character source and the grammar
  qifOutInit(qifFile);
}

void runEnd() {
  qifOutDone();
  // The changes are counted as the file is written; their comment leads the entries.
  const std::string changes = tgtComment();
  if (!changes.empty()) err.insertAfterTitle(kComment, changes);
  mErrCheckInterrupt();  // while the report can still say so
  err.mErrEndReport(balTable(), false);
  qifOutPlace(priceFile, priceCsvFile, reportFile);
  lifeEnd();
}

void tarnwickResetForTests() {
  lifeEnd();
  // What carries over from run to run, and what tests install.
  err.mErrReset();
  recReset();
  cmdLineClear();
  outputDir.clear();
  cmdLineOK = true;
  pfSetFault(nullptr);
  convWin = nullptr;
  lifeBegin();
}

void mrphExit() {
  pfCloseAll();
  hostExit(0);
}

void tarnwickStartUp() {
  pfOpenStdStreams();
  memInstallHandler();
  memHogReserve();
}
