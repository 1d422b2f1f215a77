/*
 * Holds the one target of a run and answers how names, dates, amounts and text must look for it.
 * tgtBegin selects a table row, the yes-or-no questions read it, and the text helpers apply it to
 * what the writers pass in. Writers also count what they wrote differently, and tgtComment turns
 * those counts into a sentence, so it is complete only after the counted output has been made.
 * Until tgtBegin runs, the target is Quicken.
 */
#include "qif/qiftarget.h"

#include <array>

#include "platform/text.h"
#include "qif/qifline.h"
#include "report/merr.h"

namespace {

// What each program needs of the file. ORDER TARGETS: rows follow QifTarget.
// Only GnuCash refuses a whole file for an L line that is no number; the
// others read it without harm.
struct TargetRow {
  const char* word;
  const char* name;
  // The rows fill these flags by position: a flag inserted here needs its value at the same place
  // in every row, or the later values shift to the wrong flags and still compile.
  bool utf8, fourDigitYears, xActions, upperCleared, noTransferClass, securityList, openingRecords;
  bool quickenNames, foldsCase, plainLimits;
  bool cents;  // money in whole cents: the programs round each amount, and not alike
};
constexpr std::array<TargetRow, kTargetCount> kTargets = {{
    {"quicken", "Quicken", false, false, false, false, false, false, false, true, false, false, false},
    {"gnucash", "GnuCash", true, true, true, true, false, true, true, false, false, true, true},
    {"kmymoney", "KMyMoney", true, true, true, true, true, true, false, false, false, false, true},
    {"skrooge", "Skrooge", true, true, true, true, true, false, false, false, false, false, true},
    // HomeBank finds an account or a category by its name in any ASCII letter case.
    {"homebank", "HomeBank", true, true, true, true, true, false, false, false, true, false, true},
}};

struct TargetState {
  QifTarget target = kForQuicken;
  std::array<long, kCntCount> counts{};
};
TargetState S;

// The target indexes the table unchecked, so it must be below kTargetCount.
const TargetRow& row() { return kTargets[S.target]; }

// The comment's notes on what was written differently, in the order they are listed: "BEFORE
// N ONE|MANY AFTER" for each count above zero.
struct CommentRow {
  TargetCount what;
  // The pieces are joined as they stand, so this text ends with its own blank and the one after
  // the noun begins with one: "a security list of " and "2 securities".
  const char* before;
  const char* one;
  const char* many;
  const char* after;
};
constexpr CommentRow kCommentRows[] = {
    {kCntXAction, "", "investment transfer written as an X action",
     "investment transfers written as X actions", ""},
    {kCntCleared, "", "cleared investment record", "cleared investment records", " marked CX"},
    {kCntTransferClass, "", "class", "classes", " left off transfer lines"},
    {kCntCashFlow, "", "investment record", "investment records",
     " written as cash (HomeBank keeps no shares: the memos name them)"},
    {kCntSplitTransfer, "", "split transfer written as a transaction of its own",
     "split transfers written as transactions of their own", ""},
    {kCntSplitParts, "", "record", "records", " more for transactions of over 60 splits"},
    {kCntClassMemo, "", "class", "classes", " moved into the memo"},
    {kCntSecurity, "a security list of ", "security", "securities", ""},
    {kCntCashRecord, "", "investment cash record", "investment cash records",
     " written in the register of the investment's cash account"},
    {kCntSignedForm, "", "investment record", "investment records",
     " written with the direction in the signs of the amounts"},
    {kCntOpenDate, "", "account", "accounts", " opened on the earliest date of the file"},
    {kCntRepeated, "", "repeated transaction", "repeated transactions", " numbered in the memo"},
    {kCntCents, "", "amount", "amounts", " rounded to the cent"},
    {kCntPrice, "a price list of ", "price", "prices", ""},
    {kCntOpening, "", "opening record", "opening records", " for accounts without transactions"},
};

// Defined for negative chars too, unlike std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The match is exact, so "GnuCash" is not found; on failure the caller's target keeps its value.
bool tgtParse(std::string_view word, QifTarget* target) {
  for (int i = 0; i < kTargetCount; ++i) {
    if (word == kTargets[i].word) {
      *target = static_cast<QifTarget>(i);
      return true;
    }
  }
  return false;
}

const char* tgtWord(QifTarget target) { return kTargets[target].word; }
const char* tgtName(QifTarget target) { return kTargets[target].name; }

void tgtBegin(QifTarget target) {
  S = {};
  // Must follow the reset, which puts Quicken back, and precede the row() calls below, which read
  // it.
  S.target = target;
  err.setProgram(row().name, row().utf8 ? txtUtf8From1252 : nullptr);
}

QifTarget tgtCurrent() { return S.target; }

bool tgtUtf8() { return row().utf8; }
bool tgtFourDigitYears() { return row().fourDigitYears; }
bool tgtXActions() { return row().xActions; }
bool tgtUpperCleared() { return row().upperCleared; }
bool tgtNoTransferClass() { return row().noTransferClass; }
bool tgtSecurityList() { return row().securityList; }
bool tgtOpeningRecords() { return row().openingRecords; }
bool tgtQuickenNames() { return row().quickenNames; }
bool tgtFoldsCase() { return row().foldsCase; }
bool tgtPlainLimits() { return row().plainLimits; }
bool tgtCents() { return row().cents; }
// This answer and the next come from the target itself, not from the table: a new program merges
// no twins and keeps shares unless it is named here.
bool tgtMergesTwinTransfers() { return S.target == kForSkrooge; }
bool tgtKeepsShares() { return S.target != kForHomeBank; }
const char* tgtProgram() { return row().name; }

std::string tgtTrimName(std::string_view name) { return std::string(tgtTrimView(name)); }

// The result points into the caller's text and must not outlive it; tgtTrimName makes a copy for
// that case.
std::string_view tgtTrimView(std::string_view name) {
  if (row().quickenNames) return name;
  // A control character is written as a blank, so it counts as one.
  auto blank = [](char c) { return c == ' ' || c == '\t' || qifBlanked(c); };
  std::size_t begin = 0, end = name.size();
  while (begin < end && blank(name[begin])) ++begin;
  while (end > begin && blank(name[end - 1])) --end;
  // A name of blanks alone comes back whole, so trimming never turns a name into an empty one.
  if (begin == end) return name;
  return name.substr(begin, end - begin);
}

// Drops a single leading plus, so "+7.25" becomes "7.25"; a minus stays, and Quicken gets the
// amount unchanged.
std::string_view tgtAmount(std::string_view amount) {
  if (tgtCurrent() != kForQuicken && !amount.empty() && amount[0] == '+')
    amount.remove_prefix(1);
  return amount;
}

// For comparing names, not for writing them. Only A to Z are folded, so accented letters that
// differ in case still give different keys.
std::string tgtNameKey(std::string_view name) {
  std::string key(name);
  if (row().foldsCase)
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// Counts for Quicken too, although tgtComment then ignores the numbers.
void tgtCount(TargetCount what) { ++S.counts[what]; }

// Apply this once to a text: a second pass would take the bytes of each converted accented letter
// for separate characters and garble it.
std::string tgtText(std::string_view text) {
  if (!tgtUtf8()) return std::string(text);
  return txtUtf8From1252(text);
}

std::string tgtFullYear(std::string_view date, int century) {
  // Only the length, the slashes and the year's digits are tested; month and day pass unchecked.
  const bool shape =
      date.size() == 8 && date[2] == '/' && date[5] == '/' && isDigit(date[6]) && isDigit(date[7]);
  if (!shape) return std::string(date);
  // Without a usable century the first year digit decides: 50 to 99 become 1950 to 1999, and 00 to
  // 49 become 2000 to 2049. A given century wins, so 49 with 19 is 1949.
  if (century <= 0 || century > 99) century = date[6] >= '5' ? 19 : 20;
  // Keeps the second slash: "01/31/" then "19" then "95".
  std::string out(date.substr(0, 6));
  out += std::to_string(century);
  out += date.substr(6);
  return out;
}

std::string tgtComment() {
  if (S.target == kForQuicken) return {};
  const TargetRow& r = row();
  std::string text = std::string("Written for ") + r.name + ":";
  const char* sep = " ";
  // The separator changes after the first note, which gives "Written for GnuCash: text in UTF-8; a
  // security list of 2 securities; years with four digits."
  auto add = [&](const std::string& change) {
    text += sep + change;
    sep = "; ";
  };
  if (r.utf8) add("text in UTF-8");
  for (const CommentRow& c : kCommentRows)
    if (S.counts[c.what] > 0) add(c.before + plural(S.counts[c.what], c.one, c.many) + c.after);
  if (r.fourDigitYears) add("years with four digits");
  return text + ".\n\n";
}
