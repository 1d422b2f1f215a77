#include "report/merr.h"

#include <array>
#include <memory>
#include <new>
#include <utility>

#include "platform/convwin.h"
#include "platform/files.h"
#include "platform/process.h"

mErr err;

namespace {

// ORDER MESSAGES: the codes are used by every module that reports.
constexpr auto kCatalogue = std::to_array<std::string_view>({
    /* 0 */
    "Expected MXF 'Version = 1.10'.\nThis utility is designed to convert "
    "MXF V 1.10 files. It may work with\nyour MXF file. But if it doesn't, "
    "try to find a version of Simply\nMoney that exports using MXF Version "
    "1.10 format. (Try CA-SM v 1.0.)\n\n",
    /* 1 */ "*** Tarnwick File Conversion Report\n*** Version " TARNWICK_VERSION "\n\n",
    /* 2 */ "Conversion finished.\n\n",
    /* 3 */
    "Expected 'Program = CA-Simply Money v 1.0'.\nThis utility is designed "
    "to convert files exported by Simply Money v 1.0.\nIt may work with your "
    "MXF file. But if it doesn't, try to get a copy of\nSimply Money v 1.0 "
    "and use it to export your data.\n\n",
    /* 4 */
    "Unknown 'DateFormat'.\nYour MXF file specifies a date format that "
    "this utility cannot translate.\nQIF dates must be in mm/dd/yy format. "
    "Try changing the date format\nin Simply Money and then export your "
    "data again.\n\n",
    /* 5 */
    "Syntax error in command line.\nCorrect format is 'tarnwick "
    "-Iinput.mxf -Ooutput.qif -Rreport.txt -Ddebugmask'\n\n",
    /* 6 */
    "CONGRATULATIONS! No problems were detected while converting your "
    "data.\nHowever we recommend that after you import your new QIF data "
    "into Quicken,\nyou should examine some randomly selected transactions "
    "and all of your\n",
    /* 7 */
    "account balances to make sure that they match the original CA "
    "Simply\nMoney data.\n\n",
    /* 8 */
    "IMPORTANT MESSAGE: One or more unexpected data fields were "
    "encountered\nwhile converting your data. The utility did it's best to "
    "convert the data\nbut we recommend that after you import your QIF file "
    "into Quicken, you\n",
    /* 9 */
    "should examine your account balances and transactions closely for "
    "any\ndiscrepencies and missing data. Please review the COMMENTs and "
    "ALERTs in\nthis file to see what data has been affected.\n\n",
    /* 10 */
    "CONGRATULATIONS! Your data has been converted to QIF format. Please "
    "note\nhowever that some data may have been modified slightly during "
    "translation.\nYou may need to edit some transactions or categories "
    "once you have imported\n",
    /* 11 */
    "your data into Quicken. Please review the COMMENTs in this file to "
    "see what\ndata has been affected. We also recommend that after you "
    "import your QIF\ndata into Quicken, you should examine some randomly "
    "selected transactions\n",
    /* 12 */
    "and all of your account balances to make sure that they match the "
    "original\nCA Simply Money data.\n\n",
    /* 13 */
    "Detected syntax error in MXF file.\nConversion utility skipping this "
    "record.\n\n",
    /* 14 */ "Syntax error - bad date.\nCan't translate this date.\n\n",
    /* 15 */
    "Unexpected end of MXF file.\nConversion utility expected more "
    "data.\n\n",
    /* 16 */
    "Syntax error - unexpected character.\nConversion utility cannot "
    "translate this record.\n\n",
    /* 17 */
    "Detected syntax error in MXF file.\nExpected a keyword but got "
    "something else.\nCan't translste this record.\n\n",
    /* 18 */ "Syntax error - expected a string.\n\n",
    /* 19 */ "Syntax error - expected a number.\n\n",
    /* 20 */ "Syntax error - expected a ')'.\n\n",
    /* 21 */ "Syntax error - expected a '}'.\n\n",
    /* 22 */ "Ignoring unknown field in category record.\n\n",
    /* 23 */ "No name field in category record.\nRecord ignored.\n\n",
    /* 24 */ "Unknown category type field.\nSkipping category.\n\n",
    /* 25 */ "Unknown MXF section.\n\n",
    /* 26 */ "Unexpected keyword.\n\n",
    /* 27 */
    "No date specified in transaction.\nUsing default value of "
    "'01/01/80'.\n\n",
    /* 28 */
    "No account specified in transaction.\nThis transaction will be "
    "ignored.\n\n",
    /* 29 */ "Unknown investment action specified.\nTransaction skipped.\n\n",
    /* 30 */ "'Reminder' transaction skipped.\n\n",
    /* 31 */
    "Please review all of this file paying particular attention to any "
    "entries\nwith an 'ALERT' label.\n\n",
    /* 32 */ "Simply Money and CA-Simply Money are trademarks of their owner.\n",
    /* 33 */ "Quicken is a trademark of its owner.\n",
    /* 34 */
    "Other names used in this report may be trademarks of their "
    "owners.\n\n",
});
static_assert(kCatalogue.size() == kMsgCount);

// Released just before the out-of-memory box, so that the box can be shown.
std::unique_ptr<char[]> memHog;
// Where the position of an entry comes from: the input's current line.
long (*lineSource)() = nullptr;
// While the run ends for a signal.
bool interrupting = false;

void memNewHandler() { memOK(0); }

// The close-all of the fatal stops: the report in place, every other file of
// the run closed, partial outputs and temporary files removed.
void closeAll() {
  err.mErrStopReport();
  pfCloseAll();
}

int showBox(const char* text, const char* caption) {
  return convWin != nullptr ? convWin->MBox(text, caption, kMbIconStop) : kIdOk;
}

// The file and the system's reason of the failure that stops the run, for a
// view that shows them beside the box.
void showFailure() {
  const std::string failure = pfTakeFailure();
  if (convWin != nullptr && !failure.empty()) convWin->showFailure(failure);
}

}  // namespace

