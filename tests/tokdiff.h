// The two forms of the tokenizer over one input, for the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What the tokenizer made of one input: every token with all its fields and
/// the line number after it, then the report written meanwhile. Two logs are
/// equal when the tokenizer gave the same of everything.
struct TokLog {
  struct Token {
    short kind = 0;
    short status = 0;
    std::int32_t value = 0;
    char punct = 0;
    short century = 0;
    long line = 0;
    std::size_t textEnd = 0;  // where the token's text ends in `texts`
    bool operator==(const Token&) const = default;
  };
  std::vector<Token> tokens;
  std::string texts;  // the tokens' texts, one after another
  std::string report;
  bool stopped = false;  // a fatal stop ended the reading (set by the caller that caught it)
  bool operator==(const TokLog&) const = default;
  /// Empties the log; its memory stays for the next input.
  void clear();
};

/// Fills `log` with what the tokenizer makes of the MXF file at `path`, read
/// in the file's blocks: with tokGetByChar when `byChar`, else with tokGet.
/// The report goes to `reportPath`. Stops reading once a third of the report's
/// alert limit is reached.
void tokRecordFile(const std::string& path, const std::string& reportPath, bool byChar,
                   TokLog& log);
/// The same for an input held in memory, read in one block.
void tokRecordMemory(std::string_view bytes, const std::string& reportPath, bool byChar,
                     TokLog& log);
/// The log as text: a line a token (kind, status, value, punctuation, century,
/// the text's length and text, the line number), "stopped" when it was, then the report.
std::string tokFormat(const TokLog& log);

/// Appends tokFormat of what tokRecordFile (or, when `fromMemory`,
/// tokRecordMemory of the file's bytes) records for the file at `path`.
void tokTrace(const std::string& path, const std::string& reportPath, bool byChar, std::string& out,
              bool fromMemory = false);
