#include "qif/qif.h"

#include "mxf/kw.h"
#include "platform/convwin.h"
#include "qif/qifacnt.h"
#include "qif/qifcat.h"
#include "qif/qiftrans.h"
#include "report/merr.h"

namespace {

// The dispatcher's state of one run.
struct QifState {
  int curSection = 0;
  bool gotOptions = false, gotCategories = false, gotButtons = false, gotSecurities = false,
       gotTransactions = false;
};
QifState S;

[[noreturn]] void sectionStop(const char* reportText, const char* boxText) {
  mErrStop(reportText, boxText, kCaption, false);
}

[[noreturn]] void optionsStop() {
  sectionStop("Expected Options section. File corrupted or not an MXF file.\n\n",
              "No Options section. File corrupted or not in MXF format.");
}

void leaveSection() {
  switch (S.curSection) {
    case kwOPTIONS:
      S.gotOptions = true;
      break;
    case kwCATEGORIES:
      S.gotCategories = true;
      break;
    case kwBUTTONS:
      S.gotButtons = true;
      err.setSection(kSecCategories);
      qCatCompleteList();
      err.setSection(kSecButtons);
      qAcntCompleteList();
      // Left at Securities whatever begins next: in a valid file it is the Securities section.
      err.setSection(kSecSecurities);
      break;
    case kwSECURITIES:
      S.gotSecurities = true;
      break;
    default:
      break;
  }
}

void beginSection(int key) {
  switch (key) {
    case kwOPTIONS:
      break;
    case kwCATEGORIES:
    case kwSECURITIES:
      if (!S.gotOptions) optionsStop();
      break;
    case kwBUTTONS:
      if (!S.gotOptions) optionsStop();
      qAcntStartList();
      break;
    case kwTRANSACTIONS:
      if (!S.gotOptions) optionsStop();
      if (!S.gotCategories)
        sectionStop("No Categories or Classes in file. Please re-export.\n\n",
                    "No Categories or Classes in file. Please re-export.");
      if (!S.gotButtons)
        sectionStop("No Accounts List in file. Please re-export.\n\n",
                    "No Accounts List in file. Please re-export.");
      if (!S.gotSecurities)
        sectionStop("No Securities section in file. Please re-export.\n\n",
                    "No Securities section in file. Please re-export.");
      S.gotTransactions = true;
      break;
    default:
      err.mRep(kAlert, kMsgUnknownSection, kWithPos);
      break;
  }
}

}  // namespace

void qifSection(int key) {
  leaveSection();
  S.curSection = key;
  beginSection(key);
}

void qifRec(const rec& r) {
  switch (S.curSection) {
    case kwBUTTONS:
      qAcntAdd(r);
      break;
    case kwCATEGORIES:
      qCatAdd(r);
      break;
    case kwSECURITIES:
      phAddData(r);
      break;
    case kwTRANSACTIONS:
      qTransAdd(r);
      break;
    default:
      break;
  }
}

void setGotFlags() {
  S.gotOptions = S.gotCategories = S.gotButtons = S.gotSecurities = S.gotTransactions = false;
}

void chkGots() {
  if (!S.gotTransactions)
    sectionStop("No Transactions in file. Please re-export.\n\n",
                "No Transactions in file. Please re-export.");
}

void qifResetSection() { S.curSection = 0; }
