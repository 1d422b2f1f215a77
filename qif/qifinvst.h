// The register lines of an investment transaction, after its D line, in the
// QIF form or the target's own. No state of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qif/qifinvform.h"

/// Appends the lines after the D line in `out` and books them in the balance
/// table: `n`, the N word as read (none: XIn); `firstCat`, the first split's L
/// text, a category or "[account]"; `r`, the record's texts, whose word,
/// category and transfer this fills in.
void invstWrite(std::string& out, std::string_view date, std::optional<std::string_view> n,
                const std::optional<std::string>& firstCat, IvfRecord r);
