#include "qif/qifbal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "qif/blocklist.h"
#include "qif/qifacnt.h"
#include "qif/qifaction.h"
#include "qif/qifline.h"
#include "qif/slotindex.h"
#include "qif/qiftarget.h"
#include "qif/texthash.h"
#include "report/merr.h"

struct balShare {
  balDecimal sum;
  bool readable = true;  // false once a share amount was no plain decimal
};

// The shares of an investment account, per security in order of first
// appearance. An account holds few: they are compared by their names' hashes,
// and an index is made only for an account of many.
class balShareList {
 public:
  balShare& of(std::string_view security) {
    const std::uint32_t hash = textHash(security);
    const auto same = [&](std::uint32_t i) { return rows_[i].security == security; };
    if (rows_.size() <= kScanned) {
      for (Row& row : rows_)
        if (row.hash == hash && row.security == security) return row.share;
    } else if (const std::uint32_t at = index_.find(hash, same); at != kNoSlot) {
      return rows_[at].share;
    }
    rows_.push_back({hash, std::string(security), {}});
    if (rows_.size() > kScanned) {
      if (rows_.size() == kScanned + 1)
        for (std::uint32_t i = 0; i + 1 < rows_.size(); ++i) add(i);
      add(static_cast<std::uint32_t>(rows_.size() - 1));
    }
    return rows_.back().share;
  }
  template <typename Visit>
  void each(Visit visit) const {
    for (const Row& row : rows_) visit(row.security, row.share);
  }

 private:
  static constexpr std::size_t kScanned = 16;
  struct Row {
    std::uint32_t hash;
    std::string security;
    balShare share;
  };
  void add(std::uint32_t i) {
    const std::string_view security = rows_[i].security;
    index_.slot(rows_[i].hash, [&](std::uint32_t j) { return rows_[j].security == security; }) = i;
    index_.added();
  }
  std::vector<Row> rows_;
  SlotIndex index_;  // by hash, once the rows pass kScanned
};

// What the table reads beside the running sums: the exact sum, which takes
// over from the cents only now and then, the name and the type.
struct balRest {
  int type = 0;
  balDecimal sum;
  std::string name;
};

// What nearly every transaction changes, in 32 bytes, the entries next to each
// other in list order: with many accounts the transactions' entries stay few
// pages apart, and the rest is read only now and then.
struct alignas(32) balEntry {
  std::int64_t cents = 0;  // money of the sum not yet in `sum` (addCents)
  long transactions = 0;
  std::unique_ptr<balShareList> shares;  // none before the first
  std::uint32_t place = 0;               // in the list, and its rest's among the rests
  std::uint8_t marks = 0;                // a bit for each BalMark that applies
  bool readable = true;                  // false once an amount was no plain decimal
  bool touched = false;                  // some line of the file names the account
};
static_assert(sizeof(balEntry) == 32);

