#include "record/record.h"

#include "mxf/kw.h"
#include "platform/convwin.h"
#include "report/merr.h"

namespace {

// The record model's state. The current section, the stored options and the
// date order last from one run to the next; recReset is the program start.
struct RecState {
  int curSection = kSecNone;
  long recordCount = 0;
  MXFOPTIONS stored;
  int dateOrder = 0;
  void (*consumer)(const rec&) = nullptr;
  void (*sectionHandler)(int key) = nullptr;
};
RecState S;

recattr& addAttr(rec& r, int key, short kind) {
  recattr& a = r.attrs.emplace_back();
  a.key = static_cast<short>(key);
  a.kind = kind;
  return a;
}

int sectionOf(int key) {
  switch (key) {
    case kwOPTIONS:
      return kSecOptions;
    case kwCATEGORIES:
      return kSecCategories;
    case kwBUTTONS:
      return kSecButtons;
    case kwSECURITIES:
      return kSecSecurities;
    case kwTRANSACTIONS:
      return kSecTransactions;
    default:
      return -1;
  }
}

void showStats(int section, long records) {
  if (convWin != nullptr) convWin->updateStats(section, records, -1, -1);
}

void dumpList(std::string& out, const NCLIST* list) {
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    if (i > 0) out += ' ';
    out += list->items[i].text;
  }
}

}  // namespace

std::unique_ptr<rec> recCreateRec() { return std::make_unique<rec>(); }

void recAddConstAttr(rec& r, int key, int keyword) {
  addAttr(r, key, kValConst).constant = keyword;
}

void recAddStrAttr(rec& r, int key, std::string_view text) {
  addAttr(r, key, kValString).text = text;
}

void recAddDateAttr(rec& r, int key, std::string_view date, int century) {
  std::string text(date);
  if (S.dateOrder == 1 && text.size() >= 5) {
    std::swap(text[0], text[3]);
    std::swap(text[1], text[4]);
  }
  recattr& a = addAttr(r, key, kValString);
  a.text = std::move(text);
  a.century = static_cast<short>(century);
}

void recAddNumAttr(rec& r, int key, std::int32_t number, std::string_view text) {
  recattr& a = addAttr(r, key, kValNumber);
  a.number = number;
  a.text = text;
}

void recAddNCListAttr(rec& r, int key, std::unique_ptr<NCLIST> list) {
  addAttr(r, key, kValList).list = std::move(list);
}

void recAddRecNameAttr(rec& r, int key, std::string_view name, std::unique_ptr<NCLIST> words) {
  auto rn = std::make_unique<recname>();
  rn->name = name;
  rn->words = std::move(words);
  addAttr(r, key, kValRecName).name = std::move(rn);
}

void recAddRecListAttr(rec& r, int key, std::unique_ptr<reclist> list) {
  addAttr(r, key, kValRecList).records = std::move(list);
}

std::unique_ptr<reclist> recCreateRecList() { return std::make_unique<reclist>(); }

void recAddToRecList(reclist& list, std::unique_ptr<rec> r) { list.recs.push_back(std::move(r)); }

void recBeginSection(int key) {
  const int section = sectionOf(key);
  if (section >= 0) S.curSection = section;
  showStats(S.curSection, 0);
  S.recordCount = 0;
  err.setSection(S.curSection);
  if (S.sectionHandler != nullptr) S.sectionHandler(key);
}

void recProcessRec(std::unique_ptr<rec> r) {
  ++S.recordCount;
  showStats(S.curSection, S.recordCount);
  if (S.consumer != nullptr) S.consumer(*r);
  recRecFree(std::move(r));
}

void recRecFree(std::unique_ptr<rec> r) { r.reset(); }

void recOptions(const MXFOPTIONS& options) {
  showStats(S.curSection, 1);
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

int recCurSection() { return S.curSection; }
const MXFOPTIONS& recStoredOptions() { return S.stored; }
int recDateOrder() { return S.dateOrder; }

void recReset() { S = {}; }

std::string recDump(const rec& r) {
  std::string out;
  for (const recattr& a : r.attrs) {
    if (!out.empty()) out += ' ';
    const std::string_view word = kwWord(a.key);
    out += word.empty() ? std::string_view("0") : word;
    out += '=';
    switch (a.kind) {
      case kValString:
        out += "s:" + a.text;
        break;
      case kValNumber:
        out += "n:" + a.text;
        break;
      case kValConst: {
        const std::string_view c = kwWord(a.constant);
        out += "c:";
        out += c.empty() ? std::string_view("0") : c;
        break;
      }
      case kValRecName:
        out += "r:<";
        dumpList(out, a.name->words.get());
        out += ">" + a.name->name;
        break;
      case kValList:
        out += "l:(";
        dumpList(out, a.list.get());
        out += ")";
        break;
      case kValRecList:
        out += "L:(";
        for (std::size_t i = 0; i < a.records->recs.size(); ++i) {
          if (i > 0) out += "; ";
          out += recDump(*a.records->recs[i]);
        }
        out += ")";
        break;
    }
  }
  return out;
}
