// tarnwick-mxfgen: writes a valid MXF file of a given size and shape. The same
// arguments give the same bytes. Every transaction carries the memo "T<n>", so
// a test can find each one in the QIF file; with --skips, a share of them are
// reminders or name an account that does not exist, which the conversion
// skips: those carry the memo "S<n>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Shape {
  std::uint64_t seed = 1;
  int accounts = 7, categories = 20, securities = 2, payees = 10, classNames = 8;
  bool sameName = false;  // every category named alike, so that the names clash
  long long transactions = 1000;
  long long size = 0;  // bytes; when set, transactions are written until it is reached
  double interleave = 0.5, splits = 0.3, classes = 0.2, skips = 0;
  bool varied = false;  // --layout varied: other line ends, blanks and line breaks
  const char* out = nullptr;
};

class Rng {  // splitmix64: fixed on every platform
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return (next() >> 11) * (1.0 / 9007199254740992.0) < p; }

 private:
  std::uint64_t s_;
};

// Re-lays out the text of the plain layout without changing a token: line ends
// become CR LF or LF, blanks between tokens become runs of blanks and tabs,
// lines join so that several attributes stand on one line (never two strings,
// since a string runs to the last quote of its line), and the blank of a split's
// memo "part N" becomes a line break inside the string, which the conversion
// turns back into that blank. A line that ends inside a string (a backquote
// before the line end) keeps its plain line end.
class Layout {
 public:
  explicit Layout(std::uint64_t seed) : rng_(seed ^ 0x6C61796F75742121ULL) {}

  // Lays out every complete line of the text; a partial line waits for the rest.
  void feed(std::string_view text, std::string& out) {
    for (;;) {
      const auto nl = text.find('\n');
      if (nl == std::string_view::npos) {
        partial_ += text;
        return;
      }
      partial_ += text.substr(0, nl);
      line(partial_, out);
      partial_.clear();
      text.remove_prefix(nl + 1);
    }
  }

  void finish(std::string& out) {
    if (!partial_.empty()) line(partial_, out);
    partial_.clear();
    if (started_) out += eol();
    started_ = false;
  }

 private:
  std::string eol() { return rng_.chance(0.5) ? "\r\n" : "\n"; }

  void blanks(std::string& out, int least, int most) {
    for (int n = least + rng_.below(most - least + 1); n > 0; --n)
      out += rng_.chance(0.3) ? '\t' : ' ';
  }

  void line(std::string_view l, std::string& out) {
    std::size_t from = 0;
    while (from < l.size() && l[from] == ' ') ++from;
    l.remove_prefix(from);
    if (started_) {
      const bool quoted = l.find('"') != std::string_view::npos;
      if (inString_) {
        out += eol();
        width_ = 0;
        quoted_ = false;
      } else if (!(quoted_ && quoted) && !l.starts_with('[') && width_ + l.size() < 160 &&
                 rng_.chance(0.45)) {
        blanks(out, 1, 3);
      } else {
        if (rng_.chance(0.2)) blanks(out, 1, 2);
        out += eol();
        width_ = 0;
        quoted_ = false;
        if (!l.starts_with('[')) blanks(out, 0, 4);
      }
    }
    started_ = true;
    width_ += l.size();
    for (std::size_t i = 0; i < l.size(); ++i) {
      const char c = l[i];
      if (c == '"') {
        quoted_ = true;
        inString_ = !inString_;
        out += c;
        if (inString_ && l.substr(i + 1).starts_with("part ")) {
          out += "part`";
          out += eol();
          width_ = 0;
          i += 5;
        }
      } else if (inString_) {
        out += c;
      } else if (c == ' ') {
        while (i + 1 < l.size() && l[i + 1] == ' ') ++i;
        blanks(out, 1, 3);
      } else {
        if ((c == ';' || c == '>') && rng_.chance(0.2)) blanks(out, 1, 2);
        out += c;
        if ((c == '<' || c == '(') && rng_.chance(0.2)) blanks(out, 1, 2);
      }
    }
  }

