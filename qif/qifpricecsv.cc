/*
 * Prices and trades reach this code separately and meet only at the close. Finished lines wait in
 * memory, the names of traded securities gather in a set, and pcsvClose writes the lines whose
 * security is in that set, so a price may come before or after the trade that lets it through. The
 * open file pointer switches everything on: without it, keeping and marking do nothing and closing
 * returns 0. Prices and trades must therefore arrive between pcsvInit and pcsvClose.
 */
#include "qif/qifpricecsv.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "qif/qifline.h"
#include "qif/qiftarget.h"
#include "report/merr.h"

namespace {

struct Price {
  // Used for the match and the report only; the line may show another name, as ABC for Alpha Fund.
  std::string security;  // as the register lines name it
  std::string line;
};

struct PriceCsvState {
  std::FILE* fp = nullptr;
  std::string path;
  std::vector<Price> prices;
  // Holds names in the form asWritten gives, as Price does; a raw name with a control character
  // would miss its prices.
  std::unordered_set<std::string> traded;
};
PriceCsvState S;

// The action words (with the aliases its reader takes) after which GnuCash's
// QIF import makes a stock account, and so the security, of a record's security.
constexpr std::string_view kShareActions[] = {
    "buy",      "cvrshrt", "kauf",    "buyx",     "cvrshrtx", "kaufx",    "sell",
    "shtsell",  "verkauf", "sellx",   "shtsellx", "verkaufx", "reinvint", "reinvzin",
    "reinvdiv", "reinvsh", "reinvsg", "reinvksp", "reinvlg",  "reinvkur", "reinvmd",
    "shrsin",   "aktzu",   "shrsout", "aktab",    "stksplit", "aktsplit",
};

// Folds only the first word, so a table entry with a capital would never match: "BuyX" equals
// "buyx", but not the reverse.
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x) == y;
         });
}

// A name as its QIF line holds it, controls blanked.
std::string asWritten(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (qifBlanked(c)) c = ' ';
  return out;
}

void put(std::FILE* fp, std::string_view text) {
  if (!pfWrite(fp, tgtText(text))) qfWriteErr();
}

}  // namespace

void pcsvBegin() { S = {}; }

void pcsvInit(const std::string& path) {
  S = {};
  if (path.empty()) return;
  S.fp = pfOpenOutput(path);
  if (S.fp == nullptr) qfOpenErr();
  S.path = path;
}

std::string pcsvField(std::string_view text) {
  std::string out;
  bool quote = false;
  for (char c : text) {
    // A line break would end the record: every control but a tab is a blank.
    if (qifBlanked(c)) c = ' ';
    // Doubling a backslash does not by itself call for quotes.
    if (c == '\\') out += '\\';
    if (c == '"') out += '"';
    quote = quote || c == ',' || c == '"';
    out += c;
  }
  return quote ? '"' + out + '"' : out;
}

std::string pcsvDate(std::string_view date, int century) {
  const std::string full = tgtFullYear(date, century);
  // 01/31/95 arrives here as 01/31/1995 and leaves as 1995-01-31; a date already ten characters
  // long takes the same path.
  if (full.size() != 10 || full[2] != '/' || full[5] != '/') return full;
  return full.substr(6, 4) + '-' + full.substr(0, 2) + '-' + full.substr(3, 2);
}

std::string pcsvLine(std::string_view symbol, std::string_view price, std::string_view date,
                     int century) {
  std::string line = pcsvDate(date, century);
  line.append(",").append(pcsvField(symbol)).append(",").append(kPcsvNamespace);
  // "+10.50" goes out as 10.50, and a price with a comma in it is quoted, so it stays one column.
  line.append(",").append(pcsvField(tgtAmount(price))) += '\n';
  return line;
}

void pcsvAdd(std::string_view security, std::string_view symbol, std::string_view price,
             std::string_view date, int century) {
  if (S.fp == nullptr) return;
  S.prices.push_back({asWritten(security), pcsvLine(symbol, price, date, century)});
}

void pcsvSecurityNamed(std::string_view word, std::string_view security) {
  if (S.fp == nullptr) return;
  for (const std::string_view action : kShareActions)
    if (sameWord(word, action)) {
      S.traded.insert(asWritten(security));
      return;
    }
}

long pcsvClose() {
  std::FILE* fp = S.fp;
  S.fp = nullptr;
  if (fp == nullptr) return 0;
  long count = 0;
  std::vector<std::string_view> untraded;  // in the order of their prices, each once
  // These views point into S.prices, which must stay unchanged until the report below is done.
  std::unordered_set<std::string_view> named;
  for (const Price& p : S.prices) {
    if (S.traded.contains(p.security)) {
      // The header waits for the first price that passes, so without one nothing is written.
      if (count++ == 0) put(fp, std::string(kPcsvHeader) + "\n");
      put(fp, p.line);
    } else if (named.insert(p.security).second) {
      untraded.push_back(p.security);
    }
  }
  // Closing comes before the reports, so the message about written prices follows a successful
  // flush.
  if (!pfCloseOutput(fp)) qfWriteErr();
  for (const std::string_view security : untraded)
    err.mRepS(kComment,
              "Prices of '" + std::string(security) + "' left out of the price file for " + tgtProgram() +
                  ".\nNo transaction trades it, so the QIF import makes no security of it.\n\n",
              kNoPos);
  if (count == 0) {
    pfDropOutput(S.path);  // an earlier one would belong to another run
  } else {
    err.mRepS(kComment,
              "Prices for " + std::string(tgtProgram()) + " written to '" + S.path +
                  "': " + std::to_string(count) + (count == 1 ? " price" : " prices") +
                  ".\nImport them after the QIF file with File > Import > Import Prices from a "
                  "CSV file...\n\n",
              kNoPos);
  }
  S.prices.clear();
  S.traded.clear();
  return count;
}
