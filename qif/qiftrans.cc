#include "qif/qiftrans.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "mxf/kw.h"
#include "qif/qifacnt.h"
#include "qif/qifaction.h"
#include "qif/qifbal.h"
#include "qif/qifcat.h"
#include "qif/qifclass.h"
#include "qif/qifhb.h"
#include "qif/qifinvform.h"
#include "qif/qifinvst.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"
#include "report/merr.h"

namespace {

// A split holds what its DIST record gives, read in one pass: views into the
// record and the lists, which outlive the transaction, so that a list of
// millions of them stays small; its texts are made when they are written.
struct split {
  const std::string* cat = nullptr;          // a category's QIF name, or the account of a transfer
  const std::string* cls = nullptr;          // the QIF name of its last CLASS
  const std::string_view* amount = nullptr;  // its last AMOUNT, as exported
  const std::string_view* memo = nullptr;    // its last DMEMO
  int transferIndex = -1;  // for a transfer (and only then) its account's place in the list
  bool negated = false;    // the amount is written negated
};
static_assert(sizeof(split) <= 40, "a list may hold millions");

// What a run keeps between its transactions (qTransBegin).
struct TransState {
  std::string firstDate;  // the D text of the run's first transaction
  std::string recordOut;  // the lines of one transaction, reused from record to record
  // Rooms reused from line to line for the texts that no record holds as they
  // are written: a negated amount, "[account]", a category with its class.
  std::string totalRoom, amountRoom, catRoom, lineRoom;
  // The amounts of one transaction rounded to the cent, and the views of them
  // that its fields and splits hold; emptied with each transaction.
  std::deque<std::string> cents;
  std::deque<std::string_view> centViews;
  std::vector<split> splits;  // of one transaction
};
TransState S;

// A leading '-' goes, a leading '+' becomes '-' (never "-+12.50", which
// readers refuse), any other text gets '-' in front, made in `room`.
std::string_view negate(std::string_view amount, std::string& room) {
  if (!amount.empty() && amount[0] == '-') return amount.substr(1);
  if (!amount.empty() && amount[0] == '+') amount.remove_prefix(1);
  room.assign(1, '-');
  room += amount;
  return room;
}

std::string negate(std::string_view amount) {
  std::string room;
  return std::string(negate(amount, room));
}

// The category text: the category, or "[account]" for a transfer, made in
// `room`; valid until `room` changes.
std::optional<std::string_view> catText(const split& s, std::string& room) {
  if (s.cat == nullptr) return std::nullopt;
  if (s.transferIndex < 0) return *s.cat;
  room.assign(1, '[');
  room += ivfTransferName(*s.cat);
  room += ']';
  return room;
}

std::optional<std::string> catText(const split& s) {
  std::string room;
  const std::optional<std::string_view> text = catText(s, room);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The account that the category text of a split names, as catText would
// write it and qifTransferAccount read it back; empty for none.
std::string_view transferOf(const split& s) {
  if (s.cat == nullptr) return {};
  return s.transferIndex >= 0 ? ivfTransferName(*s.cat) : qifTransferAccount(*s.cat);
}

// The amount as written, negated in `room` where it needs one.
std::optional<std::string_view> amountOf(const split& s, std::string& room) {
  if (s.amount == nullptr) return std::nullopt;
  const std::string_view text = tgtAmount(*s.amount);
  return s.negated ? negate(text, room) : text;
}

std::optional<std::string> amountOf(const split& s) {
  std::string room;
  const std::optional<std::string_view> text = amountOf(s, room);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Builds the splits of the DIST records into `splits`: from FROMCAT with
// amounts as they stand, or (outgoing) from TOCAT with negated amounts.
void splitList(const reclist& dists, bool outgoing, std::vector<split>& splits) {
  const int catKey = outgoing ? kwTOCAT : kwFROMCAT;
  splits.clear();
  splits.reserve(dists.recs.size());
  for (const auto& dist : dists.recs) {
    split s;
    s.negated = outgoing;
    bool dropped = false;
    for (const recattr& a : dist->attrs) {
      if (a.key == kwAMOUNT && a.kind == kValNumber) {
        s.amount = &a.text;
      } else if (a.key == kwDMEMO && a.kind == kValString) {
        s.memo = &a.text;
      } else if (a.key == kwCLASS && a.kind == kValString) {
        s.cls = &classLstAdd(a.text);  // the class list in order of first use
      } else if (a.key == catKey && a.kind == kValRecName) {
        const recname& rn = *a.name;
        const int word = rn.firstKeyword;
        if (word == kwASSET || word == kwLIABILITY) {
          const auto slash = rn.name.rfind('\\');
          const std::string_view acct =
              slash == std::string_view::npos ? rn.name : rn.name.substr(slash + 1);
          const AcntNameType found = qAcntGetNameType(acct);
          const std::string* qifName = found.qifName;
          if (qifName == nullptr) {
            // Dropping the split loses its amount: say so.
            err.mRepS(kAlert,
                      "Unknown transfer account ignored. '" + std::string(rn.name) + "'.\n\n",
                      kWithPos);
            dropped = true;
            break;
          }
          s.cat = qifName;
          s.transferIndex = found.index;
        } else if (word == kwEQUITY || word == kwEXPENSE || word == kwINCOME) {
          // Each category attribute decides anew: a failed lookup leaves none.
          s.transferIndex = -1;
          s.cat = qifCatMap(rn.name, word);
        } else {
          err.mRep(kComment, kMsgUnexpectedKeyword, kWithPos);
        }
      }
    }
    if (!dropped) splits.push_back(s);
  }
}

// The texts view the record, the account list or constants: all outlive the transaction.
using Text = std::optional<std::string_view>;

struct transaction {
  Text account;  // its QIF name
  int type = kActNotFound;
  int accountIndex = -1;  // in the account list
  bool outgoing = false;
  Text date, total, memo, checkNumber, payee, security, price, shares, commission;
  bool cleared = false;
  int itype = 0;
  Text action;          // the N text
  int dateCentury = 0;  // of a four-digit year as exported
  // Its splits, in a list kept from transaction to transaction so that its
  // room is made once.
  std::vector<split>& splits;
  explicit transaction(std::vector<split>& room) : splits(room) { splits.clear(); }
};

void setAccount(transaction& t, const recname& rn) {
  const AcntNameType found = qAcntGetNameType(rn.name);
  t.type = found.type;
  t.accountIndex = found.index;
  if (found.qifName != nullptr)
    t.account = *found.qifName;
  else
    t.account.reset();
}

// The fields kept as text: their key, the value kinds they take, their place.
struct TextField {
  short key;
  bool fromString, fromNumber;
  Text transaction::*to;
};
constexpr TextField kTextFields[] = {
    {kwDATE, true, false, &transaction::date},
    {kwTOTAL, false, true, &transaction::total},
    {kwMEMO, true, false, &transaction::memo},
    {kwINUMBER, true, true, &transaction::checkNumber},
    {kwPRICE, false, true, &transaction::price},
    {kwSHARES, false, true, &transaction::shares},
    {kwCOMMISSION, false, true, &transaction::commission},
};

// The place in kTextFields of each keyword's index (which starts at 1), -1 for none.
constexpr auto kTextFieldOf = [] {
  std::array<signed char, kKwCount + 1> at{};
  at.fill(-1);
  for (std::size_t i = 0; i < std::size(kTextFields); ++i)
    at[static_cast<std::size_t>(kTextFields[i].key)] = static_cast<signed char>(i);
  return at;
}();

bool keepText(const recattr& a, transaction& t) {
  if (a.key < 0 || static_cast<std::size_t>(a.key) >= kTextFieldOf.size()) return false;
  if (const int at = kTextFieldOf[static_cast<std::size_t>(a.key)]; at >= 0) {
    const TextField& f = kTextFields[at];
    if (a.kind == kValString && f.fromString)
      t.*f.to = a.text;
    else if (a.kind == kValNumber && f.fromNumber)
      t.*f.to = f.key == kwINUMBER ? a.text : tgtAmount(a.text);  // a number is no amount
    return true;
  }
  return false;
}

// Reads the record; false when it is to be skipped (already reported).
bool readTransaction(const rec& r, transaction& t) {
  // The account is looked up once the rest is read (the last one named holds);
  // its entry started loading when the reader met its name (qifNameSeen).
  const recname* account = nullptr;
  const auto seeAccount = [&account](const recname& rn) { account = &rn; };
  for (const recattr& a : r.attrs) {
    if (keepText(a, t)) {
      if (a.key == kwDATE && a.kind == kValString) t.dateCentury = a.century;
      continue;
    }
    switch (a.key) {
      case kwITYPE:
        if (a.kind == kValConst) t.itype = a.constant;
        break;
      case kwISCLEARED:
        if (a.kind == kValNumber) t.cleared = a.number == 1;
        break;
      case kwPAYEE:
        if (a.kind != kValRecName) break;
        switch (a.name->firstKeyword) {
          case kwACCOUNTBUTTON:
            seeAccount(*a.name);
            break;
          case kwPAYEEBUTTON:
            t.payee = tgtTrimView(a.name->name);
            break;
          case kwSECURITY:
            t.security = tgtTrimView(a.name->name);
            break;
          case kwSPECIALBUTTON:
            t.security = tgtTrimView(a.name->name);
            t.payee = tgtTrimView(a.name->name);
            break;
          default:
            break;
        }
        break;
      case kwPAYOR:
        if (a.kind != kValRecName) break;
        switch (a.name->firstKeyword) {
          case kwACCOUNTBUTTON:
            seeAccount(*a.name);
            t.outgoing = true;
            break;
          case kwINCOMEBUTTON:
          case kwPAYEEBUTTON:
          case kwSPECIALBUTTON:
            t.payee = tgtTrimView(a.name->name);
            break;
          case kwSECURITY:
            t.security = tgtTrimView(a.name->name);
            break;
          default:
            break;
        }
        break;
      case kwDISTS:
        if (a.kind == kValRecList) splitList(*a.records, t.outgoing, t.splits);
        break;
      case kwOPER:
        if (a.kind != kValConst) break;
        if (a.constant == kwSCHEDULED_MEMO_ONLY) {
          err.mRep(kAlert, kMsgReminder, kWithPos);
          return false;
        }
        if (const char* action = invstMap(a.constant)) {
          t.action = action;
        } else {
          err.mRep(kAlert, kMsgUnknownAction, kWithPos);
          return false;
        }
        break;
      default:
        break;
    }
  }
  if (account != nullptr) setAccount(t, *account);
  return true;
}

void chooseNText(transaction& t) {
  switch (t.itype) {
    case kwATM:
      t.action = "ATM";
      break;
    case kwCASH:
      t.action = "Cash";
      break;
    case kwCCARD:
      t.action = "CCard";
      break;
    case kwCHECK:
      if (t.checkNumber && !t.checkNumber->empty() && (*t.checkNumber)[0] != '-')
        t.action = t.checkNumber;
      break;
    case kwDIRECT:
      t.action = "Direct";
      break;
    case kwWIRE:
      t.action = "Wire";
      break;
    default:
      break;
  }
}

std::optional<std::string> firstCat(const transaction& t) {
  return t.splits.empty() ? std::nullopt : catText(t.splits.front());
}

// A category line with its class, the class left off a transfer where the
// target would read it as a category.
void catLine(std::string& out, std::string_view tag, std::string_view cat, const std::string* cls) {
  if (cls == nullptr) return qifLine(out, tag, cat);
  if (tgtNoTransferClass() && !qifTransferAccount(cat).empty()) {
    tgtCount(kCntTransferClass);
    return qifLine(out, tag, cat);
  }
  std::string& line = S.lineRoom;
  line.assign(cat);
  line += '/';
  line += *cls;
  qifLine(out, tag, line);
}

// Every side of a transfer that lands in another account, as its importer books it.
void balanceBank(const transaction& t, std::optional<std::string_view> total) {
  const std::string_view self = *t.account;
  balEntry* const entry = balFind(self, t.accountIndex);
  balCount(entry);
  if (total) balAdd(entry, *total, false);
  if (t.splits.size() >= 2) {
    for (const split& s : t.splits) {
      const std::optional<std::string_view> amount = amountOf(s, S.amountRoom);
      if (!amount) continue;
      balSplit(entry, *amount);
      const std::string_view other = transferOf(s);
      if (other.empty() || other == self) continue;
      balEntry* const to = balFind(other, s.transferIndex);
      balAdd(to, *amount, true);
      balTransfer(entry, to, t.date.value_or(""), *amount);
    }
    balSplitsEnd(entry, total);
  } else if (!t.splits.empty() && total) {
    const std::string_view other = transferOf(t.splits.front());
    if (!other.empty() && other != self) {
      balEntry* const to = balFind(other, t.splits.front().transferIndex);
      balAdd(to, *total, true);
      balTransfer(entry, to, t.date.value_or(""), *total);
    }
  }
}

// The most splits whose room is kept from one transaction to the next.
constexpr std::size_t kSplitsKept = 1024;

// A transaction of very many splits goes out in pieces of about this size,
// each held to the register's limits, so that its text is never held whole.
constexpr std::size_t kRecordPiece = 64 * 1024;

void writeBank(std::string& out, const transaction& t, QifBlock reg) {
  std::optional<std::string_view> total;
  if (t.total) {
    // An outgoing total is negated like the split amounts: never "--".
    total = t.outgoing ? negate(*t.total, S.totalRoom) : *t.total;
    qifLine(out, "T", *total);
  }
  if (t.cleared) qifLine(out, "CX");
  if (t.action) qifLine(out, "N", *t.action);
  if (t.payee) qifLine(out, "P", *t.payee);
  if (t.memo) qifLine(out, "M", *t.memo);
  if (!t.splits.empty())
    if (const std::optional<std::string_view> cat = catText(t.splits.front(), S.catRoom))
      catLine(out, "L", *cat, t.splits.front().cls);
  if (t.payee)
    out += adrsGet(*t.payee);  // ready A lines
  if (t.splits.size() >= 2) {
    for (const split& s : t.splits) {
      // Every split opens with its S line, so that none runs into the one before.
      catLine(out, "S", catText(s, S.catRoom).value_or(""), s.cls);
      if (s.memo != nullptr) qifLine(out, "E", *s.memo);
      if (const std::optional<std::string_view> amount = amountOf(s, S.amountRoom))
        qifLine(out, "$", *amount);
      if (out.size() >= kRecordPiece) {
        putText(reg, out);
        out.clear();
        qifOutFreeFP(reg);  // the register stays current: the next piece follows
      }
    }
  }
  ivfBankRecord(out);
  qifLine(out, "^");
  balanceBank(t, total);
}

// HomeBank reads every register as one of cash: its forms take the texts as
// the other targets would write them.
void writeHomeBank(std::string& out, const transaction& t, QifBlock reg, const std::string& date) {
  const std::optional<std::string> cat = firstCat(t);
  const int transferIndex = t.splits.empty() ? -1 : t.splits.front().transferIndex;
  if (t.type == kActInvst) {
    HbInvestment h;
    h.account = *t.account;
    h.accountIndex = t.accountIndex;
    h.date = date;
    h.action = t.action.value_or("XIn");
    h.cat = cat;
    h.transferIndex = transferIndex;
    h.total = t.total;
    h.security = t.security;
    h.price = t.price;
    h.shares = t.shares;
    h.commission = t.commission;
    h.memo = t.memo;
    h.payee = t.payee;
    h.cleared = t.cleared;
    // A cash move whose other side is no account is income or an expense.
    if (h.action[0] == 'X' && (!cat || (*cat)[0] != '['))
      h.action = h.action.size() > 1 && h.action[1] == 'I' ? "MiscInc" : "MiscExp";
    hbWriteInvestment(out, h);
    return;
  }
  HbBank h;
  h.account = *t.account;
  h.accountIndex = t.accountIndex;
  h.date = date;
  if (t.total) h.total = t.outgoing ? negate(std::string(*t.total)) : std::string(*t.total);
  h.cleared = t.cleared;
  h.number = t.action;
  h.payee = t.payee;
  h.memo = t.memo;
  if (t.payee) h.address = adrsGet(*t.payee);
  h.splits.reserve(t.splits.size());
  for (const split& s : t.splits) {
    h.splits.push_back({catText(s), s.transferIndex, amountOf(s),
                        s.memo != nullptr ? std::optional(*s.memo) : std::nullopt, s.cls});
  }
  hbWriteBank(out, h, reg);
}

// The investment writer takes the record's texts and the first split's L text.
void writeInvestment(std::string& out, std::string_view date, const transaction& t) {
  invstWrite(out, date, t.action, firstCat(t),
             {.account = *t.account,
              .accountIndex = t.accountIndex,
              .word = {},  // chosen by the writer
              .security = t.security,
              .price = t.price,
              .shares = t.shares,
              .total = t.total,
              .memo = t.memo,
              .commission = t.commission,
              .cleared = t.cleared,
              .category = nullptr,
              .transfer = {}});
}

}  // namespace

void qTransBegin() {
  S.firstDate.clear();
  std::vector<split>().swap(S.splits);  // what a stop left
}

const std::string& qTransFirstDate() { return S.firstDate; }

// Every program keeps money in cents and rounds an amount of more decimals its
// own way: the file gives each amount rounded (half away from zero), and the
// balance table sums what the file says. One COMMENT names the first of a
// transaction's amounts so changed.
void roundToCents(transaction& t) {
  S.cents.clear();
  S.centViews.clear();
  bool noted = false;
  auto round = [&noted](std::string_view text) -> const std::string_view* {
    std::optional<std::string> rounded = balCents(text);
    if (!rounded) return nullptr;
    tgtCount(kCntCents);
    if (!noted)
      err.mRepLine(kComment,
                   "Amount " + std::string(text) + " rounded to the cent: " + *rounded + ".\n\n");
    noted = true;
    S.cents.push_back(std::move(*rounded));
    return &S.centViews.emplace_back(S.cents.back());
  };
  const std::string_view originalTotal = t.total.value_or(std::string_view{});
  for (Text* field : {&t.total, &t.commission})
    if (*field)
      if (const std::string_view* v = round(**field)) *field = *v;
  // Splits that added up to the total still do: the difference that rounding
  // made goes to the largest split.
  std::optional<balDecimal> before, after;
  if (t.total && t.splits.size() >= 2) before = balParse(originalTotal), after = balDecimal{};
  split* largest = nullptr;
  std::optional<balDecimal> largestValue;
  for (split& s : t.splits) {
    if (s.amount == nullptr) {
      before.reset();
      continue;
    }
    const std::optional<balDecimal> exact = balParse(*s.amount);
    if (const std::string_view* v = round(*s.amount)) s.amount = v;
    const std::optional<balDecimal> kept = balParse(*s.amount);
    if (!exact || !kept) {
      before.reset();
      continue;
    }
    if (before) {
      balDecimal minus = *exact;
      minus.negative = !minus.negative;
      balSum(*before, minus);
      balSum(*after, *kept);
    }
    // The greater in magnitude: of two plain decimals of cents, the longer text
    // without its sign, or of two as long the later in order.
    const auto longer = [](balDecimal a, balDecimal b) {
      a.negative = b.negative = false;
      const std::string ta = balFormat(a, 2), tb = balFormat(b, 2);
      return ta.size() != tb.size() ? ta.size() > tb.size() : ta > tb;
    };
    if (!largestValue || longer(*kept, *largestValue)) largest = &s, largestValue = kept;
  }
  if (!before || before->digits != "0" || largest == nullptr || S.cents.empty()) return;
  const std::optional<balDecimal> total = balParse(*t.total);
  if (!total) return;
  balDecimal gap = *total;  // what the rounded splits miss of the rounded total
  balDecimal minus = *after;
  minus.negative = !minus.negative;
  balSum(gap, minus);
  if (gap.digits == "0") return;
  balSum(*largestValue, gap);
  S.cents.push_back(balFormat(*largestValue, 2));
  largest->amount = &S.centViews.emplace_back(S.cents.back());
}

namespace {

void addTransaction(const rec& r) {
  transaction t(S.splits);
  if (!readTransaction(r, t)) return;
  if (tgtCents()) roundToCents(t);
  if (t.type != kActInvst) chooseNText(t);
  if (!t.account) {
    err.mRep(kComment, kMsgNoAccount, kWithPos);
    return;
  }
  if (!t.date) {
    err.mRep(kAlert, kMsgNoDate, kWithPos);
    t.date = "01/01/80";
  }
  const bool homeBank = tgtCurrent() == kForHomeBank;
  QifBlock reg = qifOutGetRegister(t.accountIndex, *t.account, hbTypeStr(t.type));
  const std::string date =
      tgtFourDigitYears() ? tgtFullYear(*t.date, t.dateCentury) : std::string(*t.date);
  if (S.firstDate.empty()) S.firstDate = date;
  ivfSeeDate(date);
  // The whole record goes out in one write.
  std::string& out = S.recordOut;
  out.clear();
  qifLine(out, "D", date);
  if (homeBank)
    writeHomeBank(out, t, reg, date);
  else if (t.type == kActInvst)
    writeInvestment(out, date, t);
  else
    writeBank(out, t, reg);
  putText(reg, out);
  qifOutFreeFP(reg);
}

}  // namespace

void qTransAdd(const rec& r) {
  addTransaction(r);
  // The room of a transaction of very many splits is not kept for the rest of the run.
  if (S.splits.capacity() > kSplitsKept) std::vector<split>().swap(S.splits);
}
