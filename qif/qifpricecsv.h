// The price history for GnuCash's CSV price import (File > Import > Import
// Prices from a CSV file...), which its QIF import lacks: a file beside the
// QIF file with a header line that names each column by the importer's column
// type, then one price a line: ISO date, the security as the QIF file's
// security list names it, its namespace after the QIF import, the price.
// GnuCash's QIF import makes a security only of one that a register trades
// or moves shares of; the importer refuses the whole file while one line names
// an unknown security, so the prices of any other stay out (and the report
// says so). Per-run state: the file, the prices held for it, the securities
// traded (pcsvBegin, pcsvInit).
#pragma once

#include <string>
#include <string_view>

/// The namespace that GnuCash's QIF import gives a security it creates.
constexpr std::string_view kPcsvNamespace = "NONCURRENCY";
/// The header line: the importer's column types, in the file's order.
constexpr std::string_view kPcsvHeader = "Date,From Symbol,From Namespace,Amount";

/// Starts a run: no file, no prices.
void pcsvBegin();
/// Opens the price file `path`, when it is not empty.
void pcsvInit(const std::string& path);
/// Keeps one price of the security that the registers name `security` and
/// GnuCash `symbol`.
void pcsvAdd(std::string_view security, std::string_view symbol, std::string_view price,
             std::string_view date, int century);
/// A register line names `security` with the action `word`: a trade or a move
/// of shares (which make GnuCash's QIF import create the security) marks it.
void pcsvSecurityNamed(std::string_view word, std::string_view security);
/// Writes the prices of the marked securities and closes the file: when it
/// holds prices the report says where it went, else it is dropped, so that
/// placing it removes an earlier one; the report names each security whose
/// prices stayed out. Returns the count written.
long pcsvClose();

/// A field as the importer's tokenizer reads it back: a backslash doubled (it
/// escapes the next character), and the whole quoted, with a quote doubled,
/// when it holds a comma or a quote.
std::string pcsvField(std::string_view text);
/// A month-first date mm/dd/yy (the century as tgtFullYear takes it) as
/// yyyy-mm-dd, the importer's first date format; any other text as it stands.
std::string pcsvDate(std::string_view date, int century);
/// One line of the file, with its line end.
std::string pcsvLine(std::string_view symbol, std::string_view price, std::string_view date,
                     int century);
