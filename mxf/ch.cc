#include "mxf/ch.h"

#include <sys/stat.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "report/merr.h"

namespace chDetail {
ChState S;
}  // namespace chDetail

namespace {

using chDetail::S;

constexpr unsigned char kCtrlZ = 26;
// An editor that re-saved the export as UTF-8 may have put a byte-order mark first.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// The file is read in blocks of this size; a few more bytes hold what the
// block before carried over (kCarryMax): a carriage return, an unfinished UTF-8 sequence.
constexpr std::size_t kBlock = 1024 * 1024;
using chDetail::kCarryMax;


using chDetail::givenLeft;

// The Windows-1252 byte of a character above 0x7F, or '?' when it has none.
unsigned char to1252(char32_t c) {
  if (const unsigned char b = txtTo1252(c); b != 0) return b;
  S.replaced = true;
  return '?';
}

// The length of the well-formed UTF-8 sequence at p (at most n bytes), 0 when
// none starts there; -1 when the n bytes are the start of one that goes on.
int utf8Length(const unsigned char* p, std::size_t n) {
  const unsigned char b = p[0];
  int len;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= n) return -1;
    const unsigned char lowest = i == 1 ? lo : 0x80, highest = i == 1 ? hi : 0xBF;
    if (p[i] < lowest || p[i] > highest) return 0;
  }
  return len;
}

// Turns UTF-8 into Windows-1252 in place: a character the code page holds
// becomes its byte, any other '?', and a byte that begins no well-formed
// sequence stays as it is. An unfinished sequence at the end waits for the
// next block unless the input ends.
std::size_t utf8To1252(unsigned char* p, std::size_t n, bool last) {
  std::size_t in = 0, out = 0;
  while (in < n) {
    const unsigned char b = p[in];
    if (b < 0x80) {
      p[out++] = b;
      ++in;
      continue;
    }
    const int len = utf8Length(p + in, n - in);
    if (len < 0 && !last) {
      S.carried = n - in;
      std::memcpy(S.carry, p + in, S.carried);
      break;
    }
    if (len <= 0) {
      p[out++] = b;
      ++in;
      continue;
    }
    char32_t c = b & (0x7F >> len);
    for (int i = 1; i < len; ++i) c = (c << 6) | (p[in + i] & 0x3F);
    p[out++] = to1252(c);
    in += static_cast<std::size_t>(len);
  }
  return out;
}

// Drops each carriage return that stands before a line feed; one at the very
// end waits for the next block unless the input ends.
std::size_t dosText(unsigned char* p, std::size_t n, bool last) {
  unsigned char* const e = p + n;
  unsigned char* out = nullptr;  // where the kept text goes, once it has moved
  unsigned char* from = p;       // the start of the text not yet kept
  unsigned char* cr = p;
  while ((cr = static_cast<unsigned char*>(
              std::memchr(cr, '\r', static_cast<std::size_t>(e - cr)))) != nullptr) {
    if (cr + 1 == e && !last) {
      S.carry[S.carried++] = '\r';
    } else if (cr + 1 == e || cr[1] != '\n') {
      ++cr;
      continue;
    }
    // The text up to this carriage return is kept; the carriage return is not.
    if (out == nullptr) {
      out = cr;  // the text before the first one stays in place
    } else {
      const auto len = static_cast<std::size_t>(cr - from);
      std::memmove(out, from, len);
      out += len;
    }
    from = ++cr;
    if (cr == e) break;
  }
  if (out == nullptr) return n;
  const std::size_t len = static_cast<std::size_t>(e - from);
  std::memmove(out, from, len);
  return static_cast<std::size_t>(out + len - p);
}

// The line feeds among n characters.
long lineFeeds(const unsigned char* p, std::size_t n) {
  long total = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen counters of one byte each, added up before any can pass 255.
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    __m128i counts = _mm_setzero_si128();
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
#endif
  return total + static_cast<long>(std::count(p + i, p + n, '\n'));
}

