#include "qif/qifinvst.h"

#include "qif/qifaction.h"
#include "qif/qifbal.h"
#include "qif/qifinvform.h"
#include "qif/qifline.h"
#include "qif/qiftarget.h"

namespace {

// The X form of an action whose cash moves through another account, for
// importers that link that account only through the X actions.
std::string xAction(const std::string& action) {
  bool isX = false;
  const InvAction* a = invActionNamed(action, &isX);
  return a != nullptr && !isX && a->xForm != nullptr ? a->xForm : action;
}

}  // namespace

void invstWrite(std::string& out, std::string_view date, std::optional<std::string_view> n,
                const std::optional<std::string>& firstCat, IvfRecord r) {
  const std::string action(n.value_or("XIn"));
  const std::string* cat = firstCat ? &*firstCat : nullptr;
  const std::string_view self = r.account;
  // Only the whole "[name]" is this very account, not a longer name it begins.
  const bool toSelf = cat != nullptr && qifTransferAccount(*cat) == self;
  const bool toAccount = cat != nullptr && !toSelf && !qifTransferAccount(*cat).empty();
  std::string word;
  bool xForm = false;  // the X form of the action
  if (action[0] == 'X' && (cat == nullptr || (*cat)[0] != '[')) {
    // A cash move whose other side is no account is income or an expense.
    word = action.size() > 1 && action[1] == 'I' ? "MiscInc" : "MiscExp";
  } else {
    word = action;
    if (tgtXActions() && toAccount) {
      word = xAction(action);
      xForm = word != action;
    }
  }
  r.word = word;
  r.category = toSelf ? nullptr : cat;
  if (toAccount) r.transfer = qifTransferAccount(*cat);
  if (ivfWrite(out, date, r)) return;  // the target's own form
  if (xForm) tgtCount(kCntXAction);
  ivfPlainLines(out, r, word);
  if (cat != nullptr && !toSelf) {
    qifLine(out, "L", *cat);
    if (r.total) qifLine(out, "$", *r.total);
  }
  qifLine(out, "^");
  balEntry* const entry = balFind(self, r.accountIndex);
  balCount(entry);
  balInvestment(entry, word, r.total, r.security, r.shares,
                toAccount ? balFind(qifTransferAccount(*cat)) : nullptr);
}
