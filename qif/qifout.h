// Owns the QIF file and the temporary streams of its blocks, joined at the end of the run in
// their fixed order. Per-run state: the streams and the register list; qifOutInit starts them.
#pragma once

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

/// Opens the QIF file and the list files (the lists themselves start in runBegin).
int qifOutInit(const std::string& path);
/// The stream of a kind; for a register, of the account with this QIF name
/// and type word (created with its header on first use).
std::FILE* qifOutGetFP(int kind, std::string_view name = {}, std::string_view type = {});
/// The register stream of an account as qifOutGetFP(kQifRegister, name, type)
/// gives it; `account`, the account's index in the account list (-1 for none),
/// finds the register again without a name lookup.
std::FILE* qifOutGetRegister(int account, std::string_view name, std::string_view type);
/// Ends a writer's use of its stream; its block is then held to its memory limits.
std::FILE* qifOutFreeFP(std::FILE* fp);
/// Writes QIF text (lines of the file or of the price history) as the run's
/// target wants it; a failed write is the write stop.
void qifPut(std::FILE* fp, std::string_view text);
/// Checks the sections, assembles the QIF file and closes the run's files.
void qifOutDone();
/// Once every output of the run is written and on the disk, and no signal asked
/// the run to end: puts the price history, the QIF file and the report in place,
/// in this order; a failure is the write stop, and no later output is placed.
void qifOutPlace(const std::string& pricePath, const std::string& reportPath);
