#include "tests/tokdiff.h"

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
  do {
    if (byChar)
      tokGetByChar(tok);
    else
      tokGet(tok);
    out += std::to_string(tok.kind) + ' ' + std::to_string(tok.status) + ' ' +
           std::to_string(tok.value) + ' ' + std::to_string(static_cast<int>(tok.punct)) + ' ' +
           std::to_string(tok.text.size()) + ':' + std::string(tok.text) + " @" +
           std::to_string(chLineNum()) + '\n';
  } while (tok.kind != kTokEnd && err.totalAlerts() < kAlertLimit / 3);
  chDone();
  err.mErrEndReport();
  std::ifstream in(reportPath, std::ios::binary);
  std::ostringstream report;
  report << in.rdbuf();
  out += report.str();
}
