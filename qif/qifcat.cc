#include "qif/qifcat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "mxf/kw.h"
#include "platform/hugemem.h"
#include "qif/blocklist.h"
#include "qif/qifacnt.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qiftarget.h"
#include "qif/slotindex.h"
#include "report/merr.h"

namespace {

// A category's place in the tree, and no place.
using CatId = std::uint32_t;
constexpr CatId kNoCat = kNoSlot;

// What few categories have: kept apart, so that the others do not carry its room.
struct CatExtra {
  std::string qifName;  // the standard rename, where one applied
  std::optional<std::string> note;
  std::array<std::optional<std::string>, 12> budget;
};

struct category {
  std::string mxfName;
  std::string fullName;  // the final QIF name, at most kCatNameMax characters
  std::unique_ptr<CatExtra> extra;
  short isTax = 0;
  short taxCode = 0;
  int catType = kwEXPENSE;  // a record without CATTYPE is an expense
  bool isIncome = false;
  bool isExpense = true;
  bool mapped = false;
  bool isButton = false;
  CatId parent = kNoCat;  // none at the top
  CatId firstChild = kNoCat, lastChild = kNoCat, nextSibling = kNoCat;
  std::uint32_t index = 0;  // among its siblings

  // The name after the standard rename: it decides the placement.
  std::string_view placeName() const {
    return extra && !extra->qifName.empty() ? extra->qifName : mxfName;
  }
  CatExtra& extras() {
    if (!extra) extra = std::make_unique<CatExtra>();
    return *extra;
  }
};

// The first and last of a list of siblings.
struct CatList {
  CatId first = kNoCat, last = kNoCat;
};

// The category tree of one run.
struct CatState {
  // Never moved: the index and the transactions keep their names. A
  // transaction's lookup lands at a random one of them.
  BlockList<category, 16, kHugeBlock<category>, HugePageAllocator<category>> nodes;
  CatList top;
  // The first category in depth-first order of each QIF name (for placing
  // subcategories) and of each MXF name and type (for the transactions).
  SlotIndex byQifName;
  SlotIndex byMxfName;
};
CatState S;

category& cat(CatId id) { return S.nodes[id]; }

struct StdRename {
  std::string_view prefix, replacement;
};

// ORDER STDMAP: longer paths stand before the shorter names that begin them.
constexpr std::array<StdRename, 37> stdMap = {{
    {"Paycheck Expense\\Federal Withholding", "Tax\\Fed"},
    {"Paycheck Expense\\State Withholding", "Tax\\State"},
    {"Paycheck Expense\\State Disability", "Tax\\SDI"},
    {"Paycheck Expense\\Misc. Expns", "Tax\\Other"},
    {"Interest Expns\\Mortgage Int", "Mort Int"},
    {"Payroll Expns\\Employer FICA", "Payroll\\Comp FICA"},
    {"Payroll Expns\\Employer FUTA", "Payroll\\Comp FUTA"},
    {"Interest Expns\\Credit Card", "Int Exp\\CCard"},
    {"Interest Expns\\Credit Line", "Int Exp\\CLine"},
    {"Payroll Expns\\Employer SDI", "Payroll\\Comp SDI"},
    {"Payroll Expns\\Employer SUI", "Payroll\\Comp SUI"},
    {"Insurance\\Auto Insurance", "Insurance\\Auto"},
    {"Paycheck Expense\\FICA", "Tax\\Soc Sec"},
    {"Short-Term Cap. Gains", "ST Cap. Gains"},
    {"Long-Term Cap. Gains", "LT Cap. Gains"},
    {"Non-Taxable Interest", "Non-Tax Int Inc"},
    {"Other Gains/Losses", "Other Gain-Loss"},
    {"Unemployment Comp.", "Unemp. Comp."},
    {"Paycheck Expense", "Tax"},
    {"Taxable Interest", "Taxable Int Inc"},
    {"Interest Expns", "Int Exp"},
    {"Office Expense", "Office"},
    {"Entertainment", "Entertain"},
    {"Payroll Expns", "Payroll"},
    {"Rental Income", "Rent Income"},
    {"Invest Expns", "Invest Exp"},
    {"Property Tax", "Tax\\Prop"},
    {"Misc. Income", "Other Inc"},
    {"Advertising", "Ads"},
    {"Commissions", "Commission"},
    {"Home Repair", "Home Rpair"},
    {"Misc. Expns", "Misc"},
    {"Child Care", "Childcare"},
    {"Legal Fees", "L&P Fees"},
    {"Dividends", "Div Income"},
    {"Dental", "Medical\\Dental"},
    {"Rent", "Rent Paid"},
}};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view name, std::string_view prefix) {
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (asciiLower(name[i]) != asciiLower(prefix[i])) return false;
  return true;
}

