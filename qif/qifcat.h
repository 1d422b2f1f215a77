// Owns the category tree: the Categories section, the QIF names and the category list.
// Per-run state: the tree and its two indexes; started by runBegin (qCatInit).
#pragma once

#include <string>
#include <string_view>

#include "record/record.h"

/// Replaces each character that a QIF name cannot hold (/ : [ ] ^ |) with '-',
/// from position `from` on; true when one was replaced.
bool qifSafeChars(std::string& name, std::size_t from = 0);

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
