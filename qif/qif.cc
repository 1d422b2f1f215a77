#include "qif/qif.h"

#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mxf/kw.h"
#include "platform/convwin.h"
#include "qif/qifacnt.h"
#include "qif/qifline.h"
#include "qif/qifout.h"
#include "qif/qifph.h"
#include "qif/qiftarget.h"
#include "qif/qiftrans.h"
#include "report/merr.h"

namespace {

struct category {
  std::string mxfName;
  std::string qifName;   // after the standard rename; decides the placement
  std::string fullName;  // the final QIF name, at most kCatNameMax characters
  std::optional<std::string> note;
  short isTax = 0;
  int catType = kwEXPENSE;  // a record without CATTYPE is an expense
  bool isIncome = false;
  bool isExpense = true;
  std::array<std::optional<std::string>, 12> budget;
  short taxCode = 0;
  bool mapped = false;
  bool isButton = false;
  std::vector<std::unique_ptr<category>> children;
  category* parent = nullptr;  // none at the top
  std::size_t index = 0;       // among its siblings

  category() = default;
  category(const category&) = delete;
  category& operator=(const category&) = delete;
  // Frees the subtree without recursion: a crafted path can nest thousands deep.
  ~category() {
    std::vector<std::unique_ptr<category>> pending = std::move(children);
    while (!pending.empty()) {
      std::unique_ptr<category> node = std::move(pending.back());
      pending.pop_back();
      for (auto& child : node->children) pending.push_back(std::move(child));
      node->children.clear();
    }
  }
};

using CatList = std::vector<std::unique_ptr<category>>;

struct CatKey {
  std::string_view name;
  int type;
  bool operator==(const CatKey&) const = default;
};
struct CatKeyHash {
  std::size_t operator()(const CatKey& k) const {
    return std::hash<std::string_view>()(k.name) ^ static_cast<std::size_t>(k.type);
  }
};

// The dispatcher's and the category tree's state of one run.
struct QifState {
  int curSection = 0;
  bool gotOptions = false, gotCategories = false, gotButtons = false, gotSecurities = false,
       gotTransactions = false;
  CatList catTop;
  // The first category in depth-first order of each QIF name (for placing
  // subcategories) and of each MXF name and type (for the transactions).
  std::unordered_map<std::string_view, category*> byQifName;
  std::unordered_map<CatKey, category*, CatKeyHash> byMxfName;
};
QifState S;

// ---- Section dispatch -------------------------------------------------------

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

// ---- Categories -------------------------------------------------------------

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
  // The standard names are Quicken's own: other programs keep the user's.
  if (!tgtQuickenNames()) {
    c.qifName = c.mxfName;
    return;
  }
  for (const StdRename& row : stdMap) {
    if (startsWithNoCase(c.mxfName, row.prefix)) {
      c.qifName = std::string(row.replacement) + c.mxfName.substr(row.prefix.size());
      c.mapped = true;
      return;
    }
  }
  c.qifName = c.mxfName;
}

// What a visit tells the walk.
struct Step {
  bool stop = false;       // end the walk here
  bool descend = true;     // visit the node's subcategories
  bool inherited = false;  // passed to the visits of the subcategories
};

// Visits the tree depth first (a node, then its subcategories, then its next
// sibling) with an explicit stack, as deep as the tree is:
// visit(parent, siblings, index, inherited) -> Step.
template <typename Visit>
void walkTree(CatList& top, Visit visit) {
  struct Level {
    category* parent;
    CatList* list;
    std::size_t next;
    bool inherited;
  };
  std::vector<Level> stack{{nullptr, &top, 0, false}};
  while (!stack.empty()) {
    const std::size_t depth = stack.size() - 1;
    if (stack[depth].next == stack[depth].list->size()) {
      stack.pop_back();
      continue;
    }
    const Level level = stack[depth];
    ++stack[depth].next;
    category& node = *(*level.list)[level.next];
    const Step step = visit(level.parent, *level.list, level.next, level.inherited);
    if (step.stop) return;
    if (step.descend && !node.children.empty())
      stack.push_back({&node, &node.children, 0, step.inherited});
  }
}

