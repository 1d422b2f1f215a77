// The one writer of QIF lines: every line of the QIF file and of the price
// history is appended through it, so that no text can end a line early.
#pragma once

#include <string>
#include <string_view>

/// Appends `tag`, then `text` with every control character but TAB (line
/// breaks, NUL, ESC, DEL, ...) as a blank, then a line feed, to `out`.
void qifLine(std::string& out, std::string_view tag, std::string_view text = {});
/// True for a byte that qifLine writes as a blank.
constexpr bool qifBlanked(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && b != '\t') || b == 0x7F;
}
/// The account of a transfer's L text "[name]"; empty for a category.
std::string_view qifTransferAccount(std::string_view cat);