  Rng rng_;
  std::string partial_;
  bool started_ = false;
  bool inString_ = false;  // the line ended inside a string (a backquote before its end)
  bool quoted_ = false;    // the current line holds a quote: no second string may join it
  std::size_t width_ = 0;
};

class Out {
 public:
  Out(std::FILE* fp, std::unique_ptr<Layout> layout) : fp_(fp), layout_(std::move(layout)) {}
  ~Out() {
    if (layout_) layout_->finish(buf_);
    flush();
  }
  void put(const std::string& s) {
    const std::size_t before = buf_.size();
    if (layout_)
      layout_->feed(s, buf_);
    else
      buf_ += s;
    written_ += static_cast<long long>(buf_.size() - before);
    if (buf_.size() > (1 << 20)) flush();
  }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), fp_) != buf_.size()) {
      std::perror("tarnwick-mxfgen");
      std::exit(1);
    }
    buf_.clear();
  }
  long long written() const { return written_; }

 private:
  std::FILE* fp_;
  std::unique_ptr<Layout> layout_;
  std::string buf_;
  long long written_ = 0;
};

std::string money(long long cents) {
  char b[32];
  std::snprintf(b, sizeof b, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                std::llabs(cents) % 100);
  return b;
}

// An amount in units of 10^-decimals, written with that many decimals.
std::string decimal(long long units, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  char b[48];
  std::snprintf(b, sizeof b, "%s%lld.%0*lld", units < 0 ? "-" : "", std::llabs(units) / scale,
                decimals, std::llabs(units) % scale);
  return b;
}

std::string date(long long n) {  // a day of 1990 to 2017, month first
  const long long day = n % 28 + 1, month = n / 28 % 12 + 1, year = 1990 + n / 336 % 28;
  char b[16];
  std::snprintf(b, sizeof b, "%02lld/%02lld/%04lld", month, day, year);
  return b;
}

const char* kFunctions[] = {"REGULARCHECKINGBTN", "SAVINGSBTN",   "CASHPAYMENTBTN",
                            "CREDITCARDBTN",      "ASSETACCTBTN", "LIABILITYACCTBTN",
                            "INVESTACCTBTN"};

bool isInvestment(int account) { return account % 7 == 6; }
bool isLiability(int account) { return account % 7 == 3 || account % 7 == 5; }

// Names in Windows-1252, with letters that Latin-1 lacks (the euro sign, the
// typographic apostrophe, the low quote) beside accented ones.
const char* kAccentAccounts[] = {"Girokonto",      "\311pargne", "Caisse",  "Cr\351dit",
                                 "Immobili\350re", "Pr\352t",    "B\366rse"};
const char* kAccentCategories[] = {"Caf\351",   "B\374cher",        "Geb\374hren", "Se\361al",
                                   "\214uvres", "Sm\370rrebr\370d", "Fa\347ade",   "Cr\350me",
                                   "Na\357ve",  "Z\374rich"};
const char* kAccentPayees[] = {"M\374ller & S\366hne", "Jos\351",
                               "\200uro Shop",         "O\222Brien",
                               "\204Gr\374\337e\223",  "\243 12 for two"};

// What the content options add to the plain records; every draw they make comes
// from their own generator, so that the plain content stays as it is.
struct Content {
  double plus = 0;        // a share of amounts written with a leading '+'
  double decimals = 0;    // a share of transactions with three or four decimals
  bool oddLimit = false;  // credit limits, one of them the word "none"
  double bare = 0;        // a share without a total, or with a split without a category
  bool accents = false;   // names in Windows-1252 with accented letters
  bool blanks = false;    // names that differ only in blanks
  bool actions = false;   // investment records of every action, with and without a security
  double transfers = 0;   // a share of transactions that move money between two accounts
  double twins = 0;       // a share of transfers written twice on one day
  bool any() const {
    return plus > 0 || decimals > 0 || oddLimit || bare > 0 || accents || blanks || actions ||
           transfers > 0 || twins > 0;
  }
};

struct Names {
  const Shape& sh;
  const Content& co;

