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

NCLIST* ncKeywordList(int keyword, short kind, std::string_view text) {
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
