// The balances that an importer computes from the QIF file, summed exactly
// from the amounts as written, for the table at the end of the report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Starts a run: no accounts, no sums.
void balBegin();
struct balEntry;
/// Adds an account of the account list, in its order; the account keeps the
/// entry, so that its transactions find it without a name lookup.
balEntry* balAccount(std::string_view qifName, int type);
/// An account of the table, or null when it has none of that name.
balEntry* balFind(std::string_view account);
/// The entry of the account at `index` of the account list when it has that name, else
/// the one of that name.
balEntry* balFind(std::string_view account, int index);
/// One transaction written in the register of `account`: the amounts and
/// splits that follow, until the next, are its own.
void balCount(std::string_view account);
void balCount(balEntry* account);
/// Adds an amount as written (negated when `negate`) to an account's balance.
void balAdd(std::string_view account, std::string_view amount, bool negate);
void balAdd(balEntry* account, std::string_view amount, bool negate);
/// A transfer of `amount` on `date` between two accounts: the program that takes
/// two alike transfers of a day for one gets both accounts marked.
void balTransfer(balEntry* from, balEntry* to, std::string_view date, std::string_view amount);
/// A split's amount as written, of the transaction of `account` (which may be null).
void balSplit(balEntry* account, std::string_view amount);
/// After the splits: with no total the account takes their sum; a total that
/// they do not add up to marks the account and is named in a COMMENT.
void balSplitsEnd(balEntry* account, std::optional<std::string_view> total);
/// The cash and share effects of an investment record: `action` is the word
/// of its N line, `transfer` the account of its L line (null for none).
void balInvestment(balEntry* account, std::string_view action,
                   std::optional<std::string_view> total, std::optional<std::string_view> security,
                   std::optional<std::string_view> shares, balEntry* transfer);
/// The accounts that no line of the file names, with their type codes.
std::vector<std::pair<std::string, int>> balEmptyAccounts();
/// The table for the report (and the console): the one balLastTable gives.
const std::string& balTable();
/// The table of the last run that ended normally; empty before.
const std::string& balLastTable();

/// An exact decimal sum of amount texts ([+-]digits[.digits]).
struct balDecimal {
  bool negative = false;
  std::string digits = "0";  // the magnitude times 10^scale, no leading zeros
  int scale = 0;
};
/// The value of an amount text; none when it is no plain decimal.
std::optional<balDecimal> balParse(std::string_view text);
/// sum += value.
void balSum(balDecimal& sum, const balDecimal& value);
/// The sum with `scale` fraction digits (at least its own).
std::string balFormat(const balDecimal& value, int scale);
/// A plain decimal of more than two decimals rounded to the cent, half away from
/// zero ("-1.005" gives "-1.01"); none for any other text.
std::optional<std::string> balCents(std::string_view text);
