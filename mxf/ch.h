// Owns the MXF input as DOS text, with push-back, look-ahead and line counting; reads a file
// in blocks or an input held in memory. Per-run state: the input, the block, the push-back
// stack, the given-back text, the line number; chInit or chInitMemory starts it. The calls the
// tokenizer makes for every token are inline below, over the same state.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The end of input.
constexpr int kChEof = -1;

/// Takes the open stream; empties the push-back stack; line 1.
void chInit(std::FILE* fp);
/// Takes a copy of an input held in memory, read as chInit reads a stream
/// but in one block.
void chInitMemory(std::string_view bytes);
/// The next character (0 to 255), or kChEof.
int chGet();
/// The next character without consuming it.
int chPeek();
/// The first character that is not white space, consuming nothing; kChEof if none.
int chPeekNonWhite();
/// Puts a character back; the next chGet returns it.
void chPush(int c);
/// The characters that can be consumed at once with chSkip: the rest of the
/// given-back text or of the block in memory; empty while pushed-back
/// characters wait or a block must be read.
std::string_view chSpan();
/// Makes chSpan non-empty, reading the next block when needed; false at the
/// end of input.
bool chMore();
/// Gives characters back in one step: the next ones read are `text`, then
/// those of chSpan from `from` on.
void chGiveBack(std::string_view text, std::size_t from);
/// The line of the furthest character read from the file.
long chLineNum();
/// The bytes taken from the input so far, for a progress display (the
/// byte-order mark and dropped carriage returns included).
long long chBytesRead();
/// The size of the input in bytes when known (a regular file, an input in
/// memory), else -1.
long long chInputSize();
/// Closes the input stream.
void chDone();

namespace chDetail {

constexpr std::size_t kCarryMax = 4;

// The character source of one run; chInit starts it anew (the file block's
// memory stays from run to run). The block holds the characters as the
// reader sees them: a carriage return before a line feed is dropped, a
// Ctrl-Z ends the block and the input, and after a byte-order mark UTF-8 has
// become Windows-1252. Characters are read from the push-back stack first,
// then from the given-back text, then from the block. A character pushed
// back is the one just before the read position, when it can be: the
// position moves back. Only other characters stand on the stack. Only
// ch.cc and the inline calls below use it.
struct ChState {
  std::FILE* fp = nullptr;
  bool fromMemory = false;
  std::unique_ptr<unsigned char[]> fileBlock;  // the block size + kCarryMax bytes
  std::vector<unsigned char> memory;           // the whole input of chInitMemory
  unsigned char* block = nullptr;              // fileBlock or memory
  std::size_t pos = 0, end = 0;
  std::size_t far = 0;      // the furthest position read in the block
  std::size_t counted = 0;  // line feeds counted up to this position...
  long lines = 1;           // ...give this line number
  bool inputDone = false;   // no more blocks: the end or a Ctrl-Z
  bool endSeen = false;     // the end of input has been met once
  bool atStart = true;      // the byte-order mark not looked for yet
  bool utf8 = false;        // the input began with the mark
  bool replaced = false;    // a UTF-8 character became '?'
  unsigned char carry[kCarryMax] = {};
  std::size_t carried = 0;
  long long bytesRead = 0;
  long long inputSize = -1;
  std::vector<unsigned char> pushed;  // push-back stack, grows as needed
  // Characters given back ahead of the block, read from givenPos on; the
  // text stays in place when they are used up, so that a span of it stays valid.
  std::string given;
  std::size_t givenPos = 0;
  bool plain = true;  // nothing pushed or given back waits: reading from the block itself
};
extern ChState S;

inline bool givenLeft() { return S.givenPos < S.given.size(); }
// Sets `plain` after the stack or the given-back text changed.
inline void settle() { S.plain = S.pushed.empty() && !givenLeft(); }

constexpr std::array<bool, 256> kWhite = [] {
  std::array<bool, 256> w{};
  w[' '] = w['\t'] = w['\n'] = w['\r'] = true;
  return w;
}();
inline bool white(char c) { return kWhite[static_cast<unsigned char>(c)]; }

// The slow paths of the calls below.
std::size_t whiteRunEnd(const char* b, std::size_t n, std::size_t j);
std::string_view nextSpan();
int skipWhite();

}  // namespace chDetail

/// The end of the run of white space (space, tab, line feed, carriage
/// return) in `span` that starts at `from`.
inline std::size_t chWhiteEnd(std::string_view span, std::size_t from) {
  // Most runs between tokens are short: none, or one blank.
  const char* const b = span.data();
  std::size_t j = from;
  if (j >= span.size() || !chDetail::white(b[j])) return j;
  if (++j == span.size() || !chDetail::white(b[j])) return j;
  return chDetail::whiteRunEnd(b, span.size(), j);
}

/// chMore, then chSpan: empty only at the end of input.
inline std::string_view chNextSpan() {
  using chDetail::S;
  if (S.plain && S.pos < S.end)
    return {reinterpret_cast<const char*>(S.block) + S.pos, S.end - S.pos};
  return chDetail::nextSpan();
}

/// Consumes `n` characters of chSpan.
inline void chSkip(std::size_t n) {
  using chDetail::S;
  if (chDetail::givenLeft()) {
    S.givenPos += n;
    chDetail::settle();
  } else {
    S.pos += n;
  }
}

/// Counts the next `n` characters of chSpan as read without consuming them:
/// the line number then includes them, as if they had been read and pushed back.
inline void chSeen(std::size_t n) {
  using chDetail::S;
  // Given-back characters were counted when they were first read.
  if (!chDetail::givenLeft() && S.pos + n > S.far) S.far = S.pos + n;
}

/// Consumes `n` characters of chSpan and counts `seen` (at least `n`) as
/// read: chSeen(seen), then chSkip(n).
inline void chSkipSeen(std::size_t n, std::size_t seen) {
  using chDetail::S;
  if (!S.plain) {
    chSeen(seen);
    chSkip(n);
    return;
  }
  if (S.pos + seen > S.far) S.far = S.pos + seen;
  S.pos += n;
}

/// Consumes white space (space, tab, line feed, carriage return) and returns
/// the character after it without consuming that; kChEof if none. Between
/// tokens this is the look-ahead of chPeekNonWhite without holding anything.
inline int chSkipWhite() {
  using chDetail::S;
  if (S.plain) {
    const std::string_view block(reinterpret_cast<const char*>(S.block), S.end);
    S.pos = chWhiteEnd(block, S.pos);
    if (S.pos < S.end) return S.block[S.pos];
  }
  return chDetail::skipWhite();
}

/// Consumes white space, then `c` when it comes next: true when it did.
inline bool chAccept(char c) {
  using chDetail::S;
  if (chSkipWhite() != static_cast<unsigned char>(c)) return false;
  if (S.plain)
    ++S.pos;
  else
    chGet();
  return true;
}
