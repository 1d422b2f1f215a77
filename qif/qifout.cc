#include "qif/qifout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mxf/ch.h"
#include "platform/files.h"
#include "platform/hugemem.h"
#include "qif/qif.h"
#include "qif/qifacnt.h"
#include "qif/qifclass.h"
#include "qif/qifinvform.h"
#include "qif/qifcat.h"
#include "qif/qifline.h"
#include "qif/qifopening.h"
#include "qif/qifph.h"
#include "qif/qifprice.h"
#include "qif/qiftarget.h"
#include "qif/slotindex.h"
#include "report/merr.h"

// A block of the QIF file: the category list, the account list or the
// register of an account. Its text collects in the run's staging log, which
// holds the text of all blocks; each full log goes to the run's one temporary
// file, the spill file, as a round that holds each block's text of it as one
// chunk. The spill file is made at the first round, opened without
// truncation (it was made new), and stays open.
struct qfileref {
  std::string name;      // the account of a register
  std::string type;      // its type word
  std::uint32_t id = 0;  // its place in the log's order: the two lists, then the registers
};

namespace {

// A run's staged text and its pieces' table take at most this much memory.
constexpr std::size_t kStageTotal = 8 * 1024 * 1024;
std::size_t stageCap = kStageTotal;  // for tests: smaller, so that small runs write rounds
// A run's log starts this small and doubles as it fills, up to the cap: a
// small export takes little memory, and a large one no more at the doubling
// than when the log is full.
constexpr std::size_t kFirstLog = 64 * 1024;
constexpr std::uint32_t kCatListId = 0;
constexpr std::uint32_t kAcntListId = 1;
constexpr std::uint32_t kFirstRegisterId = 2;
// The final copy of the spill file's chunks into the QIF file.
constexpr std::size_t kCopyBlock = 1024 * 1024;
// A chunk is written to the QIF file once the gathered text passes this size.
constexpr std::size_t kGatherWrite = 64 * 1024;
// What the rounds' windows read ahead, all together, and the least and most one reads at once.
constexpr std::size_t kWindowTotal = 256 * 1024;
constexpr std::size_t kWindowMin = 4 * 1024;
constexpr std::size_t kWindowMax = 64 * 1024;
// A round goes to the spill file through this buffer, in writes of its size.
// There is one spill file at a time, so one buffer serves every run.
constexpr std::size_t kSpillBuffer = 64 * 1024;
char spillBuffer[kSpillBuffer];

// Text of one block, in order with the block's other pieces.
struct Piece {
  const qfileref* block;  // not read as text comes: with many registers it is out of the cache
  std::uint32_t at;       // where its bytes start in the log
  std::uint32_t size;
};

// A block's text in one round of the spill file.
struct Chunk {
  std::uint32_t id;
  std::uint32_t size;
};

// A round of the spill file: its blocks' chunks one after the other from
// `start`, in the order of their ids, and how far the assembly has read them.
struct Round {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::vector<Chunk> chunks;
  std::size_t next = 0;      // the first chunk not yet read back
  std::uint64_t nextAt = 0;  // where it starts
  // Read ahead of the assembly, from `windowAt` on.
  std::uint64_t windowAt = 0;
  std::size_t windowSize = 0;
  std::unique_ptr<char[]> window;
};

// The staging log: the blocks' text, appended as it comes, from the front of
// one buffer; its pieces' table grows down from the buffer's end. Text that
// follows the last piece's block extends that piece.
struct StageLog {
  // From malloc: a log that doubles is reallocated, in place where the system
  // can (a large one is remapped), so that two logs are not held at once.
  struct Free {
    void operator()(char* at) const { std::free(at); }
  };
  std::unique_ptr<char, Free> buffer;
  std::size_t cap = 0;
  std::size_t used = 0;      // bytes of text from the front
  std::uint32_t pieces = 0;  // entries of the table, the first one at the very end
  Piece* piece(std::uint32_t i) {
    return reinterpret_cast<Piece*>(buffer.get() + cap) - 1 - static_cast<std::ptrdiff_t>(i);
  }
  std::size_t room() const { return cap - used - pieces * sizeof(Piece); }
};

struct OutState {
  std::FILE* qifFP = nullptr;
  std::string qifPath;  // where the QIF file goes once the run succeeded
  qfileref catRef{{}, {}, kCatListId};
  qfileref acntRef{{}, {}, kAcntListId};
  std::vector<std::unique_ptr<qfileref>> acntRefLst;  // order of first use
  // Places in acntRefLst by name, made once a register is first asked for by
  // name alone: until then each register is its account's, which carries it.
  SlotIndex byName;
  bool byNameMade = false;
  qfileref* curRef = nullptr;                         // the register handed out last
  StageLog log;
  std::vector<std::uint32_t> idCounts;  // the sort of the pieces: first place of each id
  std::vector<std::uint32_t> order;     // the log's pieces in order of id
  std::vector<std::uint32_t> ids;       // the block id of each of the log's pieces
  std::string spillName;
  std::FILE* spillFP = nullptr;
  std::uint64_t spillSize = 0;
  std::vector<Round> rounds;
  std::unique_ptr<char[]> copyBuffer;  // for reading the spill file back
  std::size_t restNext = 0;            // the first of the log's pieces, in order, not yet assembled
};
OutState S;

std::uint32_t blockCount() {
  return kFirstRegisterId + static_cast<std::uint32_t>(S.acntRefLst.size());
}

// Puts the log's pieces in S.order by block id, each block's in the order they
// came: a counting sort of the pieces' places, the text itself not moved.
void sortPieces() {
  StageLog& log = S.log;
  // Each piece's id is read once, the blocks' entries loaded well ahead: with
  // many registers they are out of the cache.
  constexpr std::uint32_t kAhead = 16;
  S.ids.resize(log.pieces);
  S.idCounts.assign(blockCount() + 1, 0);
  for (std::uint32_t i = 0; i < log.pieces; ++i) {
    if (i + kAhead < log.pieces) __builtin_prefetch(log.piece(i + kAhead)->block);
    S.ids[i] = log.piece(i)->block->id;
    ++S.idCounts[S.ids[i] + 1];
  }
  for (std::size_t id = 1; id < S.idCounts.size(); ++id) S.idCounts[id] += S.idCounts[id - 1];
  S.order.resize(log.pieces);
  for (std::uint32_t i = 0; i < log.pieces; ++i) S.order[S.idCounts[S.ids[i]]++] = i;
}

// Most runs write no round: none of them makes a file for it.
void openSpill() {
  S.spillName = pfMakeTemp();
  if (S.spillName.empty()) qfOpenErr();
  S.spillFP = pfOpen(S.spillName, "r+");  // made new by pfMakeTemp: nothing to cut
  if (S.spillFP == nullptr) qfOpenErr();
  std::setvbuf(S.spillFP, nullptr, _IONBF, 0);  // written in whole buffers of its own
}

// Writes the log as the next round of the spill file, each block's pieces as
// one chunk in the order of the ids, and empties it.
void writeRound() {
  StageLog& log = S.log;
  if (log.pieces == 0) return;
  if (S.spillFP == nullptr) openSpill();
  sortPieces();
  Round& round = S.rounds.emplace_back();
  round.start = S.spillSize;
  std::size_t filled = 0;
  for (const std::uint32_t i : S.order) {
    const Piece& p = *log.piece(i);
    if (round.chunks.empty() || round.chunks.back().id != S.ids[i])
      round.chunks.push_back({S.ids[i], 0});
    round.chunks.back().size += p.size;
    for (std::size_t done = 0; done < p.size;) {
      if (filled == kSpillBuffer) {
        if (!pfWrite(S.spillFP, std::string_view(spillBuffer, filled))) qfWriteErr();
        filled = 0;
      }
      const std::size_t n = std::min<std::size_t>(p.size - done, kSpillBuffer - filled);
      std::memcpy(spillBuffer + filled, log.buffer.get() + p.at + done, n);
      filled += n;
      done += n;
    }
    S.spillSize += p.size;
  }
  if (filled > 0 && !pfWrite(S.spillFP, std::string_view(spillBuffer, filled))) qfWriteErr();
  round.end = S.spillSize;
  round.nextAt = round.start;
  round.chunks.shrink_to_fit();
  log.used = 0;
  log.pieces = 0;
}

// Doubles a full log below its cap: the text stays at the front, the pieces'
// table at the end. False at the cap.
bool growLog() {
  StageLog& log = S.log;
  if (log.cap >= stageCap) return false;
  const std::size_t cap = std::min(stageCap, log.cap * 2);
  char* grown = nullptr;
  while ((grown = static_cast<char*>(std::realloc(log.buffer.get(), cap))) == nullptr) allocFailed();
  static_cast<void>(log.buffer.release());
  log.buffer.reset(grown);
  const std::size_t table = log.pieces * sizeof(Piece);
  std::memmove(grown + cap - table, grown + log.cap - table, table);
  log.cap = cap;
  return true;
}

// Appends text to a block's staged text; a full log grows, or at its cap goes
// out as a round first, and text larger than the log goes out across rounds, in order.
void stage(const qfileref& block, std::string_view bytes) {
  StageLog& log = S.log;
  if (!log.buffer) {
    log.cap = std::min(kFirstLog, stageCap);
    char* first = nullptr;
    while ((first = static_cast<char*>(std::malloc(log.cap))) == nullptr) allocFailed();
    log.buffer.reset(first);
  }
  while (!bytes.empty()) {
    Piece* last = log.pieces > 0 ? log.piece(log.pieces - 1) : nullptr;
    std::size_t room = log.room();
    if (last == nullptr || last->block != &block) {
      if (room <= sizeof(Piece)) {
        if (!growLog()) writeRound();
        continue;
      }
      room -= sizeof(Piece);
      last = log.piece(log.pieces++);
      *last = {&block, static_cast<std::uint32_t>(log.used), 0};
    } else if (room == 0) {
      if (!growLog()) writeRound();
      continue;
    }
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(log.buffer.get() + log.used, bytes.data(), n);
    log.used += n;
    last->size += static_cast<std::uint32_t>(n);
    bytes.remove_prefix(n);
  }
}

QifBlock switchTo(qfileref& ref) {
  S.curRef = &ref;
  return QifBlock{&ref};
}

bool isRegister(const qfileref* ref) {
  return ref != nullptr && ref != &S.catRef && ref != &S.acntRef;
}

QifBlock newRegister(std::string_view name, std::string_view type) {
  auto ref = std::make_unique<qfileref>();
  ref->name = name;
  ref->type = type;
  ref->id = blockCount();
  qfileref* r = ref.get();
  S.acntRefLst.push_back(std::move(ref));
  return switchTo(*r);
}

// Written at assembly, with the opening record that needs the run's earliest date.
std::string registerHeader(const qfileref& ref) {
  std::string header;
  qifLine(header, "!Account");
  qifLine(header, "N", ref.name);
  qifLine(header, "T", ref.type);
  qifLine(header, "^");
  qifLine(header, "!Type:", ref.type);
  return header + ivfOpening(ref.name, ref.type);
}

void writeQif(std::string_view text) {
  if (!pfWrite(S.qifFP, text) || std::ferror(S.qifFP)) qfWriteErr();
}

// Reads up to `want` bytes of a round's chunk at `offset`, with `chunkLeft`
// bytes of it from there. A small chunk comes through the round's window: the
// assembly reads each round from its start to its end, so the window reads
// ahead what the next blocks take and many small chunks cost one read. Any
// other piece is read where it lies.
std::size_t readSpill(Round& round, std::uint64_t offset, char* to, std::size_t want,
                      std::size_t chunkLeft, std::size_t windowSize) {
  if (chunkLeft < windowSize) {
    if (offset < round.windowAt || offset >= round.windowAt + round.windowSize) {
      if (!round.window) round.window.reset(new char[windowSize]);
      const std::size_t ahead = std::min<std::uint64_t>(windowSize, round.end - offset);
      const long n = pfReadAt(S.spillFP, offset, round.window.get(), ahead);
      if (n <= 0) qfReadErr();  // the spill file lost what was written to it
      round.windowAt = offset;
      round.windowSize = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min<std::uint64_t>(want, round.windowAt + round.windowSize - offset);
    std::memcpy(to, round.window.get() + (offset - round.windowAt), n);
    return n;
  }
  const long n = pfReadAt(S.spillFP, offset, to, want);
  if (n <= 0) qfReadErr();  // the spill file lost what was written to it
  return static_cast<std::size_t>(n);
}

// Text on its way to the QIF file, gathered so that many small pieces go out
// in few writes: written once it passes 64 KiB (so that small pieces touch
// little of the buffer) or would pass the whole buffer.
struct Gather {
  char* buffer = nullptr;
  std::size_t filled = 0;
  char* room() {
    if (buffer == nullptr) {
      if (!S.copyBuffer) S.copyBuffer.reset(new char[kCopyBlock]);  // one for every block
      buffer = S.copyBuffer.get();
    }
    if (filled == kCopyBlock) flush();
    return buffer + filled;
  }
  std::size_t left() const { return kCopyBlock - filled; }
  void add(std::size_t n) {
    filled += n;
    if (filled >= kGatherWrite) flush();
  }
  void put(std::string_view text) {
    if (text.size() >= kGatherWrite) {
      flush();
      writeQif(text);
      return;
    }
    if (filled + text.size() > kCopyBlock) flush();
    std::memcpy(room(), text.data(), text.size());
    add(text.size());
  }
  void flush() {
    if (filled > 0) writeQif(std::string_view(buffer, filled));
    filled = 0;
  }
};

// Writes a block's text to the QIF file: its chunk of each round that has one,
// in the order of the rounds, then its pieces still in the log.
void append(const qfileref& ref) {
  Gather out;
  if (!S.rounds.empty()) {
    const std::size_t windowSize =
        std::clamp(kWindowTotal / S.rounds.size(), kWindowMin, kWindowMax);
    for (Round& round : S.rounds) {
      if (round.next == round.chunks.size() || round.chunks[round.next].id != ref.id) continue;
      std::uint64_t offset = round.nextAt;
      std::size_t size = round.chunks[round.next].size;
      round.nextAt += size;
      ++round.next;
      while (size > 0) {
        char* const to = out.room();
        const std::size_t got =
            readSpill(round, offset, to, std::min(size, out.left()), size, windowSize);
        out.filled += got;  // the chunk's end decides when it is written
        offset += got;
        size -= got;
      }
      out.add(0);
    }
  }
  for (; S.restNext < S.order.size(); ++S.restNext) {
    const Piece& p = *S.log.piece(S.order[S.restNext]);
    if (p.block != &ref) break;
    out.put(std::string_view(S.log.buffer.get() + p.at, p.size));
  }
  out.flush();
}

}  // namespace

void qifOutSetStageCap(std::size_t bytes) {
  // Places in the log are 32 bits; the table at the end stays aligned.
  bytes = std::min<std::size_t>(bytes, std::size_t{1} << 30) / alignof(Piece) * alignof(Piece);
  stageCap = bytes == 0 ? kStageTotal : std::max(bytes, 2 * sizeof(Piece));
}

int qifOutInit(const std::string& path) {
  S = {};
  S.qifFP = pfOpenOutput(path);
  if (S.qifFP == nullptr) qfOpenErr();
  S.qifPath = path;
  return 0;
}

QifBlock qifOutGetFP(int kind, std::string_view name, std::string_view type) {
  switch (kind) {
    case kQifCatList:
      return switchTo(S.catRef);
    case kQifAcntList:
      return switchTo(S.acntRef);
    case kQifRegister:
      return qifOutGetRegister(-1, name, type);
    default:
      return qifFileBlock(S.qifFP);
  }
}

namespace {

// Gives the registers made so far their places in the index by name.
void indexRegisters() {
  S.byNameMade = true;
  for (std::uint32_t i = 0; i < S.acntRefLst.size(); ++i) {
    const std::string_view name = S.acntRefLst[i]->name;
    std::uint32_t& at =
        S.byName.slot(textHash(name), [&](std::uint32_t j) { return S.acntRefLst[j]->name == name; });
    if (at == kNoSlot) {
      at = i;
      S.byName.added();
    }
  }
}

}  // namespace

// The register an account carries was given to it here under the account's
// QIF name, the one name that comes with its index, and a register's name never
// changes: it is taken as it is, its entry not read (with many registers it is
// out of the cache). The account entry is at hand already, as the transaction
// found its account through it.
QifBlock qifOutGetRegister(int account, std::string_view name, std::string_view type) {
  qfileref** const carried = qAcntRegister(account);
  if (carried != nullptr && *carried != nullptr) return switchTo(**carried);
  if (carried != nullptr && !S.byNameMade) {
    // Every register so far is carried by its own account, and no two accounts
    // share a QIF name: this account's first transaction makes its register.
    const QifBlock block = newRegister(name, type);
    *carried = S.curRef;
    return block;
  }
  if (!S.byNameMade) indexRegisters();
  // An account's first transaction goes straight to the index: the register
  // used last is another account's, and its entry is out of the cache.
  if (carried == nullptr && isRegister(S.curRef) && S.curRef->name == name)
    return QifBlock{S.curRef};
  // Found or made room for in one probe: the first use of a name costs no more.
  std::uint32_t& at =
      S.byName.slot(textHash(name), [&](std::uint32_t i) { return S.acntRefLst[i]->name == name; });
  QifBlock block;
  if (at != kNoSlot) {
    block = switchTo(*S.acntRefLst[at]);
  } else {
    at = static_cast<std::uint32_t>(S.acntRefLst.size());
    S.byName.added();
    block = newRegister(name, type);
  }
  if (carried != nullptr) *carried = S.curRef;
  return block;
}

// A writer is done with its block. The log keeps to its limit as text comes,
// so there is nothing to check.
QifBlock qifOutFreeFP(QifBlock block) { return block; }

void qifOutPlace(const std::string& pricePath, const std::string& pricesCsvPath,
                 const std::string& reportPath) {
  mErrCheckInterrupt();
  if (!pfPlaceOutputs({pricePath, pricesCsvPath, S.qifPath, reportPath})) qfWriteErr();
}

void putRaw(QifBlock to, std::string_view bytes) {
  if (to.ref != nullptr)
    stage(*to.ref, bytes);
  else
    qfPut(to.file, bytes);
}

void putText(QifBlock to, std::string_view text) {
  if (tgtUtf8())
    putRaw(to, tgtText(text));
  else
    putRaw(to, text);  // as it stands: no copy
}

void qifOutDone() {
  S.curRef = nullptr;
  chkGots();
  opnWriteAll();
  S.curRef = nullptr;
  const QifBlock qif = qifFileBlock(S.qifFP);
  classLstDone(qif);
  mErrCheckInterrupt();
  sortPieces();  // what is left in the log follows each block's rounds
  S.restNext = 0;
  append(S.catRef);
  append(S.acntRef);
  phSecurityList(qif);
  for (auto& ref : S.acntRefLst) {
    mErrCheckInterrupt();
    putText(qif, registerHeader(*ref));
    append(*ref);
    ref.reset();  // freed while it is at hand
  }
  prcWrite(qif);
  S.acntRefLst.clear();
  S.rounds.clear();
  S.log = {};
  S.order.clear();
  S.ids.clear();
  S.idCounts.clear();
  S.byName = {};
  if (S.spillFP != nullptr) pfClose(S.spillFP);
  S.spillFP = nullptr;
  if (!S.spillName.empty()) pfRemove(S.spillName);
  std::FILE* fp = S.qifFP;
  S.qifFP = nullptr;
  if (!pfCloseOutput(fp)) qfWriteErr();

  chDone();
  qAcntDelete();
  qCatDeleteAll();
  adrsDone();
  phClose();
}
