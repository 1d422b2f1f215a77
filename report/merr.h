// Owns the report: message catalogue, COMMENT and ALERT counting, closing summary, fatal stops.
// Per-run state: the report stream and its counts in `err`, started by mErrFiles.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

/// Severities of report entries.
constexpr int kPlain = 0;
constexpr int kComment = 1;
constexpr int kAlert = 2;

/// The catalogue codes, in catalogue order; the report names them by number.
enum MsgCode : unsigned {
  kMsgVersion = 0,  // "Expected MXF 'Version = 1.10'." ...
  kMsgTitle,        // the report title with the version
  kMsgFinished,     // "Conversion finished."
  kMsgProgram,      // "Expected 'Program = CA-Simply Money v 1.0'." ...
  kMsgDateFormat,   // "Unknown 'DateFormat'." ...
  kMsgCmdLine,      // "Syntax error in command line." ...
  kMsgNoProblems1,  // the summary of a run without comments and alerts, two parts
  kMsgNoProblems2,
  kMsgImportant1,  // the summary of a run with alerts, two parts
  kMsgImportant2,
  kMsgChanged1,  // the summary of a run with comments only, three parts
  kMsgChanged2,
  kMsgChanged3,
  kMsgSyntaxSkip = 13,    // "Detected syntax error in MXF file." ... skipping
  kMsgBadDate,            // "Syntax error - bad date." ...
  kMsgUnexpectedEnd,      // "Unexpected end of MXF file." ...
  kMsgUnexpectedChar,     // "Syntax error - unexpected character." ...
  kMsgExpectedKeyword,    // "Detected syntax error in MXF file.\nExpected a keyword" ...
  kMsgExpectedString,     // "Syntax error - expected a string."
  kMsgExpectedNumber,     // "Syntax error - expected a number."
  kMsgExpectedParen,      // "Syntax error - expected a ')'."
  kMsgExpectedBrace,      // "Syntax error - expected a '}'."
  kMsgCatUnknownField,    // "Ignoring unknown field in category record."
  kMsgCatNoName,          // "No name field in category record." ...
  kMsgCatUnknownType,     // "Unknown category type field." ...
  kMsgUnknownSection,     // "Unknown MXF section."
  kMsgUnexpectedKeyword,  // "Unexpected keyword."
  kMsgNoDate,             // "No date specified in transaction." ...
  kMsgNoAccount,          // "No account specified in transaction." ...
  kMsgUnknownAction,      // "Unknown investment action specified." ...
  kMsgReminder,           // "'Reminder' transaction skipped."
  kMsgReviewAll,          // "Please review all of this file" ...
  kMsgTrademarkSimplyMoney,
  kMsgTrademarkQuicken,
  kMsgTrademarkOthers,
  kMsgCount,  // the number of catalogue messages
};
static_assert(kMsgCount == 35 && kMsgSyntaxSkip == 13 && kMsgReviewAll == 31);

/// The position flag of mRep and mRepS: whether the entry names the input line.
enum : int { kNoPos = 0, kWithPos = 1 };
/// More alerts than this stop the run.
constexpr long kAlertLimit = 200;

/// The catalogue text of a code below kMsgCount (empty for any other).
std::string_view mErrText(unsigned code);

class mErr {
 public:
  /// Closes a report still open, then opens a new one (put in place when the
  /// run ends), or stops with "Unable to open report file.". The program set
  /// by setProgram stays.
  void mErrFiles(std::string_view inputName, std::string_view reportPath, int debugLevel);
  /// Closes a report still open, unfinished (it goes in place as far as it
  /// got), and forgets every count.
  void mErrReset();
  /// Names the program the QIF file is written for, in the texts that speak of
  /// importing; `encode` (or none) turns the entries' 8-bit text into the
  /// report's encoding.
  void setProgram(std::string_view program, std::string (*encode)(std::string_view));
  /// Moves the per-section counters to a new section.
  void setSection(int section);
  /// Writes catalogue message `code`, with the position when `withPos`.
  void mRep(int severity, unsigned code, int withPos);
  /// Writes a caller's text verbatim, with the "near record" position when `withPos`.
  void mRepS(int severity, std::string_view text, int withPos);
  /// Writes a caller's text with the "near line" position of the catalogue's entries.
  void mRepLine(int severity, std::string_view text);
  /// Marks the end of the opening messages. With `holdEntries` the entries that
  /// follow are held aside (in memory, past 64 KiB in a temporary file), for
  /// insertAfterTitle to put an entry before them; the report itself is only
  /// ever written front to back.
  void markTitleEnd(bool holdEntries);
  /// Writes an entry without position where the opening messages end, followed
  /// by the entries held since markTitleEnd (none held: nothing happens).
  void insertAfterTitle(int severity, std::string_view text);
  /// Writes the summary, `beforeNotices` and the closing notices, then closes
  /// the report and, unless `place` is false (the run places it with its other
  /// outputs), puts it in place.
  void mErrEndReport(std::string_view beforeNotices = {}, bool place = true);
  /// At a fatal stop: closes the report as far as it was written and puts it
  /// in place.
  void mErrStopReport();

  long totalComments() const { return totComments_; }
  long totalAlerts() const { return totAlerts_; }

 private:
  void entry(int severity, const char* nearWhat, std::string_view text, int withPos);
  void write(std::string_view text);
  bool releaseHeld();

  std::string program_ = "Quicken";
  std::string (*encode_)(std::string_view) = nullptr;
  std::string inName_;
  std::string repName_;
  short debugLevel_ = 0;  // the -D value: stored, consulted by nothing
  std::FILE* repFP_ = nullptr;
  bool flushEach_ = false;       // the report is seen as it is written: each entry goes out at once
  bool holding_ = false;         // the entries after the opening messages are held
  std::string heldText_;         // what is held, up to kHeldInMemory...
  std::FILE* heldFP_ = nullptr;  // ...and past it, all of it in a temporary file
  std::string heldName_;
  int repSection_ = 0;
  long secComments_ = 0;
  long secAlerts_ = 0;
  long totComments_ = 0;
  long totAlerts_ = 0;
};

/// The one report log of the process.
extern mErr err;

/// Where the line number of an entry's position comes from (the reader sets
/// it when it opens the input; none: 0).
void mErrSetLineSource(long (*source)());

/// Reserves the block that the out-of-memory stop releases before its box.
void memHogReserve();
/// Returns when `ok` is non-zero; otherwise the "Out of Memory" stop.
void memOK(int ok);
/// Installs memOK as the handler of failed allocations, also of the host's streams.
void memInstallHandler();
/// The stop for a file that cannot be opened, created or reopened.
[[noreturn]] void qfOpenErr();
/// The stop for a read that failed.
[[noreturn]] void qfReadErr();
/// The stop for a write that failed.
[[noreturn]] void qfWriteErr();
/// When a signal asked the run to end: the ALERT "Conversion interrupted.",
/// the fatal stop's close-all and exit code 128 + the signal's number.
void mErrCheckInterrupt();
/// Writes the text to a stream of the run; a failed write is the write stop.
void qfPut(std::FILE* fp, std::string_view text);
/// A fatal stop with a box: the report text first if any, then close-all,
/// box, exit 1 (or box first when `boxFirst`).
[[noreturn]] void mErrStop(std::string_view reportText, const char* boxText, const char* caption,
                           bool boxFirst);
