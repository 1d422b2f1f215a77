// Owns section dispatch: which converter takes a record, and the order the sections must keep.
// Per-run state: the section-seen flags; started by runBegin. The section being read is the
// record model's (recSectionRead).
#pragma once

#include "record/record.h"

/// Leaves the current section and begins the one of `key`.
void qifSection(int key);
/// Routes a record to the converter of the current section.
void qifRec(const rec& r);
/// A record name just read: the account it names, if any, starts loading for
/// the lookup its record will make once it is read whole.
void qifNameSeen(const recname& name);
/// Clears the five section-seen flags.
void setGotFlags();
/// Stops the run when no Transactions section began.
void chkGots();