  std::string plainAccount(int a) const {
    return co.accents ? std::string(kAccentAccounts[a % 7]) + " " + std::to_string(a)
                      : "Account " + std::to_string(a);
  }
  // With blanks, a savings account is named like the first account with a blank
  // after it, before it, or doubled inside it.
  std::string account(int a) const {
    if (co.blanks && a % 7 == 1) {
      const std::string base = plainAccount(0);
      switch (a / 7 % 3) {
        case 0:
          return base + " ";
        case 1:
          return " " + base;
        default:
          return std::string(base).insert(base.rfind(' '), " ");
      }
    }
    return plainAccount(a);
  }
  std::string plainCategory(int c) const {
    return co.accents ? std::string(kAccentCategories[c % 10]) + " " + std::to_string(c)
                      : "Category " + std::to_string(c);
  }
  // With blanks, categories 2 and 3 of every ten are named like category 1 of
  // them with a blank after or before it (all three are expenses).
  std::string category(int c) const {
    if (co.blanks && c % 10 == 2) return plainCategory(c - 1) + " ";
    if (co.blanks && c % 10 == 3) return " " + plainCategory(c - 2);
    return plainCategory(c);
  }
  std::string payee(int p) const {
    const std::string base = co.accents
                                 ? std::string(kAccentPayees[p % 6]) + " " + std::to_string(p)
                                 : "Payee " + std::to_string(p);
    return co.blanks && p % 5 == 1 ? base + " " : base;
  }
  std::string className(int c) const {
    return (co.accents ? "\311l\350ve " : "Class ") + std::to_string(c);
  }
  std::string security(int s) const {
    return (co.accents ? "Soci\351t\351 " : "Security ") + std::to_string(s);
  }
};

long long parseSize(const char* s) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (*end == 'K' || *end == 'k')
    v <<= 10;
  else if (*end == 'M' || *end == 'm')
    v <<= 20;
  else if (*end == 'G' || *end == 'g')
    v <<= 30;
  return v;
}

void usage() {
  std::fputs(
      "Usage: tarnwick-mxfgen [--seed N] [--accounts N] [--categories N] [--securities N]\n"
      "         [--transactions N | --size BYTES[K|M|G]] [--interleave P] [--splits P]\n"
      "         [--classes P] [--skips P] [--payees N] [--class-names N]\n"
      "         [--same-name 1] [--layout plain|varied] [--content varied]\n"
      "         [--plus P] [--decimals P] [--odd-limit 1] [--bare-splits P]\n"
      "         [--accents 1] [--blank-names 1] [--all-actions 1]\n"
      "         [--transfers P] [--twins P] [-o FILE]\n"
      "Writes a valid MXF file (to standard output without -o).\n",
      stderr);
  std::exit(2);
}

// The content options' own writer of amounts and categories.
class Varier {
 public:
  Varier(const Shape& sh, const Content& co, const Names& names)
      : sh_(sh), co_(co), names_(names), rng_(sh.seed ^ 0x636F6E74656E7421ULL) {}

  Rng& rng() { return rng_; }

  // An amount: '+' in front of a share of them.
  std::string amount(long long units, int decimals) {
    std::string text = decimal(units, decimals);
    if (co_.plus > 0 && units >= 0 && rng_.chance(co_.plus)) text.insert(0, "+");
    return text;
  }

  // A category reference of the given kind; a category of the other kind when
  // there is none of it.
  std::string category(bool income) {
    const int incomes = (sh_.categories + 4) / 5, expenses = sh_.categories - incomes;
    int c = 0;
    if (income || expenses == 0) {
      c = 5 * rng_.below(incomes);
    } else {
      c = rng_.below(expenses);
      c = c / 4 * 5 + c % 4 + 1;
    }
    if (sh_.sameName) return "<EXPENSE \"Category\">";
    return std::string("<") + (c % 5 == 0 ? "INCOME" : "EXPENSE") + " \"" + names_.category(c) +
           "\">";
  }

  // A reference to another account, as a split's category.
  std::string account(int a) const {
    return std::string("<") + (isLiability(a) ? "LIABILITY" : "ASSET") + " \"Accounts\\" +
           names_.account(a) + "\">";
  }

