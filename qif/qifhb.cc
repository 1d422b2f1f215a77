#include "qif/qifhb.h"

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>

#include "qif/qifacnt.h"
#include "qif/qifaction.h"
#include "qif/qifbal.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"

namespace {

// HomeBank leaves out every record of a register that another one repeats on its
// day (amount, memo, payee and category alike, letter case aside), so the records
// of a register's latest day are kept by those fields, and a repeated one gets its
// number in the memo. An export lists a register's days in order; a day that comes
// back after another is not compared with its earlier records, so memory stays small.
struct HbDay {
  std::string date;
  std::unordered_map<std::uint64_t, int> seen;  // hashes of the fields, with their count
};
struct HbState {
  std::unordered_map<std::string, HbDay> days;  // by register
};
HbState S;

// A transaction of very many splits goes out in pieces of about this size.
constexpr std::size_t kRecordPiece = 64 * 1024;
// HomeBank's importer keeps at most this many splits of a transaction.
constexpr std::size_t kHbSplitsMax = 60;

// The amount negated; a plain decimal keeps its digits and never becomes "-0.00".
std::string negated(std::string_view amount) {
  if (std::optional<balDecimal> d = balParse(amount)) {
    if (d->digits != "0") d->negative = !d->negative;
    return balFormat(*d, d->scale);
  }
  if (!amount.empty() && (amount[0] == '-' || amount[0] == '+'))
    return (amount[0] == '-' ? "" : "-") + std::string(amount.substr(1));
  return "-" + std::string(amount);
}

// The amount with the sign of a cash move: in (+1), out (-1).
std::string signedAs(std::string_view amount, int sign) {
  return sign < 0 ? negated(amount) : std::string(amount);
}

// The sign of an action's cash in its own account; 0 for a move of shares.
int cashSign(std::string_view action) {
  const InvAction* a = invActionNamed(action);
  return a != nullptr ? a->cash : 0;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The amount as HomeBank compares it: its value, not its digits.
std::string valueOf(std::string_view amount) {
  std::optional<balDecimal> d = balParse(amount);
  if (!d) return std::string(amount);
  std::string text = balFormat(*d, d->scale);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

// The memo of a record, with " (2)", " (3)"... when the register already holds
// one that HomeBank would take for the same.
std::string distinct(std::string_view account, const std::string& date,
                     const std::optional<std::string>& total, std::string memo,
                     std::optional<std::string_view> payee, const std::optional<std::string>& cat) {
  HbDay& day = S.days[std::string(account)];
  if (day.date != date) day = {date, {}};
  std::string key;
  for (const std::string& part :
       {total ? valueOf(*total) : std::string("0"), folded(memo),
        folded(payee.value_or(std::string_view{})), folded(cat.value_or(std::string{}))})
    key.append(part).append("\x1f");
  const int n = ++day.seen[std::hash<std::string>{}(key)];
  if (n == 1) return memo;
  tgtCount(kCntRepeated);
  return memo + (memo.empty() ? "(" : " (") + std::to_string(n) + ")";
}

// Every amount goes out as a plain decimal (no '+', no leading zeros): the
// transaction handler has already rounded money to the cent for this target.
std::optional<std::string> inCents(const std::optional<std::string>& amount) {
  if (!amount) return amount;
  const std::optional<balDecimal> d = balParse(*amount);
  return d ? balFormat(*d, d->scale) : amount;
}

// One record after the first: the first one's D line is already in `out`.
void nextRecord(std::string& out, const std::string& date, bool& first) {
  if (!first) qifLine(out, "D", date);
  first = false;
}

// Books one record: its T here, and the other side of a transfer there.
void book(std::string_view self, int selfIndex, const std::optional<std::string>& total,
          std::string_view other, int otherIndex) {
  balEntry* const entry = balFind(self, selfIndex);
  balCount(entry);
  if (!total) return;
  balAdd(entry, *total, false);
  if (!other.empty() && other != self) balAdd(balFind(other, otherIndex), *total, true);
}

// The sum of `base` (none for zero) and the split amounts, each negated when
// `negate`; none when an amount is no number, or nothing has one.
std::optional<std::string> sumOf(const std::optional<std::string>& base,
                                 const std::vector<const HbSplit*>& splits, bool negate) {
  balDecimal sum;
  int scale = 2;
  bool any = false;
  auto add = [&](const std::optional<std::string>& text, bool neg) {
    if (!text) return true;
    std::optional<balDecimal> d = balParse(*text);
    if (!d) return false;
    if (neg && d->digits != "0") d->negative = !d->negative;
    scale = std::max(scale, d->scale);
    balSum(sum, *d);
    any = true;
    return true;
  };
  if (!add(base, false)) return std::nullopt;
  for (const HbSplit* s : splits)
    if (!add(s->amount, negate)) return std::nullopt;
  if (!any) return std::nullopt;
  return balFormat(sum, scale);
}

void putPiece(std::string& out, QifBlock reg) {
  if (out.size() < kRecordPiece || reg == QifBlock{}) return;
  putText(reg, out);
  out.clear();
  qifOutFreeFP(reg);  // the register stays current: the next piece follows
}

// The lines after D of a record that names one category or transfer.
void plainLines(std::string& out, const HbBank& t, const std::optional<std::string>& total,
                const std::optional<std::string>& cat, const std::string& text, bool address) {
  const std::string memo = distinct(t.account, t.date, total, text, t.payee, cat);
  if (total) qifLine(out, "T", *total);
  if (t.cleared) qifLine(out, "CX");
  if (t.number) qifLine(out, "N", *t.number);
  if (t.payee) qifLine(out, "P", *t.payee);
  if (!memo.empty()) qifLine(out, "M", memo);
  if (cat) qifLine(out, "L", *cat);
  if (address) out += t.address;
  qifLine(out, "^");
}

std::string describe(const HbInvestment& t) {
  if (!t.security && !t.shares) return {};
  std::string text = t.action;
  if (t.shares) text.append(" ").append(*t.shares);
  if (t.security) text.append(" ").append(*t.security);
  if (t.price) text.append(" @ ").append(*t.price);
  if (t.commission) text.append(", commission ").append(*t.commission);
  return text;
}

}  // namespace

namespace {

// One record of splits: its T, the lines of the transaction, and the splits.
void splitRecord(std::string& out, const HbBank& t, const std::optional<std::string>& total,
                 std::span<const HbSplit* const> splits, bool address, QifBlock reg) {
  if (total) qifLine(out, "T", *total);
  if (t.cleared) qifLine(out, "CX");
  if (t.number) qifLine(out, "N", *t.number);
  if (t.payee) qifLine(out, "P", *t.payee);
  const std::optional<std::string> cat = splits.front()->cat;
  const std::string memo =
      distinct(t.account, t.date, total, std::string(t.memo.value_or("")), t.payee, cat);
  if (!memo.empty()) qifLine(out, "M", memo);
  if (cat) qifLine(out, "L", *cat);
  if (address) out += t.address;
  for (const HbSplit* s : splits) {
    qifLine(out, "S", s->cat.value_or(std::string{}));  // each split opens with its S line
    const std::string text = hbMemo(s->memo, s->cls);
    if (!text.empty()) qifLine(out, "E", text);
    if (s->amount) qifLine(out, "$", *s->amount);
    putPiece(out, reg);
  }
  qifLine(out, "^");
  book(t.account, t.accountIndex, total, {}, -1);
}

// The splits that stay, in records of at most kHbSplitsMax splits (HomeBank keeps no
// more of one): each record's T is its splits' sum, the last one's what is left of the
// total, so that the account still takes the total.
void splitRecords(std::string& out, const HbBank& t, const std::optional<std::string>& total,
                  const std::vector<const HbSplit*>& rest, bool& first, QifBlock reg) {
  const std::span<const HbSplit* const> all(rest);
  std::optional<std::string> left = total;
  std::vector<std::optional<std::string>> totals;
  for (std::size_t at = 0; at + kHbSplitsMax < all.size() && left; at += kHbSplitsMax) {
    const std::vector<const HbSplit*> part(all.begin() + at, all.begin() + at + kHbSplitsMax);
    const std::optional<std::string> sum = sumOf(std::nullopt, part, false);
    left = sum ? sumOf(left, part, true) : std::nullopt;
    totals.push_back(sum);
  }
  // An amount that is no number cannot be parted: one record, as HomeBank then keeps it.
  if (!left || (!totals.empty() && !totals.back())) {
    splitRecord(out, t, total, all, true, reg);
    return;
  }
  totals.push_back(left);
  for (std::size_t i = 0; i < totals.size(); ++i) {
    if (i > 0) {
      tgtCount(kCntSplitParts);
      nextRecord(out, t.date, first);
    }
    const std::size_t at = i * kHbSplitsMax;
    splitRecord(out, t, totals[i], all.subspan(at, std::min(kHbSplitsMax, all.size() - at)), i == 0,
                reg);
  }
}

}  // namespace

void hbBegin() { S = {}; }

const char* hbTypeStr(int type) {
  return type == kActInvst && tgtCurrent() == kForHomeBank ? "Bank" : actTypeStr(type);
}

std::string_view hbTransferAccount(std::string_view cat) {
  if (cat.size() < 2 || cat.front() != '[' || cat.back() != ']') return {};
  return cat.substr(1, cat.size() - 2);
}

std::string hbMemo(std::optional<std::string_view> memo, const std::string* cls) {
  std::string text(memo.value_or(std::string_view{}));
  if (cls == nullptr) return text;
  tgtCount(kCntClassMemo);
  if (!text.empty()) text += "; ";
  return text + "Class: " + *cls;
}

namespace {

// A split written as a record of its own keeps the transaction's memo before its own.
std::optional<std::string> bothMemos(std::optional<std::string_view> own,
                                     std::optional<std::string_view> split) {
  if (!split) return own ? std::optional<std::string>(*own) : std::nullopt;
  if (!own || own->empty()) return std::string(*split);
  return std::string(*own) + "; " + std::string(*split);
}

}  // namespace

void hbWriteBank(std::string& out, const HbBank& bank, QifBlock reg) {
  HbBank t = bank;
  t.total = inCents(t.total);
  for (HbSplit& s : t.splits) {
    s.amount = inCents(s.amount);
    // HomeBank books a transfer to its own account there and back, to nothing.
    if (s.cat && hbTransferAccount(*s.cat) == t.account) s.cat.reset();
  }
  const HbSplit* const front = t.splits.empty() ? nullptr : &t.splits.front();
  std::vector<const HbSplit*> rest, transfers;
  if (t.splits.size() >= 2) {
    for (const HbSplit& s : t.splits) {
      const std::string_view other = s.cat ? hbTransferAccount(*s.cat) : std::string_view{};
      (!other.empty() && other != t.account ? transfers : rest).push_back(&s);
    }
  }
  // HomeBank books the total alone: a transaction without one counts as its splits.
  std::optional<std::string> total = t.total;
  if (!total && !t.splits.empty()) {
    std::vector<const HbSplit*> all;
    for (const HbSplit& s : t.splits) all.push_back(&s);
    total = sumOf(std::nullopt, all, false);
  }
  if (!transfers.empty()) {
    total = total ? sumOf(total, transfers, true) : std::nullopt;
    // An amount that is no number cannot be parted: the split stays whole.
    if (!total) {
      total = t.total;  // as it stands: the table marks what is no number
      rest.clear();
      for (const HbSplit& s : t.splits) rest.push_back(&s);
      transfers.clear();
    }
  }
  bool first = true;
  if (t.splits.size() < 2) {
    const std::optional<std::string> cat = front != nullptr ? front->cat : std::nullopt;
    nextRecord(out, t.date, first);
    plainLines(out, t, total, cat, hbMemo(t.memo, front != nullptr ? front->cls : nullptr), true);
    const std::string_view other = cat ? hbTransferAccount(*cat) : std::string_view{};
    book(t.account, t.accountIndex, total, other, front != nullptr ? front->transferIndex : -1);
    return;
  }
  // What stays of the split, unless the transfers took all of it.
  const bool restZero = total && balParse(*total) && balParse(*total)->digits == "0";
  if (!rest.empty() || !restZero) {
    nextRecord(out, t.date, first);
    if (rest.size() == 1) {
      const HbSplit& s = *rest.front();
      plainLines(out, t, total, s.cat, hbMemo(bothMemos(t.memo, s.memo), s.cls), true);
      book(t.account, t.accountIndex, total, {}, -1);
    } else {
      splitRecords(out, t, total, rest, first, reg);
    }
  }
  // Each split transfer beside it, linked to its account.
  for (const HbSplit* s : transfers) {
    tgtCount(kCntSplitTransfer);
    const bool address = first;
    nextRecord(out, t.date, first);
    plainLines(out, t, s->amount, s->cat, hbMemo(bothMemos(t.memo, s->memo), s->cls), address);
    book(t.account, t.accountIndex, s->amount, hbTransferAccount(*s->cat), s->transferIndex);
    putPiece(out, reg);
  }
}

void hbWriteInvestment(std::string& out, const HbInvestment& t) {
  tgtCount(kCntCashFlow);
  const std::optional<std::string> total =
      inCents(t.total ? std::optional<std::string>(*t.total) : std::nullopt);
  const int sign = cashSign(t.action);
  const std::string_view other = t.cat ? hbTransferAccount(*t.cat) : std::string_view{};
  const bool toAccount = !other.empty() && other != t.account;
  const bool cashMove = t.action == "XIn" || t.action == "XOut";
  std::string memo = describe(t);
  if (t.memo) memo += (memo.empty() ? "" : "; ") + std::string(*t.memo);
  std::optional<std::string> cash;
  if (total) cash = signedAs(*total, sign);
  if (sign == 0) cash = "0.00";  // a move of shares keeps its line in the register
  bool first = true;
  auto record = [&](const std::optional<std::string>& amount, const std::optional<std::string>& cat,
                    std::string_view to, int toIndex) {
    nextRecord(out, t.date, first);
    const std::string text = distinct(t.account, t.date, amount, memo, t.payee, cat);
    if (amount) qifLine(out, "T", *amount);
    if (t.cleared) qifLine(out, "CX");
    qifLine(out, "N", t.action);
    if (t.payee) qifLine(out, "P", *t.payee);
    if (!text.empty()) qifLine(out, "M", text);
    if (cat) qifLine(out, "L", *cat);
    qifLine(out, "^");
    book(t.account, t.accountIndex, amount, to, toIndex);
  };
  if (toAccount && cashMove) {
    record(cash, t.cat, other, t.transferIndex);
  } else if (toAccount && sign != 0) {
    // The cash of the action comes from (or goes to) the other account.
    record(cash, std::nullopt, {}, -1);
    record(cash ? std::optional<std::string>(negated(*cash)) : std::nullopt, t.cat, other,
           t.transferIndex);
  } else {
    const bool category = t.cat && other.empty();
    record(cash, category ? t.cat : std::nullopt, {}, -1);
  }
  // The shares stay in the table, though no register line carries them.
  balInvestment(balFind(t.account, t.accountIndex), t.action, std::nullopt, t.security, t.shares,
                nullptr);
}
