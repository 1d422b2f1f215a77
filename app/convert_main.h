// Owns the headless front end: one conversion from the command line.
// Per-run state: none of its own.
#pragma once

#include "qif/qiftarget.h"

// Marks a text for the dialog's translations; the text itself is the English one.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#endif

/// Runs tarnwick-convert; returns the exit code of a run that did not stop.
int convertMain(int argc, const char* const* argv);
/// The usage text of both programs.
const char* tarnwickUsage();
/// With --help or --version among the arguments, prints the usage or the
/// version to standard output and returns true; needs no display.
bool tarnwickPrintInfo(int argc, const char* const* argv);
/// Reads the command line of either program: the forms of scanCmdLine and
/// also a value as the next argument (-I FILE, --prices FILE, --for NAME) and
/// a bare input FILE; --quiet is taken out when `quiet` is given. False (with
/// cmdLineFault) when it is invalid.
bool tarnwickReadArgs(int argc, const char* const* argv, bool* quiet);
/// One sentence on how to import a QIF file into the target's program.
const char* tarnwickImportHint(QifTarget target);
