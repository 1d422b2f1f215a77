#include "qif/qifinvform.h"

#include <algorithm>
#include <vector>

#include "qif/qifacnt.h"
#include "qif/qifaction.h"
#include "qif/qifbal.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qifpricecsv.h"
#include "qif/qiftarget.h"

namespace {

constexpr std::string_view kUnassigned = "Unassigned";

struct Listed {
  std::string name;
  int type;
};

struct IvfState {
  int earliest = 0;            // yyyymmdd of the earliest transaction, 0 before the first
  std::vector<Listed> listed;  // the bank-like accounts of the account list
  // The investment accounts of the account list, each with its cash account.
  std::vector<std::pair<std::string, std::string>> investments;
};
IvfState S;

// An X form moves its cash through the L account and leaves the investment's
// cash as it was; XIn and XOut are cash moves of their own.
bool isXForm(std::string_view word) {
  bool isX = false;
  invActionNamed(word, &isX);
  return isX;
}
std::string_view baseOf(std::string_view word) {
  bool isX = false;
  const InvAction* a = invActionNamed(word, &isX);
  return isX ? std::string_view(a->word) : word;
}

// The cash that the action moves into the investment account (negative: out of it).
std::optional<std::string> cashInto(const IvfRecord& r, const InvAction& a) {
  if (!r.total || a.cash == 0) return std::nullopt;
  return a.cash < 0 ? ivfNegate(*r.total) : std::string(*r.total);
}

void clearedLine(std::string& out, const IvfRecord& r) {
  if (!r.cleared) return;
  tgtCount(kCntCleared);
  qifLine(out, "CX");
}

// The memo, or the security where the record keeps no line of its own for it.
void memoLine(std::string& out, const IvfRecord& r, bool securityKept) {
  if (r.memo)
    qifLine(out, "M", *r.memo);
  else if (!securityKept && r.security)
    qifLine(out, "M", *r.security);
}

// ---- Skrooge ------------------------------------------------------------------
//
// Skrooge's importer books T as written, divided by a price read before it, in
// the unit of a Y line read before it; a Q line after T books -T/price as cash
// and the shares with the sign of the action word ("sell", "shrsout" and
// "miscexp" negate Q); an O line adds a commission out of that cash; an L
// "[account]" moves the whole T (in the record's unit) to that account. It
// ignores $ lines there, and once it has read a word containing "div" it drops
// the Y line of every later record. So each record carries its signs in its
// numbers: a trade is "Buy" with T, then Q, signed; a cash record has no Y and
// is "MiscInc" (or "XIn" to an account) with T signed; a trade paid from an
// account adds a cash record moving that cash in.

// A cash move between the investment account and another account.
void skgTransfer(std::string& out, std::string_view date, const IvfRecord& r,
                 const std::string& into) {
  if (!date.empty()) qifLine(out, "D", date);
  qifLine(out, "NXIn");
  qifLine(out, "T", into);
  if (r.cleared) qifLine(out, "CX");  // counted with the record it belongs to
  memoLine(out, r, false);
  qifLine(out, "L", "[" + std::string(r.transfer) + "]");
  qifLine(out, "$", into);
  qifLine(out, "^");
}

void skgWrite(std::string& out, std::string_view date, const IvfRecord& r, const InvAction& a) {
  const bool xForm = isXForm(r.word) && !r.transfer.empty();
  const std::optional<std::string> cash = cashInto(r, a);
  if (a.shares != 0 && r.security && r.shares) {
    // A trade: the shares and their cash in the investment account.
    const bool shareMove = a.cash == 0;
    qifLine(out, "N", shareMove ? a.word : "Buy");
    qifLine(out, "Y", *r.security);
    if (!shareMove && cash) qifLine(out, "T", ivfNegate(*cash));
    qifLine(out, "Q", shareMove || a.shares > 0 ? std::string(*r.shares) : ivfNegate(*r.shares));
    if (r.price) qifLine(out, "I", *r.price);
    clearedLine(out, r);
    memoLine(out, r, true);
    if (!shareMove && cash && r.commission) qifLine(out, "O", *r.commission);
    qifLine(out, "^");
    if (xForm && cash) skgTransfer(out, date, r, ivfNegate(*cash));
    return;
  }
  // A cash record: no security line, so no unit but money.
  if ((r.word == "XIn" || r.word == "XOut") && !r.transfer.empty()) {
    skgTransfer(out, {}, r, cash.value_or("0.00"));  // after the record's own D line
    return;
  }
  qifLine(out, "NMiscInc");
  if (cash) qifLine(out, "T", *cash);
  clearedLine(out, r);
  memoLine(out, r, false);
  if (r.category != nullptr && r.transfer.empty()) qifLine(out, "L", *r.category);
  qifLine(out, "^");
  if (xForm && cash) skgTransfer(out, date, r, ivfNegate(*cash));
}

// ---- KMyMoney -----------------------------------------------------------------
//
// KMyMoney's importer keeps an investment account's cash in a checking account
// named after it (ivfCashAccount) and asks for one ("Account selection") when
// that account does not exist. It keeps trades, share moves, dividends,
// interest and other income that name a security, and XIn/XOut to an account;
// it drops income that names no security, turns the sign of MiscInc, books a
// MiscExp with the same sign in the cash and in the category, and ignores
// MargInt. Those records go to the cash account's own register as bank
// records, which it reads in full.

bool kmyKeeps(const IvfRecord& r, std::string_view base) {
  if (base == "MiscExp" || base == "MargInt" || base == "MiscInc") return false;
  if (base == "XIn" || base == "XOut") return !r.transfer.empty();
  return r.security.has_value();
}

void kmyCashRecord(std::string_view date, const IvfRecord& r, const InvAction& a,
                   const std::string& cashName) {
  const std::optional<std::string> cash = cashInto(r, a);
  const bool xForm = isXForm(r.word) && !r.transfer.empty();
  const std::string category = r.category != nullptr && r.transfer.empty()
                                   ? *r.category
                                   : std::string(a.category != nullptr ? a.category : "");
  std::string out;
  qifLine(out, "D", date);
  qifLine(out, "T", xForm ? std::string("0.00") : cash.value_or("0.00"));
  if (r.cleared) qifLine(out, "CX");
  memoLine(out, r, false);
  if (xForm && cash) {
    // The income arrives and moves on to the L account at once.
    qifLine(out, "L", category);
    qifLine(out, "S", category);
    qifLine(out, "$", *cash);
    qifLine(out, "S", "[" + std::string(r.transfer) + "]");
    qifLine(out, "$", ivfNegate(*cash));
  } else if (!category.empty()) {
    qifLine(out, "L", category);
  }
  qifLine(out, "^");
  QifBlock reg = qifOutGetRegister(-1, cashName, actTypeStr(kActBank));
  putText(reg, out);
  qifOutFreeFP(reg);
}

// The table's entry of the account a cash transfer goes to; none without one.
balEntry* transferEntry(std::string_view account) {
  return account.empty() ? nullptr : balFind(account);
}

void kmyWrite(std::string& out, std::string_view date, const IvfRecord& r, const InvAction& a) {
  const std::string cashName = ivfCashAccount(r.account);
  balEntry* const cashEntry = balFind(cashName);
  balEntry* const entry = balFind(r.account, r.accountIndex);
  const std::string_view base = baseOf(r.word);
  if (!kmyKeeps(r, base)) {
    out.clear();
    kmyCashRecord(date, r, a, cashName);
    tgtCount(kCntCashRecord);
    balCount(cashEntry);
    balInvestment(cashEntry, r.word, r.total, std::nullopt, std::nullopt, transferEntry(r.transfer));
    return;
  }
  if (base != r.word) tgtCount(kCntXAction);
  qifLine(out, "N", r.word);
  if (r.security) qifLine(out, "Y", *r.security);
  if (r.price) qifLine(out, "I", *r.price);
  if (r.shares) qifLine(out, "Q", *r.shares);
  if (r.total) qifLine(out, "T", *r.total);
  clearedLine(out, r);
  if (r.memo) qifLine(out, "M", *r.memo);
  if (r.commission) qifLine(out, "O", *r.commission);
  if (r.category != nullptr) {
    qifLine(out, "L", *r.category);
    if (r.total) qifLine(out, "$", *r.total);
  }
  qifLine(out, "^");
  balCount(entry);
  balInvestment(cashEntry, r.word, r.total, std::nullopt, std::nullopt, transferEntry(r.transfer));
  balInvestment(entry, r.word, std::nullopt, r.security, r.shares, nullptr);
}

// ---- GnuCash ------------------------------------------------------------------
//
// GnuCash's importer books MiscIncX and MiscExpX between the two names of an L
// line "category|[account]": the cash lands in (or leaves) the account after
// the bar and comes from (or goes to) the category before it. An L line that
// names the account alone leaves the record with one side, and it is dropped.
// Every other record it reads as the default form writes it.

bool gnuWrite(std::string& out, const IvfRecord& r, const InvAction& a) {
  if ((r.word != "MiscIncX" && r.word != "MiscExpX") || r.transfer.empty()) return false;
  tgtCount(kCntXAction);
  ivfPlainLines(out, r, r.word);
  qifLine(out, "L", std::string(a.category) + "|[" + std::string(r.transfer) + "]");
  if (r.total) qifLine(out, "$", *r.total);
  qifLine(out, "^");
  return true;
}

// yyyymmdd of a date mm/dd/yyyy; 0 when it has another shape.
int dateKey(std::string_view d) {
  if (d.size() != 10 || d[2] != '/' || d[5] != '/') return 0;
  int key = 0;
  for (const std::size_t i : {6, 7, 8, 9, 0, 1, 3, 4}) {
    if (d[i] < '0' || d[i] > '9') return 0;
    key = key * 10 + (d[i] - '0');
  }
  return key;
}

}  // namespace