// True when `a` comes before `b` in that order.
bool dfsBefore(const category* a, const category* b) {
  std::vector<const category*> pa, pb;  // paths from the top down
  for (const category* c = a; c != nullptr; c = c->parent) pa.push_back(c);
  for (const category* c = b; c != nullptr; c = c->parent) pb.push_back(c);
  auto ia = pa.rbegin(), ib = pb.rbegin();
  while (ia != pa.rend() && ib != pb.rend() && *ia == *ib) ++ia, ++ib;
  if (ia == pa.rend()) return ib != pb.rend();  // a is b or an ancestor of it
  if (ib == pb.rend()) return false;            // b is an ancestor of a
  return (*ia)->index < (*ib)->index;
}

// Keeps `node` in an index when it comes first in depth-first order.
template <typename Map, typename Key>
void indexFirst(Map& map, const Key& key, category* node) {
  auto [it, added] = map.emplace(key, node);
  if (!added && dfsBefore(node, it->second)) it->second = node;
}

void attach(CatList& list, category* parent, std::unique_ptr<category> node) {
  node->parent = parent;
  node->index = list.size();
  category* c = node.get();
  list.push_back(std::move(node));
  indexFirst(S.byQifName, std::string_view(c->qifName), c);
  indexFirst(S.byMxfName, CatKey{c->mxfName, c->catType}, c);
}

