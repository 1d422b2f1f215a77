#include "qif/qifbal.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "qif/qifacnt.h"
#include "qif/texthash.h"

struct balShare {
  balDecimal sum;
  bool readable = true;
};
using balShares = TextMap<balShare>;

struct balEntry {
  std::string name;
  int type = 0;
  long transactions = 0;
  balDecimal sum;
  bool readable = true;          // false once an amount was no plain decimal
  bool touched = false;          // some line of the file names the account
  balShares sharesByName;                       // the totals per security
  std::vector<balShares::value_type*> shares;  // in order of first appearance
};

namespace {

constexpr std::size_t kBalDigitsMax = 64;

struct BalState {
  std::vector<std::unique_ptr<balEntry>> accounts;  // account-list order
  TextMap<balEntry*> byName;
  std::vector<balEntry*> byHint;  // what balFind found for each hint
  int moneyScale = 2;             // the most fraction digits of an amount of the run
  int sharesScale = 0;
  std::string lastTable;
};
BalState S;

// Only the last table survives the run: it is printed after the run.
void clearRun() {
  std::string last = std::move(S.lastTable);
  S = {};
  S.lastTable = std::move(last);
}

balEntry* find(std::string_view name) {
  const auto it = S.byName.find(name);
  return it == S.byName.end() ? nullptr : it->second;
}

// Magnitudes as digit strings without leading zeros.
int magCompare(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

std::string magAdd(const std::string& a, const std::string& b) {
  std::string out;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    const int d = da + db + carry;
    out += static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// a - b for a >= b.
std::string magSub(const std::string& a, const std::string& b) {
  std::string out;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    out += static_cast<char>('0' + d);
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
  return out;
}

void rescale(balDecimal& d, int scale) {
  if (scale <= d.scale) return;
  if (d.digits != "0") d.digits.append(static_cast<std::size_t>(scale - d.scale), '0');
  d.scale = scale;
}

void addTo(balDecimal& sum, bool& readable, std::string_view text, bool negate, int& runScale) {
  std::optional<balDecimal> v = balParse(text);
  if (!v) {
    readable = false;
    return;
  }
  if (negate && v->digits != "0") v->negative = !v->negative;
  runScale = std::max(runScale, v->scale);
  balSum(sum, *v);
}

// The sign of an action's cash effect in its own account.
int cashSign(std::string_view action) {
  static constexpr std::pair<std::string_view, int> kSigns[] = {
      {"Buy", -1},    {"Sell", 1},    {"Div", 1},     {"IntInc", 1},   {"CGLong", 1},
      {"CGShort", 1}, {"MiscInc", 1}, {"RtrnCap", 1}, {"MiscExp", -1}, {"MargInt", -1},
      {"XIn", 1},     {"XOut", -1},   {"ShrsIn", 0},  {"ShrsOut", 0},
  };
  for (const auto& [word, sign] : kSigns)
    if (word == action) return sign;
  return 0;
}

int shareSign(std::string_view action) {
  if (action == "Buy" || action == "ShrsIn") return 1;
  if (action == "Sell" || action == "ShrsOut") return -1;
  return 0;
}

std::string pad(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

std::optional<balDecimal> balParse(std::string_view text) {
  balDecimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string digits;
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
      if (point) ++d.scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // No money has more digits; a crafted one would make every later sum as long.
  if (!any || digits.size() > kBalDigitsMax) return std::nullopt;
  const auto first = digits.find_first_not_of('0');
  d.digits = first == std::string::npos ? "0" : digits.substr(first);
  if (d.digits == "0") d.negative = false;
  return d;
}

void balSum(balDecimal& sum, const balDecimal& value) {
  balDecimal v = value;
  const int scale = std::max(sum.scale, v.scale);
  rescale(sum, scale);
  rescale(v, scale);
  if (sum.negative == v.negative) {
    sum.digits = magAdd(sum.digits, v.digits);
  } else if (magCompare(sum.digits, v.digits) >= 0) {
    sum.digits = magSub(sum.digits, v.digits);
  } else {
    sum.digits = magSub(v.digits, sum.digits);
    sum.negative = v.negative;
  }
  if (sum.digits == "0") sum.negative = false;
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

void balBegin() { clearRun(); }

void balAccount(std::string_view qifName, int type) {
  auto e = std::make_unique<balEntry>();
  e->name = qifName;
  e->type = type;
  S.byName.emplace(e->name, e.get());
  S.accounts.push_back(std::move(e));
}

// The entries of a name never change within a run, so a hint's entry stays
// valid for as long as its name matches.
balEntry* balFind(std::string_view account, int hint) {
  const auto at = static_cast<std::size_t>(hint);
  if (hint >= 0 && at < S.byHint.size() && S.byHint[at] != nullptr && S.byHint[at]->name == account)
    return S.byHint[at];
  balEntry* e = find(account);
  if (hint >= 0 && e != nullptr) {
    if (at >= S.byHint.size()) S.byHint.resize(at + 1);
    S.byHint[at] = e;
  }
  return e;
}

void balCount(balEntry* e) {
  if (e != nullptr) ++e->transactions, e->touched = true;
}

void balCount(std::string_view account) { balCount(find(account)); }

void balAdd(balEntry* e, std::string_view amount, bool negate) {
  if (e != nullptr) e->touched = true, addTo(e->sum, e->readable, amount, negate, S.moneyScale);
}

void balAdd(std::string_view account, std::string_view amount, bool negate) {
  balAdd(find(account), amount, negate);
}

void balInvestment(std::string_view account, std::string_view action,
                   std::optional<std::string_view> total, std::optional<std::string_view> security,
                   std::optional<std::string_view> shares, std::string_view transfer) {
  balInvestment(find(account), action, total, security, shares, transfer);
}

void balInvestment(balEntry* e, std::string_view action, std::optional<std::string_view> total,
                   std::optional<std::string_view> security, std::optional<std::string_view> shares,
                   std::string_view transfer) {
  if (e == nullptr) return;
  // An X action books its cash in the other account only; a plain action with an L line books
  // it in both, as the action says here and as its transfer there.
  const bool xForm =
      action.size() > 1 && action.back() == 'X' && action != "XIn" && action != "XOut";
  const std::string_view base = xForm ? action.substr(0, action.size() - 1) : action;
  const int sign = cashSign(base);
  const bool cashMove = base == "XIn" || base == "XOut";
  if (total && sign != 0 && !xForm) addTo(e->sum, e->readable, *total, sign < 0, S.moneyScale);
  if (total && sign != 0 && !transfer.empty())
    balAdd(transfer, *total, cashMove ? sign > 0 : sign < 0);
  const int shareDir = shareSign(base);
  if (security && shares && shareDir != 0) {
    auto it = e->sharesByName.find(*security);
    if (it == e->sharesByName.end()) {
      it = e->sharesByName.emplace(*security, balShare{}).first;
      e->shares.push_back(&*it);  // a map's entries stay where they are
    }
    addTo(it->second.sum, it->second.readable, *shares, shareDir < 0, S.sharesScale);
  }
}

std::vector<std::pair<std::string, int>> balEmptyAccounts() {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& e : S.accounts)
    if (!e->touched) out.emplace_back(e->name, e->type);
  return out;
}

std::string balTable() {
  std::string t =
      "Balances that an importer computes from this QIF file:\n\n"
      "Account          Type   Transactions          Balance\n";
  for (const auto& e : S.accounts) {
    t += pad(e->name, 17, false) + pad(actTypeStr(e->type), 7, false) +
         pad(std::to_string(e->transactions), 12, true) +
         pad(e->readable ? balFormat(e->sum, S.moneyScale) : "unreadable", 17, true) + "\n";
    for (const auto* const s : e->shares)
      t += "  shares of " + s->first + ": " +
           (s->second.readable ? balFormat(s->second.sum, S.sharesScale) : "unreadable") + "\n";
  }
  t += "\nThese figures assume that the export held each account's whole history.\n\n";
  S.lastTable = t;
  return t;
}

const std::string& balLastTable() { return S.lastTable; }
