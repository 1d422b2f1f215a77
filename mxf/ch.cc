#include "mxf/ch.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "report/merr.h"

namespace {

constexpr unsigned char kCtrlZ = 26;
// An editor that re-saved the export may have put a UTF-8 byte-order mark first.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// The file is read in blocks of this size; one more byte holds a carriage
// return carried over from the block before.
constexpr std::size_t kBlock = 1024 * 1024;

// The character source of one run; chInit starts it anew (the block's memory
// stays from run to run). The block holds the characters as the reader sees them: a carriage return
// before a line feed is dropped and a Ctrl-Z ends the block and the input.
// A character given back is the one just before the read position in the
// block, when the push-back stack is empty: the position moves back. Only
// other characters stand on the stack.
struct ChState {
  std::FILE* fp = nullptr;
  std::unique_ptr<unsigned char[]> block;
  std::size_t pos = 0, end = 0;
  std::size_t far = 0;                   // the furthest position read in the block
  std::size_t counted = 0;               // line feeds counted up to this position...
  long lines = 1;                        // ...give this line number
  bool fileDone = false;                 // no more blocks: the end or a Ctrl-Z
  bool heldCR = false;                   // the block before ended in a carriage return
  bool atStart = true;                   // the byte-order mark not looked for yet
  std::vector<unsigned char> pushed;     // push-back stack, grows as needed
  std::vector<unsigned char> lookAhead;  // white space seen by chPeekNonWhite
};
ChState S;

// Drops each carriage return that stands before a line feed; one at the very
// end waits for the next block unless the file ends.
std::size_t dosText(unsigned char* p, std::size_t n, bool last) {
  unsigned char* cr = static_cast<unsigned char*>(std::memchr(p, '\r', n));
  if (cr == nullptr) return n;
  unsigned char* out = cr;
  const unsigned char* in = cr;
  const unsigned char* const e = p + n;
  while (in < e) {
    const unsigned char c = *in++;
    if (c == '\r') {
      if (in == e) {
        if (!last) {
          S.heldCR = true;
          break;
        }
      } else if (*in == '\n') {
        continue;
      }
    }
    *out++ = c;
  }
  return static_cast<std::size_t>(out - p);
}

// Counts the line feeds of the block up to `upTo`.
void countLines(std::size_t upTo) {
  const unsigned char* const b = S.block.get();
  while (S.counted < upTo) {
    const void* lf = std::memchr(b + S.counted, '\n', upTo - S.counted);
    if (lf == nullptr) {
      S.counted = upTo;
      return;
    }
    ++S.lines;
    S.counted = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - b) + 1;
  }
}

// Reads the next block; false when there is none.
bool fill() {
  countLines(S.end);  // every character of the block has been read
  for (;;) {
    S.pos = S.end = S.far = S.counted = 0;
    if (S.fileDone || S.fp == nullptr) return false;
    if (!S.block) S.block.reset(new unsigned char[kBlock + 1]);
    unsigned char* const b = S.block.get();
    std::size_t n = 0;
    if (S.heldCR) {
      b[n++] = '\r';
      S.heldCR = false;
    }
    const long read = pfRead(S.fp, reinterpret_cast<char*>(b + n), kBlock);
    if (read < 0) qfReadErr();  // an error is not the end of the file
    auto got = static_cast<std::size_t>(read);
    if (got < kBlock) S.fileDone = true;
    if (S.atStart) {
      // The mark is skipped when it stands first, and nothing else.
      S.atStart = false;
      constexpr std::size_t m = sizeof kByteOrderMark;
      if (got >= m && std::memcmp(b + n, kByteOrderMark, m) == 0) {
        std::memmove(b + n, b + n + m, got - m);
        got -= m;
      }
    }
    n += got;
    if (void* z = std::memchr(b, kCtrlZ, n)) {
      n = static_cast<std::size_t>(static_cast<unsigned char*>(z) - b);
      S.fileDone = true;
    }
    S.end = dosText(b, n, S.fileDone);
    if (S.end > 0) return true;
  }
}

bool isWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void chInit(std::FILE* fp) {
  auto block = std::move(S.block);  // the memory is kept from run to run
  S = {};
  S.fp = fp;
  S.block = std::move(block);
}

int chGet() {
  if (!S.pushed.empty()) {
    const int c = S.pushed.back();
    S.pushed.pop_back();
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
  S.lookAhead.clear();
  int c;
  for (;;) {
    c = chGet();
    if (c == kChEof) break;
    S.lookAhead.push_back(static_cast<unsigned char>(c));
    if (!isWhite(c)) break;
  }
  for (auto it = S.lookAhead.rbegin(); it != S.lookAhead.rend(); ++it) chPush(*it);
  return c;
}

int chSkipWhite() {
  for (;;) {
    while (S.pushed.empty() && S.pos < S.end) {
      const unsigned char c = S.block[S.pos];
      if (!isWhite(c)) return c;
      ++S.pos;
    }
    const int c = chGet();
    if (c == kChEof) return c;
    if (!isWhite(c)) {
      chPush(c);
      return c;
    }
  }
}

void chPush(int c) {
  const auto byte = static_cast<unsigned char>(c);
  if (S.pushed.empty() && S.pos > 0 && S.block[S.pos - 1] == byte) {
    if (S.pos > S.far) S.far = S.pos;
    --S.pos;
    return;
  }
  S.pushed.push_back(byte);
}

std::string_view chSpan() {
  if (!S.pushed.empty()) return {};
  return {reinterpret_cast<const char*>(S.block.get()) + S.pos, S.end - S.pos};
}

void chSkip(std::size_t n) { S.pos += n; }

long chLineNum() {
  countLines(S.pos > S.far ? S.pos : S.far);
  return S.lines;
}

std::uint64_t chBytesRead() {
  const off_t at = S.fp != nullptr ? ftello(S.fp) : -1;
  return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

void chDone() {
  std::FILE* fp = S.fp;
  auto block = std::move(S.block);
  S = {};
  S.block = std::move(block);
  // After a stop the close-all has closed the stream already.
  if (fp != nullptr && pfIsOpen(fp) && !pfClose(fp)) qfReadErr();
}
