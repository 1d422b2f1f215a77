/*
 * Builds records in the arena, appending typed attributes as values are read. Creating a record
 * takes a hold on the arena; adding it to a list or freeing it gives that hold up. A section
 * header picks the statistics row, where finished records are counted before they go to the
 * consumer and are freed. Options persist in S and set the date order, so they must be taken
 * before the dates they govern.
 */
#include "record/record.h"

#include <utility>

#include "platform/convwin.h"
#include "report/merr.h"

namespace {

// The record model's state. The report row, the stored options and the date
// order last from one run to the next; recReset is the program start.
struct RecState {
  int section = kSecNone;    // being read; a run starts with none
  int reportRow = kSecNone;  // of the last of the five sections begun
  long recordCount = 0;
  MXFOPTIONS stored;
  int dateOrder = 0;
  void (*consumer)(const rec&) = nullptr;
  void (*sectionHandler)(int key) = nullptr;
  int (*sectionOf)(int key) = nullptr;
  void (*nameSeen)(const recname& name) = nullptr;
};
RecState S;

// A section is the statistics row it is counted in.
static_assert(kSecNone == kStatClear && kSecTransactions == kStatRowCount);

// List items never move as the list grows, so the reference stays good while the caller fills the
// union fields of `kind`.
recattr& addAttr(rec& r, int key, short kind) {
  recattr a;
  a.key = static_cast<short>(key);
  a.kind = kind;
  return r.attrs.push_back(a);
}

void showStats(int section, long records) {
  if (convWin != nullptr) convWin->updateStats(section, records, -1, -1);
}

}  // namespace

rec* recCreateRec() {
  recArenaHold();
  return recNew<rec>();
}

void recAddConstAttr(rec& r, int key, int keyword) {
  addAttr(r, key, kValConst).constant = keyword;
}

void recAddStrAttr(rec& r, int key, std::string_view text) {
  recattr& a = addAttr(r, key, kValString);
  a.century = 0;
  a.text = recKeep(text);
}

void recAddDateAttr(rec& r, int key, std::string_view date, int century) {
  const std::string_view text = recKeep(date);
  // With day first, 31/12/95 becomes 12/31/95; a text such as 1/5 has no fifth character to
  // exchange and stays as it is.
  if (S.dateOrder == 1 && text.size() >= 5) {
    char* d = const_cast<char*>(text.data());  // the arena's own copy
    std::swap(d[0], d[3]);
    std::swap(d[1], d[4]);
  }
  recattr& a = addAttr(r, key, kValString);
  a.century = century;
  a.text = text;
}

void recAddNumAttr(rec& r, int key, std::int32_t number, std::string_view text) {
  recattr& a = addAttr(r, key, kValNumber);
  a.number = number;
  a.text = recKeep(text);
}

void recAddNCListAttr(rec& r, int key, NCLIST* list) { addAttr(r, key, kValList).list = list; }

void recAddRecNameAttr(rec& r, int key, std::string_view name, const NCWORDS& words) {
  recname* rn = recNew<recname>();
  rn->name = recKeep(name);
  // Points to the list without copying it: a second word added later to a lone keyword would start
  // a new list that this record does not see.
  rn->words = words.list();
  rn->firstKeyword = words.firstKeyword;
  addAttr(r, key, kValRecName).name = rn;
  if (S.nameSeen != nullptr) S.nameSeen(*rn);
}

void recAddRecListAttr(rec& r, int key, reclist* list) {
  addAttr(r, key, kValRecList).records = list;
}

reclist* recCreateRecList() { return recNew<reclist>(); }

// The outer record's hold must still stand here, or this release would be the last and empty the
// arena under both.
void recAddToRecList(reclist& list, rec* r) {
  list.recs.push_back(r);
  recArenaRelease();  // held by the record the list belongs to
}

void recBeginSection(int key) {
  const int section = S.sectionOf != nullptr ? S.sectionOf(key) : kSecUnknown;
  if (section >= 0) S.reportRow = section;  // an unknown section counts in the row before
  showStats(S.reportRow, 0);
  S.recordCount = 0;
  err.setSection(S.reportRow);
  if (S.sectionHandler != nullptr) S.sectionHandler(key);  // it leaves the section being read
  S.section = section >= 0 ? section : kSecUnknown;
}

void recProcessRec(rec* r) {
  ++S.recordCount;
  showStats(S.reportRow, S.recordCount);
  // The free below may empty the arena, so the consumer must copy whatever it wants to keep.
  if (S.consumer != nullptr) S.consumer(*r);
  recRecFree(r);
}

void recRecFree(rec* r) {
  if (r == nullptr) return;
  recArenaRelease();
}

void recOptions(const MXFOPTIONS& options) {
  showStats(S.reportRow, 1);
  // An empty value keeps the stored one, so a file without options is checked by those of an
  // earlier file.
  auto take = [](std::string& to, const std::string& from) {
    if (!from.empty()) to = from;
  };
  take(S.stored.program, options.program);
  take(S.stored.version, options.version);
  take(S.stored.currency, options.currency);
  take(S.stored.dateFormat, options.dateFormat);
  take(S.stored.name, options.name);
  take(S.stored.comment, options.comment);

  // A wrong version hides a wrong program, so these two tests raise one alert at most; the date
  // format can add another.
  if (S.stored.version != "1.10") {
    err.mRep(kAlert, kMsgVersion, kWithPos);
  } else if (S.stored.program != "CA-Simply Money v 1.0") {
    err.mRep(kAlert, kMsgProgram, kWithPos);
  }

  const std::string& f = S.stored.dateFormat;
  if (f == "mm/dd/yy" || f == "dd/mm/yy" || f == "mm/dd/yyyy" || f == "dd/mm/yyyy") {
    S.dateOrder = f[0] == 'm' ? 0 : 1;
  } else {
    // The rejected format stays stored, so a later call that gives none raises this alert again.
    err.mRep(kAlert, kMsgDateFormat, kWithPos);
    S.dateOrder = 0;
  }
}

void recSetConsumer(void (*fn)(const rec&)) { S.consumer = fn; }
void recSetSectionHandler(void (*fn)(int key)) { S.sectionHandler = fn; }
void recSetNameSeen(void (*seen)(const recname& name)) { S.nameSeen = seen; }
void recSetSectionOf(int (*fn)(int key)) { S.sectionOf = fn; }

int recCurSection() { return S.reportRow; }
int recSectionRead() { return S.section; }
void recRunBegin() { S.section = kSecNone; }
const MXFOPTIONS& recStoredOptions() { return S.stored; }
int recDateOrder() { return S.dateOrder; }

void recReset() {
  recArenaReset();
  S = {};
}
