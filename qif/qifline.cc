#include "qif/qifline.h"

#include <algorithm>

void qifLine(std::string& out, std::string_view tag, std::string_view text) {
  // Nearly every tag is one letter, and a text seldom holds a control: the
  // plain case costs three appends and one look at each byte of the text.
  if (tag.size() == 1)
    out.push_back(tag[0]);
  else
    out.append(tag);
  const std::size_t start = out.size();
  out.append(text);
  // A line break would start a forged QIF line, and readers split lines at a
  // NUL or stop at other controls: each becomes a blank.
  if (std::any_of(text.begin(), text.end(), qifBlanked))
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), qifBlanked, ' ');
  out.push_back('\n');
}

std::string_view qifTransferAccount(std::string_view cat) {
  if (cat.size() < 2 || cat.front() != '[' || cat.back() != ']') return {};
  return cat.substr(1, cat.size() - 2);
}
