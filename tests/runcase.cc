/*
 * Runs one small export through the converter and compares a single slice of the output, plus the
 * report entries, with what the case expects. A missing start marker gives an empty slice, so a
 * lost section shows up as a mismatch unless the case wants nothing.
 */
#include "tests/runcase.h"

#include <gtest/gtest.h>

namespace {

// The text from `from` (included) up to `to` (excluded, or the end).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  if (start == std::string::npos) return "";
  // With `to` absent, npos - start is still a huge count, which substr clamps to the end of the
  // text.
  return text.substr(start, to.empty() ? std::string::npos : text.find(to, start) - start);
}

std::string partOf(const RunResult& r, RunPart part) {
  switch (part) {
    case kPartCats:
      return between(r.qif, "!Type:Cat\n", "!Option:AutoSwitch\n");
    case kPartAccounts:
      return between(r.qif, "!Option:AutoSwitch\n", "!Clear:AutoSwitch\n");
    case kPartRegisters: {
      const std::string listEnd = "!Clear:AutoSwitch\n";
      const auto end = r.qif.rfind(listEnd);
      return end == std::string::npos ? "" : r.qif.substr(end + listEnd.size());
    }
    case kPartPrices:
      return r.prices;
  }
  return "";
}

// The report's entries without the rename of the built-in category.
std::string entries(const std::string& report) {
  std::string e = reportEntries(report);
  const std::string builtIn = "C:Category name changed.";
  const auto at = e.find(builtIn);
  // Only the first rename goes, with the one character after it if there is one; a second stays in
  // the result.
  if (at != std::string::npos) e.erase(at, builtIn.size() + (at + builtIn.size() < e.size()));
  if (!e.empty() && e.back() == ' ') e.pop_back();
  return e;
}

std::string withQuotes(std::string text) {
  // Runs on the laid-out file, so no case can hold a literal '@'.
  for (char& ch : text)
    if (ch == '@') ch = '"';
  return text;
}

}  // namespace

void checkRun(const RunCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  const RunResult r = convertText(
      dir, withQuotes(mxfFileText(c.categories, c.buttons, c.securities, c.transactions)));
  EXPECT_EQ(c.want, partOf(r, c.part));
  EXPECT_EQ(c.entries, entries(r.report));
}
