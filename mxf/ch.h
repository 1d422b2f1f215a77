// Owns the MXF file's stream as DOS text, with push-back, look-ahead and line counting.
// Per-run state: the stream, the push-back stack, the line number; chInit starts it.
#pragma once

#include <cstdio>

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
/// Puts a character back; the next chGet returns it.
void chPush(int c);
/// The line of the furthest character read from the file.
long chLineNum();
/// Closes the input stream.
void chDone();
