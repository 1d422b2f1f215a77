/*
 * Gives each account that balEmptyAccounts returns a register holding one zero-amount opening
 * record, and books that record in the balance table.
 */
#include "qif/qifopening.h"

#include <string>

#include "qif/qifacnt.h"
#include "qif/qifbal.h"
#include "qif/qifinvform.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"
#include "qif/qiftrans.h"

void opnWriteAll() {
  ivfOpenRegisters();
  // ivfOpenRegisters comes before this check, so it also runs for a target that wants no records
  // from the loop below.
  if (!tgtOpeningRecords()) return;
  for (const auto& [name, type] : balEmptyAccounts()) {
    QifBlock reg = qifOutGetFP(kQifRegister, name, actTypeStr(type));
    // With no transaction date in the run, the fixed date stands in, as a D line needs one.
    const std::string date = qTransFirstDate().empty() ? "01/01/1980" : qTransFirstDate();
    // An investment register takes in no cash instead: a transfer to itself is no opening there.
    std::string out;
    qifLine(out, "D", date);
    if (type == kActInvst) {
      qifLine(out, "N", "XIn");
      qifLine(out, "T", "0.00");
      qifLine(out, "P", "Opening Balance");
    } else {
      qifLine(out, "T", "0.00");
      qifLine(out, "P", "Opening Balance");
      qifLine(out, "L", "[" + name + "]");
    }
    qifLine(out, "^");
    putText(reg, out);
    qifOutFreeFP(reg);
    // The record counts as a transaction, while the zero amount leaves the balance unchanged.
    balCount(name);
    balAdd(name, "0.00", false);
    tgtCount(kCntOpening);
  }
}
