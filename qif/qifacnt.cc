#include "qif/qifacnt.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "mxf/kw.h"
#include "platform/hugemem.h"
#include "qif/blocklist.h"
#include "qif/qifbal.h"
#include "qif/qifinvform.h"
#include "qif/qifhb.h"
#include "qif/qifcat.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"
#include "qif/slotindex.h"
#include "report/merr.h"

namespace {

// What few accounts have: read by the account list, or by a transaction only
// where the QIF name is not the name.
struct AcntDetails {
  std::string qifName;
  std::string number;
  std::string limit;
};

// An account, in one cache line: a transaction's lookup finds it in the table
// by name and reads nothing else. An empty place of the table has no id.
struct alignas(64) account {
  std::string name;         // BUTNAME as written: the key of lookups
  qfileref* reg = nullptr;  // its register, from its first transaction on
  balEntry* bal = nullptr;  // its line of the balance table, from qAcntCompleteList on
  std::unique_ptr<AcntDetails> details;
  std::uint32_t id = kNoSlot;  // its place in the account list
  std::int8_t type = kActNotFound;
  bool cut = false;         // BUTNAME was longer than kAcntFieldMax
  bool ownQifName = false;  // the QIF name is not the name: the details hold it

  AcntDetails& detailsToSet() {
    if (!details) details = std::make_unique<AcntDetails>();
    return *details;
  }
  const std::string& qifName() const { return ownQifName ? details->qifName : name; }
};
static_assert(sizeof(account) == 64);

// A payee's address in the address book's table, found by the payee's name in
// one probe sequence: its ready A lines stand in the text of all addresses. A
// place of the table that holds no payee is not used (a name may be empty).
struct alignas(64) adrsEntry {
  std::string name;
  std::string_view text;
  bool used = false;
};
using AdrsTable = std::vector<adrsEntry, HugePageAllocator<adrsEntry>>;

using AccountTable = std::vector<account, HugePageAllocator<account>>;

// The account list and the address book of one run.
struct AcntState {
  // The accounts by name, open-addressed, at most half full: the first account
  // of a name is the first of that name on its probe. A transaction's lookup
  // lands at a random place of it.
  AccountTable table;
  std::vector<std::uint32_t> places;         // the place in the table of each account, by id
  // The two accounts found last, which their transaction asks for again by
  // their ids: its own, and before it the account of its transfer.
  std::uint32_t lastId = kNoSlot, lastPlace = 0;
  std::uint32_t prevId = kNoSlot, prevPlace = 0;
  // The accounts' QIF names as the target compares them, for the clash test:
  // each once, indexed by their place in this list.
  BlockList<std::string, 16, 512> nameKeys;
  SlotIndex byNameKey;
  // For each name asked about, the counter below which every numbered
  // variant is taken: names are only ever added, so the search resumes there.
  std::unordered_map<std::string, int> firstFree;
  // The first payee of each name with an address, open-addressed, at most
  // half full; a transaction's lookup lands at a random place of it.
  AdrsTable adrsTable;
  std::size_t adrsCount = 0;
  // The A lines of every address, in pieces that never move.
  std::vector<std::unique_ptr<char[]>> adrsTexts;
  char* adrsNext = nullptr;  // the room left in the last piece
  std::size_t adrsRoom = 0;
};
AcntState S;

constexpr std::size_t kAdrsLineMax = 30;
constexpr std::size_t kAdrsTextMax = 249;  // the A lines of one address

int typeOfFunction(int function) {
  switch (function) {
    case kwCASHPAYMENTBTN:
      return kActCash;
    case kwCREDITCARDBTN:
      return kActCCard;
    case kwASSETACCTBTN:
      return kActOthA;
    case kwCREDITLINEBTN:
    case kwLIABILITYACCTBTN:
    case kwMORTGAGEBTN:
      return kActOthL;
    case kwINVESTACCTBTN:
      return kActInvst;
    default:
      return kActBank;
  }
}

// Names the target's program takes for one count as one: `key` is tgtNameKey of a name.
bool taken(const std::string& key) {
  return S.byNameKey.find(textHash(key), [&](std::uint32_t id) { return S.nameKeys[id] == key; }) !=
         kNoSlot;
}

void addNameKey(std::string&& key) {
  std::uint32_t& id =
      S.byNameKey.slot(textHash(key), [&](std::uint32_t at) { return S.nameKeys[at] == key; });
  if (id != kNoSlot) return;
  id = static_cast<std::uint32_t>(S.nameKeys.size());
  S.nameKeys.push() = std::move(key);
  S.byNameKey.added();
}

// The name with counter `count`. Quicken's: written over its end past the
// first 12 characters (room for three digits within the 15 of a name), cut
// further as the counter grows. Else appended, within the stored length.
std::string numbered(std::string_view name, int count) {
  const std::string digits = std::to_string(count);
  if (!tgtQuickenNames())
    return std::string(name.substr(0, kAcntFieldMax - std::min(kAcntFieldMax, digits.size()))) +
           digits;
  const std::size_t pos = std::min(name.size(), std::size_t{12});
  const std::size_t at = std::min(pos, kAcntNameMax - digits.size());
  return std::string(name.substr(0, at)) + digits;
}

// A numbered variant of `name`, whose key is `key`, that no account has, when an account has it.
std::optional<std::string> otherName(std::string_view name, const std::string& key) {
  if (!taken(key)) return std::nullopt;
  int& count = S.firstFree.try_emplace(key, 1).first->second;
  std::string test;
  for (test = numbered(name, count); taken(tgtNameKey(test)); test = numbered(name, ++count)) {
  }
  return test;
}

// The QIF name for the target, and its key for the clash test.
void nameForTarget(const account& a, std::string& qifName, std::string& key) {
  if (!tgtQuickenNames()) {
    // The name as the user knew it; only a clash changes it.
    qifName = tgtTrimName(a.name);
    qifSafeChars(qifName);
    key = tgtNameKey(qifName);
    if (auto other = otherName(qifName, key)) {
      err.mRepS(kComment,
                "Account name changed to '" + *other + "'.\n" + tgtProgram() +
                    " accounts must have unique names.\n\n",
                kWithPos);
      qifName = *other;
      key = tgtNameKey(qifName);
    }
    return;
  }
  qifName = a.name.substr(0, kAcntNameMax);
  qifSafeChars(qifName);
  key = tgtNameKey(qifName);
  if (auto other = otherName(qifName, key)) {
    err.mRepS(kComment,
              "Account name changed to '" + *other +
                  "'.\nQuicken accounts must have unique names with a maximum of "
                  "15 characters.\n\n",
              kWithPos);
    qifName = *other;
    key = tgtNameKey(qifName);
  } else if (a.name.size() > kAcntNameMax) {
    err.mRepS(kComment,
              "Account name shortened to '" + qifName +
                  "'.\nQuicken limits account names to 15 characters.\n\n",
              kWithPos);
  }
}

// The account's QIF name; kept in the details only where it is not the name.
void makeQifName(account& a, std::string& key) {
  std::string qifName;
  nameForTarget(a, qifName, key);
  if (qifName == a.name) return;
  a.detailsToSet().qifName = std::move(qifName);
  a.ownQifName = true;
}

// A limit that the program reads as an amount: digits with at most one
// decimal point, a sign in front.
bool plainDecimal(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  bool digit = false, point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

// Where a limit that is no number would make the program refuse the file, it is left out.
void checkLimit(account& a) {
  if (!a.details || a.details->limit.empty() || !tgtPlainLimits() || plainDecimal(a.details->limit))
    return;
  err.mRepS(kComment,
            "Account limit left out: " + std::string(tgtProgram()) +
                " reads only a plain number. '" + a.name + "' '" + a.details->limit + "'.\n\n",
            kWithPos);
  a.details->limit.clear();
}

std::size_t tableMask() { return S.table.size() - 1; }

// A table of this many bytes is no longer in the cache from one transaction to
// the next: only then do lookups start their loads early.
bool pastCache(std::size_t bytes) { return bytes > (std::size_t{1} << 20); }
bool manyAccounts() { return pastCache(S.table.size() * sizeof(account)); }

// The place of the first account of this name, or kNoSlot.
std::uint32_t findPlace(std::string_view name) {
  if (S.table.empty()) return kNoSlot;
  for (std::size_t i = textHash(name) & tableMask();; i = (i + 1) & tableMask()) {
    const account& a = S.table[i];
    if (a.id == kNoSlot) return kNoSlot;
    if (a.name == name) return static_cast<std::uint32_t>(i);
  }
}

// Puts the account at the end of its probe, behind every earlier one of its
// name; with `first`, the place of the first of them (kNoSlot for none) is found on the way.
void put(account&& a, std::uint32_t hash, std::uint32_t* first = nullptr) {
  std::size_t i = hash & tableMask();
  for (; S.table[i].id != kNoSlot; i = (i + 1) & tableMask())
    if (first != nullptr && *first == kNoSlot && S.table[i].name == a.name)
      *first = static_cast<std::uint32_t>(i);
  S.places[a.id] = static_cast<std::uint32_t>(i);
  S.table[i] = std::move(a);
}

// Twice the places; the accounts go in again in list order, so that the first
// of each name stays the first found.
void growTable() {
  AccountTable old(std::max<std::size_t>(16, S.table.size() * 2));
  old.swap(S.table);
  S.lastId = S.prevId = kNoSlot;
  // Both ends of a move are at random places of large tables: the loads of
  // the accounts a few moves ahead, and of their new places, start early.
  constexpr std::size_t kAhead = 8;
  const std::size_t count = S.places.size();
  const auto placeOf = [&](std::size_t id) { return S.places[id]; };
  for (std::size_t id = 0; id < count; ++id) {
    if (id + 2 * kAhead < count && placeOf(id + 2 * kAhead) != kNoSlot)
      __builtin_prefetch(&old[placeOf(id + 2 * kAhead)]);
    if (id + kAhead < count && placeOf(id + kAhead) != kNoSlot)
      __builtin_prefetch(&S.table[textHash(old[placeOf(id + kAhead)].name) & tableMask()]);
    if (placeOf(id) == kNoSlot) continue;
    account& a = old[placeOf(id)];
    put(std::move(a), textHash(a.name));
  }
}

account* byIndex(int index) {
  const auto at = static_cast<std::size_t>(index);
  if (index < 0 || at >= S.places.size()) return nullptr;
  if (at == S.lastId) return &S.table[S.lastPlace];
  if (at == S.prevId) return &S.table[S.prevPlace];
  return &S.table[S.places[at]];
}

}  // namespace

void qAcntStartList() {}  // kept under its name, does nothing here

void qAcntAdd(const rec& r) {
  account a;
  const std::string_view* address = nullptr;
  enum { kNone, kAccount, kPayee } what = kNone;
  for (const recattr& at : r.attrs) {
    const bool text = at.kind == kValString || at.kind == kValNumber;
    switch (at.key) {
      case kwACCTNUMBER:
        if (text) a.detailsToSet().number = at.text.substr(0, kAcntFieldMax);
        break;
      case kwADDRESS:
        if (at.kind == kValString) address = &at.text;
        break;
      case kwBUTNAME:
        if (at.kind == kValString) {
          a.name = at.text.substr(0, kAcntFieldMax);
          a.cut = at.text.size() > kAcntFieldMax;
        }
        break;
      case kwBUTTYPE:
        if (at.kind != kValConst) break;
        if (at.constant == kwACCOUNTBUTTON)
          what = kAccount;
        else if (at.constant == kwPAYEEBUTTON)
          what = kPayee;
        else
          return;
        break;
      case kwFUNCTION:
        if (at.kind == kValConst) a.type = static_cast<std::int8_t>(typeOfFunction(at.constant));
        break;
      case kwLIMIT:
        if (text) a.detailsToSet().limit = at.text.substr(0, kAcntLimitMax);
        break;
      default:
        break;
    }
  }
  if (what == kPayee) {
    if (address != nullptr && !a.name.empty()) adrsAdd(a.name, *address);
  } else if (what == kAccount) {
    const std::uint32_t hash = textHash(a.name);
    // Its place in the table is loaded while its QIF name is made.
    if (!S.table.empty()) __builtin_prefetch(&S.table[hash & tableMask()]);
    std::string key;
    makeQifName(a, key);
    checkLimit(a);
    addNameKey(std::move(key));
    a.id = static_cast<std::uint32_t>(S.places.size());
    S.places.push_back(kNoSlot);
    if (S.places.size() * 2 > S.table.size()) growTable();
    const bool cut = a.cut;
    std::uint32_t first = kNoSlot;
    put(std::move(a), hash, &first);
    // Lookups go by the stored name: a longer name that agrees with an earlier
    // one that far sends its transactions there.
    if (first != kNoSlot && (cut || S.table[first].cut))
      err.mRepS(kAlert,
                "Account name repeats an earlier account's first 127 characters. Its "
                "transactions go to that account. '" +
                    S.table[S.places.back()].name + "'.\n\n",
                kWithPos);
  }
}

std::optional<std::string> qAcntChkName(std::string_view name) {
  return otherName(name, tgtNameKey(name));
}

AcntNameType qAcntGetNameType(std::string_view name) {
  name = name.substr(0, kAcntFieldMax);  // cut like the stored BUTNAME
  const std::uint32_t at = findPlace(name);
  if (at == kNoSlot) return {};
  const account& a = S.table[at];
  if (a.id != S.lastId) {
    S.prevId = S.lastId;
    S.prevPlace = S.lastPlace;
    S.lastId = a.id;
    S.lastPlace = at;
  }
  // The transaction goes on to its balance entry: with many accounts it is not
  // in the cache, and its load starts here. (Its register's entry is not read:
  // the text names the register by its handle.)
  if (manyAccounts()) __builtin_prefetch(a.bal);
  return {&a.qifName(), a.type, static_cast<int>(a.id), a.bal};
}

void qAcntPrefetch(std::string_view name) {
  if (!manyAccounts()) return;
  // The first place of the name's probe, where a name of few alike is found.
  __builtin_prefetch(&S.table[textHash(name.substr(0, kAcntFieldMax)) & tableMask()]);
}

balEntry* qAcntBal(int index, std::string_view qifName) {
  const account* const a = byIndex(index);
  return a != nullptr && a->qifName() == qifName ? a->bal : nullptr;
}

qfileref** qAcntRegister(int index) {
  account* const a = byIndex(index);
  return a != nullptr ? &a->reg : nullptr;
}

const char* actTypeStr(int code) {
  static constexpr const char* kWords[] = {"NOTFOUND", "Bank",  "Cash", "CCard",
                                           "Oth A",    "Oth L", "Invst"};
  return code >= 0 && code <= 6 ? kWords[code] : kWords[0];
}

void qAcntCompleteList() {
  QifBlock fp = qifOutGetFP(kQifAcntList);
  std::string out;
  qifLine(out, "!Option:AutoSwitch");
  qifLine(out, "!Account");
  putText(fp, out);
  for (std::size_t id = 0; id < S.places.size(); ++id) {
    // The list goes in its order through the table's random places.
    if (id + 8 < S.places.size()) __builtin_prefetch(&S.table[S.places[id + 8]]);
    account& a = S.table[S.places[id]];
    a.bal = balAccount(a.qifName(), a.type);
    out.clear();
    qifLine(out, "N", a.qifName());
    qifLine(out, "T", hbTypeStr(a.type));
    if (a.details && !a.details->number.empty()) qifLine(out, "D", a.details->number);
    if (a.details && !a.details->limit.empty()) qifLine(out, "L", a.details->limit);
    qifLine(out, "^");
    ivfListAccount(out, a.qifName(), a.type);
    putText(fp, out);
  }
  out.clear();
  qifLine(out, "!Clear:AutoSwitch");
  putText(fp, out);
  qifOutFreeFP(fp);
}

void qAcntDelete() {
  AccountTable().swap(S.table);
  S.places = {};
  S.lastId = S.prevId = kNoSlot;
  S.nameKeys = {};
  S.byNameKey = {};
  S.firstFree.clear();
}

void adrsInit() {
  AdrsTable().swap(S.adrsTable);
  S.adrsCount = 0;
  S.adrsTexts.clear();
  S.adrsNext = nullptr;
  S.adrsRoom = 0;
}

std::string adrsMake(std::string_view address, bool* shortened) {
  std::string out, line;
  if (shortened != nullptr) *shortened = false;
  // Each line of the address is one A line of at most kAdrsLineMax characters;
  // the whole lines that fit in kAdrsTextMax are kept.
  while (!address.empty()) {
    const auto end = address.find('\n');
    line.clear();
    qifLine(line, "A", address.substr(0, end).substr(0, kAdrsLineMax));
    if (out.size() + line.size() > kAdrsTextMax) {
      if (shortened != nullptr) *shortened = true;
      break;
    }
    out += line;
    address.remove_prefix(end == std::string_view::npos ? address.size() : end + 1);
  }
  return out;
}

namespace {

std::size_t adrsMask() { return S.adrsTable.size() - 1; }

// A transaction's payee, as the table holds it: cut and trimmed like the stored BUTNAME.
std::string_view adrsKey(std::string_view payee) {
  return tgtTrimView(payee.substr(0, kAcntFieldMax));
}

// The place of the payee `name` (as adrsKey gives it) in the table, or of the
// empty place where it would go.
adrsEntry& adrsPlace(std::string_view name) {
  for (std::size_t i = textHash(name) & adrsMask();; i = (i + 1) & adrsMask()) {
    adrsEntry& e = S.adrsTable[i];
    if (!e.used || e.name == name) return e;
  }
}

void adrsGrow() {
  AdrsTable old(std::max<std::size_t>(16, S.adrsTable.size() * 2));
  old.swap(S.adrsTable);
  for (adrsEntry& e : old)
    if (e.used) adrsPlace(e.name) = std::move(e);
}

// A copy of the lines that stays where it is until the book is emptied.
std::string_view adrsKeep(std::string_view lines) {
  constexpr std::size_t kPiece = 64 * 1024;
  if (lines.size() > S.adrsRoom) {
    const std::size_t size = std::max(kPiece, lines.size());
    S.adrsTexts.emplace_back(new char[size]);
    S.adrsNext = S.adrsTexts.back().get();
    S.adrsRoom = size;
  }
  std::copy(lines.begin(), lines.end(), S.adrsNext);
  const std::string_view kept(S.adrsNext, lines.size());
  S.adrsNext += lines.size();
  S.adrsRoom -= lines.size();
  return kept;
}

}  // namespace

void adrsAdd(std::string_view name, std::string_view address) {
  name = tgtTrimView(name);  // as the transactions name their payee
  bool shortened = false;
  const std::string lines = adrsMake(address, &shortened);
  if ((S.adrsCount + 1) * 2 > S.adrsTable.size()) adrsGrow();
  adrsEntry& e = adrsPlace(name);
  if (!e.used) {  // the first payee of a name gives the address
    e.name = name;
    e.text = adrsKeep(lines);
    e.used = true;
    ++S.adrsCount;
  }
  if (shortened)
    err.mRepS(kComment,
              "Payee address shortened to fit the QIF file. '" + std::string(name) + "'.\n\n",
              kWithPos);
}

std::string_view adrsGet(std::string_view name) {
  if (S.adrsTable.empty()) return {};
  const adrsEntry& e = adrsPlace(adrsKey(name));
  return e.used ? e.text : std::string_view();
}

void adrsPrefetch(std::string_view name) {
  if (!pastCache(S.adrsTable.size() * sizeof(adrsEntry))) return;
  // The transaction names its payee trimmed.
  __builtin_prefetch(&S.adrsTable[textHash(adrsKey(tgtTrimView(name))) & adrsMask()]);
}

void adrsDone() { adrsInit(); }
