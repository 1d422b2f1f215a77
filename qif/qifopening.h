// The opening records: a first record for each account that no transaction
// names, for the targets that create an account only from its register.
// No state of its own.
#pragma once

/// Writes an opening record for each account without transactions, when the
/// target needs it to create the account.
void opnWriteAll();
