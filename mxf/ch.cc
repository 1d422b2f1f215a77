#include "mxf/ch.h"

#include <array>
#include <vector>

#include "platform/files.h"
#include "report/merr.h"

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kReadBlock = 4096;
// An editor that re-saved the export may have put a UTF-8 byte-order mark first.
constexpr std::array<int, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

// The character source of one run; chInit starts it anew.
struct ChState {
  std::FILE* inFP = nullptr;
  std::vector<char> block;  // the bytes of the last read from the file
  std::size_t blockNext = 0;
  bool atStart = true;        // the byte-order mark not looked for yet
  std::array<int, 3> held{};  // first bytes read while looking for it
  std::size_t heldNext = 0, heldEnd = 0;
  std::vector<unsigned char> pushed;     // push-back stack, grows as needed
  std::vector<unsigned char> lookAhead;  // white space seen by chPeekNonWhite
  long lineNum = 1;
  bool atEnd = false;
  int pendingCR = -1;  // a byte read after a CR that was not a line feed
};
ChState S;

// The next byte of the file, or EOF at its end; a read error is a stop.
int fileByte() {
  if (S.blockNext == S.block.size()) {
    S.block.resize(kReadBlock);
    const long n = pfRead(S.inFP, S.block.data(), S.block.size());
    if (n < 0) qfReadErr();  // an error is not the end of the file
    S.block.resize(static_cast<std::size_t>(n));
    S.blockNext = 0;
    if (n == 0) return EOF;
  }
  return static_cast<unsigned char>(S.block[S.blockNext++]);
}

// Skips the byte-order mark when it stands first, and nothing else.
void skipByteOrderMark() {
  S.atStart = false;
  for (const int b : kByteOrderMark) {
    const int c = fileByte();
    if (c == EOF) break;
    S.held[S.heldEnd++] = c;
    if (c != b) return;
  }
  if (S.heldEnd == kByteOrderMark.size()) S.heldEnd = 0;
}

// One raw byte: the one held back after a CR, else one read while looking
// for the byte-order mark, else the next of the file.
int rawByte() {
  if (S.pendingCR >= 0) {
    const int c = S.pendingCR;
    S.pendingCR = -1;
    return c;
  }
  if (S.atStart) skipByteOrderMark();
  if (S.heldNext < S.heldEnd) return S.held[S.heldNext++];
  return fileByte();
}

// One byte of the file as DOS text: CR before LF dropped, Ctrl-Z ends it.
int readByte() {
  if (S.atEnd || S.inFP == nullptr) return kChEof;
  int c = rawByte();
  if (c == '\r') {
    const int n = rawByte();
    if (n == '\n')
      c = '\n';
    else if (n != EOF)
      S.pendingCR = n;
  }
  if (c == EOF || c == kCtrlZ) {
    S.atEnd = true;
    return kChEof;
  }
  return c;
}

}  // namespace

void chInit(std::FILE* fp) {
  S = {};
  S.inFP = fp;
}

int chGet() {
  if (!S.pushed.empty()) {
    const int c = S.pushed.back();
    S.pushed.pop_back();
    return c;
  }
  const int c = readByte();
  if (c == '\n') ++S.lineNum;
  return c;
}

int chPeek() {
  if (!S.pushed.empty()) return S.pushed.back();
  const int c = chGet();
  if (c != kChEof) chPush(c);
  return c;
}

int chPeekNonWhite() {
  S.lookAhead.clear();
  int c;
  for (;;) {
    c = chGet();
    if (c == kChEof) break;
    S.lookAhead.push_back(static_cast<unsigned char>(c));
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
  }
  for (auto it = S.lookAhead.rbegin(); it != S.lookAhead.rend(); ++it) chPush(*it);
  return c;
}

void chPush(int c) { S.pushed.push_back(static_cast<unsigned char>(c)); }

long chLineNum() { return S.lineNum; }

void chDone() {
  std::FILE* fp = S.inFP;
  S = {};
  // After a stop the close-all has closed the stream already.
  if (fp != nullptr && pfIsOpen(fp) && !pfClose(fp)) qfReadErr();
}
