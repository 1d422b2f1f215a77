// tarnwick-mxfgen: writes a valid MXF file of a given size and shape. The same
// arguments give the same bytes. Every transaction carries the memo "T<n>", so
// a test can find each one in the QIF file; with --skips, a share of them are
// reminders or name an account that does not exist, which the conversion
// skips: those carry the memo "S<n>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Shape {
  std::uint64_t seed = 1;
  int accounts = 7, categories = 20, securities = 2, payees = 10, classNames = 8;
  bool sameName = false;  // every category named alike, so that the names clash
  long long transactions = 1000;
  long long size = 0;  // bytes; when set, transactions are written until it is reached
  double interleave = 0.5, splits = 0.3, classes = 0.2, skips = 0;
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

class Out {
 public:
  explicit Out(std::FILE* fp) : fp_(fp) {}
  ~Out() { flush(); }
  void put(const std::string& s) {
    buf_ += s;
    written_ += static_cast<long long>(s.size());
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
      "         [--same-name 1] [-o FILE]\n"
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
    Out out(fp);
    generate(sh, out);
  }
  if (fp != stdout && std::fclose(fp) != 0) {
    std::perror(sh.out);
    return 1;
  }
  return 0;
}
