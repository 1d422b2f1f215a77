// Investment records in the forms that KMyMoney's, Skrooge's and GnuCash's
// importers read right, and the account KMyMoney keeps an investment's cash in.
// Per-run state: the earliest transaction date and the accounts that open on it (ivfBegin).
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// One investment record as the default form would write it.
struct IvfRecord {
  std::string_view account;  // the investment account's QIF name
  int accountIndex = -1;     // its place in the account list
  std::string_view word;     // the N word, X form included
  std::optional<std::string_view> security, price, shares, total, memo, commission;
  bool cleared = false;
  const std::string* category = nullptr;  // the L text, a category or "[account]"; null for none
  std::string_view transfer;              // the account of an L "[account]", else empty
};

/// Starts a run: no dates seen.
void ivfBegin();
/// Writes the record in the current target's own form, after its D line in
/// `out`, and books it in the balance table; false when the target has none.
/// A record may also go to another register (written there at once).
bool ivfWrite(std::string& out, std::string_view date, const IvfRecord& r);
/// The lines of an investment record from N to O as the default form writes
/// them, with the action `word`; the L and $ lines are the caller's.
void ivfPlainLines(std::string& out, const IvfRecord& r, std::string_view word);

/// The account KMyMoney books an investment account's cash in.
std::string ivfCashAccount(std::string_view investment);
/// The account a transfer to `account` names: for KMyMoney, the cash account
/// of an investment account, which is the only one that can hold money there.
std::string_view ivfTransferName(std::string_view account);
/// Adds the cash account of an investment account to the account list text
/// (and the balance table) when the target keeps one.
void ivfListAccount(std::string& out, std::string_view qifName, int type);

/// Notes the date of a transaction (mm/dd/yyyy) for the opening records.
void ivfSeeDate(std::string_view date);
/// Makes a register for every listed account that needs an opening record.
void ivfOpenRegisters();
/// The record that opens the register of a bank-like account (`typeWord`) on
/// the run's earliest date, so that the account opens before any transaction;
/// empty when the target needs none.
std::string ivfOpening(std::string_view name, std::string_view typeWord);

/// Completes a bank record (its text from the D line up to, not with, its
/// "^") in the form KMyMoney books as the balance table does: a T line that is
/// the sum of the splits when the record has none, and a category when it
/// names none (else KMyMoney copies one from the payee's last transaction).
void ivfBankRecord(std::string& out);

/// Text of an amount with its sign turned ("-1.50" for "1.50", "+1.50").
std::string ivfNegate(std::string_view amount);
