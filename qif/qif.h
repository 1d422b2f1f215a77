// Owns section dispatch and the category tree.
// Per-run state: the current section, the section-seen flags and the tree; started by runBegin.
#pragma once

#include <string>
#include <string_view>

#include "record/record.h"

// Dispatch.
/// Leaves the current section and begins the one of `key`.
void qifSection(int key);
/// Routes a record to the converter of the current section.
void qifRec(const rec& r);
/// Clears the five section-seen flags.
void setGotFlags();
/// Stops the run when no Transactions section began.
void chkGots();
/// Starts a run with no current section.
void qifResetSection();

/// Replaces each character that a QIF name cannot hold (/ : [ ] ^ |) with '-',
/// from position `from` on; true when one was replaced.
bool qifSafeChars(std::string& name, std::size_t from = 0);

// Categories.
/// Maximum length of one level of a category name, and of the whole name, in Quicken.
constexpr std::size_t kCatLevelMax = 15;
constexpr std::size_t kCatNameMax = 31;
/// The same for every other program: the length of a stored name.
constexpr std::size_t kCatNameMaxLong = 127;

/// Creates the two built-in categories.
void qCatInit();
/// Handles one record of the Categories section.
void qCatAdd(const rec& r);
/// Names every category and writes the category list.
void qCatCompleteList();
/// The QIF name of the category with this MXF name and type, or null after
/// reporting the unknown category.
const std::string* qifCatMap(std::string_view name, int type);
/// Frees the category tree.
void qCatDeleteAll();
