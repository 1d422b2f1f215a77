// Owns the transactions: reads each record of the Transactions section and
// writes it into its account's register. Per-run state: the run's first date
// (qTransBegin).
#pragma once

#include <string>

#include "record/record.h"

/// Starts a run: no transaction seen.
void qTransBegin();
/// Writes one transaction into its account's register.
void qTransAdd(const rec& r);
/// The D text of the run's first transaction (empty before it).
const std::string& qTransFirstDate();
