#include "record/nc.h"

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
