// The one part of the run that module tests need: a fresh start, without the
// command line, the file names and the exit that come with the whole program.
#pragma once

/// Every module back to its state at program start, every stream closed, no
/// view installed, the converter behind the record model (defined with the run).
void tarnwickResetForTests();
