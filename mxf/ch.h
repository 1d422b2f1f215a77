// Owns the MXF input as DOS text, with push-back, look-ahead and line counting; reads a file
// in blocks or an input held in memory. Per-run state: the input, the block, the push-back
// stack, the given-back text, the line number; chInit or chInitMemory starts it.
#pragma once

#include <cstdio>
#include <string_view>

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
/// Consumes white space (space, tab, line feed, carriage return) and returns
/// the character after it without consuming that; kChEof if none. Between
/// tokens this is the look-ahead of chPeekNonWhite without holding anything.
int chSkipWhite();
/// Puts a character back; the next chGet returns it.
void chPush(int c);
/// The characters that can be consumed at once with chSkip: the rest of the
/// given-back text or of the block in memory; empty while pushed-back
/// characters wait or a block must be read.
std::string_view chSpan();
/// Consumes `n` characters of chSpan.
void chSkip(std::size_t n);
/// Makes chSpan non-empty, reading the next block when needed; false at the
/// end of input.
bool chMore();
/// The end of the run of white space (space, tab, line feed, carriage
/// return) in `span` that starts at `from`.
std::size_t chWhiteEnd(std::string_view span, std::size_t from);
/// chMore, then chSpan: empty only at the end of input.
std::string_view chNextSpan();
/// Consumes `n` characters of chSpan and counts `seen` (at least `n`) as
/// read: chSeen(seen), then chSkip(n).
void chSkipSeen(std::size_t n, std::size_t seen);
/// Counts the next `n` characters of chSpan as read without consuming them:
/// the line number then includes them, as if they had been read and pushed back.
void chSeen(std::size_t n);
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