std::string_view mErrText(unsigned code) {
  return code < kMsgCount ? kCatalogue[code] : std::string_view{};
}

void mErr::mErrReset() {
  mErrStopReport();  // an unfinished report goes in place as far as it got
  *this = mErr{};
}

void mErr::mErrFiles(std::string_view inputName, std::string_view reportPath, int debugLevel) {
  // The run chose its program before the report opened: the texts name it.
  std::string program = std::move(program_);
  const auto encode = encode_;
  mErrReset();
  program_ = std::move(program);
  encode_ = encode;
  inName_ = inputName;
  repName_ = reportPath;
  debugLevel_ = static_cast<short>(debugLevel);
  repFP_ = pfOpenOutput(repName_);
  if (repFP_ == nullptr) {
    showFailure();
    mErrStop({}, "Unable to open report file.", "Error", true);
  }
  flushEach_ = pfOutputShownAsWritten(repFP_);
}

void mErr::setProgram(std::string_view program, std::string (*encode)(std::string_view)) {
  program_ = program;
  encode_ = encode;
}

void mErr::setSection(int section) {
  repSection_ = section;
  secComments_ = secAlerts_ = 0;
}

void mErr::mRep(int severity, unsigned code, int withPos) {
  entry(severity, ", near line ", mErrText(code), withPos);
}

void mErr::mRepS(int severity, std::string_view text, int withPos) {
  // "near record", yet the number is the line: reports have always read so.
  entry(severity, ", near record ", text, withPos);
}

void mErr::mRepLine(int severity, std::string_view text) {
  entry(severity, ", near line ", text, kWithPos);
}

namespace {
// What the held entries keep in memory before they go to a temporary file.
constexpr std::size_t kHeldInMemory = 64 * 1024;
}  // namespace

void mErr::write(std::string_view text) {
  if (!holding_) {
    if (repFP_ != nullptr) qfPut(repFP_, text);
    return;
  }
  if (heldFP_ == nullptr && heldText_.size() + text.size() <= kHeldInMemory) {
    heldText_.append(text);
    return;
  }
  if (heldFP_ == nullptr) {
    heldName_ = pfMakeTemp();
    if (heldName_.empty()) qfOpenErr();
    heldFP_ = pfOpen(heldName_, "w+");  // made new by pfMakeTemp
    if (heldFP_ == nullptr) qfOpenErr();
    qfPut(heldFP_, heldText_);
    std::string().swap(heldText_);
  }
  qfPut(heldFP_, text);
}

// Copies the held entries into the report (and removes their file); false when
// that failed (the failure is noted for the stop).
bool mErr::releaseHeld() {
  if (!std::exchange(holding_, false)) return true;
  std::FILE* held = std::exchange(heldFP_, nullptr);
  if (held == nullptr) {
    const bool ok = repFP_ != nullptr && pfWrite(repFP_, heldText_);
    std::string().swap(heldText_);
    return ok;
  }
  // Static: the out-of-memory stop copies them too.
  static char buffer[64 * 1024];
  bool ok = pfFlush(held) && std::fseek(held, 0, SEEK_SET) == 0;
  for (long n; ok && (n = pfRead(held, buffer, sizeof buffer)) != 0;)
    ok = n > 0 && repFP_ != nullptr &&
         pfWrite(repFP_, std::string_view(buffer, static_cast<std::size_t>(n)));
  pfClose(held);
  pfRemove(heldName_);
  return ok;
}

void mErr::entry(int severity, const char* nearWhat, std::string_view text, int withPos) {
  if (severity == kComment) {
    write("COMMENT: ");
    ++totComments_;
    ++secComments_;
    if (convWin != nullptr) convWin->updateStats(repSection_, -1, secComments_, -1);
  } else if (severity == kAlert) {
    write("ALERT: ");
    ++totAlerts_;
    ++secAlerts_;
    if (convWin != nullptr) convWin->updateStats(repSection_, -1, -1, secAlerts_);
  }
  if (withPos != 0) {
    const long line = lineSource != nullptr ? lineSource() : 0L;
    write(std::string("File ") + inName_ + nearWhat + std::to_string(line) + ". ");
  }
  // The entries carry the export's text; the file names of the position do not.
  if (encode_ != nullptr)
    write(encode_(text));
  else
    write(text);
  // A report on a terminal or a pipe shows each entry as it comes, and a full
  // device stops the run at the entry that did not fit. A report under a
  // temporary name is read by nobody before it is placed: it goes out as its
  // buffer fills, and a full disk stops the run there or at its close.
  if (flushEach_ && !holding_ && repFP_ != nullptr && !pfFlush(repFP_) && !interrupting)
    qfWriteErr();
  if (totAlerts_ > kAlertLimit) {
    write("Too many conversion errors. Conversion stopped.\n\n");
    mErrStop({}, "Too many conversion errors.", kCaption, false);
  }
}

