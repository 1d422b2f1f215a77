#include "qif/qifacnt.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mxf/kw.h"
#include "qif/qifbal.h"
#include "qif/qifinvform.h"
#include "qif/qifhb.h"
#include "qif/qifcat.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"
#include "qif/slotindex.h"
#include "qif/texthash.h"
#include "report/merr.h"

namespace {

struct account {
  std::string name;     // BUTNAME as written: the key of lookups
  std::string qifName;  // at most kAcntNameMax characters
  int type = kActNotFound;
  std::string number;
  std::string limit;
  bool cut = false;         // BUTNAME was longer than kAcntFieldMax
  balEntry* bal = nullptr;  // its line of the balance table, from qAcntCompleteList on
  qfileref* reg = nullptr;  // its register, from its first transaction on
};

struct adrsEntry {
  std::string name;
  std::string text;
};

// The account list and the address book of one run.
struct AcntState {
  std::vector<account> accounts;
  std::unordered_set<std::string> qifNames;  // of the accounts, for the clash test
  SlotIndex byName;                          // the first account of each name
  // For each name asked about, the counter below which every numbered
  // variant is taken: names are only ever added, so the search resumes there.
  std::unordered_map<std::string, int> firstFree;
  std::vector<adrsEntry> adrsLst;
  TextMap<std::size_t> adrsByName;  // the first payee of each name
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

// Names the target's program takes for one count as one.
bool taken(const std::string& name) { return S.qifNames.count(tgtNameKey(name)) != 0; }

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

void makeQifName(account& a) {
  if (!tgtQuickenNames()) {
    // The name as the user knew it; only a clash changes it.
    a.qifName = tgtTrimName(a.name);
    qifSafeChars(a.qifName);
    if (auto other = qAcntChkName(a.qifName)) {
      err.mRepS(kComment,
                "Account name changed to '" + *other + "'.\n" + tgtProgram() +
                    " accounts must have unique names.\n\n",
                kWithPos);
      a.qifName = *other;
    }
    return;
  }
  a.qifName = a.name.substr(0, kAcntNameMax);
  qifSafeChars(a.qifName);
  if (auto other = qAcntChkName(a.qifName)) {
    err.mRepS(kComment,
              "Account name changed to '" + *other +
                  "'.\nQuicken accounts must have unique names with a maximum of "
                  "15 characters.\n\n",
              kWithPos);
    a.qifName = *other;
  } else if (a.name.size() > kAcntNameMax) {
    err.mRepS(kComment,
              "Account name shortened to '" + a.qifName +
                  "'.\nQuicken limits account names to 15 characters.\n\n",
              kWithPos);
  }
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
  if (a.limit.empty() || !tgtPlainLimits() || plainDecimal(a.limit)) return;
  err.mRepS(kComment,
            "Account limit left out: " + std::string(tgtProgram()) +
                " reads only a plain number. '" + a.name + "' '" + a.limit + "'.\n\n",
            kWithPos);
  a.limit.clear();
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
        if (text) a.number = at.text.substr(0, kAcntFieldMax);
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
        if (at.kind == kValConst) a.type = typeOfFunction(at.constant);
        break;
      case kwLIMIT:
        if (text) a.limit = at.text.substr(0, kAcntLimitMax);
        break;
      default:
        break;
    }
  }
  if (what == kPayee) {
    if (address != nullptr && !a.name.empty()) adrsAdd(a.name, *address);
  } else if (what == kAccount) {
    makeQifName(a);
    checkLimit(a);
    S.qifNames.insert(tgtNameKey(a.qifName));
    const std::string_view name = a.name;
    std::uint32_t& first =
        S.byName.slot(textHash(name), [&](std::uint32_t i) { return S.accounts[i].name == name; });
    const bool added = first == kNoSlot;
    if (added) {
      first = static_cast<std::uint32_t>(S.accounts.size());
      S.byName.added();
    }
    // Lookups go by the stored name: a longer name that agrees with an earlier
    // one that far sends its transactions there.
    if (!added && (a.cut || S.accounts[first].cut))
      err.mRepS(kAlert,
                "Account name repeats an earlier account's first 127 characters. Its "
                "transactions go to that account. '" +
                    a.name + "'.\n\n",
                kWithPos);
    S.accounts.push_back(std::move(a));
  }
}

std::optional<std::string> qAcntChkName(std::string_view name) {
  std::string test(name);
  if (!taken(test)) return std::nullopt;
  int& count = S.firstFree.try_emplace(tgtNameKey(test), 1).first->second;
  for (test = numbered(name, count); taken(test); test = numbered(name, ++count)) {
  }
  return test;
}

AcntNameType qAcntGetNameType(std::string_view name) {
  name = name.substr(0, kAcntFieldMax);  // cut like the stored BUTNAME
  const std::uint32_t at =
      S.byName.find(textHash(name), [&](std::uint32_t i) { return S.accounts[i].name == name; });
  if (at == kNoSlot) return {};
  const account& a = S.accounts[at];
  // The transaction goes on to its register and balance entry: with many
  // accounts neither is in the cache, and both loads start here.
  __builtin_prefetch(a.reg);
  __builtin_prefetch(a.bal);
  return {&a.qifName, a.type, static_cast<int>(at), a.bal};
}

balEntry* qAcntBal(int index) {
  const auto at = static_cast<std::size_t>(index);
  return index >= 0 && at < S.accounts.size() ? S.accounts[at].bal : nullptr;
}

qfileref* qAcntRegister(int index) {
  const auto at = static_cast<std::size_t>(index);
  return index >= 0 && at < S.accounts.size() ? S.accounts[at].reg : nullptr;
}

void qAcntSetRegister(int index, qfileref* reg) {
  const auto at = static_cast<std::size_t>(index);
  if (index >= 0 && at < S.accounts.size()) S.accounts[at].reg = reg;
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
  for (account& a : S.accounts) {
    a.bal = balAccount(a.qifName, a.type);
    out.clear();
    qifLine(out, "N", a.qifName);
    qifLine(out, "T", hbTypeStr(a.type));
    if (!a.number.empty()) qifLine(out, "D", a.number);
    if (!a.limit.empty()) qifLine(out, "L", a.limit);
    qifLine(out, "^");
    ivfListAccount(out, a.qifName, a.type);
    putText(fp, out);
  }
  out.clear();
  qifLine(out, "!Clear:AutoSwitch");
  putText(fp, out);
  qifOutFreeFP(fp);
}

void qAcntDelete() {
  S.accounts.clear();
  S.qifNames.clear();
  S.byName = {};
  S.firstFree.clear();
}

void adrsInit() {
  S.adrsLst.clear();
  S.adrsByName.clear();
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

void adrsAdd(std::string_view name, std::string_view address) {
  name = tgtTrimView(name);  // as the transactions name their payee
  bool shortened = false;
  S.adrsByName.emplace(std::string(name), S.adrsLst.size());
  S.adrsLst.push_back({std::string(name), adrsMake(address, &shortened)});
  if (shortened)
    err.mRepS(kComment,
              "Payee address shortened to fit the QIF file. '" + std::string(name) + "'.\n\n",
              kWithPos);
}

const std::string* adrsGet(std::string_view name) {
  name = tgtTrimView(name.substr(0, kAcntFieldMax));  // cut and trimmed like the stored BUTNAME
  const auto it = S.adrsByName.find(name);
  return it == S.adrsByName.end() ? nullptr : &S.adrsLst[it->second].text;
}

void adrsDone() { adrsInit(); }
