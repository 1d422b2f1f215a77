#include "qif/qifph.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "mxf/kw.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "qif/qifline.h"
#include "qif/qifprice.h"
#include "qif/qifpricecsv.h"
#include "qif/qiftarget.h"
#include "report/merr.h"

namespace {

struct security {
  std::string name, symbol;
};

// The price-history file of one run, and the securities that the targets list.
struct PhState {
  std::FILE* phFP = nullptr;
  std::string phPath;
  bool phGotData = false;
  std::vector<security> securities;               // of the Securities section, in order
  std::unordered_set<std::string> securityNames;  // each named once
};
PhState S;

const recattr* lastAttr(const rec& r, int key, short kind) {
  const recattr* last = nullptr;
  for (const recattr& a : r.attrs)
    if (a.key == key && a.kind == kind) last = &a;
  return last;
}

bool phAddEntry(const std::string& key, std::string_view listKey, std::string_view security,
                std::string_view csvSymbol, const rec& entry) {
  const std::string_view* date = nullptr;
  const std::string_view* price = nullptr;
  int century = 0;
  for (const recattr& a : entry.attrs) {
    if (a.key == kwPHDATE && a.kind == kValString)
      date = &a.text, century = a.century;
    else if (a.key == kwPHPRICE && a.kind == kValNumber)
      price = &a.text;
  }
  if (date == nullptr || price == nullptr) return false;
  prcAdd(listKey, *price, *date, century);
  if (!csvSymbol.empty()) pcsvAdd(security, csvSymbol, *price, *date, century);
  S.phGotData = true;
  std::string line;
  std::string text = "\"";
  text.append(key).append("\", ").append(*price).append(", \"").append(*date) += '"';
  qifLine(line, "", text);
  putText(qifFileBlock(S.phFP), line);
  return true;
}

// The key as a price line holds it: cut like the other name fields, and a
// double quote, which would end the quoted key, written as a single quote.
std::string phKey(std::string_view symbolOrName) {
  std::string key(symbolOrName.substr(0, kPhKeyMax));
  for (char& c : key)
    if (c == '"') c = '\'';
  return key;
}

// The price list in the QIF file names a security as its register lines do;
// GnuCash's price file by the symbol that its QIF import gave the security:
// the security list's symbol as written, else the name.
bool phAddList(std::string_view symbolOrName, std::string_view name, const reclist& list) {
  const std::string key = phKey(symbolOrName);
  const std::string listKey = phKey(name);
  const std::string_view csvSymbol = symbolOrName.empty() ? name : symbolOrName;
  bool wrote = false;
  for (const auto& entry : list.recs)
    if (phAddEntry(key, listKey, name, csvSymbol, *entry)) wrote = true;
  return wrote;
}

}  // namespace

void phInit(const std::string& path) {
  S.phFP = pfOpenOutput(path);
  if (S.phFP == nullptr) qfOpenErr();
  S.phPath = path;
  S.phGotData = false;
  S.securities.clear();
  S.securityNames.clear();
}

void phAddData(const rec& r) {
  const std::string_view* name = nullptr;
  const std::string_view* symbol = nullptr;
  // The price list names the security as its register lines do, wherever its name stands.
  const recattr* const named = lastAttr(r, kwBUTNAME, kValString);
  for (const recattr& a : r.attrs) {
    if (a.key == kwBUTNAME && a.kind == kValString) {
      name = &a.text;
    } else if (a.key == kwSYMBOL && a.kind == kValString) {
      symbol = &a.text;
    } else if (a.key == kwBUTTYPE && a.kind == kValConst) {
      if (a.constant != kwSECURITY) return;
    } else if (a.key == kwPRICES && a.kind == kValRecList) {
      if (symbol != nullptr) {
        if (phAddList(*symbol, tgtTrimView(named != nullptr ? named->text : *symbol),
                      *a.records)) {
          err.mRepS(kComment,
                    name != nullptr ? "Price data exported for '" + std::string(*symbol) +
                                          "' -- '" + std::string(*name) + "'.\n\n"
                                    : "Price data exported for '" + std::string(*symbol) + "'.\n\n",
                    kWithPos);
        }
      } else if (name != nullptr) {
        if (phAddList(tgtTrimView(*name), tgtTrimView(*name), *a.records)) {
          err.mRepS(kAlert,
                    "Price data exported for '" + std::string(*name) +
                        "'.\nNo symbol available. Please add the symbol in Simply "
                        "Money and export\nagain before attempting to import price "
                        "history into " +
                        tgtProgram() + ".\n\n",
                    kWithPos);
        }
      }
    }
  }
  // The security list of the targets that read one names each security once.
  // Named as the register lines name it: without blanks around, but for Quicken.
  if (name == nullptr) return;
  const std::string_view listed = tgtTrimView(*name);
  if (!S.securityNames.emplace(listed).second) return;
  S.securities.push_back(
      {std::string(listed), symbol != nullptr ? std::string(*symbol) : std::string()});
}

int phClose() {
  std::FILE* fp = S.phFP;
  S.phFP = nullptr;
  const bool written = fp == nullptr || pfCloseOutput(fp);
  if (!written) qfWriteErr();
  pcsvClose();
  // The run places it with the other outputs (qifOutPlace).
  if (S.phGotData) {
    if (convWin != nullptr)
      convWin->MBox(std::string("Security price history data exported to 'pricehst.qkn'.\n\n"
                                "Please read 'report.txt' before importing prices into ") +
                        tgtProgram() + ".",
                    "Conversion completed.", kMbIconExclamation);
  } else {
    pfDropOutput(S.phPath);  // an earlier price history would belong to another run
  }
  return S.phGotData ? 1 : 0;
}

void phSecurityList(QifBlock to) {
  if (!tgtSecurityList() || S.securities.empty()) return;
  std::string text;
  qifLine(text, "!Type:Security");
  for (const security& sec : S.securities) {
    qifLine(text, "N", sec.name);
    if (!sec.symbol.empty()) qifLine(text, "S", sec.symbol);
    qifLine(text, "^");
    tgtCount(kCntSecurity);
  }
  putText(to, text);
}
