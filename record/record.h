// Owns records (ordered, typed attributes), section bookkeeping, the Options check and the date
// translation. Its state (report row, options, date order) lasts from run to run; recReset: start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/arena.h"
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
/// The section of a header that names none of the five: its records go to no converter.
constexpr int kSecUnknown = -1;

/// Value kinds of an attribute.
enum : short {
  kValString = 1,  // also a translated date
  kValNumber = 2,
  kValRecName = 3,
  kValList = 4,
  kValRecList = 5,
  kValConst = 6,
};

// A record and all its parts live in the record arena: a top-level record
// is freed with recProcessRec or recRecFree, which frees its parts with it.
struct rec;

struct recname {
  const NCLIST* words = nullptr;  // none when there were no words
  std::string_view name;
  int firstKeyword = 0;  // the keyword index of the first word (0: none, or no keyword)
};

struct reclist {
  RecList<rec*> recs;  // never empty once attached
};

/// Which fields hold the value depends on the kind: read only those.
struct recattr {
  short key = 0;
  short kind = 0;
  union {
    std::int32_t number = 0;  // kValNumber: number made from an integer
    int constant;             // kValConst: keyword index
    std::int32_t century;     // kValString: a date's century as exported, 0 for a two-digit year
  };
  union {
    std::string_view text{};  // kValString and kValNumber
    recname* name;            // kValRecName
    NCLIST* list;             // kValList (none for an empty list)
    reclist* records;         // kValRecList
  };
};
static_assert(sizeof(recattr) <= 24, "an attribute stays small: a record may hold millions");

struct rec {
  // File order; a key may repeat. Most nested records hold two attributes.
  RecList<recattr, 2> attrs;
};

/// The six texts of an Options section, at most 127 characters each.
struct MXFOPTIONS {
  std::string program, version, currency, dateFormat, name, comment;
};
constexpr std::size_t kOptionMax = 127;

rec* recCreateRec();
void recAddConstAttr(rec& r, int key, int keyword);
void recAddStrAttr(rec& r, int key, std::string_view text);
/// Appends a date, day and month exchanged when the file's dates are day first.
void recAddDateAttr(rec& r, int key, std::string_view date, int century = 0);
void recAddNumAttr(rec& r, int key, std::int32_t number, std::string_view text);
void recAddNCListAttr(rec& r, int key, NCLIST* list);
void recAddRecNameAttr(rec& r, int key, std::string_view name, const NCWORDS& words);
void recAddRecListAttr(rec& r, int key, reclist* list);
reclist* recCreateRecList();
/// Appends a record to a list; the list's record now frees it.
void recAddToRecList(reclist& list, rec* r);

/// Marks the start of a section with the header's keyword index.
void recBeginSection(int key);
/// Counts a record that parsed without error, converts it and frees it.
void recProcessRec(rec* r);
/// Frees a record without converting it.
void recRecFree(rec* r);
/// Takes and checks the values of an Options section.
void recOptions(const MXFOPTIONS& options);

/// Hands processed records to `consumer` (a run installs the converter,
/// qifRec; null drops them).
void recSetConsumer(void (*consumer)(const rec&));
/// Tells `handler` of every section header after the bookkeeping of the report
/// row, while the section it ends is still the one being read (a run installs
/// the dispatcher, qifSection; null tells no one).
void recSetSectionHandler(void (*handler)(int key));
/// Names the report section a section keyword selects (-1: it keeps the
/// current one); the grammar knows its keywords, a run installs pSectionOf.
void recSetSectionOf(int (*sectionOf)(int key));
/// Tells `seen` of each record name as soon as it is read, before the rest of
/// its record (a run installs qifNameSeen, which starts loading the account it
/// names; null tells no one).
void recSetNameSeen(void (*seen)(const recname& name));

/// The report row of the section being read: the last of the five sections
/// begun, also through an unknown section and into the next run.
int recCurSection();
/// The section being read: kSecNone before a run's first header, kSecUnknown
/// in a section of another name.
int recSectionRead();
/// Starts a run: no section is being read (the report row carries over).
void recRunBegin();
/// The stored options and the date order (1: day first).
const MXFOPTIONS& recStoredOptions();
int recDateOrder();
/// Back to the state at program start (current section, options, date order,
/// no consumer, no section handler, no section keywords).
void recReset();
