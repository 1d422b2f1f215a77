// Owns a conversion run from its start to its end, the reset to the program's
// start state and the start-up and exit of the process. The command line and
// the file names come from app/cmdline.h.
#pragma once

#include "app/cmdline.h"

/// The program's version, as the report title gives it (CMake's PROJECT_VERSION).
constexpr const char* kTarnwickVersion = "Tarnwick " TARNWICK_VERSION;

/// One conversion run, start to finish; with `askReview` it asks at the end
/// whether to show the report.
void mrphConvert(bool askReview);
/// The start of a run: every module's begin (the lifecycle table), then the
/// report, the price history, the report's title, the MXF file and the QIF
/// output opened, in that order.
void runBegin();
/// The end of a run: the QIF file and the report written out, the outputs put
/// in place, then every module's end.
void runEnd();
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
