/*
 * Records what the tokenizer makes of an input, so that its two forms, or file and memory reading,
 * can be compared field by field or as text. Each run clears the log, names the report file, opens
 * the input, reads tokens until the end or the alert bound, closes the report and only then reads
 * it back.
 */
#include "tests/tokdiff.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "mxf/ch.h"
#include "mxf/gettok.h"
#include "platform/files.h"
#include "report/merr.h"

namespace {

// Reads the opened input to its end, or until a third of the alert limit.
void record(bool byChar, TokLog& log) {
  inToken tok;
  do {
    if (byChar)
      tokGetByChar(tok);
    else
      tokGet(tok);
    // The text goes in first, so that texts.size() below is the end of this token's text. The end
    // token is logged too, as the test comes after the body.
    log.texts += tok.text;
    log.tokens.push_back({tok.kind, tok.status, tok.value, tok.punct, tok.century, chLineNum(),
                          log.texts.size()});
  } while (tok.kind != kTokEnd && err.totalAlerts() < kAlertLimit / 3);
  chDone();
  err.mErrEndReport();
}

// Read without a stream, or taken from memory when it was written there: the
// fuzzer reads a report back twice per input.
void readReport(const std::string& reportPath, TokLog& log) {
  if (pfTakeMemoryOutput(reportPath, log.report)) return;
  const int fd = open(reportPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[4096];
  // Both the end of the file (0) and a read error (-1) end the loop. A report that can't be opened
  // stays empty.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    log.report.append(buffer, static_cast<std::size_t>(n));
  close(fd);
}

}  // namespace

void TokLog::clear() {
  tokens.clear();
  texts.clear();
  report.clear();
  stopped = false;
}

void tokRecordFile(const std::string& path, const std::string& reportPath, bool byChar,
                   TokLog& log) {
  log.clear();
  // The fixed name keeps the real path of the input out of what is passed to the report, so runs
  // over different paths stay comparable.
  err.mErrFiles("in.mxf", reportPath, 0);
  tokInit(path);
  record(byChar, log);
  readReport(reportPath, log);
}

void tokRecordMemory(std::string_view bytes, const std::string& reportPath, bool byChar,
                     TokLog& log) {
  log.clear();
  err.mErrFiles("in.mxf", reportPath, 0);
  chInitMemory(bytes);
  record(byChar, log);
  readReport(reportPath, log);
}

std::string tokFormat(const TokLog& log) {
  std::string out;
  std::size_t textStart = 0;
  for (const TokLog::Token& t : log.tokens) {
    const std::string_view text =
        std::string_view(log.texts).substr(textStart, t.textEnd - textStart);
    // Texts ending at 4 and 5 are the slices 0 to 4 and 4 to 5. The length printed before each
    // text keeps blanks or line breaks inside it unambiguous.
    textStart = t.textEnd;
    out += std::to_string(t.kind) + ' ' + std::to_string(t.status) + ' ' +
           std::to_string(t.value) + ' ' + std::to_string(static_cast<int>(t.punct)) + ' ' +
           std::to_string(t.century) + ' ' + std::to_string(text.size()) + ':';
    out += text;
    out += " @" + std::to_string(t.line) + '\n';
  }
  if (log.stopped) out += "stopped\n";
  return out + log.report;
}

void tokTrace(const std::string& path, const std::string& reportPath, bool byChar, std::string& out,
              bool fromMemory) {
  TokLog log;
  if (fromMemory) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until the call returns, which covers the whole reading of the
    // view.
    tokRecordMemory(bytes.str(), reportPath, byChar, log);
  } else {
    tokRecordFile(path, reportPath, byChar, log);
  }
  out += tokFormat(log);
}