void stdRename(category& c) {
  if (c.extra) c.extra->qifName.clear();
  // The standard names are Quicken's own: other programs keep the user's.
  if (!tgtQuickenNames()) return;
  for (const StdRename& row : stdMap) {
    if (startsWithNoCase(c.mxfName, row.prefix)) {
      c.extras().qifName = std::string(row.replacement) + c.mxfName.substr(row.prefix.size());
      c.mapped = true;
      return;
    }
  }
}

// What a visit tells the walk.
struct Step {
  bool stop = false;       // end the walk here
  bool descend = true;     // visit the node's subcategories
  bool inherited = false;  // passed to the visits of the subcategories
};

// Visits the tree depth first (a node, then its subcategories, then its next
// sibling) with an explicit stack, as deep as the tree is:
// visit(id, inherited) -> Step.
template <typename Visit>
void walkTree(Visit visit) {
  struct Level {
    CatId next;
    bool inherited;
  };
  std::vector<Level> stack{{S.top.first, false}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == kNoCat) {
      stack.pop_back();
      continue;
    }
    const CatId id = level.next;
    const bool inherited = level.inherited;
    level.next = cat(id).nextSibling;
    const Step step = visit(id, inherited);
    if (step.stop) return;
    if (step.descend && cat(id).firstChild != kNoCat)
      stack.push_back({cat(id).firstChild, step.inherited});
  }
}

// True when `a` comes before `b` in that order.
bool dfsBefore(CatId a, CatId b) {
  std::vector<CatId> pa, pb;  // paths from the top down
  for (CatId c = a; c != kNoCat; c = cat(c).parent) pa.push_back(c);
  for (CatId c = b; c != kNoCat; c = cat(c).parent) pb.push_back(c);
  auto ia = pa.rbegin(), ib = pb.rbegin();
  while (ia != pa.rend() && ib != pb.rend() && *ia == *ib) ++ia, ++ib;
  if (ia == pa.rend()) return ib != pb.rend();  // a is b or an ancestor of it
  if (ib == pb.rend()) return false;            // b is an ancestor of a
  return cat(*ia).index < cat(*ib).index;
}

// Keeps `id` in an index slot when it comes first in depth-first order.
void indexFirst(SlotIndex& index, CatId& slot, CatId id) {
  if (slot == kNoCat) {
    slot = id;
    index.added();
  } else if (dfsBefore(id, slot)) {
    slot = id;
  }
}

std::uint32_t mxfKeyHash(std::string_view name, int type) {
  return textHash(name) ^ static_cast<std::uint32_t>(type) * 0x9e3779b9u;
}

CatId findQifName(std::string_view name) {
  return S.byQifName.find(textHash(name), [&](CatId c) { return cat(c).placeName() == name; });
}

void attach(CatId parent, category&& node) {
  const auto id = static_cast<CatId>(S.nodes.size());
  if (id == kNoCat) memOK(0);  // no room for a name beyond the ids
  // Adding to the list leaves its categories where they are.
  CatId& first = parent == kNoCat ? S.top.first : cat(parent).firstChild;
  CatId& last = parent == kNoCat ? S.top.last : cat(parent).lastChild;
  node.parent = parent;
  node.index = last == kNoCat ? 0 : cat(last).index + 1;
  S.nodes.push() = std::move(node);
  if (last == kNoCat)
    first = id;
  else
    cat(last).nextSibling = id;
  last = id;
  const category& c = cat(id);
  const std::string_view qifName = c.placeName();
  indexFirst(S.byQifName,
             S.byQifName.slot(textHash(qifName),
                              [&](CatId other) { return cat(other).placeName() == qifName; }),
             id);
  indexFirst(S.byMxfName,
             S.byMxfName.slot(mxfKeyHash(c.mxfName, c.catType),
                              [&](CatId other) {
                                return cat(other).catType == c.catType &&
                                       cat(other).mxfName == c.mxfName;
                              }),
             id);
}

void place(category&& node) {
  const std::string_view name = node.placeName();
  const auto slash = name.rfind('\\');
  if (slash != std::string_view::npos) {
    const CatId parent = findQifName(name.substr(0, slash));
    if (parent != kNoCat) {
      attach(parent, std::move(node));
      return;
    }
  }
  attach(kNoCat, std::move(node));
}

void catRep(const std::string& oldName, const std::string& newName) {
  err.mRepS(kComment, "Category name changed.\n'" + oldName + "' changed to '" + newName + "'.\n\n",
            kNoPos);
}

// The longest name and level of the target.
std::size_t nameMax() { return tgtQuickenNames() ? kCatNameMax : kCatNameMaxLong; }
std::size_t levelMax() { return tgtQuickenNames() ? kCatLevelMax : kCatNameMaxLong; }