// Counts the line feeds of the block up to `upTo`.
void countLines(std::size_t upTo) {
  if (upTo <= S.counted) return;
  S.lines += lineFeeds(S.block + S.counted, upTo - S.counted);
  S.counted = upTo;
}

// The input's next bytes after the carried ones; a read error stops the run.
std::size_t readInput(unsigned char* b, std::size_t room) {
  if (S.fromMemory) {
    S.inputDone = true;
    return room;  // chInitMemory put the whole input in place
  }
  const long read = S.fp != nullptr ? pfRead(S.fp, reinterpret_cast<char*>(b), room) : 0;
  if (read < 0) qfReadErr();  // an error is not the end of the file
  const auto got = static_cast<std::size_t>(read);
  if (got < room) S.inputDone = true;
  return got;
}

// The end of input, met for the first time: what it says of the whole input.
void atInputEnd() {
  if (S.endSeen) return;
  S.endSeen = true;
  if (S.replaced)
    err.mRepS(kComment, "Characters that Windows-1252 cannot hold were read as '?'.\n\n", kNoPos);
}

// Reads the next block; false when there is none.
bool fill() {
  countLines(S.end);  // every character of the block has been read
  for (;;) {
    S.pos = S.end = S.far = S.counted = 0;
    if (S.inputDone && S.carried == 0) {
      atInputEnd();
      return false;
    }
    if (!S.fromMemory && !S.fileBlock) S.fileBlock.reset(new unsigned char[kBlock + kCarryMax]);
    if (!S.fromMemory) S.block = S.fileBlock.get();
    unsigned char* const b = S.block;
    std::size_t n = S.carried;
    std::memcpy(b, S.carry, n);
    S.carried = 0;
    std::size_t got = 0;
    if (!S.inputDone) {
      got = readInput(b + n, S.fromMemory ? S.memory.size() - kCarryMax : kBlock);
      S.bytesRead += static_cast<long long>(got);
    }
    if (S.atStart) {
      // The mark is taken when it stands first, and nothing else.
      S.atStart = false;
      constexpr std::size_t m = sizeof kByteOrderMark;
      if (got >= m && std::memcmp(b, kByteOrderMark, m) == 0) {
        S.utf8 = true;
        std::memmove(b, b + m, got - m);
        got -= m;
      }
    }
    n += got;
    if (void* z = std::memchr(b, kCtrlZ, n)) {
      n = static_cast<std::size_t>(static_cast<unsigned char*>(z) - b);
      S.inputDone = true;
    }
    if (S.utf8) n = utf8To1252(b, n, S.inputDone);
    // What the decoding carried over stays after a carriage return held here.
    unsigned char tail[kCarryMax];
    const std::size_t tailLen = S.carried;
    std::memcpy(tail, S.carry, tailLen);
    S.carried = 0;
    S.end = dosText(b, n, S.inputDone && tailLen == 0);
    std::memcpy(S.carry + S.carried, tail, tailLen);
    S.carried += tailLen;
    if (S.end > 0) return true;
  }
}

using chDetail::kWhite;

bool isWhite(int c) { return c >= 0 && kWhite[static_cast<unsigned char>(c)]; }

void start() {
  auto block = std::move(S.fileBlock);  // the memory is kept from run to run
  S = {};
  S.fileBlock = std::move(block);
}

}  // namespace

std::size_t chDetail::whiteRunEnd(const char* b, std::size_t n, std::size_t j) {
#if defined(__SSE2__)
  // Sixteen characters at a time while they last: no branch per character.
  while (j + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
    const __m128i white = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
    if (other != 0) return j + static_cast<std::size_t>(__builtin_ctz(other));
    j += 16;
  }
#endif
  while (j < n && kWhite[static_cast<unsigned char>(b[j])]) ++j;
  return j;
}

