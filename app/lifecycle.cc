#include "app/lifecycle.h"

#include <array>

#include "app/cmdline.h"
#include "mxf/ch.h"
#include "mxf/parse.h"
#include "platform/files.h"
#include "qif/qif.h"
#include "qif/qifacnt.h"
#include "qif/qifbal.h"
#include "qif/qifcat.h"
#include "qif/qifclass.h"
#include "qif/qifhb.h"
#include "qif/qifinvform.h"
#include "qif/qifprice.h"
#include "qif/qifpricecsv.h"
#include "qif/qiftarget.h"
#include "qif/qiftrans.h"
#include "record/record.h"
#include "report/merr.h"

namespace {

// The converter behind the record model, and the input's line in the report.
void installConverter() {
  recSetConsumer(qifRec);
  recSetSectionHandler(qifSection);
  recSetSectionOf(pSectionOf);
  recSetNameSeen(qifNameSeen);
  mErrSetLineSource(chLineNum);
}

// ORDER: a row begins after the rows it reads (the categories take the
// target's names) and ends before them.
constexpr std::array kStages = {
    // A failed open or write of an earlier run is not this run's.
    LifeStage{"platform/files", [] { pfTakeFailure(), pfSetInterruptHook(mErrCheckInterrupt); },
              pfCloseAll},
    // The report opens with the run's names; an unfinished one goes in place as far as it got.
    LifeStage{"report/merr", nullptr, [] { err.mErrStopReport(); }},
    LifeStage{"qif/qiftarget", [] { tgtBegin(forTarget); }, nullptr},
    LifeStage{"qif/qiftrans", qTransBegin, nullptr},
    LifeStage{"qif/qifclass", classLstInit, classLstInit},
    // The price history opens with its name (phInit) and is placed with the other outputs.
    LifeStage{"qif/qifph", nullptr, nullptr},
    LifeStage{"mxf/ch", nullptr, chDone},
    LifeStage{"mxf/parse", nullptr, nullptr},
    // The QIF file opens with its name and is written whole at the run's end.
    LifeStage{"qif/qifout", nullptr, nullptr},
    LifeStage{"qif/qifacnt", [] { qAcntDelete(), adrsInit(); }, [] { qAcntDelete(), adrsDone(); }},
    LifeStage{"qif/qifcat", qCatInit, qCatDeleteAll},
    LifeStage{"qif/qif", setGotFlags, nullptr},
    // The balance table of the last run stays for the summary after it.
    LifeStage{"qif/qifbal", balBegin, balBegin},
    LifeStage{"qif/qifinvform", ivfBegin, ivfBegin},
    LifeStage{"qif/qifhb", hbBegin, hbBegin},
    LifeStage{"qif/qifprice", prcBegin, prcBegin},
    // GnuCash's price file opens with its name (pcsvInit) and is placed with the other outputs.
    LifeStage{"qif/qifpricecsv", pcsvBegin, pcsvBegin},
    // The report section and the stored Options carry over from run to run
    // (recReset drops them, with the arena that holds the records).
    LifeStage{"record/record", [] { installConverter(), recRunBegin(); }, nullptr},
    LifeStage{"record/arena", nullptr, nullptr},
};

}  // namespace

std::span<const LifeStage> lifeStages() { return kStages; }

void lifeBegin() {
  for (const LifeStage& s : kStages)
    if (s.begin != nullptr) s.begin();
}

void lifeEnd() {
  for (auto it = kStages.rbegin(); it != kStages.rend(); ++it)
    if (it->end != nullptr) it->end();
}