  // Another account than the given one, not an investment account when one exists.
  int other(int account) {
    for (int tries = 0; tries < 8; ++tries) {
      const int a = rng_.below(sh_.accounts);
      if (a != account && !isInvestment(a)) return a;
    }
    return (account + 1) % sh_.accounts;
  }

 private:
  const Shape& sh_;
  const Content& co_;
  const Names& names_;
  Rng rng_;
};

struct Action {
  const char* oper;  // none: the record has no OPER
  bool shares;       // names a number of shares and a price
  bool outgoing;     // cash leaves the investment account
  double security;   // the chance that the record names a security
};

const Action kActions[] = {
    {"ADDSHARES", true, false, 0.8},      {"BUYSHARES", true, true, 0.8},
    {"CASHIN", false, false, 0.3},        {"CASHOUT", false, true, 0.3},
    {"DIVIDEND", false, false, 0.8},      {"LTCAPGAIN", false, false, 0.8},
    {"MARGININTEREST", false, true, 0.3}, {"MISCEXP", false, true, 0.3},
    {"MISCINCOME", false, false, 0.3},    {"NONTAXINTEREST", false, false, 0.5},
    {"REMOVESHARES", true, false, 0.8},   {"RETURNCAPITAL", false, false, 0.8},
    {"SELLSHARES", true, false, 0.8},     {"STCAPGAIN", false, false, 0.8},
    {"TAXINTEREST", false, false, 0.5},   {nullptr, false, false, 0.2},
};

// An investment record of any action; its cash comes from or goes to another
// account, a category, or stays in the investment account.
std::string investRecord(const Shape& sh, const Content& co, const Names& names, Varier& v,
                         long long n, int account) {
  Rng& r = v.rng();
  const Action& act = kActions[r.below(static_cast<int>(std::size(kActions)))];
  const int dec = co.decimals > 0 && r.chance(co.decimals) ? 3 + r.below(2) : 2;
  std::string t = "DATE = " + date(n) + "\n" + (act.outgoing ? "PAYOR" : "PAYEE") +
                  " = <ACCOUNTBUTTON \"" + names.account(account) + "\">\n";
  if (sh.securities > 0 && r.chance(act.security))
    t += "PAYOR = <SECURITY \"" + names.security(r.below(sh.securities)) + "\">\n";
  if (act.oper != nullptr) t += std::string("OPER = ") + act.oper + "\n";
  long long total = 0;  // in units of 10^-dec
  long long scale = 1;
  for (int i = 2; i < dec; ++i) scale *= 10;
  if (act.shares) {
    long long price = (500 + r.below(9500)) * scale;
    price += r.below(static_cast<int>(scale));
    const long long shares = 1 + r.below(200);
    total = price * shares;
    t += "PRICE = " + decimal(price, dec) + "\nSHARES = " + std::to_string(shares) + "\n";
  } else {
    total = (100 + r.below(100000)) * scale;
    total += r.below(static_cast<int>(scale));
  }
  const bool trade = std::strcmp(act.oper != nullptr ? act.oper : "", "BUYSHARES") == 0 ||
                     std::strcmp(act.oper != nullptr ? act.oper : "", "SELLSHARES") == 0;
  if (trade && r.chance(0.3)) {
    const long long fee = (500 + r.below(2000)) * scale;
    t += "COMMISSION = " + decimal(fee, dec) + "\n";
    total += act.outgoing ? fee : -fee;
  }
  if (!act.shares || trade || r.chance(0.5)) t += "TOTAL = " + v.amount(total, dec) + "\n";
  t += "ISCLEARED = " + std::to_string(r.below(2)) + "\nMEMO = \"T" + std::to_string(n) + "\"\n";
  // Where the cash goes: another account, a category, or nowhere (it stays).
  std::string to;
  const int where = r.below(10);
  if (act.oper == nullptr || std::strcmp(act.oper, "CASHIN") == 0 ||
      std::strcmp(act.oper, "CASHOUT") == 0)
    to = where < 7 || sh.accounts < 2 ? v.account(v.other(account)) : v.category(!act.outgoing);
  else if (trade)
    to = where < 5 && sh.accounts > 1 ? v.account(v.other(account)) : "";
  else if (!act.shares)
    to = where < 5                      ? v.category(!act.outgoing)
         : where < 7 && sh.accounts > 1 ? v.account(v.other(account))
                                        : "";
  if (!to.empty())
    t += std::string("DISTS = (AMOUNT = ") + decimal(total, dec) + "\n  " +
         (act.outgoing ? "TOCAT" : "FROMCAT") + " = " + to + "\n  DMEMO = \"part 0\";\n)";
  return t + ";\n";
}

