// The one writer of QIF lines: every line of the QIF file and of the price
// history is appended through it, so that no text can end a line early.
#pragma once

#include <string>
#include <string_view>

/// Appends `tag`, then `text` with every line feed and carriage return as a
/// blank, then a line feed, to `out`.
void qifLine(std::string& out, std::string_view tag, std::string_view text = {});
