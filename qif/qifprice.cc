#include "qif/qifprice.h"

#include <string>

#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"

namespace {

struct PriceState {
  std::string lines;  // the records, ready to write
  long count = 0;
};
PriceState S;

// The list goes out in pieces of about this size.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

void prcBegin() { S = {}; }

// KMyMoney's reader wants no blank after a comma; Skrooge takes it either way.
bool prcInQif() { return tgtCurrent() == kForKMyMoney || tgtCurrent() == kForSkrooge; }

void prcAdd(std::string_view key, std::string_view price, std::string_view date, int century) {
  if (!prcInQif()) return;
  std::string text = "\"";
  text.append(key).append("\",").append(price).append(",\"");
  text.append(tgtFourDigitYears() ? tgtFullYear(date, century) : std::string(date)) += '"';
  qifLine(S.lines, "", text);
  qifLine(S.lines, "^");
  ++S.count;
  tgtCount(kCntPrice);
}

void prcWrite(QifBlock to) {
  if (S.count == 0) return;
  std::string out;
  qifLine(out, "!Type:Prices");
  putText(to, out);
  for (std::size_t at = 0; at < S.lines.size(); at += kPiece)
    putText(to, std::string_view(S.lines).substr(at, kPiece));
  S = {};
}

long prcCount() { return S.count; }
