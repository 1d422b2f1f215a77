// Owns the headless front end: one conversion from the command line.
// Per-run state: none of its own.
#pragma once

/// Runs tarnwick-convert; returns the exit code of a run that did not stop.
int convertMain(int argc, const char* const* argv);
/// The usage text of both programs.
const char* tarnwickUsage();
/// With --help or --version among the arguments, prints the usage or the
/// version to standard output and returns true; needs no display.
bool tarnwickPrintInfo(int argc, const char* const* argv);
