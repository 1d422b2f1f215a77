// Owns the command line and the names of a conversion's four files. They last
// from run to run: a second file converted in the same process keeps them.
#pragma once

#include <string>

#include "qif/qiftarget.h"

/// The names of a conversion's files; empty when not named.
extern std::string mxfFile, qifFile, reportFile, priceFile;
/// GnuCash's price file of the current run (runBegin); empty for other targets.
extern std::string priceCsvFile;
/// The last path component of the input, the QIF file and the report.
extern std::string mxfBase, qifBase, reportBase;
/// False once the command line was found invalid.
extern bool cmdLineOK;
/// The -D value.
extern short debugMask;
/// The program the QIF file is written for (--for=...).
extern QifTarget forTarget;
/// Whether the command line named the target.
extern bool forGiven;
/// What was wrong with the command line (empty when it was valid).
extern std::string cmdLineFault;
/// The folder that takes the derived outputs (the dialog's Output folder);
/// empty: beside the input.
extern std::string outputDir;

/// Reads the options -I -O -R -D (at most four), -P and --for, and derives
/// the file names.
void scanCmdLine(int argc, const char* const* argv);
/// Derives the QIF, report and price-history names from the input; with
/// `keepGiven` 0 the names given on the command line are replaced.
void adjustFiles(int keepGiven);
/// No file named, no -D value, no fault, the default target (the Output
/// folder and the verdict stay).
void cmdLineClear();
/// The price file for GnuCash's price import: beside the QIF file and named
/// after it ("home-prices.csv" for "home.qif"), or, when the QIF file is a
/// device, beside the price history and named after the input; empty for
/// every other target, or when both are devices.
std::string priceCsvName();
/// Stops the run before anything is written when an output names the input or
/// another output, or would lie in an input folder that cannot be written.
void cmdLineCheckNames();
