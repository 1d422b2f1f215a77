// Owns the tokenizer: a table-driven automaton over the character source; opens the MXF file.
// Per-run state: none of its own (an end met inside a token travels in the token's status).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Token kinds. ORDER TOKENS: kTokKindNames spells each at its number.
enum : short {
  kTokWord = 1,
  kTokPunct = 2,
  kTokString = 3,
  kTokInteger = 4,
  kTokDecimal = 5,
  kTokDate = 6,
  kTokEnd = 7,
};
/// The name of each token kind, by its number (0: none), for messages and tests.
constexpr const char* kTokKindNames[] = {"?",       "word",    "punct", "string",
                                         "integer", "decimal", "date",  "end"};
static_assert(sizeof kTokKindNames / sizeof kTokKindNames[0] == kTokEnd + 1,
              "a name for every token kind");
/// The name of a token kind; "?" for a number that is no kind.
constexpr const char* tokKindName(int kind) {
  return kind > 0 && kind <= kTokEnd ? kTokKindNames[kind] : kTokKindNames[0];
}
/// The status of an end of input met inside a token (kMsgUnexpectedEnd was written).
constexpr short kTokEndInToken = 8;

struct inToken {
  short kind = 0;
  short status = 0;        // 0; at the end of input kTokEnd or kTokEndInToken
  std::int32_t value = 0;  // integers only
  char punct = 0;          // punctuation only
  short century = 0;       // dates: the century of a four-digit year (19, 20), else 0
  // Words, strings, numbers and dates; empty for punctuation and the end.
  // Valid until the next call that reads characters: it is a piece of the
  // character source's block, or of `buf`.
  std::string_view text;
  // The token's own copy of a text that is not one piece of a block: split by
  // a block boundary, a string over several lines, a word in lower case, a
  // shortened date.
  std::string buf;
};

/// The character classes, the columns of the tokenizer's tables.
enum CharClass : int {
  kClsDigit = 0,      // 0 to 9, + and -
  kClsLetter = 1,     // a to z, A to Z, _
  kClsSlash = 2,      // /
  kClsBlank = 3,      // space, tab
  kClsPunct = 4,      // ( ) < = > [ ] { }
  kClsBackquote = 5,  // `
  kClsQuote = 6,      // "
  kClsDot = 7,        // .
  kClsLineEnd = 8,    // line feed, carriage return
  kClsOther = 9,      // every other byte, 128 to 255 included
  kClsSemicolon = 10,
  kClassCount = 11,
};

/// Opens the MXF file for the character source, or stops with qfOpenErr.
void tokInit(const std::string& path);
/// The character class of a character.
CharClass chClassify(int c);
/// Reads one token into `tok`: the automaton's tables at the cost of a
/// scanner. Runs of characters that keep the automaton in its state are taken
/// in one step, the text is left where it lies, and what the automaton would
/// push back is given back by moving the position.
void tokGet(inToken& tok);
/// Reads one token into `tok` one character at a time, a table lookup and an
/// action each: the plain form of the automaton that tokGet must equal.
void tokGetByChar(inToken& tok);
/// The value of an integer text: optional sign, digits, saturated to 32 bits.
std::int32_t tokIntValue(std::string_view text);
