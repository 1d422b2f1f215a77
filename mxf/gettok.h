// Owns the tokenizer: a table-driven automaton over the character source; opens the MXF file.
// Per-run state: none of its own (an end met inside a token travels in the token's status).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Token kinds.
enum : short {
  kTokWord = 1,
  kTokPunct = 2,
  kTokString = 3,
  kTokInteger = 4,
  kTokDecimal = 5,
  kTokDate = 6,
  kTokEnd = 7,
};
/// The status of an end of input met inside a token (message 15 was written).
constexpr short kTokEndInToken = 8;

struct inToken {
  short kind = 0;
  short status = 0;        // 0; at the end of input kTokEnd or kTokEndInToken
  std::int32_t value = 0;  // integers only
  char punct = 0;          // punctuation only
  std::string text;        // words, strings, numbers and dates
};

/// Opens the MXF file for the character source, or stops with qfOpenErr.
void tokInit(const std::string& path);
/// The character class 0 to 10 of a character.
int chClassify(int c);
/// Reads one token into `tok`.
void tokGet(inToken& tok);
/// The value of an integer text: optional sign, digits, saturated to 32 bits.
std::int32_t tokIntValue(std::string_view text);
