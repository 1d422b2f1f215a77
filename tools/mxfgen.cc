// tarnwick-mxfgen: writes a valid MXF file of a given size and shape. The same
// arguments give the same bytes. Every transaction carries the memo "T<n>", so
// a test can find each one in the QIF file; with --skips, a share of them are
// reminders or name an account that does not exist, which the conversion
// skips: those carry the memo "S<n>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    for (int n = least + rng_.below(most - least + 1); n > 0; --n) out += rng_.chance(0.3) ? '\t' : ' ';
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
      "         [--same-name 1] [--layout plain|varied] [-o FILE]\n"
      "Writes a valid MXF file (to standard output without -o).\n",
      stderr);
  std::exit(2);
}

void generate(const Shape& sh, Out& out) {
  Rng rng(sh.seed);
  out.put(
      "[OPTIONS]\nPROGRAM = \"CA-Simply Money v 1.0\"\nVERSION = 1.10\n"
      "DATEFORMAT = \"mm/dd/yyyy\"\nNAME = \"Generated\"\n\n[CATEGORIES]\n");
  for (int c = 0; c < sh.categories; ++c) {
    const bool income = c % 5 == 0;
    if (sh.sameName) {
      out.put("CATNAME = \"Category\"\nCATTYPE = EXPENSE;\n");
      continue;
    }
    out.put("CATNAME = \"Category " + std::to_string(c) + "\"\nCATTYPE = " +
            (income ? "INCOME" : "EXPENSE") + (c % 3 == 0 ? "\nISTAX = 1" : "") + ";\n");
    if (c % 4 == 1)
      out.put("CATNAME = \"Category " + std::to_string(c) +
              "\\Sub\"\nCATTYPE = " + (income ? "INCOME" : "EXPENSE") + ";\n");
  }
  out.put("\n[BUTTONS]\n");
  for (int a = 0; a < sh.accounts; ++a)
    out.put("BUTTYPE = ACCOUNTBUTTON\nBUTNAME = \"Account " + std::to_string(a) +
            "\"\nFUNCTION = " + kFunctions[a % 7] + ";\n");
  for (int p = 0; p < sh.payees; ++p)
    out.put("BUTTYPE = PAYEEBUTTON\nBUTNAME = \"Payee " + std::to_string(p) + "\"\nADDRESS = \"" +
            std::to_string(p + 1) + " Main Street`\nSpringfield\";\n");
  out.put("\n[SECURITIES]\n");
  for (int s = 0; s < sh.securities; ++s) {
    out.put("BUTTYPE = SECURITY\nBUTNAME = \"Security " + std::to_string(s) + "\"\nSYMBOL = \"SEC" +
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
    const std::string acct = skipped && !reminder
                                 ? std::string("\"Closed Account\">\n")
                                 : "\"Account " + std::to_string(account) + "\">\n";
    const bool outgoing = rng.chance(0.7);
    std::string t = "DATE = " + date(n) + "\n" + (reminder ? "OPER = SCHEDULED_MEMO_ONLY\n" : "") +
                    (outgoing ? "PAYOR" : "PAYEE") + " = <ACCOUNTBUTTON " + acct;
    const int parts = rng.chance(sh.splits) ? 2 + rng.below(3) : 1;
    std::vector<long long> amounts;
    long long total = 0;
    for (int i = 0; i < parts; ++i) total += amounts.emplace_back(100 + rng.below(50000));
    if (isInvestment(account)) {
      t += "PAYOR = <SECURITY \"Security " +
           std::to_string(rng.below(sh.securities > 0 ? sh.securities : 1)) + "\">\nOPER = " +
           (n % 3 == 0   ? "BUYSHARES"
            : n % 3 == 1 ? "SELLSHARES"
                         : "DIVIDEND") +
           "\nPRICE = 12.50\nSHARES = " + std::to_string(1 + rng.below(100)) + "\n";
    } else {
      t += "PAYEE = <PAYEEBUTTON \"Payee " + std::to_string(rng.below(sh.payees)) + "\">\n";
      if (rng.chance(0.3))
        t += "ITYPE = CHECK\nINUMBER = " + std::to_string(1000 + n % 9000) + "\n";
    }
    t += "TOTAL = " + money(total) + "\nISCLEARED = " + std::to_string(rng.below(2)) +
         "\nMEMO = \"" + (skipped ? "S" : "T") + std::to_string(n) + "\"\nDISTS = (";
    for (int i = 0; i < parts; ++i) {
      const int cat = rng.below(sh.categories > 0 ? sh.categories : 1);
      const char* side = outgoing ? "TOCAT" : "FROMCAT";
      t += "AMOUNT = " + money(amounts[i]) + "\n  " + side;
      if (sh.accounts > 1 && rng.chance(0.1))
        t += " = <ASSET \"Accounts\\Account " + std::to_string((account + 1) % sh.accounts) +
             "\">\n";
      else
        t += sh.sameName ? std::string(" = <EXPENSE \"Category\">\n")
                         : std::string(" = <") + (cat % 5 == 0 ? "INCOME" : "EXPENSE") +
                               " \"Category " + std::to_string(cat) + "\">\n";
      if (rng.chance(sh.classes))
        t += "  CLASS = \"Class " + std::to_string(rng.below(sh.classNames)) + "\"\n";
      t += "  DMEMO = \"part " + std::to_string(i) + "\";\n";
    }
    out.put(t + ");\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Shape sh;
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
    generate(sh, out);
  }
  if (fp != stdout && std::fclose(fp) != 0) {
    std::perror(sh.out);
    return 1;
  }
  return 0;
}
