#include "platform/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/text.h"

namespace {
constexpr const char* kProgramName = "tarnwick-convert";
// At most ten drawings a second.
constexpr auto kRedraw = std::chrono::milliseconds(100);
// Removes the rest of the terminal's line.
constexpr const char* kClearToEnd = "\033[K";

// The code point that starts at `i` and its length in bytes; 0 when no valid
// UTF-8 character starts there.
int utf8At(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = kOnes * 0x80;
constexpr std::uint64_t kLow7 = kOnes * 0x7F;

// The eight bytes at `at`.
std::uint64_t word(const char* at) {
  std::uint64_t w = 0;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// The high bit of each byte of `w` that is not 0.
std::uint64_t nonZero(std::uint64_t w) { return (((w & kLow7) + kLow7) | w) & kHigh; }

bool plain(char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }

// The end of the run of printable ASCII and line feeds from `i`, eight bytes
// at a time: the long texts shown are mostly such runs.
std::size_t plainRunEnd(std::string_view text, std::size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= text.size(); i += 8) {
      const std::uint64_t w = word(text.data() + i);
      const std::uint64_t from20 = ((w & kLow7) + kOnes * (0x80 - 0x20)) & kHigh;
      const std::uint64_t notLf = nonZero(w ^ (kOnes * '\n'));
      const std::uint64_t not7F = nonZero(w ^ kLow7);
      const std::uint64_t bad = ((w & kHigh) | (~from20 & notLf) | ~not7F) & kHigh;
      if (bad != 0) return i + static_cast<std::size_t>(std::countr_zero(bad)) / 8;
    }
  }
  while (i < text.size() && plain(text[i])) ++i;
  return i;
}

bool validUtf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i + 8 <= text.size() && (word(text.data() + i) & kHigh) == 0) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const int len = utf8At(text, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool isControl(char32_t cp) { return (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F); }

// One character in another character set, '?' when it has none.
std::string encodeIn(iconv_t cd, char32_t cp) {
  std::string utf8;
  txtAppendUtf8(utf8, cp);
  char out[16];
  char* in = utf8.data();
  std::size_t inLeft = utf8.size(), outLeft = sizeof out;
  char* to = out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return "?";
  return std::string(out, static_cast<std::size_t>(to - out));
}

}  // namespace

std::string conCodeset() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
  std::string codeset = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  return codeset;
}

namespace {

// Makes the text safe in pieces: `flush(out)` is called whenever `out` holds
// more than `piece` bytes, and once at the end. The whole text is read either
// as UTF-8 or, when it is not valid UTF-8 throughout, as Windows-1252.
template <typename Flush>
void safeInPieces(std::string_view text, const std::string& codeset, std::size_t piece,
                  Flush flush) {
  const bool fromUtf8 = validUtf8(text);
  const bool utf8 = codeset == "UTF-8";
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  bool cdTried = false;
  std::string out;
  out.reserve(std::min(text.size(), piece) + 16);
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII and line feeds is the same in every reading.
    const std::size_t end = plainRunEnd(text, i);
    if (end > i) {
      out.append(text.data() + i, end - i);
      i = end;
      if (out.size() >= piece) {
        flush(out);
        out.clear();
      }
      continue;
    }
    char32_t cp = 0;
    if (fromUtf8) {
      i += static_cast<std::size_t>(utf8At(text, i, cp));
    } else {
      cp = txtFrom1252(static_cast<unsigned char>(text[i]));
      ++i;
    }
    if (isControl(cp)) {
      out += '?';
    } else if (cp < 0x80 || utf8) {
      txtAppendUtf8(out, cp);
    } else {
      if (!cdTried) {
        cd = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
        cdTried = true;
      }
      out += cd == reinterpret_cast<iconv_t>(-1) ? std::string("?") : encodeIn(cd, cp);
    }
    if (out.size() >= piece) {
      flush(out);
      out.clear();
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  flush(out);
}

}  // namespace

std::string conSafe(std::string_view text, const std::string& codeset) {
  std::string shown;
  safeInPieces(text, codeset, SIZE_MAX, [&](std::string& out) { shown = std::move(out); });
  return shown;
}

void conPutSafe(std::FILE* fp, std::string_view text, const std::string& codeset) {
  // A long text (the balance table) goes out in pieces, never copied whole.
  constexpr std::size_t kPiece = 64 * 1024;
  safeInPieces(text, codeset, kPiece, [fp](const std::string& out) {
    if (!out.empty()) std::fwrite(out.data(), 1, out.size(), fp);
  });
}

void ConsoleView::clearLine() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%s", kClearToEnd);
  drawn_ = false;
}

int ConsoleView::MBox(const std::string& text, const std::string& caption, unsigned style) {
  clearLine();
  // A caption that ends a sentence ("Conversion completed.") leads the text without its point.
  std::string_view head = caption;
  if (head.ends_with('.')) head.remove_suffix(1);
  std::fprintf(stderr, "%s: %s\n", conSafe(head).c_str(), conSafe(text).c_str());
  std::fflush(stderr);
  return (style & kMbTypeMask) == kMbYesNo ? kIdNo : kIdOk;
}

void ConsoleView::showFailure(const std::string& failure) {
  clearLine();
  std::fprintf(stderr, "%s: %s\n", kProgramName, conSafe(failure).c_str());
  std::fflush(stderr);
}

void ConsoleView::showInterrupted() {
  if (drawn_) std::fputs("\n", stderr);
  drawn_ = false;
  std::fprintf(stderr, "%s: Conversion interrupted.\n", kProgramName);
  std::fflush(stderr);
}

void ConsoleView::beginWait() {
  start_ = std::chrono::steady_clock::now();
  last_ = {};
  section_ = 0;
  records_ = 0;
}

void ConsoleView::endWait() {
  clearLine();
  std::fflush(stderr);
}

void ConsoleView::showRow(int section, const StatRow& counts) {
  if (!progress_) return;
  section_ = section;
  records_ = counts[kStatRecords];
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_ < kRedraw) return;
  last_ = now;
  draw();
}

std::string ConsoleView::progressLine(std::uint64_t bytes, double seconds) const {
  constexpr double kMB = 1e6;
  const double rate = seconds > 0 ? bytes / kMB / seconds : 0;
  char buffer[160];
  std::string line;
  if (size_ > 0) {
    const std::uint64_t shown = bytes < size_ ? bytes : size_;
    std::snprintf(buffer, sizeof buffer, "%3d%%  %.1f of %.1f MB",
                  static_cast<int>(shown * 100 / size_), shown / kMB, size_ / kMB);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f MB", bytes / kMB);
  }
  line += buffer;
  if (rate > 0) {
    std::snprintf(buffer, sizeof buffer, "  %.1f MB/s", rate);
    line += buffer;
    if (size_ > bytes) {
      const auto left = static_cast<long>((size_ - bytes) / kMB / rate + 0.5);
      std::snprintf(buffer, sizeof buffer, "  %ld:%02ld left", left / 60, left % 60);
      line += buffer;
    }
  }
  if (section_ != 0) {
    std::snprintf(buffer, sizeof buffer, "  %s %ld", statRowLabel(section_), records_);
    line += buffer;
  }
  return line;
}

void ConsoleView::draw() {
  const long long read = bytesRead_ != nullptr ? bytesRead_() : 0;
  const std::uint64_t bytes = read > 0 ? static_cast<std::uint64_t>(read) : 0;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(stderr, "\r%s%s", progressLine(bytes, seconds).c_str(), kClearToEnd);
  std::fflush(stderr);
  drawn_ = true;
}