void generate(const Shape& sh, const Content& co, Out& out) {
  Rng rng(sh.seed);
  const Names names{sh, co};
  Varier v(sh, co, names);
  Rng& vr = v.rng();
  out.put(
      "[OPTIONS]\nPROGRAM = \"CA-Simply Money v 1.0\"\nVERSION = 1.10\n"
      "DATEFORMAT = \"mm/dd/yyyy\"\nNAME = \"Generated\"\n\n[CATEGORIES]\n");
  for (int c = 0; c < sh.categories; ++c) {
    const bool income = c % 5 == 0;
    if (sh.sameName) {
      out.put("CATNAME = \"Category\"\nCATTYPE = EXPENSE;\n");
      continue;
    }
    out.put("CATNAME = \"" + names.category(c) + "\"\nCATTYPE = " +
            (income ? "INCOME" : "EXPENSE") + (c % 3 == 0 ? "\nISTAX = 1" : "") + ";\n");
    if (c % 4 == 1)
      out.put("CATNAME = \"" + names.category(c) +
              "\\Sub\"\nCATTYPE = " + (income ? "INCOME" : "EXPENSE") + ";\n");
  }
  out.put("\n[BUTTONS]\n");
  for (int a = 0; a < sh.accounts; ++a) {
    std::string limit;
    if (co.oddLimit && (a % 7 == 3 || a % 7 == 5 || (a == 0 && sh.accounts <= 3)))
      limit = a % 7 == 5            ? "\nLIMIT = 25000.00"
              : a % 7 == 3 && a > 3 ? "\nLIMIT = 5000"
                                    : "\nLIMIT = \"none\"";
    out.put("BUTTYPE = ACCOUNTBUTTON\nBUTNAME = \"" + names.account(a) +
            "\"\nFUNCTION = " + kFunctions[a % 7] + limit + ";\n");
  }
  for (int p = 0; p < sh.payees; ++p)
    out.put("BUTTYPE = PAYEEBUTTON\nBUTNAME = \"" + names.payee(p) + "\"\nADDRESS = \"" +
            std::to_string(p + 1) + " Main Street`\nSpringfield\";\n");
  out.put("\n[SECURITIES]\n");
  for (int s = 0; s < sh.securities; ++s) {
    out.put("BUTTYPE = SECURITY\nBUTNAME = \"" + names.security(s) + "\"\nSYMBOL = \"SEC" +
            std::to_string(s) + "\"\nPRICES = (");
    for (int m = 0; m < 12; ++m)
      out.put("PHDATE = " + date(m * 28) + "\n  PHPRICE = " + money(1000 + rng.below(9000)) +
              ";\n");
    out.put(");\n");
  }
  out.put("\n[TRANSACTIONS]\n");
  int account = 0;
  for (long long n = 0; sh.size > 0 ? out.written() < sh.size : n < sh.transactions; ++n) {
    if (rng.chance(sh.interleave)) account = rng.below(sh.accounts);
    const bool skipped = sh.skips > 0 && rng.chance(sh.skips);
    const bool reminder = skipped && rng.chance(0.5);
    if (!skipped && co.actions && isInvestment(account)) {
      out.put(investRecord(sh, co, names, v, n, account));
      continue;
    }
    if (!skipped && co.transfers > 0 && !isInvestment(account) && sh.accounts > 1 &&
        vr.chance(co.transfers)) {
      // Money moves to another account (written in this account's register) or
      // comes from one, with or without a payee; a share of them twice.
      const bool out_ = vr.chance(0.5);
      const int other = v.other(account);
      const int dec = co.decimals > 0 && vr.chance(co.decimals) ? 3 : 2;
      const long long units = (100 + vr.below(100000)) * (dec == 3 ? 10 : 1);
      // Each draw in its own statement: the order of operands is the compiler's.
      std::string payee;
      if (vr.chance(0.5))
        payee = "PAYEE = <PAYEEBUTTON \"" + names.payee(vr.below(sh.payees)) + "\">\n";
      const std::string total = v.amount(units, dec);
      const std::string cleared = std::to_string(vr.below(2));
      const std::string head = "DATE = " + date(n) + "\n" + (out_ ? "PAYOR" : "PAYEE") +
                               " = <ACCOUNTBUTTON \"" + names.account(account) + "\">\n" + payee +
                               "TOTAL = " + total + "\nISCLEARED = " + cleared + "\nMEMO = \"T";
      const std::string tail = std::string("\"\nDISTS = (AMOUNT = ") + decimal(units, dec) +
                               "\n  " + (out_ ? "TOCAT" : "FROMCAT") + " = " + v.account(other) +
                               "\n  DMEMO = \"part 0\";\n);\n";
      out.put(head + std::to_string(n) + tail);
      if (co.twins > 0 && vr.chance(co.twins) && (sh.size > 0 || n + 1 < sh.transactions)) {
        ++n;
        out.put(head + std::to_string(n) + tail);
      }
      continue;
    }
    const std::string acct = skipped && !reminder ? std::string("\"Closed Account\">\n")
                                                  : "\"" + names.account(account) + "\">\n";
    const bool outgoing = rng.chance(0.7);
    std::string t = "DATE = " + date(n) + "\n" + (reminder ? "OPER = SCHEDULED_MEMO_ONLY\n" : "") +
                    (outgoing ? "PAYOR" : "PAYEE") + " = <ACCOUNTBUTTON " + acct;
    const int parts = rng.chance(sh.splits) ? 2 + rng.below(3) : 1;
    // More decimals: each amount gains one or two digits after its cents.
    const int dec = co.decimals > 0 && vr.chance(co.decimals) ? 3 + vr.below(2) : 2;
    std::vector<long long> amounts;
    long long total = 0;
    for (int i = 0; i < parts; ++i) {
      long long a = 100 + rng.below(50000);
      for (int d = 2; d < dec; ++d) a = a * 10 + vr.below(10);
      total += amounts.emplace_back(a);
    }
    // Without a total, or with a split that names no category.
    const int bare = co.bare > 0 && vr.chance(co.bare) ? 1 + vr.below(2) : 0;
    const int uncategorised = bare == 2 ? vr.below(parts) : -1;
    if (isInvestment(account)) {
      // The draws in a fixed order (the shares first), so that every compiler
      // writes the same bytes.
      const int shares = 1 + rng.below(100);
      const int security = rng.below(sh.securities > 0 ? sh.securities : 1);
      t += "PAYOR = <SECURITY \"" + names.security(security) + "\">\nOPER = " +
           (n % 3 == 0   ? "BUYSHARES"
            : n % 3 == 1 ? "SELLSHARES"
                         : "DIVIDEND") +
           "\nPRICE = 12.50\nSHARES = " + std::to_string(shares) + "\n";
    } else {
      t += "PAYEE = <PAYEEBUTTON \"" + names.payee(rng.below(sh.payees)) + "\">\n";
      if (rng.chance(0.3))
        t += "ITYPE = CHECK\nINUMBER = " + std::to_string(1000 + n % 9000) + "\n";
    }
    if (bare != 1) t += "TOTAL = " + (co.any() ? v.amount(total, dec) : money(total)) + "\n";
    t += "ISCLEARED = " + std::to_string(rng.below(2)) + "\nMEMO = \"" + (skipped ? "S" : "T") +
         std::to_string(n) + "\"\nDISTS = (";
    for (int i = 0; i < parts; ++i) {
      const int cat = rng.below(sh.categories > 0 ? sh.categories : 1);
      const char* side = outgoing ? "TOCAT" : "FROMCAT";
      t += "AMOUNT = " +
           (co.any() ? v.amount(amounts[static_cast<std::size_t>(i)], dec)
                     : money(amounts[static_cast<std::size_t>(i)])) +
           "\n  ";
      std::string ref;
      if (sh.accounts > 1 && rng.chance(0.1))
        ref = " = <ASSET \"Accounts\\" + names.account((account + 1) % sh.accounts) + "\">\n";
      else
        ref = sh.sameName ? std::string(" = <EXPENSE \"Category\">\n")
                          : std::string(" = <") + (cat % 5 == 0 ? "INCOME" : "EXPENSE") + " \"" +
                                names.category(cat) + "\">\n";
      if (i != uncategorised) t += side + ref;
      if (rng.chance(sh.classes))
        t += "  CLASS = \"" + names.className(rng.below(sh.classNames)) + "\"\n";
      t += "  DMEMO = \"part " + std::to_string(i) + "\";\n";
    }
    out.put(t + ");\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Shape sh;
  Content co;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) usage();
    const char* v = argv[++i];
    if (a == "--seed")
      sh.seed = std::strtoull(v, nullptr, 10);
    else if (a == "--accounts")
      sh.accounts = std::atoi(v);
    else if (a == "--categories")
      sh.categories = std::atoi(v);
    else if (a == "--securities")
      sh.securities = std::atoi(v);
    else if (a == "--transactions")
      sh.transactions = std::atoll(v);
    else if (a == "--size")
      sh.size = parseSize(v);
    else if (a == "--interleave")
      sh.interleave = std::atof(v);
    else if (a == "--splits")
      sh.splits = std::atof(v);
    else if (a == "--skips")
      sh.skips = std::atof(v);
    else if (a == "--payees")
      sh.payees = std::atoi(v);
    else if (a == "--class-names")
      sh.classNames = std::atoi(v);
    else if (a == "--same-name")
      sh.sameName = std::atoi(v) != 0;
    else if (a == "--classes")
      sh.classes = std::atof(v);
    else if (a == "--layout" && (std::strcmp(v, "plain") == 0 || std::strcmp(v, "varied") == 0))
      sh.varied = std::strcmp(v, "varied") == 0;
    else if (a == "--content" && std::strcmp(v, "varied") == 0)
      co = Content{0.1, 0.05, true, 0.05, true, true, true, 0.15, 0.3};
    else if (a == "--content" && std::strcmp(v, "plain") == 0)
      co = Content{};
    else if (a == "--plus")
      co.plus = std::atof(v);
    else if (a == "--decimals")
      co.decimals = std::atof(v);
    else if (a == "--odd-limit")
      co.oddLimit = std::atoi(v) != 0;
    else if (a == "--bare-splits")
      co.bare = std::atof(v);
    else if (a == "--accents")
      co.accents = std::atoi(v) != 0;
    else if (a == "--blank-names")
      co.blanks = std::atoi(v) != 0;
    else if (a == "--all-actions")
      co.actions = std::atoi(v) != 0;
    else if (a == "--transfers")
      co.transfers = std::atof(v);
    else if (a == "--twins")
      co.twins = std::atof(v);
    else if (a == "-o")
      sh.out = v;
    else
      usage();
  }
  if (sh.accounts < 1 || sh.categories < 1 || sh.securities < 0 || sh.payees < 1 ||
      sh.classNames < 1)
    usage();
  std::FILE* fp = sh.out != nullptr ? std::fopen(sh.out, "wb") : stdout;
  if (fp == nullptr) {
    std::perror(sh.out);
    return 1;
  }
  {
    Out out(fp, sh.varied ? std::make_unique<Layout>(sh.seed) : nullptr);
    generate(sh, co, out);
  }
  if (fp != stdout && std::fclose(fp) != 0) {
    std::perror(sh.out);
    return 1;
  }
  return 0;
}
