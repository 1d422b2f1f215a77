// A whole run of a small export and the one part of its output that a case
// compares, for the faults that only the whole chain from the file to the QIF
// text shows.
#pragma once

#include <string>

#include "tests/testutil.h"

/// Which output a case compares.
enum RunPart { kPartCats, kPartAccounts, kPartRegisters, kPartPrices };

struct RunCase {
  const char* what;
  // The records of each section; '@' stands for a double quote inside a
  // string, which the helpers that lay out MXF lines would take for its end.
  std::string categories, buttons, securities, transactions;
  RunPart part;
  std::string want;     // that part of the output, exactly
  std::string entries;  // the report's COMMENTs and ALERTs but the built-in category's rename
};

/// Converts the case's export and compares its part and its report entries.
void checkRun(const RunCase& c);

// Records and output that many cases share.
/// The two built-in categories as the list writes them first.
inline const std::string kRunBuiltIns = "!Type:Cat\nNMedical\nT\nE\n^\nNTax\nT\nE\n^\n";
inline const std::string kRunFood = "CATNAME = \"Food\" CATTYPE = EXPENSE;\n";
inline const std::string kRunChecking =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Checking\" FUNCTION = SAVINGSBTN;\n";
inline const std::string kRunSavings =
    "BUTTYPE = ACCOUNTBUTTON BUTNAME = \"Savings\" FUNCTION = SAVINGSBTN;\n";
/// The start of a transaction of the Checking account.
inline const std::string kRunPay = "DATE = 01/02/95 PAYEE = <ACCOUNTBUTTON \"Checking\"> ";
/// The head of the Checking account's register.
inline const std::string kRunCheckingHead = "!Account\nNChecking\nTBank\n^\n!Type:Bank\n";