void mErr::markTitleEnd(bool holdEntries) {
  if (!holdEntries || repFP_ == nullptr || holding_) return;
  holding_ = true;
}

void mErr::insertAfterTitle(int severity, std::string_view text) {
  if (!holding_) return;
  holding_ = false;  // this entry goes to the report itself
  if (severity == kComment) {
    write("COMMENT: ");
    ++totComments_;
  } else if (severity == kAlert) {
    write("ALERT: ");
    ++totAlerts_;
  }
  write(encode_ != nullptr ? encode_(text) : std::string(text));
  holding_ = true;
  if (!releaseHeld()) qfWriteErr();
}

void mErr::mErrEndReport(std::string_view beforeNotices, bool place) {
  // The summary's advice names the program that imports the file.
  auto summary = [this](unsigned code) {
    std::string text(mErrText(code));
    constexpr std::string_view kDefault = "Quicken";
    if (program_ != kDefault)
      for (auto at = text.find(kDefault); at != std::string::npos;
           at = text.find(kDefault, at + program_.size()))
        text.replace(at, kDefault.size(), program_);
    mRepS(kPlain, text, kNoPos);
  };
  if (totAlerts_ > 0) {
    summary(kMsgImportant1);
    summary(kMsgImportant2);
  } else if (totComments_ > 0) {
    summary(kMsgChanged1);
    summary(kMsgChanged2);
    summary(kMsgChanged3);
  } else {
    summary(kMsgNoProblems1);
    summary(kMsgNoProblems2);
  }
  if (!beforeNotices.empty()) mRepS(kPlain, beforeNotices, kNoPos);
  mRep(kPlain, kMsgTrademarkSimplyMoney, kNoPos);
  mRep(kPlain, kMsgTrademarkQuicken, kNoPos);
  mRep(kPlain, kMsgTrademarkOthers, kNoPos);
  if (!releaseHeld()) qfWriteErr();
  std::FILE* fp = repFP_;
  repFP_ = nullptr;
  if (fp != nullptr && (!pfCloseOutput(fp) || (place && !pfPlaceOutput(repName_)))) qfWriteErr();
}

void mErr::mErrStopReport() {
  const bool whole = releaseHeld();
  std::FILE* fp = repFP_;
  repFP_ = nullptr;
  // The report ends with the stop's own entry; as far as it got, it goes in place.
  if (fp != nullptr && pfCloseOutput(fp) && whole) pfPlaceOutput(repName_);
}

void mErrSetLineSource(long (*source)()) { lineSource = source; }

void memHogReserve() { memHog.reset(new char[700]); }

void memOK(int ok) {
  if (ok != 0) return;
  memHog.reset();
  std::set_new_handler(nullptr);
  closeAll();
  showBox("Out of Memory", kCaption);
  hostExit(1);
}

void memInstallHandler() {
  std::set_new_handler(memNewHandler);
  pfSetAllocFailHook(memNewHandler);
}

void mErrStop(std::string_view reportText, const char* boxText, const char* caption,
              bool boxFirst) {
  if (!reportText.empty()) err.mRepS(kAlert, reportText, kWithPos);
  if (boxFirst) showBox(boxText, caption);
  closeAll();
  if (!boxFirst) showBox(boxText, caption);
  hostExit(1);
}

void mErrCheckInterrupt() {
  const int sig = hostSignalCaught();
  if (sig == 0 || interrupting) return;
  // Its own writes may fail too (a reader that stopped reading gets no more):
  // they neither come back here nor stop the run another way.
  struct Ending {
    Ending() { interrupting = true; }
    ~Ending() { interrupting = false; }  // a stop that unwinds ends the state too
  } ending;
  err.mRepS(kAlert, "Conversion interrupted.\n\n", kWithPos);
  closeAll();
  hostExit(128 + sig);
}

void qfPut(std::FILE* fp, std::string_view text) {
  if (!pfWrite(fp, text) && !interrupting) qfWriteErr();
}

void qfOpenErr() {
  showFailure();
  mErrStop({},
           "Can't open file. Too many files open? Close an application and "
           "try again.",
           kCaption, true);
}

void qfReadErr() {
  showFailure();
  mErrStop({}, "Can't read from file. The disk or the file may be damaged.", kCaption, true);
}

void qfWriteErr() {
  showFailure();
  mErrStop({}, "Can't write to file. Possibly out of disk space.", kCaption, true);
}
