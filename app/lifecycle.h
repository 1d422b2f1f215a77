// Owns the order in which the modules start and end a run. Each module has one
// row: its begin empties its per-run state (it opens and writes nothing), its
// end closes what it still holds without writing more. The run, the tests'
// reset and the dialog's recovery after a stop all walk this one table.
#pragma once

#include <span>

struct LifeStage {
  const char* module;  // the module's file pair, as "qif/qifbal"
  void (*begin)();     // null: the module starts with the file that it opens
  void (*end)();       // null: nothing held beyond what the next begin empties
};

/// Every module, in the order of their begins.
std::span<const LifeStage> lifeStages();
/// Walks the begins in order.
void lifeBegin();
/// Walks the ends in the reverse order; safe twice and after a stop.
void lifeEnd();
