// The program a QIF file is written for, and what each target changes: text
// encoding, four-digit years, X actions, cleared flags, classes on transfers,
// a security list and opening records for empty accounts.
#pragma once

#include <string>
#include <string_view>

/// Import targets; the default writes the QIF file every earlier version wrote.
enum QifTarget : int {
  kForQuicken = 0,
  kForGnuCash = 1,
  kForKMyMoney = 2,
  kForSkrooge = 3,
  kForHomeBank = 4,
};
constexpr int kTargetCount = 5;

/// The target of a --for word ("quicken", "gnucash", ...); false when none.
bool tgtParse(std::string_view word, QifTarget* target);
/// The --for word of a target.
const char* tgtWord(QifTarget target);
/// The program's own name ("GnuCash").
const char* tgtName(QifTarget target);

/// Starts a run written for `target`: the counts are zero.
void tgtBegin(QifTarget target);
/// The target of the current run.
QifTarget tgtCurrent();

/// What the current target changes.
bool tgtUtf8();
bool tgtFourDigitYears();
bool tgtXActions();
bool tgtUpperCleared();
bool tgtNoTransferClass();
bool tgtSecurityList();
bool tgtOpeningRecords();
/// Quicken's names: accounts cut at 15 characters, category levels at 15 and
/// whole names at 31, the standard categories renamed, its limits reported.
bool tgtQuickenNames();
/// The program takes two names that differ only in ASCII letter case for one.
bool tgtFoldsCase();
/// An account list's L line only when the limit is a plain decimal number.
bool tgtPlainLimits();
/// Money is written in whole cents: an amount of more decimals is rounded.
bool tgtCents();
/// The program pairs the sides of a transfer by accounts, amount and day alone,
/// so that two alike transfers of one day become one.
bool tgtMergesTwinTransfers();
/// The program keeps the shares of an investment account.
bool tgtKeepsShares();
/// The chosen program's name, for the texts that speak of importing.
const char* tgtProgram();
/// A name as it is made: without leading and trailing blanks (and the controls
/// that the file writes as blanks), except for Quicken's names; a name of
/// blanks alone stays as it is.
std::string tgtTrimName(std::string_view name);
/// The same trim as a view into `name`, for the names kept as views (payees).
std::string_view tgtTrimView(std::string_view name);
/// An amount as the current target writes it: without a leading '+', which
/// only Quicken takes for a plain decimal number.
std::string_view tgtAmount(std::string_view amount);
/// The key under which the program tells names apart.
std::string tgtNameKey(std::string_view name);

/// Counts of the changes made, for the report's comment.
enum TargetCount : int {
  kCntXAction = 0,
  kCntCleared = 1,
  kCntTransferClass = 2,
  kCntSecurity = 3,
  kCntOpening = 4,
  kCntCashRecord = 5,  // investment cash records moved to the investment's cash account
  kCntSignedForm = 6,  // investment records with their direction in the signs of T and Q
  kCntOpenDate = 7,    // accounts opened on the earliest date
  kCntCashFlow = 8,
  kCntSplitTransfer = 9,
  kCntClassMemo = 10,
  kCntPrice = 11,
  kCntRepeated = 12,
  kCntCents = 13,
  kCntSplitParts = 14,
  kCntCount = 15,
};
void tgtCount(TargetCount what);

/// The text as the current target writes it: Windows-1252 bytes become UTF-8.
std::string tgtText(std::string_view text);
/// A QIF date mm/dd/yy with its year in four digits: `century` as exported
/// (19, 20), or 0 when the export wrote two digits (then 19yy from 50 on,
/// else 20yy). Any other text is returned as it stands.
std::string tgtFullYear(std::string_view date, int century);

/// The report's comment naming the target and each change with its count;
/// empty for the default target.
std::string tgtComment();
