// Owns transactions, investment actions, the price history and the class list.
// Per-run state: the class list (classLstInit) and the price-history file (phInit).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "qif/qifout.h"
#include "record/record.h"

/// Writes one transaction into its account's register.
void qTransAdd(const rec& r);
/// Writes an opening record for each account without transactions, when the
/// target needs it to create the account.
void qTransOpenings();
/// Writes the security list, when the target reads one.
void qTransSecurityList(QifBlock to);

/// A QIF class name keeps at most this many characters.
constexpr std::size_t kClassNameMax = 15;
/// Empties the class list.
void classLstInit();
/// The QIF name of a class, registered on first use.
const std::string& classLstAdd(std::string_view name);
/// Writes the class list (nothing when it is empty) and releases it.
void classLstDone(QifBlock to);

/// A price line keeps at most this many characters of its key.
constexpr std::size_t kPhKeyMax = 127;
/// Opens the price-history file.
void phInit(const std::string& path);
/// Writes the prices of one Securities record.
void phAddData(const rec& r);
/// Closes the file: announces it when it holds prices, else deletes it.
int phClose();
