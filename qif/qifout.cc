#include "qif/qifout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mxf/ch.h"
#include "platform/files.h"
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

// A block of the QIF file. Its lines collect in memory; what passes the
// limits below goes to the run's one temporary file, the spill file, as a
// chunk at its end. The spill file is the only temporary file; it is opened
// without truncation (it was made new) at the first chunk and stays open.
struct qfileref {
  std::string staged;  // lines not yet in the spill file; beside the name a transaction compares
  std::string name;    // the account of a register
  std::string type;    // its type word
  std::vector<std::pair<std::uint64_t, std::size_t>> chunks;  // in the spill file, in order
  std::uint32_t place = kNoSlot;  // in the register list; none for the two lists
};

namespace {

// A block is moved to the spill file when it passes this size...
constexpr std::size_t kStageBlock = 64 * 1024;
// ...and when all blocks together pass this one, the largest go first until
// half of it is left.
constexpr std::size_t kStageTotal = 8 * 1024 * 1024;
// The final copy of the spill file's chunks into the QIF file.
constexpr std::size_t kCopyBlock = 1024 * 1024;
// What the rounds' windows read ahead, all together, and the least one reads at once.
constexpr std::size_t kWindowTotal = 256 * 1024;
constexpr std::size_t kWindowMin = 4 * 1024;
// The spill file's write buffer: many small chunks go out in few writes, and a
// block that passed its limit goes out at once. There is one spill file at a
// time, so one buffer serves every run; it outlives any stream that a stop
// leaves to be closed later.
constexpr std::size_t kSpillBuffer = kStageBlock;
char spillBuffer[kSpillBuffer];

// What a round of the spill file holds from `start` on, read ahead of the assembly.
struct SpillWindow {
  std::uint64_t start = 0;
  std::size_t size = 0;
  std::unique_ptr<char[]> data;
};

struct OutState {
  std::FILE* qifFP = nullptr;
  std::string qifPath;  // where the QIF file goes once the run succeeded
  qfileref catRef;
  qfileref acntRef;
  std::vector<std::unique_ptr<qfileref>> acntRefLst;  // order of first use
  std::vector<std::size_t> held;  // the memory each register's staged lines take, by place
  SlotIndex byName;               // places in acntRefLst, by account
  qfileref* curRef = nullptr;     // the register handed out last
  std::size_t stagedTotal = 0;    // the memory the staged lines take, with their spare room
  std::string spillName;
  std::FILE* spillFP = nullptr;
  std::uint64_t spillSize = 0;
  // Where each round of spillLargest wrote its blocks in the spill file, [first, second).
  std::vector<std::pair<std::uint64_t, std::uint64_t>> rounds;
  std::unique_ptr<char[]> copyBuffer;  // for reading the spill file back
  std::vector<SpillWindow> windows;    // one for each round, as the assembly reads it
  std::size_t windowSize = 0;
};
OutState S;

void stage(qfileref& ref, std::string_view bytes) {
  std::string& staged = ref.staged;
  const std::size_t before = staged.capacity();
  staged.append(bytes);
  S.stagedTotal += staged.capacity() - before;
  if (ref.place != kNoSlot) S.held[ref.place] = staged.capacity();
}

// Appends a block's staged lines to the spill file and releases them.
void spill(qfileref& ref) {
  if (ref.staged.empty()) return;
  if (S.spillFP == nullptr) {
    S.spillFP = pfOpen(S.spillName, "r+");  // made new by pfMakeTemp: nothing to cut
    if (S.spillFP == nullptr) qfOpenErr();
    std::setvbuf(S.spillFP, spillBuffer, _IOFBF, kSpillBuffer);
  }
  if (!pfWrite(S.spillFP, ref.staged)) qfWriteErr();
  if (!ref.chunks.empty() && ref.chunks.back().first + ref.chunks.back().second == S.spillSize)
    ref.chunks.back().second += ref.staged.size();  // follows its own last chunk
  else
    ref.chunks.emplace_back(S.spillSize, ref.staged.size());
  S.spillSize += ref.staged.size();
  const std::size_t held = ref.staged.capacity();
  std::string().swap(ref.staged);
  S.stagedTotal -= held - ref.staged.capacity();
  if (ref.place != kNoSlot) S.held[ref.place] = ref.staged.capacity();
}

// The largest blocks go until half the cap is left: those of the widest sizes in
// powers of two, as many widths as that takes, counted without sorting the
// blocks. They go in list order, so that each round's chunks lie in the spill
// file in the order in which the assembly reads them back.
void spillLargest() {
  std::array<std::size_t, 65> bytes{};  // held by the blocks of each bit width
  bytes[std::bit_width(S.catRef.staged.capacity())] += S.catRef.staged.capacity();
  bytes[std::bit_width(S.acntRef.staged.capacity())] += S.acntRef.staged.capacity();
  for (const std::size_t held : S.held) bytes[std::bit_width(held)] += held;
  const std::size_t excess = S.stagedTotal - kStageTotal / 2;
  int width = 64;
  for (std::size_t freed = bytes[width]; width > 1 && freed < excess; freed += bytes[--width]) {
  }
  const std::size_t from = std::size_t{1} << (width - 1);  // the narrowest width that goes
  const std::uint64_t start = S.spillSize;
  for (qfileref* ref : {&S.catRef, &S.acntRef})
    if (S.stagedTotal > kStageTotal / 2 && ref->staged.capacity() >= from) spill(*ref);
  for (std::size_t i = 0; i < S.held.size() && S.stagedTotal > kStageTotal / 2; ++i)
    if (S.held[i] >= from) spill(*S.acntRefLst[i]);
  if (S.spillSize > start) S.rounds.emplace_back(start, S.spillSize);
}

// The limits, after a writer is done with its block.
void checkStage(qfileref& ref) {
  if (ref.staged.size() > kStageBlock) spill(ref);
  if (S.stagedTotal > kStageTotal) spillLargest();
}

QifBlock switchTo(qfileref& ref) {
  S.curRef = &ref;
  // The writer's lines follow at once: with many registers their end is not in the cache.
  __builtin_prefetch(ref.staged.data() + ref.staged.size(), 1);
  return QifBlock{&ref};
}

bool isRegister(const qfileref* ref) {
  return ref != nullptr && ref != &S.catRef && ref != &S.acntRef;
}

QifBlock newRegister(std::string_view name, std::string_view type) {
  auto ref = std::make_unique<qfileref>();
  ref->name = name;
  ref->type = type;
  ref->place = static_cast<std::uint32_t>(S.acntRefLst.size());
  qfileref* r = ref.get();
  S.acntRefLst.push_back(std::move(ref));
  S.held.push_back(0);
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

// Reads up to `want` bytes of the spill file at `offset`, of a chunk with
// `chunkLeft` bytes from there. A small chunk of a round comes through the
// round's window: the assembly reads each round from its start to its end, so
// the window reads ahead what the next registers take and many small chunks
// cost one read. Any other piece is read where it lies.
std::size_t readSpill(std::uint64_t offset, char* to, std::size_t want, std::size_t chunkLeft) {
  const auto round =
      std::upper_bound(S.rounds.begin(), S.rounds.end(), offset,
                       [](std::uint64_t at, const auto& r) { return at < r.second; });
  if (round != S.rounds.end() && round->first <= offset && chunkLeft < S.windowSize) {
    SpillWindow& w = S.windows[static_cast<std::size_t>(round - S.rounds.begin())];
    if (offset < w.start || offset >= w.start + w.size) {
      if (!w.data) w.data.reset(new char[S.windowSize]);
      const std::size_t ahead = std::min<std::uint64_t>(S.windowSize, round->second - offset);
      const long n = pfReadAt(S.spillFP, offset, w.data.get(), ahead);
      if (n <= 0) qfReadErr();  // the spill file lost what was written to it
      w.start = offset;
      w.size = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min<std::uint64_t>(want, w.start + w.size - offset);
    std::memcpy(to, w.data.get() + (offset - w.start), n);
    return n;
  }
  const long n = pfReadAt(S.spillFP, offset, to, want);
  if (n <= 0) qfReadErr();  // the spill file lost what was written to it
  return static_cast<std::size_t>(n);
}

// A block's chunks are gathered into one buffer and written once they fill
// 64 KiB (so that small chunks touch little of the buffer) or the whole buffer.
void append(const qfileref& ref) {
  if (!ref.chunks.empty()) {
    if (std::fflush(S.spillFP) != 0) qfWriteErr();
    if (!S.copyBuffer) S.copyBuffer.reset(new char[kCopyBlock]);  // one for every register
    char* const buffer = S.copyBuffer.get();
    std::size_t filled = 0;
    for (auto [offset, size] : ref.chunks) {
      while (size > 0) {
        if (filled == kCopyBlock) {
          writeQif(std::string_view(buffer, filled));
          filled = 0;
        }
        const std::size_t got =
            readSpill(offset, buffer + filled, std::min(size, kCopyBlock - filled), size);
        filled += got;
        offset += got;
        size -= got;
      }
      if (filled >= kStageBlock) {
        writeQif(std::string_view(buffer, filled));
        filled = 0;
      }
    }
    writeQif(std::string_view(buffer, filled));
  }
  writeQif(ref.staged);
}

}  // namespace

int qifOutInit(const std::string& path) {
  S = {};
  S.qifFP = pfOpenOutput(path);
  if (S.qifFP == nullptr) qfOpenErr();
  S.qifPath = path;

  S.spillName = pfMakeTemp();
  if (S.spillName.empty()) qfOpenErr();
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

// A register's name never changes, so the one an account carries stays valid
// for as long as its name matches; the account entry is at hand already, as the
// transaction found its account through it.
QifBlock qifOutGetRegister(int account, std::string_view name, std::string_view type) {
  if (isRegister(S.curRef) && S.curRef->name == name) return QifBlock{S.curRef};
  if (qfileref* const carried = qAcntRegister(account); carried != nullptr && carried->name == name)
    return switchTo(*carried);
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
  qAcntSetRegister(account, S.curRef);
  return block;
}

// A writer is done with its block: the limits are checked.
QifBlock qifOutFreeFP(QifBlock block) {
  if (block.ref != nullptr) checkStage(*block.ref);
  return block;
}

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
  // Every round's window takes its share, within bounds.
  S.windowSize =
      std::clamp(kWindowTotal / std::max<std::size_t>(1, S.rounds.size()), kWindowMin, kStageBlock);
  S.windows.resize(S.rounds.size());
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
  S.held.clear();
  S.windows.clear();
  S.byName = {};
  if (S.spillFP != nullptr) pfClose(S.spillFP);
  S.spillFP = nullptr;
  pfRemove(S.spillName);
  std::FILE* fp = S.qifFP;
  S.qifFP = nullptr;
  if (!pfCloseOutput(fp)) qfWriteErr();

  chDone();
  qAcntDelete();
  qCatDeleteAll();
  adrsDone();
  phClose();
}
