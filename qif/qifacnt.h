// Owns the account list and the payee address book, from the Buttons section.
// Per-run state: both lists, emptied by runBegin (qAcntDelete, adrsInit).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/record.h"

/// Field lengths of an account.
constexpr std::size_t kAcntNameMax = 15;
constexpr std::size_t kAcntFieldMax = 127;  // BUTNAME, ACCTNUMBER
constexpr std::size_t kAcntLimitMax = 31;

/// Account type codes.
enum : int {
  kActNotFound = 0,
  kActBank = 1,
  kActCash = 2,
  kActCCard = 3,
  kActOthA = 4,
  kActOthL = 5,
  kActInvst = 6,
};

/// Called when a Buttons section begins; kept under its name, does nothing here.
void qAcntStartList();
/// Handles one record of the Buttons section.
void qAcntAdd(const rec& r);
/// A numbered variant of `name` that no account has, when an account has it.
std::optional<std::string> qAcntChkName(std::string_view name);
/// The QIF name (null when there is no such account) and the type code.
struct balEntry;
struct AcntNameType {
  const std::string* qifName = nullptr;
  int type = kActNotFound;
  int index = -1;           // the account's place in the list: found again without its name
  balEntry* bal = nullptr;  // its line of the balance table, once the list is written
};
/// The first account whose MXF name is `name`; no name and type 0 when there is none.
AcntNameType qAcntGetNameType(std::string_view name);
/// Starts loading what qAcntGetNameType(name) will read, so that a caller
/// with other work in between does not wait for it.
void qAcntPrefetch(std::string_view name);
/// The balance entry of the account at `index` of the list when its QIF name is
/// `qifName` (null for -1, for another name, or before the list is written).
balEntry* qAcntBal(int index, std::string_view qifName);
/// Where the account at `index` of the list keeps its register: null there
/// until qifOutGetRegister gives it one, which stays valid until qifOutDone.
/// Null for -1 or an index no account has; valid until an account is added.
struct qfileref;
qfileref** qAcntRegister(int index);
/// The QIF type word of a type code 0 to 6.
const char* actTypeStr(int code);
/// Writes the account list.
void qAcntCompleteList();
/// Frees the account list.
void qAcntDelete();

/// Makes the payee address book empty.
void adrsInit();
/// Adds a payee's address as ready QIF A lines.
void adrsAdd(std::string_view name, std::string_view address);
/// The A lines of an address: each line cut to 30 characters, and only the
/// whole lines that fit in 249 characters (`shortened` tells whether some did not).
std::string adrsMake(std::string_view address, bool* shortened = nullptr);
/// The A lines of the first payee named `name`; empty for none.
std::string_view adrsGet(std::string_view name);
/// Starts loading what adrsGet(name) will read, so that a caller with other
/// work in between does not wait for it.
void adrsPrefetch(std::string_view name);
/// Frees the address book.
void adrsDone();
