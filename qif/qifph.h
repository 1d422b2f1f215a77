// The price history: one line for every dated price of a security, in its own
// file, and the security list that some targets read in the QIF file.
// Per-run state: the file and the securities (phInit).
#pragma once

#include <cstddef>
#include <string>

#include "qif/qifout.h"
#include "record/record.h"

/// A price line keeps at most this many characters of its key.
constexpr std::size_t kPhKeyMax = 127;
/// Opens the price-history file.
void phInit(const std::string& path);
/// Writes the prices of one Securities record.
void phAddData(const rec& r);
/// Closes the file: announces it when it holds prices, else deletes it.
int phClose();
/// Writes the security list, when the target reads one.
void phSecurityList(QifBlock to);
