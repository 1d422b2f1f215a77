#include "qif/qifline.h"

void qifLine(std::string& out, std::string_view tag, std::string_view text) {
  out += tag;
  const std::size_t start = out.size();
  out += text;
  // A line break would start a forged QIF line, and readers split lines at a
  // NUL or stop at other controls: each becomes a blank.
  for (std::size_t i = start; i < out.size(); ++i)
    if (qifBlanked(out[i])) out[i] = ' ';
  out += '\n';
}

std::string_view qifTransferAccount(std::string_view cat) {
  if (cat.size() < 2 || cat.front() != '[' || cat.back() != ']') return {};
  return cat.substr(1, cat.size() - 2);
}
