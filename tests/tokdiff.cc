#include "tests/tokdiff.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "mxf/ch.h"
#include "mxf/gettok.h"
#include "report/merr.h"

void tokTrace(const std::string& path, const std::string& reportPath, bool byChar, std::string& out,
              bool fromMemory) {
  err.mErrFiles("in.mxf", reportPath, 0);
  if (fromMemory) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    chInitMemory(bytes.str());
  } else {
    tokInit(path);
  }
  inToken tok;
  // The numbers go straight into `out`: the fuzzer traces every token twice.
  auto put = [&out](long long number, char after) {
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, number).ptr;
    *end++ = after;
    out.append(buffer, end);
  };
  do {
    if (byChar)
      tokGetByChar(tok);
    else
      tokGet(tok);
    put(tok.kind, ' ');
    put(tok.status, ' ');
    put(tok.value, ' ');
    put(static_cast<int>(tok.punct), ' ');
    put(static_cast<long long>(tok.text.size()), ':');
    out += tok.text;
    out += " @";
    put(chLineNum(), '\n');
  } while (tok.kind != kTokEnd && err.totalAlerts() < kAlertLimit / 3);
  chDone();
  err.mErrEndReport();
  std::ifstream in(reportPath, std::ios::binary);
  std::ostringstream report;
  report << in.rdbuf();
  out += report.str();
}