void ivfBegin() { S = {}; }

void ivfPlainLines(std::string& out, const IvfRecord& r, std::string_view word) {
  qifLine(out, "N", word);
  if (r.security) {
    qifLine(out, "Y", *r.security);
    pcsvSecurityNamed(word, *r.security);
  }
  if (r.price) qifLine(out, "I", *r.price);
  if (r.shares) qifLine(out, "Q", *r.shares);
  if (r.total) qifLine(out, "T", *r.total);
  if (r.cleared) {
    if (tgtUpperCleared()) tgtCount(kCntCleared);
    qifLine(out, tgtUpperCleared() ? "CX" : "Cx");
  }
  if (r.memo) qifLine(out, "M", *r.memo);
  if (r.commission) qifLine(out, "O", *r.commission);
}

bool ivfWrite(std::string& out, std::string_view date, const IvfRecord& r) {
  const QifTarget target = tgtCurrent();
  if (target != kForSkrooge && target != kForKMyMoney && target != kForGnuCash) return false;
  const InvAction* a = invActionNamed(r.word);
  if (a == nullptr) return false;  // an action no form knows: as the default writes it
  if (target == kForGnuCash) {
    if (!gnuWrite(out, r, *a)) return false;
    balEntry* const entry = balFind(r.account, r.accountIndex);
    balCount(entry);
    balInvestment(entry, r.word, r.total, r.security, r.shares, transferEntry(r.transfer));
    return true;
  }
  if (target == kForKMyMoney) {
    kmyWrite(out, date, r, *a);
    return true;
  }
  skgWrite(out, date, r, *a);
  tgtCount(kCntSignedForm);
  balEntry* const entry = balFind(r.account, r.accountIndex);
  balCount(entry);
  balInvestment(entry, r.word, r.total, r.security, r.shares, transferEntry(r.transfer));
  return true;
}

