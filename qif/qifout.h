// Owns the QIF file and the temporary streams of its blocks, joined at the end of the run in
// their fixed order. Per-run state: the streams and the register list; qifOutInit starts them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

/// Stream kinds of qifOutGetFP.
enum : int {
  kQifMain = 1,
  kQifCatList = 2,
  kQifAcntList = 3,
  kQifRegister = 4,
};

struct qfileref;

/// Where a writer's text goes: one block of the QIF file (a list or an
/// account's register, held here until the assembly), or a file written as
/// the text comes (the QIF file itself, the price history). A block's handle
/// stays valid until qifOutDone.
struct QifBlock {
  qfileref* ref = nullptr;
  std::FILE* file = nullptr;
  bool operator==(const QifBlock&) const = default;
};
/// The handle of a file written directly.
inline QifBlock qifFileBlock(std::FILE* fp) { return QifBlock{nullptr, fp}; }

/// Appends bytes as they stand; a failed write is the write stop.
void putRaw(QifBlock to, std::string_view bytes);
/// Appends QIF text in the run's target's character set; a failed write is
/// the write stop.
void putText(QifBlock to, std::string_view text);

/// Opens the QIF file and the list files (the lists themselves start in runBegin).
int qifOutInit(const std::string& path);
/// The block of a kind (kQifMain: the QIF file itself); for a register, of the
/// account with this QIF name and type word (created with its header on first use).
QifBlock qifOutGetFP(int kind, std::string_view name = {}, std::string_view type = {});
/// The register of an account as qifOutGetFP(kQifRegister, name, type) gives
/// it; `account`, the account's index in the account list (-1 for none), finds
/// the register again without a name lookup.
QifBlock qifOutGetRegister(int account, std::string_view name, std::string_view type);
/// Ends a writer's use of its block, which is then held to its memory limits;
/// the handle stays usable, for the next piece of a long record.
QifBlock qifOutFreeFP(QifBlock block);
/// For tests: the memory the staged text of a run's blocks may take before it
/// goes to the spill file (0: the usual 8 MiB); read as a run's first text is staged.
void qifOutSetStageCap(std::size_t bytes);
/// Checks the sections, assembles the QIF file and closes the run's files.
void qifOutDone();
/// Once every output of the run is written and on the disk, and no signal asked
/// the run to end: puts the price history, GnuCash's price file (when the run
/// writes one), the QIF file and the report in place, in this order; a failure
/// is the write stop, and no later output is placed.
void qifOutPlace(const std::string& pricePath, const std::string& pricesCsvPath,
                 const std::string& reportPath);
