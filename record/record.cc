#include "record/record.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/convwin.h"
#include "report/merr.h"

namespace {

// A nested record's attributes gather here while it is read and move into the
// arena in chunks of exactly their number, up to this many at a time, so that
// the many small records of a long list waste no slots.
constexpr std::size_t kGatherMax = 1024;

struct Gathering {
  rec* r = nullptr;
  std::uint32_t count = 0;
  std::unique_ptr<recattr[]> attrs{new recattr[kGatherMax]};
};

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
  // The nested records being read, innermost last; the first `open` are in use
  // (the others keep their room for the next).
  std::vector<Gathering> gathering;
  std::size_t open = 0;
  Gathering* top = nullptr;  // the innermost, none when `open` is 0
};
RecState S;

[[gnu::noinline]] Gathering* findGathering(const rec& r) {
  for (std::size_t i = S.open; i-- > 0;)
    if (S.gathering[i].r == &r) return &S.gathering[i];
  return nullptr;
}

// The gathering of `r`; attributes nearly always go to the innermost record.
Gathering* gatheringOf(const rec& r) {
  if (S.top == nullptr) return nullptr;
  return S.top->r == &r ? S.top : findGathering(r);
}

void setTop() { S.top = S.open > 0 ? &S.gathering[S.open - 1] : nullptr; }

void flush(Gathering& g) {
  if (g.count == 0) return;
  g.r->attrs.append(g.attrs.get(), g.count);
  g.count = 0;
}

recattr& addAttr(rec& r, int key, short kind) {
  recattr a;
  a.key = static_cast<short>(key);
  a.kind = kind;
  Gathering* g = gatheringOf(r);
  if (g == nullptr) return r.attrs.push_back(a);
  if (g->count == kGatherMax) flush(*g);
  recattr& at = g->attrs[g->count++];
  at = a;
  return at;
}

// Ends the gathering of `r`, if it has one: its attributes move to the arena.
void endGathering(rec& r) {
  Gathering* g = gatheringOf(r);
  if (g == nullptr) return;
  flush(*g);
  g->r = nullptr;
  // Keep the used ones first; this one's room goes to the next nested record.
  Gathering& last = S.gathering[--S.open];
  if (g != &last) std::swap(*g, last);
  setTop();
}

void endAllGathering() {
  for (std::size_t i = 0; i < S.open; ++i) {
    S.gathering[i].r = nullptr;
    S.gathering[i].count = 0;
  }
  S.open = 0;
  S.top = nullptr;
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

void recAddRecNameAttr(rec& r, int key, std::string_view name, NCLIST* words) {
  recname* rn = recNew<recname>();
  rn->name = recKeep(name);
  rn->words = words;
  addAttr(r, key, kValRecName).name = rn;
}

void recAddRecListAttr(rec& r, int key, reclist* list) {
  addAttr(r, key, kValRecList).records = list;
}

rec* recCreateNestedRec() {
  rec* r = recCreateRec();
  if (S.open == S.gathering.size()) S.gathering.emplace_back();
  S.gathering[S.open++].r = r;
  setTop();
  return r;
}

reclist* recCreateRecList() { return recNew<reclist>(); }

void recAddToRecList(reclist& list, rec* r) {
  endGathering(*r);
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
  if (S.consumer != nullptr) S.consumer(*r);
  recRecFree(r);
}

void recRecFree(rec* r) {
  if (r == nullptr) return;
  endAllGathering();  // nested records still being read go with it
  recArenaRelease();
}

void recOptions(const MXFOPTIONS& options) {
  showStats(S.reportRow, 1);
  auto take = [](std::string& to, const std::string& from) {
    if (!from.empty()) to = from;
  };
  take(S.stored.program, options.program);
  take(S.stored.version, options.version);
  take(S.stored.currency, options.currency);
  take(S.stored.dateFormat, options.dateFormat);
  take(S.stored.name, options.name);
  take(S.stored.comment, options.comment);

  if (S.stored.version != "1.10") {
    err.mRep(kAlert, kMsgVersion, kWithPos);
  } else if (S.stored.program != "CA-Simply Money v 1.0") {
    err.mRep(kAlert, kMsgProgram, kWithPos);
  }

  const std::string& f = S.stored.dateFormat;
  if (f == "mm/dd/yy" || f == "dd/mm/yy" || f == "mm/dd/yyyy" || f == "dd/mm/yyyy") {
    S.dateOrder = f[0] == 'm' ? 0 : 1;
  } else {
    err.mRep(kAlert, kMsgDateFormat, kWithPos);
    S.dateOrder = 0;
  }
}

void recSetConsumer(void (*fn)(const rec&)) { S.consumer = fn; }
void recSetSectionHandler(void (*fn)(int key)) { S.sectionHandler = fn; }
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