namespace {

// Why a program may show another figure for an account than the table.
// ORDER MARKS: a mark's number in the table is its position + 1.
enum BalMark : unsigned {
  kMarkSplits = 0,      // splits that do not add up to their total
  kMarkDecimals = 1,    // an amount with more than two decimals
  kMarkUnreadable = 2,  // an amount that is no plain decimal
  kMarkTwins = 3,       // a transfer the program takes for another one of the same day
  kMarkNoShares = 4,    // shares the program keeps nowhere
  kMarkCount = 5,
};
constexpr std::array<std::string_view, kMarkCount> kMarkNotes = {
    "Splits do not add up to their transaction's total: GnuCash takes the splits,\n"
    "    Skrooge adds a split for the difference.\n",
    "Amounts have more than two decimals: the programs round each amount, and not alike.\n",
    "An amount is no plain decimal number: no program can be relied on to read it.\n",
    "Two transfers between the same two accounts of the same amount on the same day:\n"
    "    Skrooge keeps one of them.\n",
    "HomeBank keeps no shares: the memos of the account's records name them.\n",
};

constexpr std::size_t kBalDigitsMax = 64;
constexpr int kMoneyDecimals = 2;  // what every program keeps of an amount
// A name this long or longer stands on a line of its own above its figures.
constexpr std::size_t kNameColumn = 17;

struct BalState {
  // The entries in account-list order, next to each other and never moved
  // (the accounts hold their entries), and their rests in the same order.
  BlockList<balEntry, 64, 4096> entries;
  BlockList<balRest, 16, 256> rests;
  SlotIndex byName;    // the first entry of each name, by its place in the list
  int moneyScale = 2;  // the most fraction digits of an amount of the run
  int sharesScale = 0;
  std::string lastTable;
  std::unordered_set<std::uint64_t> transfers;  // of the run, for the program that merges alike ones
  // The transaction being balanced, from its balCount on.
  bool decimalsNoted = false;   // its COMMENT on decimals is written
  balDecimal splitSum;          // of its splits' amounts
  std::int64_t splitCents = 0;  // of its splits' amounts, not yet in splitSum
  bool splitsReadable = true;
};
BalState S;

// Only the last table survives the run: it is printed after the run.
void clearRun() {
  std::string last = std::move(S.lastTable);
  S = {};
  S.lastTable = std::move(last);
}

balRest& restOf(const balEntry& e) { return S.rests[e.place]; }

balEntry* find(std::string_view name) {
  const std::uint32_t at =
      S.byName.find(textHash(name), [&](std::uint32_t i) { return S.rests[i].name == name; });
  return at == kNoSlot ? nullptr : &S.entries[at];
}

// A magnitude of no value; compared without a call, as every sum asks.
bool isZero(const std::string& digits) { return digits.size() == 1 && digits[0] == '0'; }

// Magnitudes as digit strings without leading zeros.
int magCompare(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// a += b, in place.
void magAddTo(std::string& a, const std::string& b) {
  if (a.size() < b.size()) a.insert(0, b.size() - a.size(), '0');
  std::size_t ia = a.size(), ib = b.size();
  int carry = 0;
  while (ib > 0 || (carry != 0 && ia > 0)) {
    int d = a[--ia] - '0' + carry + (ib > 0 ? b[--ib] - '0' : 0);
    carry = d >= 10 ? 1 : 0;
    a[ia] = static_cast<char>('0' + d - 10 * carry);
  }
  if (carry != 0) a.insert(0, 1, '1');
}

// a -= b for a >= b, in place.
void magSubFrom(std::string& a, const std::string& b) {
  std::size_t ia = a.size(), ib = b.size();
  int borrow = 0;
  while (ib > 0 || borrow != 0) {
    int d = a[--ia] - '0' - borrow - (ib > 0 ? b[--ib] - '0' : 0);
    borrow = d < 0 ? 1 : 0;
    a[ia] = static_cast<char>('0' + d + 10 * borrow);
  }
  const auto first = a.find_first_not_of('0');
  a.erase(0, first == std::string::npos ? a.size() - 1 : first);
}

void rescale(balDecimal& d, int scale) {
  if (scale <= d.scale) return;
  if (!isZero(d.digits)) d.digits.append(static_cast<std::size_t>(scale - d.scale), '0');
  d.scale = scale;
}

void mark(balEntry& e, BalMark why) { e.marks = static_cast<std::uint8_t>(e.marks | 1u << why); }

// Nearly every amount is a plain decimal of at most two decimals: those of at
// most 15 digits are summed in cents in a machine word beside the exact sum,
// which takes the word when it nears its limit and before it is read.
constexpr std::size_t kCentsDigitsMax = 15;
constexpr std::int64_t kCentsFull = 1'000'000'000'000'000'000;  // a word holds 9.2 * 10^18

// The amount in cents when it is such a decimal; false for any other text.
bool centsOf(std::string_view text, std::int64_t& cents) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const auto digit = [&p, end] { return p < end && *p >= '0' && *p <= '9'; };
  // Unsigned, so that a longer number only wraps before it is refused.
  std::uint64_t value = 0;
  const char* const whole = p;
  for (; digit(); ++p) value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  auto digits = static_cast<std::size_t>(p - whole);
  int decimals = 0;
  if (p < end && *p == '.') {
    for (++p; digit(); ++p, ++decimals) {
      if (decimals == kMoneyDecimals) return false;
      value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
  }
  digits += static_cast<std::size_t>(decimals);
  if (p != end || digits == 0 || digits > kCentsDigitsMax) return false;
  for (; decimals < kMoneyDecimals; ++decimals) value *= 10;
  cents = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

// sum += cents, exactly; then cents is 0.
void joinCents(balDecimal& sum, std::int64_t& cents) {
  if (cents == 0) return;
  balDecimal v;
  v.negative = cents < 0;
  v.digits = std::to_string(v.negative ? -cents : cents);
  v.scale = kMoneyDecimals;
  balSum(sum, v);
  cents = 0;
}

void addCents(balDecimal& sum, std::int64_t& pending, std::int64_t cents) {
  pending += cents;
  if (pending >= kCentsFull || pending <= -kCentsFull) joinCents(sum, pending);
}

// Digits beyond the cents that are not all zero: each program rounds them its own way.
bool beyondCents(const balDecimal& v) {
  if (v.scale <= kMoneyDecimals) return false;
  const auto extra = static_cast<std::size_t>(v.scale - kMoneyDecimals);
  return v.digits.size() <= extra
             ? !isZero(v.digits)
             : v.digits.find_first_not_of('0', v.digits.size() - extra) != std::string::npos;
}

// Marks the account; the first such amount of a transaction is also named at its position.
void noteDecimals(balEntry& e, std::string_view text, const balDecimal& v) {
  if (!beyondCents(v)) return;
  mark(e, kMarkDecimals);
  if (S.decimalsNoted) return;
  S.decimalsNoted = true;
  err.mRepLine(kComment, "Amount " + std::string(text) +
                             " has more than two decimals. Programs round it, and not alike.\n\n");
}

void negateValue(balDecimal& v) {
  if (!isZero(v.digits)) v.negative = !v.negative;
}

void addTo(balDecimal& sum, bool& readable, std::string_view text, bool negate, int& runScale) {
  std::optional<balDecimal> v = balParse(text);
  if (!v) {
    readable = false;
    return;
  }
  if (negate) negateValue(*v);
  runScale = std::max(runScale, v->scale);
  balSum(sum, *v);
}

// A money amount of an account's own figure.
void addMoney(balEntry& e, std::string_view text, bool negate) {
  e.touched = true;
  if (std::int64_t cents; centsOf(text, cents)) {
    addCents(restOf(e).sum, e.cents, negate ? -cents : cents);
    return;
  }
  std::optional<balDecimal> v = balParse(text);
  if (!v) {
    e.readable = false;
    mark(e, kMarkUnreadable);
    return;
  }
  noteDecimals(e, text, *v);
  if (negate) negateValue(*v);
  S.moneyScale = std::max(S.moneyScale, v->scale);
  balSum(restOf(e).sum, *v);
}

// Appends the text with blanks after it up to `width`.
void putLeft(std::string& t, std::string_view text, std::size_t width) {
  t += text;
  if (text.size() < width) t.append(width - text.size(), ' ');
}

// A right-aligned column keeps a blank before it however wide its text.
void putRight(std::string& t, std::string_view text, std::size_t width) {
  t.append(text.size() + 1 < width ? width - text.size() : 1, ' ');
  t += text;
}

// A name as its QIF line holds it: on one line.
std::string oneLine(std::string_view text) {
  std::string line;
  qifLine(line, "", text);
  line.pop_back();
  return line;
}

// " (1,3)" for the marks 1 and 3; empty for none.
std::string markText(unsigned marks) {
  std::string text;
  for (unsigned m = 0; m < kMarkCount; ++m)
    if ((marks & (1u << m)) != 0) text += (text.empty() ? " (" : ",") + std::to_string(m + 1);
  return text.empty() ? text : text + ")";
}

}  // namespace

std::optional<balDecimal> balParse(std::string_view text) {
  balDecimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  // The digits gather without their leading zeros, and are kept in one step.
  std::array<char, kBalDigitsMax> digits;
  std::size_t kept = 0, count = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // No money has more digits; a crafted one would make every later sum as long.
      if (count == kBalDigitsMax) return std::nullopt;
      ++count;
      if (kept > 0 || c != '0') digits[kept++] = c;
      if (point) ++d.scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  if (kept > 0)
    d.digits.assign(digits.data(), kept);
  else
    d.negative = false;  // "0" as set
  return d;
}

void balSum(balDecimal& sum, const balDecimal& value) {
  // Most amounts have the sum's scale: only a value of fewer decimals is copied to widen it.
  rescale(sum, value.scale);
  balDecimal widened;
  const balDecimal* v = &value;
  if (value.scale < sum.scale) {
    widened = value;
    rescale(widened, sum.scale);
    v = &widened;
  }
  if (sum.negative == v->negative) {
    magAddTo(sum.digits, v->digits);
  } else if (magCompare(sum.digits, v->digits) >= 0) {
    magSubFrom(sum.digits, v->digits);
  } else {
    std::string rest = std::move(sum.digits);
    sum.digits = v->digits;
    magSubFrom(sum.digits, rest);
    sum.negative = v->negative;
  }
  if (isZero(sum.digits)) sum.negative = false;
}

std::string balFormat(const balDecimal& value, int scale) {
  balDecimal v = value;
  rescale(v, scale);
  std::string digits = v.digits;
  const auto places = static_cast<std::size_t>(v.scale);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return (v.negative ? "-" : "") + digits;
}

std::optional<std::string> balCents(std::string_view text) {
  const std::optional<balDecimal> d = balParse(text);
  if (!d || d->scale <= 2) return std::nullopt;
  const auto drop = static_cast<std::size_t>(d->scale - 2);
  std::string digits = d->digits;
  if (digits.size() <= drop) digits.insert(0, drop + 1 - digits.size(), '0');
  const bool up = digits[digits.size() - drop] >= '5';
  balDecimal kept;
  kept.negative = d->negative;
  kept.digits = digits.substr(0, digits.size() - drop);
  kept.scale = 2;
  const auto lead = kept.digits.find_first_not_of('0');
  kept.digits = lead == std::string::npos ? "0" : kept.digits.substr(lead);
  if (up) {
    balDecimal cent;
    cent.negative = d->negative;
    cent.digits = "1";
    cent.scale = 2;
    balSum(kept, cent);
  }
  if (isZero(kept.digits)) kept.negative = false;
  return balFormat(kept, 2);
}

void balBegin() { clearRun(); }

balEntry* balAccount(std::string_view qifName, int type) {
  const auto place = static_cast<std::uint32_t>(S.entries.size());
  balEntry& entry = S.entries.push();
  entry.place = place;
  balRest& rest = S.rests.push();
  rest.type = type;
  rest.name = qifName;
  std::uint32_t& first = S.byName.slot(
      textHash(qifName), [&](std::uint32_t i) { return S.rests[i].name == qifName; });
  if (first == kNoSlot) {
    first = place;
    S.byName.added();
  }
  return &entry;
}

balEntry* balFind(std::string_view account) { return find(account); }

void balCount(balEntry* e) {
  S.decimalsNoted = false;
  S.splitSum = {};
  S.splitCents = 0;
  S.splitsReadable = true;
  if (e != nullptr) ++e->transactions, e->touched = true;
}

// A target may write a transfer to another account than the one of the index
// (KMyMoney's investment cash): the entry is the one of the name written.
balEntry* balFind(std::string_view account, int index) {
  balEntry* const entry = qAcntBal(index, account);  // the account's name is at hand there
  return entry != nullptr ? entry : balFind(account);
}

void balCount(std::string_view account) { balCount(find(account)); }

void balAdd(balEntry* e, std::string_view amount, bool negate) {
  if (e != nullptr) addMoney(*e, amount, negate);
}

void balTransfer(balEntry* from, balEntry* to, std::string_view date, std::string_view amount) {
  if (from == nullptr || to == nullptr || !tgtMergesTwinTransfers()) return;
  std::optional<balDecimal> v = balParse(amount);
  if (!v) return;
  v->negative = false;  // either register may hold the transfer, in or out
  const auto [a, b] = std::minmax(from, to);
  const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(a)) + ' ' +
                          std::to_string(reinterpret_cast<std::uintptr_t>(b)) + ' ' +
                          std::string(date) + ' ' + balFormat(*v, kMoneyDecimals);
  if (!S.transfers.insert(std::hash<std::string>{}(key)).second) {
    mark(*from, kMarkTwins);
    mark(*to, kMarkTwins);
  }
}

void balAdd(std::string_view account, std::string_view amount, bool negate) {
  balAdd(find(account), amount, negate);
}

void balSplit(balEntry* e, std::string_view amount) {
  if (std::int64_t cents; centsOf(amount, cents)) {
    addCents(S.splitSum, S.splitCents, cents);
    return;
  }
  const std::optional<balDecimal> v = balParse(amount);
  if (!v) {
    S.splitsReadable = false;
    if (e != nullptr) mark(*e, kMarkUnreadable);  // a program that takes the splits cannot
    return;
  }
  if (e != nullptr) noteDecimals(*e, amount, *v);
  balSum(S.splitSum, *v);
}

void balSplitsEnd(balEntry* e, std::optional<std::string_view> total) {
  if (e == nullptr) return;
  if (!total) {
    // Every program books the splits' sum.
    if (!S.splitsReadable) {
      e->readable = false;
      mark(*e, kMarkUnreadable);
      return;
    }
    S.moneyScale = std::max(S.moneyScale, S.splitSum.scale);
    balSum(restOf(*e).sum, S.splitSum);
    addCents(restOf(*e).sum, e->cents, S.splitCents);
    return;
  }
  if (!S.splitsReadable) return;
  // Splits of cents alone that add up to a total of cents: the common case.
  if (std::int64_t cents;
      isZero(S.splitSum.digits) && centsOf(*total, cents) && cents == S.splitCents)
    return;
  joinCents(S.splitSum, S.splitCents);
  std::optional<balDecimal> t = balParse(*total);
  if (!t) return;
  negateValue(*t);
  balDecimal difference = S.splitSum;
  balSum(difference, *t);
  if (isZero(difference.digits)) return;
  mark(*e, kMarkSplits);
  err.mRepLine(kComment, "Splits add up to " + balFormat(S.splitSum, kMoneyDecimals) +
                             ", not to the total of " + std::string(*total) +
                             ". Programs differ in which of the two they book.\n\n");
}

void balInvestment(balEntry* e, std::string_view action, std::optional<std::string_view> total,
                   std::optional<std::string_view> security, std::optional<std::string_view> shares,
                   balEntry* transfer) {
  if (e == nullptr) return;
  // An action whose cash moves through another account (its L line) books that cash there only,
  // in its X form or not; XIn and XOut move cash between the two.
  bool xForm = false;
  const InvAction* const known = invActionNamed(action, &xForm);
  const std::string_view base = xForm ? std::string_view(known->word) : action;
  // The signs of its cash and shares in its own account; the X form's are its action's.
  const int sign = known != nullptr ? known->cash : 0;
  const bool cashMove = base == "XIn" || base == "XOut";
  const bool throughOther = xForm || (transfer != nullptr && !cashMove);
  if (total && sign != 0 && !throughOther) addMoney(*e, *total, sign < 0);
  if (total && sign != 0 && transfer != nullptr)
    balAdd(transfer, *total, cashMove ? sign > 0 : sign < 0);
  const int shareDir = known != nullptr ? known->shares : 0;
  if (security && shares && shareDir != 0) {
    if (!e->shares) e->shares = std::make_unique<balShareList>();
    balShare& held = e->shares->of(*security);
    addTo(held.sum, held.readable, *shares, shareDir < 0, S.sharesScale);
  }
}

std::vector<std::pair<std::string, int>> balEmptyAccounts() {
  std::vector<std::pair<std::string, int>> out;
  for (std::size_t i = 0; i < S.entries.size(); ++i)
    if (!S.entries[i].touched) out.emplace_back(S.rests[i].name, S.rests[i].type);
  return out;
}

namespace {

// The figure of a sum held in cents alone, as balFormat writes it with two decimals.
void putCents(std::string& t, std::int64_t cents) {
  char text[24];
  char* p = std::end(text);
  auto rest = static_cast<std::uint64_t>(cents < 0 ? -cents : cents);
  for (int digit = 0; digit < 3 || rest != 0; ++digit, rest /= 10) {
    if (digit == kMoneyDecimals) *--p = '.';
    *--p = static_cast<char>('0' + rest % 10);
  }
  if (cents < 0) *--p = '-';
  putRight(t, std::string_view(p, static_cast<std::size_t>(std::end(text) - p)), 17);
}

}  // namespace

const std::string& balTable() {
  std::string& t = S.lastTable;
  t.clear();
  // A row is about one line of the columns' width and some have shares below
  // it: the table is made in place, in room made once.
  t.reserve((S.entries.size() + 8) * 64);
  t += "Balances that an importer computes from this QIF file:\n\n"
       "Account          Type   Transactions          Balance\n";
  unsigned marks = 0;
  for (std::size_t i = 0; i < S.entries.size(); ++i) {
    balEntry* const e = &S.entries[i];
    balRest& r = S.rests[i];
    if (e->shares && !tgtKeepsShares()) mark(*e, kMarkNoShares);
    // The name as its QIF line holds it, on a line of its own when it is long.
    const std::size_t start = t.size();
    qifLine(t, "", r.name);
    const std::size_t nameSize = t.size() - start - 1;
    if (nameSize < kNameColumn) t.pop_back();
    t.append(nameSize < kNameColumn ? kNameColumn - nameSize : kNameColumn, ' ');
    putLeft(t, actTypeStr(r.type), 7);
    char count[24];
    const auto counted = std::to_chars(std::begin(count), std::end(count), e->transactions);
    putRight(t, std::string_view(count, static_cast<std::size_t>(counted.ptr - count)), 12);
    if (!e->readable) {
      putRight(t, "unreadable", 17);
    } else if (S.moneyScale == kMoneyDecimals && isZero(r.sum.digits) &&
               r.sum.scale <= kMoneyDecimals) {
      putCents(t, e->cents);  // nearly every account: no sum of digits to join and format
    } else {
      joinCents(r.sum, e->cents);
      putRight(t, balFormat(r.sum, S.moneyScale), 17);
    }
    if (e->marks != 0) t += markText(e->marks);
    t += '\n';
    marks |= e->marks;
    if (!e->shares) continue;
    e->shares->each([&](const std::string& security, const balShare& share) {
      t += "  shares of " + oneLine(security) + ": ";
      if (share.readable) {
        t += balFormat(share.sum, S.sharesScale) + "\n";
      } else {
        t += "unreadable" + markText(1u << kMarkUnreadable) + "\n";
        marks |= 1u << kMarkUnreadable;
      }
    });
  }
  if (marks != 0) {
    t += "\nA program may show another figure for an account marked so:\n";
    for (unsigned m = 0; m < kMarkCount; ++m)
      if ((marks & (1u << m)) != 0)
        t += "(" + std::to_string(m + 1) + ") " + std::string(kMarkNotes[m]);
  }
  t += "\nThese figures assume that the export held each account's whole history.\n\n";
  return t;
}

const std::string& balLastTable() { return S.lastTable; }
