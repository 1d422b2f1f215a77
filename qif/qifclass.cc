/*
 * Gives each class name a shortened QIF form on first use, returns the same string on later calls,
 * and finally writes the list and empties it.
 */
#include "qif/qifclass.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "qif/qifline.h"

namespace {

struct classEntry {
  std::string name;
  std::string qifName;
};

// The entries live on the heap, so the viewed keys and returned references survive growth of the
// vector.
struct ClassState {
  std::vector<std::unique_ptr<classEntry>> classLst;              // order of first use
  std::unordered_map<std::string_view, classEntry*> classByName;  // keys are the entries' names
};
ClassState S;

}  // namespace

void classLstInit() {
  S.classByName.clear();
  S.classLst.clear();
}

const std::string& classLstAdd(std::string_view name) {
  if (const auto it = S.classByName.find(name); it != S.classByName.end())
    return it->second->qifName;
  auto c = std::make_unique<classEntry>();
  c->name = name;
  c->qifName = c->name.substr(0, kClassNameMax);
  // The key must view the entry's own copy, since the caller's text may not outlive the call.
  S.classByName.emplace(c->name, c.get());
  S.classLst.push_back(std::move(c));
  return S.classLst.back()->qifName;
}

void classLstDone(QifBlock to) {
  std::string out;
  if (!S.classLst.empty()) qifLine(out, "!Type:Class");
  for (const auto& c : S.classLst) {
    qifLine(out, "N", c->qifName);
    qifLine(out, "^");
    putText(to, out);
    out.clear();
  }
  classLstInit();
}