// Writes `counter` over the end of the name (Quicken's names), or after
// `base` (the name before its first counter) within the longest name.
void writeCounter(std::string& name, const std::string& base, int counter) {
  const std::string digits = std::to_string(counter);
  if (!tgtQuickenNames()) {
    name = base.substr(0, nameMax() - std::min(nameMax(), digits.size())) + digits;
  } else if (name.size() <= digits.size()) {
    name = digits;
  } else {
    name.replace(name.size() - digits.size(), digits.size(), digits);
  }
}

// The names given so far in one naming pass: each category among its siblings
// as the target's program tells names apart, and for a name a category
// started from, the state its clash search ended in where that was not the
// name itself: a later sibling that starts from the same name clashes in
// every round up to there, so it resumes there.
struct SiblingNames {
  SlotIndex taken;
  std::map<std::pair<CatId, std::string>, std::pair<std::string, int>> resume;
};

std::uint32_t siblingHash(CatId parent, std::string_view key) {
  return textHash(key) ^ parent * 0x9e3779b9u;
}

bool isTaken(const SiblingNames& names, CatId parent, const std::string& name) {
  const std::string key = tgtNameKey(name);
  return names.taken.find(siblingHash(parent, key), [&](CatId c) {
    return cat(c).parent == parent && tgtNameKey(cat(c).fullName) == key;
  }) != kNoCat;
}

void takeName(SiblingNames& names, CatId id) {
  const CatId parent = cat(id).parent;
  const std::string key = tgtNameKey(cat(id).fullName);
  CatId& slot = names.taken.slot(siblingHash(parent, key), [&](CatId c) {
    return cat(c).parent == parent && tgtNameKey(cat(c).fullName) == key;
  });
  if (slot != kNoCat) return;
  slot = id;
  names.taken.added();
}

// Makes the node's name unique among its earlier siblings (and, at top level,
// distinct from every account name); true when the name had to change.
bool catNameChk(CatId parent, category& node, SiblingNames& siblings) {
  const std::string start = node.fullName;
  bool changed = false;
  int counter = 0;
  if (const auto it = siblings.resume.find({parent, start}); it != siblings.resume.end()) {
    node.fullName = it->second.first;
    counter = it->second.second;
    changed = node.fullName != start || counter != 0;
  }
  // Each round changes the name; the bound only guards against a cycle.
  for (int round = 0; round < 1000000; ++round) {
    const std::string before = node.fullName;
    const int beforeCounter = counter;
    if (parent == kNoCat) {
      if (auto other = qAcntChkName(node.fullName)) {
        node.fullName = *other;
        changed = true;
      }
    }
    if (!isTaken(siblings, parent, node.fullName)) {
      // Resuming at the name itself is starting afresh: only other states are kept.
      if (before != start || beforeCounter != 0)
        siblings.resume[{parent, start}] = {before, beforeCounter};
      break;
    }
    writeCounter(node.fullName, start, ++counter);
    changed = true;
  }
  return changed;
}

bool catQifName(CatId parentId, category& node, SiblingNames& siblings, bool inherited) {
  bool changed = inherited || node.mapped;
  std::string_view leaf = node.placeName();
  if (parentId != kNoCat) {
    const category& parent = cat(parentId);
    node.fullName = parent.fullName;
    if (node.isButton || parent.fullName.size() > nameMax() - 3) {
      catRep(node.mxfName, node.fullName);
      return true;
    }
    node.fullName += ':';
    leaf.remove_prefix(std::min(parent.placeName().size() + 1, leaf.size()));
  } else {
    // Every naming pass starts a top-level name afresh, so a second pass gives the same names.
    node.fullName.clear();
    if (node.isButton) return changed;
  }
  // Each level as the user knew it, without the blanks around it.
  const std::string trimmed = tgtTrimName(leaf);
  if (trimmed.size() != leaf.size()) changed = true;
  leaf = trimmed;
  const std::size_t n = std::min(levelMax(), nameMax() - node.fullName.size());
  if (leaf.size() > n) changed = true;
  const std::size_t start = node.fullName.size();
  node.fullName += leaf.substr(0, n);
  if (qifSafeChars(node.fullName, start)) changed = true;
  if (catNameChk(parentId, node, siblings)) changed = true;
  if (changed) catRep(node.mxfName, node.fullName);
  return changed;
}

// Names every node; a changed name is reported for its subcategories too.
void nameTree() {
  SiblingNames names;
  walkTree([&](CatId id, bool inherited) {
    const bool changed = catQifName(cat(id).parent, cat(id), names, inherited);
    takeName(names, id);
    return Step{false, true, changed || inherited};
  });
}

