#include "mxf/ch.h"

#include <vector>

#include "platform/files.h"

namespace {

constexpr int kCtrlZ = 26;

std::FILE* inFP = nullptr;
std::vector<unsigned char> pushed;     // push-back stack, grows as needed
std::vector<unsigned char> lookAhead;  // white space seen by chPeekNonWhite
long lineNum = 1;
bool atEnd = false;
int pendingCR = -1;  // a byte read after a CR that was not a line feed

// One raw byte: the one held back after a CR, else the next of the file.
int rawByte() {
  if (pendingCR >= 0) {
    const int c = pendingCR;
    pendingCR = -1;
    return c;
  }
  return getc_unlocked(inFP);  // one thread reads the file
}

// One byte of the file as DOS text: CR before LF dropped, Ctrl-Z ends it.
int readByte() {
  if (atEnd || inFP == nullptr) return kChEof;
  int c = rawByte();
  if (c == '\r') {
    const int n = rawByte();
    if (n == '\n')
      c = '\n';
    else if (n != EOF)
      pendingCR = n;
  }
  if (c == EOF || c == kCtrlZ) {
    atEnd = true;
    return kChEof;
  }
  return c;
}

}  // namespace

void chInit(std::FILE* fp) {
  inFP = fp;
  pushed.clear();
  lineNum = 1;
  atEnd = false;
  pendingCR = -1;
}

int chGet() {
  if (!pushed.empty()) {
    const int c = pushed.back();
    pushed.pop_back();
    return c;
  }
  const int c = readByte();
  if (c == '\n') ++lineNum;
  return c;
}

int chPeek() {
  if (!pushed.empty()) return pushed.back();
  const int c = chGet();
  if (c != kChEof) chPush(c);
  return c;
}

int chPeekNonWhite() {
  lookAhead.clear();
  int c;
  for (;;) {
    c = chGet();
    if (c == kChEof) break;
    lookAhead.push_back(static_cast<unsigned char>(c));
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
  }
  for (auto it = lookAhead.rbegin(); it != lookAhead.rend(); ++it) chPush(*it);
  return c;
}

void chPush(int c) { pushed.push_back(static_cast<unsigned char>(c)); }

long chLineNum() { return lineNum; }

void chDone() {
  if (inFP != nullptr) pfClose(inFP);
  inFP = nullptr;
  pushed.clear();
}
