#include "platform/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 0x80 to 0x9F as the WHATWG Encoding Standard maps them.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t txtFrom1252(unsigned char b) {
  // Below 0x80 ASCII, from 0xA0 on the Latin-1 code points.
  return b >= 0x80 && b < 0xA0 ? char32_t{k1252High[b - 0x80]} : char32_t{b};
}

unsigned char txtTo1252(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < k1252High.size(); ++i)
    if (k1252High[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

void txtAppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// The end of the run of ASCII from `i`, eight bytes at a time.
std::size_t asciiRunEnd(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + i, sizeof w);
    if ((w & kHigh) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::string txtUtf8From1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A run of ASCII reads the same in both: it is copied whole.
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t end = asciiRunEnd(text, at);
    out.append(text, at, end - at);
    if (end == text.size()) break;
    txtAppendUtf8(out, txtFrom1252(static_cast<unsigned char>(text[end])));
    at = end;
  }
  return out;
}