void place(std::unique_ptr<category> node) {
  const auto slash = node->qifName.rfind('\\');
  if (slash != std::string::npos) {
    const std::string_view path = std::string_view(node->qifName).substr(0, slash);
    const auto it = S.byQifName.find(path);
    if (it != S.byQifName.end()) {
      category* parent = it->second;
      attach(parent->children, parent, std::move(node));
      return;
    }
  }
  attach(S.catTop, nullptr, std::move(node));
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

// The names of the siblings named so far (as the target's program tells them
// apart), and for each name a node started from, the state its clash search
// ended in: a later node that starts from the same name clashes in every
// round up to there, so it resumes there.
struct SiblingNames {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::pair<std::string, int>> resume;
};

// Makes the node's name unique among its earlier siblings (and, at top level,
// distinct from every account name); true when the name had to change.
bool catNameChk(const category* parent, category& node, SiblingNames& siblings) {
  const std::string start = node.fullName;
  bool changed = false;
  int counter = 0;
  if (const auto it = siblings.resume.find(start); it != siblings.resume.end()) {
    node.fullName = it->second.first;
    counter = it->second.second;
    changed = node.fullName != start || counter != 0;
  }
  // Each round changes the name; the bound only guards against a cycle.
  for (int round = 0; round < 1000000; ++round) {
    const std::string before = node.fullName;
    const int beforeCounter = counter;
    if (parent == nullptr) {
      if (auto other = qAcntChkName(node.fullName)) {
        node.fullName = *other;
        changed = true;
      }
    }
    if (siblings.taken.count(tgtNameKey(node.fullName)) == 0) {
      siblings.resume[start] = {before, beforeCounter};
      break;
    }
    writeCounter(node.fullName, start, ++counter);
    changed = true;
  }
  return changed;
}

bool catQifName(const category* parent, category& node, SiblingNames& siblings, bool inherited) {
  bool changed = inherited || node.mapped;
  std::string_view leaf = node.qifName;
  if (parent != nullptr) {
    node.fullName = parent->fullName;
    if (node.isButton || parent->fullName.size() > nameMax() - 3) {
      catRep(node.mxfName, node.fullName);
      return true;
    }
    node.fullName += ':';
    leaf.remove_prefix(std::min(parent->qifName.size() + 1, leaf.size()));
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
  if (catNameChk(parent, node, siblings)) changed = true;
  if (changed) catRep(node.mxfName, node.fullName);
  return changed;
}

// Names every node; a changed name is reported for its subcategories too.
void nameTree(CatList& top) {
  std::unordered_map<const CatList*, SiblingNames> levels;  // each list's names so far
  walkTree(top, [&](const category* parent, CatList& siblings, std::size_t i, bool inherited) {
    SiblingNames& names = levels[&siblings];
    const bool changed = catQifName(parent, *siblings[i], names, inherited);
    names.taken.insert(tgtNameKey(siblings[i]->fullName));
    return Step{false, true, changed || inherited};
  });
}

// Writes every node but the buttons, and none of a button's subcategories.
void catWriteTree(QifBlock fp, CatList& top) {
  std::string out;
  walkTree(top, [&](const category*, CatList& siblings, std::size_t i, bool) {
    const auto& node = siblings[i];
    if (node->isButton) return Step{false, false};
    out.clear();
    qifLine(out, "N", node->fullName);
    if (node->note) qifLine(out, "D", *node->note);
    for (const auto& b : node->budget)
      if (b) qifLine(out, "B ", *b);
    if (node->isTax != 0) qifLine(out, "T");
    if (node->taxCode != 0) qifLine(out, "R", std::to_string(node->taxCode));
    if (node->isIncome) qifLine(out, "I");
    if (node->isExpense) qifLine(out, "E");
    qifLine(out, "^");
    putText(fp, out);
    return Step{};
  });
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
  for (auto [mxf, qif, mapped] :
       {std::tuple{"Medical", "Medical", false},
        std::tuple{"Paycheck Expense", quicken ? "Tax" : "Paycheck Expense", quicken}}) {
    auto c = std::make_unique<category>();
    c->mxfName = mxf;
    c->qifName = qif;
    c->mapped = mapped;
    c->isTax = 1;
    attach(S.catTop, nullptr, std::move(c));
  }
}

void qCatAdd(const rec& r) {
  auto node = std::make_unique<category>();
  bool named = false;
  for (const recattr& a : r.attrs) {
    switch (a.key) {
      case kwBUDGET:
        if (a.kind == kValNumber) {
          node->budget.fill(std::string(a.text));
        } else if (a.kind == kValList) {
          node->budget.fill(std::nullopt);
          if (a.list)
            for (std::size_t i = 0; i < a.list->items.size() && i < 12; ++i)
              node->budget[i] = a.list->items[i].text;
        }
        break;
      case kwBUTTON:
        node->isButton = true;
        break;
      case kwCATNAME:
        if (a.kind == kValString) {
          node->mxfName = a.text;
          stdRename(*node);
          named = true;
        }
        break;
      case kwCATNODELETE:
      case kwCATSUBTYPE:
        break;
      case kwCATNOTE:
        if (a.kind == kValString) node->note = a.text;
        break;
      case kwCATTYPE:
        if (a.kind != kValConst) break;
        node->catType = a.constant;
        if (a.constant == kwEQUITY || a.constant == kwINCOME) {
          node->isIncome = true;
          node->isExpense = false;
        } else if (a.constant == kwEXPENSE) {
          node->isIncome = false;
          node->isExpense = true;
        } else if (a.constant == kwASSET || a.constant == kwLIABILITY) {
          return;
        } else {
          err.mRep(kComment, kMsgCatUnknownType, kWithPos);
          return;
        }
        break;
      case kwISTAX:
        if (a.kind == kValNumber) node->isTax = static_cast<short>(a.number);
        break;
      case kwTAXCODE:
        // On purpose: the R line carries TAXCODE times 16 in 16-bit arithmetic (5 gives R80).
        if (a.kind == kValNumber)
          node->taxCode = static_cast<short>(static_cast<short>(a.number) * 16);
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
  if (node->mxfName == "Medical" || node->mxfName == "Paycheck Expense") return;
  place(std::move(node));
}

void qCatCompleteList() {
  nameTree(S.catTop);
  QifBlock fp = qifOutGetFP(kQifCatList);
  std::string head;
  qifLine(head, "!Type:Cat");
  putText(fp, head);
  catWriteTree(fp, S.catTop);
  qifOutFreeFP(fp);
}

const std::string* qifCatMap(std::string_view name, int type) {
  const auto it = S.byMxfName.find(CatKey{name, type});
  if (it != S.byMxfName.end()) return &it->second->fullName;
  err.mRepS(kAlert, "Unknown category ignored. '" + std::string(name) + "'.\n\n", kWithPos);
  return nullptr;
}

void qCatDeleteAll() {
  S.byQifName.clear();
  S.byMxfName.clear();
  S.catTop.clear();
}