void chInit(std::FILE* fp) {
  start();
  S.fp = fp;
  if (struct stat st{}; fp != nullptr && fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode))
    S.inputSize = st.st_size;
}

void chInitMemory(std::string_view bytes) {
  start();
  S.fromMemory = true;
  S.memory.resize(bytes.size() + kCarryMax);
  std::memcpy(S.memory.data(), bytes.data(), bytes.size());
  S.block = S.memory.data();
  S.inputSize = static_cast<long long>(bytes.size());
}

int chGet() {
  if (!S.pushed.empty()) {
    const int c = S.pushed.back();
    S.pushed.pop_back();
    chDetail::settle();
    return c;
  }
  if (givenLeft()) {
    const int c = static_cast<unsigned char>(S.given[S.givenPos++]);
    chDetail::settle();
    return c;
  }
  if (S.pos == S.end && !fill()) return kChEof;
  return S.block[S.pos++];
}

int chPeek() {
  const int c = chGet();
  if (c != kChEof) chPush(c);
  return c;
}

int chPeekNonWhite() {
  std::vector<unsigned char> lookAhead;
  int c;
  for (;;) {
    c = chGet();
    if (c == kChEof) break;
    lookAhead.push_back(static_cast<unsigned char>(c));
    if (!isWhite(c)) break;
  }
  for (auto it = lookAhead.rbegin(); it != lookAhead.rend(); ++it) chPush(*it);
  return c;
}

int chDetail::skipWhite() {
  for (;;) {
    const std::string_view span = chSpan();
    const std::size_t n = chWhiteEnd(span, 0);
    chSkip(n);
    if (n < span.size()) return static_cast<unsigned char>(span[n]);
    const int c = chGet();
    if (c == kChEof) return c;
    if (!isWhite(c)) {
      chPush(c);
      return c;
    }
  }
}

void chPush(int c) {
  // Moving back gives the same character as the stack would, whatever came
  // before; the line number keeps the furthest position.
  const auto byte = static_cast<unsigned char>(c);
  if (S.pushed.empty()) {
    if (S.givenPos > 0 && static_cast<unsigned char>(S.given[S.givenPos - 1]) == byte) {
      --S.givenPos;
      S.plain = false;
      return;
    }
    if (!givenLeft() && S.pos > 0 && S.block[S.pos - 1] == byte) {
      if (S.pos > S.far) S.far = S.pos;
      --S.pos;
      return;
    }
  }
  S.pushed.push_back(byte);
  S.plain = false;
}

std::string_view chSpan() {
  if (!S.pushed.empty()) return {};
  if (givenLeft()) return std::string_view(S.given).substr(S.givenPos);
  return {reinterpret_cast<const char*>(S.block) + S.pos, S.end - S.pos};
}

bool chMore() {
  if (!S.pushed.empty()) {
    // The stack is read first: it goes before the given-back text.
    std::string text(S.pushed.rbegin(), S.pushed.rend());
    S.pushed.clear();
    chGiveBack(text, 0);
    return true;
  }
  return givenLeft() || S.pos < S.end || fill();
}

std::string_view chDetail::nextSpan() { return chMore() ? chSpan() : std::string_view(); }

void chGiveBack(std::string_view text, std::size_t from) {
  std::string rest;
  if (givenLeft())
    rest.assign(S.given, S.givenPos + from);
  else
    S.pos += from;
  S.given.assign(text);
  S.given += rest;
  S.givenPos = 0;
  chDetail::settle();
}

long chLineNum() {
  countLines(S.pos > S.far ? S.pos : S.far);
  return S.lines;
}

long long chBytesRead() { return S.bytesRead; }

long long chInputSize() { return S.inputSize; }

void chDone() {
  std::FILE* fp = S.fp;
  start();
  // After a stop the close-all has closed the stream already.
  if (fp != nullptr && pfIsOpen(fp) && !pfClose(fp)) qfReadErr();
}
