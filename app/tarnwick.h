// Owns the process state of a conversion: the command line, the names of the four files, the
// run (runBegin starts every module) and the exit. The command line lasts from run to run.
#pragma once

#include <string>

#include "qif/qiftarget.h"

/// The names of a conversion's files; empty when not named.
extern std::string mxfFile, qifFile, reportFile, priceFile;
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

/// The program's version, as the report title gives it (CMake's PROJECT_VERSION).
constexpr const char* kTarnwickVersion = "Tarnwick " TARNWICK_VERSION;

/// Reads the options -I -O -R -D (at most four), -P and --for, and derives
/// the file names.
void scanCmdLine(int argc, const char* const* argv);
/// Derives the QIF, report and price-history names from the input; with
/// `keepGiven` 0 the names given on the command line are replaced.
void adjustFiles(int keepGiven);
/// One conversion run, start to finish; with `askReview` it asks at the end
/// whether to show the report.
void mrphConvert(bool askReview);
/// The start of a run: opens the report, the price history, the MXF file and
/// the QIF output, and starts every module's per-run state, in that order.
void runBegin();
/// Every module back to its state at program start, every stream closed, no
/// view installed, the converter behind the record model: for tests, the fuzz
/// harness and the benchmarks.
void tarnwickResetForTests();
/// Closes every stream and ends the process with exit code 0.
[[noreturn]] void mrphExit();
/// Start-up common to both programs: closed standard descriptors are opened
/// on /dev/null, allocation failure reaches the out-of-memory stop, and its
/// reserve block is taken.
void tarnwickStartUp();
