#include "qif/qif.h"

#include <array>

#include "mxf/kw.h"
#include "mxf/section.h"
#include "platform/convwin.h"
#include "qif/qifacnt.h"
#include "qif/qifcat.h"
#include "qif/qifph.h"
#include "qif/qiftrans.h"
#include "report/merr.h"

namespace {

// The dispatcher's state of one run: which of the five sections began. The
// section being read is the record model's.
struct QifState {
  std::array<bool, kSecTransactions + 1> got{};  // by section; [kSecNone] stays false
};
QifState S;

bool isSection(int section) { return section >= kSecOptions && section <= kSecTransactions; }

[[noreturn]] void missingStop(int section) {
  const MxfSection& s = mxfSection(section);
  mErrStop(s.missingReport, s.missingBox, kCaption, false);
}

// The converter of each section's records, by section; none for the Options,
// whose values the record model takes.
using Converter = void (*)(const rec&);
constexpr std::array<Converter, kSecTransactions + 1> kConverters = {
    nullptr, nullptr, qCatAdd, qAcntAdd, phAddData, qTransAdd,
};

void leaveSection(int section) {
  if (!isSection(section)) return;
  S.got[static_cast<std::size_t>(section)] = true;
  if (section == kSecButtons) {
    // The account names are known: the category and account lists can be written.
    err.setSection(kSecCategories);
    qCatCompleteList();
    err.setSection(kSecButtons);
    qAcntCompleteList();
    // Left at Securities whatever begins next: in a valid file it is the Securities section.
    err.setSection(kSecSecurities);
  }
}

// Every section needs the Options before it; the Transactions need all four.
void beginSection(int section) {
  if (!isSection(section)) {
    err.mRep(kAlert, kMsgUnknownSection, kWithPos);
    return;
  }
  if (section == kSecOptions) return;
  if (!S.got[kSecOptions]) missingStop(kSecOptions);
  if (section == kSecButtons) qAcntStartList();
  if (section != kSecTransactions) return;
  for (int before = kSecCategories; before < kSecTransactions; ++before)
    if (!S.got[static_cast<std::size_t>(before)]) missingStop(before);
  S.got[kSecTransactions] = true;
}

}  // namespace

void qifSection(int key) {
  leaveSection(recSectionRead());
  beginSection(mxfSectionOf(key));
}

void qifRec(const rec& r) {
  const int section = recSectionRead();
  if (!isSection(section)) return;
  if (const Converter convert = kConverters[static_cast<std::size_t>(section)]) convert(r);
}

void qifNameSeen(const recname& rn) {
  if (recSectionRead() != kSecTransactions) return;
  // With many accounts the account's entry is out of the cache: it loads
  // while the rest of the record is read, before the lookup waits for it.
  switch (rn.firstKeyword) {
    case kwACCOUNTBUTTON:
      qAcntPrefetch(rn.name);
      break;
    case kwASSET:
    case kwLIABILITY:  // a transfer: the account's name follows the last backslash
      qAcntPrefetch(rn.name.substr(rn.name.rfind('\\') + 1));
      break;
    case kwPAYEEBUTTON:
    case kwINCOMEBUTTON:
    case kwSPECIALBUTTON:  // a payee, whose address the transaction writes
      adrsPrefetch(rn.name);
      break;
    default:
      break;
  }
}

void setGotFlags() { S.got.fill(false); }

void chkGots() {
  if (!S.got[kSecTransactions]) missingStop(kSecTransactions);
}
