#include "record/nc.h"

std::unique_ptr<NCLIST> ncStartList(short kind, std::int32_t number, std::string_view text) {
  auto list = std::make_unique<NCLIST>();
  ncAddList(*list, kind, number, text);
  return list;
}

void ncAddList(NCLIST& list, short kind, std::int32_t number, std::string_view text) {
  list.items.push_back({kind, number, std::string(text.substr(0, kNcTextMax))});
}

void ncAppend(std::unique_ptr<NCLIST>& list, short kind, std::int32_t number,
              std::string_view text) {
  if (list)
    ncAddList(*list, kind, number, text);
  else
    list = ncStartList(kind, number, text);
}
