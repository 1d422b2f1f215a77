// The two forms of the tokenizer over one input, for the tests and the fuzzer.
#pragma once

#include <string>

/// Appends to `out` what the tokenizer makes of the MXF file at `path`: every
/// token with all its fields and the line number after it, then the report
/// written meanwhile (to `reportPath`). Reads with tokGetByChar when `byChar`,
/// else with tokGet; from the file in blocks, or from a copy of it in memory
/// (one block) when `fromMemory`. Stops reading once a third of the report's
/// alert limit is reached.
void tokTrace(const std::string& path, const std::string& reportPath, bool byChar, std::string& out,
              bool fromMemory = false);
