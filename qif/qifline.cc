#include "qif/qifline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// True when some byte of the word may be one that qifLine blanks: one under
// 0x20 (a tab too, which the exact look then lets pass) or 0x7F. Exact for
// "none", the case of nearly every text, which costs a few instructions for
// four or eight bytes at once.
template <typename Word>
bool mayHoldBlanked(const char* bytes) {
  Word w;
  std::memcpy(&w, bytes, sizeof w);
  constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word highs = ones * 0x80;
  const Word del = w ^ (ones * 0x7F);
  return (((w - ones * 0x20) & ~w) | ((del - ones) & ~del)) & highs;
}

bool anyBlanked(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  bool suspect;
  if (n >= 8) {
    suspect = false;
    for (std::size_t i = 0; i + 8 <= n && !suspect; i += 8)
      suspect = mayHoldBlanked<std::uint64_t>(p + i);
    suspect = suspect || mayHoldBlanked<std::uint64_t>(p + n - 8);  // the tail, overlapping
  } else if (n >= 4) {
    suspect = mayHoldBlanked<std::uint32_t>(p) || mayHoldBlanked<std::uint32_t>(p + n - 4);
  } else {
    suspect = true;  // three bytes at most: looked at one by one
  }
  return suspect && std::any_of(text.begin(), text.end(), qifBlanked);
}

}  // namespace

void qifLine(std::string& out, std::string_view tag, std::string_view text) {
  // Nearly every tag is one letter, and a text seldom holds a control: the
  // plain case costs three appends and a look at the text a word at a time.
  if (tag.size() == 1)
    out.push_back(tag[0]);
  else
    out.append(tag);
  const std::size_t start = out.size();
  out.append(text);
  // A line break would start a forged QIF line, and readers split lines at a
  // NUL or stop at other controls: each becomes a blank.
  if (anyBlanked(text))
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), qifBlanked, ' ');
  out.push_back('\n');
}

std::string_view qifTransferAccount(std::string_view cat) {
  if (cat.size() < 2 || cat.front() != '[' || cat.back() != ']') return {};
  return cat.substr(1, cat.size() - 2);
}