// Writes every node but the buttons, and none of a button's subcategories.
void catWriteTree(QifBlock fp) {
  std::string out;
  walkTree([&](CatId id, bool) {
    const category& node = cat(id);
    if (node.isButton) return Step{false, false};
    out.clear();
    qifLine(out, "N", node.fullName);
    if (node.extra) {
      if (node.extra->note) qifLine(out, "D", *node.extra->note);
      for (const auto& b : node.extra->budget)
        if (b) qifLine(out, "B ", *b);
    }
    if (node.isTax != 0) qifLine(out, "T");
    if (node.taxCode != 0) qifLine(out, "R", std::to_string(node.taxCode));
    if (node.isIncome) qifLine(out, "I");
    if (node.isExpense) qifLine(out, "E");
    qifLine(out, "^");
    putText(fp, out);
    return Step{};
  });
}

}  // namespace

bool qifSafeChars(std::string& name, std::size_t from) {
  bool replaced = false;
  for (std::size_t i = from; i < name.size(); ++i) {
    char& c = name[i];
    if (c == '/' || c == ':' || c == '[' || c == ']' || c == '^' || c == '|') {
      c = '-';
      replaced = true;
    }
  }
  return replaced;
}

void qCatInit() {
  qCatDeleteAll();
  const bool quicken = tgtQuickenNames();  // Quicken's own name for the second one
  for (auto [mxf, qif, mapped] : {std::tuple{"Medical", "", false},
                                  std::tuple{"Paycheck Expense", quicken ? "Tax" : "", quicken}}) {
    category c;
    c.mxfName = mxf;
    if (*qif != '\0') c.extras().qifName = qif;
    c.mapped = mapped;
    c.isTax = 1;
    attach(kNoCat, std::move(c));
  }
}

void qCatAdd(const rec& r) {
  category node;
  bool named = false;
  for (const recattr& a : r.attrs) {
    switch (a.key) {
      case kwBUDGET:
        if (a.kind == kValNumber) {
          node.extras().budget.fill(std::string(a.text));
        } else if (a.kind == kValList) {
          auto& budget = node.extras().budget;
          budget.fill(std::nullopt);
          if (a.list)
            for (std::size_t i = 0; i < a.list->items.size() && i < 12; ++i)
              budget[i] = a.list->items[i].text;
        }
        break;
      case kwBUTTON:
        node.isButton = true;
        break;
      case kwCATNAME:
        if (a.kind == kValString) {
          node.mxfName = a.text;
          stdRename(node);
          named = true;
        }
        break;
      case kwCATNODELETE:
      case kwCATSUBTYPE:
        break;
      case kwCATNOTE:
        if (a.kind == kValString) node.extras().note = a.text;
        break;
      case kwCATTYPE:
        if (a.kind != kValConst) break;
        node.catType = a.constant;
        if (a.constant == kwEQUITY || a.constant == kwINCOME) {
          node.isIncome = true;
          node.isExpense = false;
        } else if (a.constant == kwEXPENSE) {
          node.isIncome = false;
          node.isExpense = true;
        } else if (a.constant == kwASSET || a.constant == kwLIABILITY) {
          return;
        } else {
          err.mRep(kComment, kMsgCatUnknownType, kWithPos);
          return;
        }
        break;
      case kwISTAX:
        if (a.kind == kValNumber) node.isTax = static_cast<short>(a.number);
        break;
      case kwTAXCODE:
        // On purpose: the R line carries TAXCODE times 16 in 16-bit arithmetic (5 gives R80).
        if (a.kind == kValNumber)
          node.taxCode = static_cast<short>(static_cast<short>(a.number) * 16);
        break;
      default:
        err.mRep(kComment, kMsgCatUnknownField, kWithPos);
        break;
    }
  }
  if (!named) {
    err.mRep(kAlert, kMsgCatNoName, kWithPos);
    return;
  }
  if (node.mxfName == "Medical" || node.mxfName == "Paycheck Expense") return;
  place(std::move(node));
}

void qCatCompleteList() {
  nameTree();
  QifBlock fp = qifOutGetFP(kQifCatList);
  std::string head;
  qifLine(head, "!Type:Cat");
  putText(fp, head);
  catWriteTree(fp);
  qifOutFreeFP(fp);
}

const std::string* qifCatMap(std::string_view name, int type) {
  const CatId id = S.byMxfName.find(mxfKeyHash(name, type), [&](CatId c) {
    return cat(c).catType == type && cat(c).mxfName == name;
  });
  if (id != kNoCat) return &cat(id).fullName;
  err.mRepS(kAlert, "Unknown category ignored. '" + std::string(name) + "'.\n\n", kWithPos);
  return nullptr;
}

void qCatDeleteAll() { S = {}; }
