// Owns the MXF grammar: a recursive descent over the tokens of the whole file.
// Per-run state: the current token and whether the input ended inside a record; pInit starts it.
#pragma once

#include <string>

/// Record lists nest at most this deep.
constexpr int kMaxRecListDepth = 32;

/// Opens the MXF file.
void pInit(const std::string& path);
/// Reads and converts every section, then writes "Conversion finished.".
void pFile();
/// The section of a header's keyword; kSecUnknown (-1) for a word that names
/// none (PRICES, an unknown word), which keeps the current report row.
int pSectionOf(int key);
