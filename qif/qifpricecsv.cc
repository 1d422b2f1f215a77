#include "qif/qifpricecsv.h"

#include <cstdio>

#include "platform/files.h"
#include "qif/qifline.h"
#include "qif/qiftarget.h"
#include "report/merr.h"

namespace {

struct PriceCsvState {
  std::FILE* fp = nullptr;
  std::string path;
  long count = 0;
};
PriceCsvState S;

void put(std::string_view text) {
  if (!pfWrite(S.fp, tgtText(text))) qfWriteErr();
}

}  // namespace

void pcsvBegin() { S = {}; }

void pcsvInit(const std::string& path) {
  S = {};
  if (path.empty()) return;
  S.fp = pfOpenOutput(path);
  if (S.fp == nullptr) qfOpenErr();
  S.path = path;
  put(std::string(kPcsvHeader) + "\n");
}

std::string pcsvField(std::string_view text) {
  std::string out;
  bool quote = false;
  for (char c : text) {
    // A line break would end the record: every control but a tab is a blank.
    if (qifBlanked(c)) c = ' ';
    if (c == '\\') out += '\\';
    if (c == '"') out += '"';
    quote = quote || c == ',' || c == '"';
    out += c;
  }
  return quote ? '"' + out + '"' : out;
}

std::string pcsvDate(std::string_view date, int century) {
  const std::string full = tgtFullYear(date, century);
  if (full.size() != 10 || full[2] != '/' || full[5] != '/') return full;
  return full.substr(6, 4) + '-' + full.substr(0, 2) + '-' + full.substr(3, 2);
}

std::string pcsvLine(std::string_view symbol, std::string_view price, std::string_view date,
                     int century) {
  std::string line = pcsvDate(date, century);
  line.append(",").append(pcsvField(symbol)).append(",").append(kPcsvNamespace);
  line.append(",").append(pcsvField(tgtAmount(price))) += '\n';
  return line;
}

void pcsvAdd(std::string_view symbol, std::string_view price, std::string_view date, int century) {
  if (S.fp == nullptr) return;
  put(pcsvLine(symbol, price, date, century));
  ++S.count;
}

long pcsvClose() {
  std::FILE* fp = S.fp;
  S.fp = nullptr;
  if (fp == nullptr) return 0;
  if (!pfCloseOutput(fp)) qfWriteErr();
  if (S.count == 0) {
    pfDropOutput(S.path);  // an earlier one would belong to another run
  } else {
    err.mRepS(kComment,
              "Prices for " + std::string(tgtProgram()) + " written to '" + S.path + "': " +
                  std::to_string(S.count) + (S.count == 1 ? " price" : " prices") +
                  ".\nImport them after the QIF file with File > Import > Import Prices from a "
                  "CSV File...\n\n",
              kNoPos);
  }
  return S.count;
}
