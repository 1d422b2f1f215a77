#include "record/nc.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// A one-word list of a keyword, with its item's text, outside the arena.
struct SharedWord {
  NCLIST list;
  alignas(std::max_align_t) unsigned char chunk[decltype(NCLIST::items)::kOneBytes];
  std::string text;
};

// At most one per keyword, kept for the program's life.
std::vector<std::unique_ptr<SharedWord>>& sharedWords() {
  static std::vector<std::unique_ptr<SharedWord>> words;
  return words;
}

// The list of the one item (`kind`, `text`) of keyword number `keyword`, shared
// by every record name that has that word alone.
const NCLIST* keywordList(int keyword, short kind, std::string_view text) {
  auto& words = sharedWords();
  const auto at = static_cast<std::size_t>(keyword);
  if (at >= words.size()) words.resize(at + 1);
  std::unique_ptr<SharedWord>& word = words[at];
  if (!word) {
    word = std::make_unique<SharedWord>();
    word->text = text.substr(0, kNcTextMax);
    word->list.items.placeOne(word->chunk, {kind, 0, word->text});
  }
  return &word->list;
}

}  // namespace

NCLIST* ncStartList(short kind, std::int32_t number, std::string_view text) {
  NCLIST* list = recNew<NCLIST>();
  ncAddList(*list, kind, number, text);
  return list;
}

void ncAddList(NCLIST& list, short kind, std::int32_t number, std::string_view text) {
  list.items.push_back({kind, number, recKeep(text.substr(0, kNcTextMax))});
}

void ncAppend(NCLIST*& list, short kind, std::int32_t number, std::string_view text) {
  if (list != nullptr)
    ncAddList(*list, kind, number, text);
  else
    list = ncStartList(kind, number, text);
}

void ncAddWord(NCWORDS& words, short kind, int keyword, std::string_view text) {
  if (words.list() == nullptr) words.firstKeyword = keyword;
  if (words.own == nullptr && words.shared == nullptr && keyword != 0) {
    words.shared = keywordList(keyword, kind, text);
    return;
  }
  if (words.own == nullptr && words.shared != nullptr) {
    const ncitem& first = words.shared->items.front();
    words.own = ncStartList(first.kind, first.number, first.text);
  }
  ncAppend(words.own, kind, 0, text);
}
