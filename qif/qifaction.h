// The investment actions: the one table that the register writer, the balance
// table and the targets' own forms read. It holds no per-run state.
#pragma once

#include <array>
#include <string_view>

/// One investment action as a QIF register names it.
struct InvAction {
  std::array<int, 2> opers;  // the OPER keywords that export it (0: none)
  const char* word;          // its QIF name
  const char* xForm;         // the form whose cash moves through the L account, or null
  int cash;                  // its cash in the investment account: 1 in, -1 out, 0 none
  int shares;                // its shares there: 1 in, -1 out, 0 none
  const char* category;      // where an importer books its cash when the record names
                             // no category (null: it books none)
};

/// The action of a QIF name, its X form included; null for an unknown word.
/// `xForm` (when given) tells whether the word was the X form.
const InvAction* invActionNamed(std::string_view word, bool* xForm = nullptr);
/// The QIF action word of an OPER keyword, or null.
const char* invstMap(int keyword);