std::string ivfCashAccount(std::string_view investment) {
  return std::string(investment) + " (Brokerage)";
}

std::string_view ivfTransferName(std::string_view account) {
  // KMyMoney drops a whole bank record, or the split, that moves money to an
  // investment account itself.
  const auto it = std::find_if(S.investments.begin(), S.investments.end(),
                               [&](const auto& i) { return i.first == account; });
  return it != S.investments.end() ? std::string_view(it->second) : account;
}

void ivfListAccount(std::string& out, std::string_view qifName, int type) {
  if (tgtCurrent() != kForKMyMoney) return;
  if (type != kActInvst) {
    S.listed.push_back({std::string(qifName), type});
    return;
  }
  const std::string cash = ivfCashAccount(qifName);
  S.investments.emplace_back(qifName, cash);
  balAccount(cash, kActBank);
  S.listed.push_back({cash, kActBank});
  qifLine(out, "N", cash);
  qifLine(out, "T", actTypeStr(kActBank));
  qifLine(out, "^");
}

void ivfSeeDate(std::string_view date) {
  const int key = dateKey(date);
  if (key != 0 && (S.earliest == 0 || key < S.earliest)) S.earliest = key;
}

void ivfOpenRegisters() {
  for (const Listed& a : S.listed) qifOutFreeFP(qifOutGetRegister(-1, a.name, actTypeStr(a.type)));
}

std::string ivfOpening(std::string_view name, std::string_view typeWord) {
  if (tgtCurrent() != kForKMyMoney || typeWord == actTypeStr(kActInvst)) return {};
  std::string date = "01/01/1980";
  if (S.earliest != 0) {
    const std::string key = std::to_string(S.earliest);
    date = key.substr(4, 2) + "/" + key.substr(6, 2) + "/" + key.substr(0, 4);
  }
  tgtCount(kCntOpenDate);
  std::string out;
  qifLine(out, "D", date);
  qifLine(out, "T", "0.00");
  qifLine(out, "P", "Opening Balance");
  qifLine(out, "L", "[" + std::string(name) + "]");
  qifLine(out, "^");
  return out;
}

void ivfBankRecord(std::string& out) {
  // A record sent out in pieces no longer starts with its D line: it stays as it is.
  if (tgtCurrent() != kForKMyMoney || out.empty() || out[0] != 'D') return;
  bool total = false, category = false, payee = false, readable = true, anySplit = false;
  balDecimal sum;
  int scale = 0;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string_view line = std::string_view(out).substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    switch (line[0]) {
      case 'T':
        total = true;
        break;
      case 'P':
        payee = true;
        break;
      case 'L':
      case 'S':
        category = category || line.size() > 1;
        break;
      case '$':
        anySplit = true;
        if (const std::optional<balDecimal> d = balParse(line.substr(1))) {
          balSum(sum, *d);
          scale = std::max(scale, d->scale);
        } else {
          readable = false;
        }
        break;
      default:
        break;
    }
  }
  if (!total && anySplit && readable)
    out.insert(out.find('\n') + 1, "T" + balFormat(sum, std::max(scale, 2)) + "\n");
  // KMyMoney books it in a category of this name, not in another account.
  if (!category && payee) qifLine(out, "L", kUnassigned);
}

std::string ivfNegate(std::string_view amount) {
  const bool negative = !amount.empty() && amount[0] == '-';
  if (!amount.empty() && (amount[0] == '-' || amount[0] == '+')) amount.remove_prefix(1);
  // Zero has no sign to turn.
  if (negative || amount.find_first_not_of("0.") == std::string_view::npos)
    return std::string(amount);
  return "-" + std::string(amount);
}
