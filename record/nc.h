// Owns typed value lists: the items of number lists, item lists and the words of record names.
// Per-run state: none.
#pragma once

#include <cstdint>
#include <string_view>

#include "record/arena.h"

/// An item keeps at most this many characters of its text.
constexpr std::size_t kNcTextMax = 31;

struct ncitem {
  short kind = 0;           // the token kind of a word, an integer or a decimal
  std::int32_t number = 0;  // integers; 0 for the words of a record name
  std::string_view text;    // at most kNcTextMax characters, in the record arena
};

/// A list always holds at least one item; an empty list is no list at all.
/// It lives in the record arena, with the record it belongs to.
struct NCLIST {
  RecList<ncitem, 1> items;  // most lists are the one word of a record name
};

/// A new list with one item (its text cut to kNcTextMax characters).
NCLIST* ncStartList(short kind, std::int32_t number, std::string_view text);
/// Appends an item to a list.
void ncAddList(NCLIST& list, short kind, std::int32_t number, std::string_view text);
/// Appends an item to `list`, starting the list when there is none yet.
void ncAppend(NCLIST*& list, short kind, std::int32_t number, std::string_view text);

/// The words of a record name while it is read. A name of one keyword, the
/// usual case, shares that keyword's list, which outlives every arena and
/// therefore never grows: a second word gives the name a list of its own.
struct NCWORDS {
  const NCLIST* shared = nullptr;  // the keyword's list while the name is that word alone
  NCLIST* own = nullptr;           // the name's own list, in the record arena
  int firstKeyword = 0;            // the keyword index of the first word (0: none, or no keyword)
  /// The words so far; none before the first.
  const NCLIST* list() const { return own != nullptr ? own : shared; }
};
/// Appends a word of token kind `kind` to a record name; `keyword` is its
/// keyword index (1 and up), 0 when it is no keyword.
void ncAddWord(NCWORDS& words, short kind, int keyword, std::string_view text);
