// Owns the MXF file's stream as DOS text, with push-back, look-ahead and line counting.
// Per-run state: the stream, the push-back stack, the line number; chInit starts it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

/// The end of input.
constexpr int kChEof = -1;

/// Takes the open stream; empties the push-back stack; line 1.
void chInit(std::FILE* fp);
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
/// block in memory, empty while pushed-back characters wait or a block must
/// be read.
std::string_view chSpan();
/// Consumes `n` characters of chSpan.
void chSkip(std::size_t n);
/// The line of the furthest character read from the file.
long chLineNum();
/// The bytes read from the input file so far (0 when it cannot tell).
std::uint64_t chBytesRead();
/// Closes the input stream.
void chDone();
