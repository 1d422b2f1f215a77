// The price history for GnuCash's CSV price import (File > Import > Import
// Prices from a CSV File...), which its QIF import lacks: a file beside the
// QIF file with a header line that names each column by the importer's column
// type, then one price a line: ISO date, the security as the QIF file's
// security list names it, its namespace after the QIF import, the price.
// Per-run state: the file and its count (pcsvBegin, pcsvInit).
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
/// Writes one price of the security that GnuCash names `symbol`.
void pcsvAdd(std::string_view symbol, std::string_view price, std::string_view date, int century);
/// Closes the file: when it holds prices the report says where it went, else
/// it is dropped, so that placing it removes an earlier one. Returns the count.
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
