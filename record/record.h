// Owns records (ordered, typed attributes), section bookkeeping, the Options check and the date
// translation. Its state (section, options, date order) lasts from run to run; recReset: start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/convwin.h"
#include "record/nc.h"

/// Report sections (statistics rows).
enum MXFSECTION : int {
  kSecNone = 0,
  kSecOptions = 1,
  kSecCategories = 2,
  kSecButtons = 3,
  kSecSecurities = 4,
  kSecTransactions = 5,
};
static_assert(kSecNone == kStatClear && kSecTransactions == kStatRowCount);

/// Value kinds of an attribute.
enum : short {
  kValString = 1,  // also a translated date
  kValNumber = 2,
  kValRecName = 3,
  kValList = 4,
  kValRecList = 5,
  kValConst = 6,
};

struct rec;

struct recname {
  std::unique_ptr<NCLIST> words;  // none when there were no words
  std::string name;
};

struct reclist {
  std::vector<std::unique_ptr<rec>> recs;  // never empty once attached
};

struct recattr {
  short key = 0;
  short kind = 0;
  short century = 0;                 // a date's century as exported, 0 for a two-digit year
  std::int32_t number = 0;           // number made from an integer
  int constant = 0;                  // kind 6: keyword index
  std::string text;                  // kinds 1 and 2
  std::unique_ptr<recname> name;     // kind 3
  std::unique_ptr<NCLIST> list;      // kind 4 (none for an empty list)
  std::unique_ptr<reclist> records;  // kind 5
};

struct rec {
  std::vector<recattr> attrs;  // file order; a key may repeat
};

/// The six texts of an Options section, at most 127 characters each.
struct MXFOPTIONS {
  std::string program, version, currency, dateFormat, name, comment;
};
constexpr std::size_t kOptionMax = 127;

std::unique_ptr<rec> recCreateRec();
void recAddConstAttr(rec& r, int key, int keyword);
void recAddStrAttr(rec& r, int key, std::string_view text);
/// Appends a date, day and month exchanged when the file's dates are day first.
void recAddDateAttr(rec& r, int key, std::string_view date, int century = 0);
void recAddNumAttr(rec& r, int key, std::int32_t number, std::string_view text);
void recAddNCListAttr(rec& r, int key, std::unique_ptr<NCLIST> list);
void recAddRecNameAttr(rec& r, int key, std::string_view name, std::unique_ptr<NCLIST> words);
void recAddRecListAttr(rec& r, int key, std::unique_ptr<reclist> list);
std::unique_ptr<reclist> recCreateRecList();
void recAddToRecList(reclist& list, std::unique_ptr<rec> r);

/// Marks the start of a section with the header's keyword index.
void recBeginSection(int key);
/// Counts a record that parsed without error, converts it and frees it.
void recProcessRec(std::unique_ptr<rec> r);
/// Frees a record without converting it.
void recRecFree(std::unique_ptr<rec> r);
/// Takes and checks the values of an Options section.
void recOptions(const MXFOPTIONS& options);

/// Hands processed records to `consumer` (a run installs the converter,
/// qifRec; null drops them).
void recSetConsumer(void (*consumer)(const rec&));
/// Tells `handler` of every section header after the bookkeeping (a run
/// installs the dispatcher, qifSection; null tells no one).
void recSetSectionHandler(void (*handler)(int key));

/// The report section being read.
int recCurSection();
/// The stored options and the date order (1: day first).
const MXFOPTIONS& recStoredOptions();
int recDateOrder();
/// Back to the state at program start (current section, options, date order,
/// no consumer and no section handler).
void recReset();

/// A one-line picture of a record for tests and diagnostics:
/// "DATE=s:12/31/95 TOTAL=n:12.50 PAYEE=r:<ACCOUNTBUTTON>Checking".
std::string recDump(const rec& r);
