#include "mxf/ch.h"

#include <vector>

#include "platform/files.h"

namespace {

constexpr int kCtrlZ = 26;

// The character source of one run; chInit starts it anew.
struct ChState {
  std::FILE* inFP = nullptr;
  std::vector<unsigned char> pushed;     // push-back stack, grows as needed
  std::vector<unsigned char> lookAhead;  // white space seen by chPeekNonWhite
  long lineNum = 1;
  bool atEnd = false;
  int pendingCR = -1;  // a byte read after a CR that was not a line feed
};
ChState S;

// One raw byte: the one held back after a CR, else the next of the file.
int rawByte() {
  if (S.pendingCR >= 0) {
    const int c = S.pendingCR;
    S.pendingCR = -1;
    return c;
  }
  return getc_unlocked(S.inFP);  // one thread reads the file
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
  if (S.inFP != nullptr) pfClose(S.inFP);
  S = {};
}
