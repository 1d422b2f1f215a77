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
/// The report section of a section keyword; -1 for one that keeps the current
/// section (PRICES, an unknown word).
int pSectionOf(int key);
