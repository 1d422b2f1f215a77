// The class list: every class that a split names, in order of first use,
// written as the first block of the QIF file. Per-run state: the list
// (classLstInit).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qif/qifout.h"

/// A QIF class name keeps at most this many characters.
constexpr std::size_t kClassNameMax = 15;
/// Empties the class list.
void classLstInit();
/// The QIF name of a class, registered on first use.
const std::string& classLstAdd(std::string_view name);
/// Writes the class list (nothing when it is empty) and releases it.
void classLstDone(QifBlock to);
