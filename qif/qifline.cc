#include "qif/qifline.h"

void qifLine(std::string& out, std::string_view tag, std::string_view text) {
  out += tag;
  const std::size_t start = out.size();
  out += text;
  // A line break inside a name or memo would start a forged QIF line.
  for (std::size_t i = start; i < out.size(); ++i)
    if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
  out += '\n';
}
