// The price history inside the QIF file, for the programs whose importer
// reads a price list there: one "SYMBOL",price,"date" record each, after
// the registers, so that every security it names already exists.
#pragma once

#include <cstdio>
#include <string_view>

#include "qif/qifout.h"

/// Starts a run: no prices.
void prcBegin();
/// Whether the current target reads a price list in the QIF file.
bool prcInQif();
/// Keeps one price of the security `key` for the price list.
void prcAdd(std::string_view key, std::string_view price, std::string_view date, int century);
/// Writes the price list (nothing when it is empty or the target reads none).
void prcWrite(QifBlock to);
/// How many prices the price list holds.
long prcCount();
