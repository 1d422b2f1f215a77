// The registers as HomeBank reads them. Its importer books each record's T
// as it stands, makes a category of every L or S text that is no whole
// "[account]" line, links only L transfers and keeps no class, security or
// shares. So an investment register goes out as the cash flows of its
// actions, a transfer inside a split as a transaction of its own, and a class
// in the memo.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qif/qifout.h"

/// One split of a bank transaction, its texts as written in this register.
struct HbSplit {
  std::optional<std::string> cat;  // a category, or "[account]" for a transfer
  int transferIndex = -1;          // a transfer's account in the account list
  std::optional<std::string> amount;
  std::optional<std::string_view> memo;
  const std::string* cls = nullptr;
};

/// A bank transaction: the total already signed for this register.
struct HbBank {
  std::string_view account;
  int accountIndex = -1;
  std::string date;
  std::optional<std::string> total;
  bool cleared = false;
  std::optional<std::string_view> number, payee, memo;
  std::string_view address;  // ready A lines
  std::vector<HbSplit> splits;
};

/// An investment record: its action word, and its L text when it has one.
struct HbInvestment {
  std::string_view account;
  int accountIndex = -1;
  std::string date;
  std::string action;
  std::optional<std::string> cat;  // a category or "[account]"
  int transferIndex = -1;
  std::optional<std::string_view> total, security, price, shares, commission, memo, payee;
  bool cleared = false;
};

/// Starts a run: no record written.
void hbBegin();
/// Appends the records of a bank transaction to `out`, which holds its D
/// line, and books them in the balance table. Pieces of a very long one go
/// to `reg` as they fill.
void hbWriteBank(std::string& out, const HbBank& t, QifBlock reg);
/// Appends the cash records of an investment record to `out`, which holds
/// its D line, and books them (cash and shares) in the balance table.
void hbWriteInvestment(std::string& out, const HbInvestment& t);
/// The memo with the class after it: "Weekly; Class: Family".
std::string hbMemo(std::optional<std::string_view> memo, const std::string* cls);
/// The type word of an account's list entry and register header: an
/// investment account is a bank account for HomeBank.
const char* hbTypeStr(int type);
/// The account of a transfer text "[name]"; empty for a category.
std::string_view hbTransferAccount(std::string_view cat);
