/*
 * Stores each section's counts before calling the view's hooks, so a derived view only has to
 * draw.
 */
#include "platform/convwin.h"

ConvWindow* convWin = nullptr;

namespace {
// Indexed by section - 1, so the order must follow the section numbers.
constexpr const char* kRowLabels[kStatRowCount] = {
    "Options:", "Categories:", "Buttons:", "Securities:", "Transactions:"};
}  // namespace

const char* statRowLabel(int section) {
  return section >= 1 && section <= kStatRowCount ? kRowLabels[section - 1] : "";
}

void ConvWindow::updateStats(int section, long records, long comments, long alerts) {
  if (section == kStatClear) {
    rows_ = {};
    shown_ = {};
    clearGrid();
    return;
  }
  if (section < 1 || section > kStatRowCount) return;
  StatRow& row = rows_[section - 1];
  // After (2, 5, 1, 0), a call with (2, 6, -1, -1) leaves 6, 1, 0.
  const long given[kStatColumns] = {records, comments, alerts};
  for (int i = 0; i < kStatColumns; ++i)
    if (given[i] >= 0) row[i] = given[i];
  shown_[section - 1] = true;
  // The hook gets the merged row, not the raw arguments.
  showRow(section, row);
}

StatRow ConvWindow::stats(int section) const {
  return section >= 1 && section <= kStatRowCount ? rows_[section - 1] : StatRow{};
}

bool ConvWindow::rowShown(int section) const {
  return section >= 1 && section <= kStatRowCount && shown_[section - 1];
}
