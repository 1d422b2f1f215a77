// Owns the host's character conversions that more than one module needs: Windows-1252 bytes as
// Unicode code points and as UTF-8, and back. Per-run state: none.
#pragma once

#include <string>
#include <string_view>

/// The code point of a Windows-1252 byte; the five bytes the code page leaves
/// unassigned map to the C1 controls of the same number.
char32_t txtFrom1252(unsigned char b);
/// The Windows-1252 byte of a code point from 0x80 on, 0 when the code page
/// has none (the reverse of txtFrom1252).
unsigned char txtTo1252(char32_t cp);
/// Appends a code point (up to 0x10FFFF) to `out` in UTF-8.
void txtAppendUtf8(std::string& out, char32_t cp);
/// Windows-1252 to UTF-8, byte by byte as txtFrom1252 reads them.
std::string txtUtf8From1252(std::string_view text);
