/*
 * Builds inputs for the tests, runs conversions on them and turns the results into short strings
 * that are easy to compare. A static object moves HOME, TMPDIR and the XDG folders into a scratch
 * folder, so the temporary folders that tests make later lie inside it. Text builders assemble an
 * MXF file, convertText runs it in this process through the program's globals and reads back what
 * was written, and the report, register and record helpers cut those results down. A missing file
 * reads as an empty string, so existence is asked separately where it matters.
 */
#include "tests/testutil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/tarnwick.h"
#include "mxf/kw.h"
#include "platform/console.h"
#include "qif/qiftarget.h"
#include "record/record.h"
#include "report/merr.h"

namespace {

// Every test program runs with HOME, TMPDIR and the XDG folders in a scratch
// folder of its own, so that no test reads or writes the user's files. A
// forked child of a death test leaves the folder to its parent.
class ScratchHome {
 public:
  ScratchHome() : owner_(getpid()) {
    // Read before the loop below points TMPDIR into the new folder; an empty value counts as
    // unset.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/twhomeXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    setenv("HOME", path_.c_str(), 1);
    const char* const folders[][2] = {
        {"XDG_CONFIG_HOME", "/.config"},     {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_STATE_HOME", "/.local/state"}, {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_RUNTIME_DIR", "/run"},         {"TMPDIR", "/tmp"}};
    for (const auto& f : folders) {
      const std::string dir = path_ + f[1];
      // With -p, mode 700 applies to the last folder alone: in /.local/share it is share that gets
      // it.
      const std::string cmd = "mkdir -p -m 700 '" + dir + "'";
      if (std::system(cmd.c_str()) != 0) std::abort();
      setenv(f[0], dir.c_str(), 1);
    }
  }
  ~ScratchHome() {
    if (getpid() != owner_) return;
    const std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) std::perror("rm");
  }

 private:
  pid_t owner_;
  std::string path_;
};

// Constructed with the program's static objects and destroyed at exit, so the folder outlives
// every test.
ScratchHome scratchHome;

void dumpList(std::string& out, const NCLIST* list) {
  // A record name without words thus prints as "r:<>" and its name.
  if (list == nullptr) return;
  bool first = true;
  for (const ncitem& item : list->items) {
    if (!first) out += ' ';
    first = false;
    out += item.text;
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/twtestXXXXXX";
  // mkdtemp overwrites the six X in place, so it gets a writable copy that ends in a null byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) std::abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  const std::string cmd = "rm -rf '" + path_ + "'";
  if (std::system(cmd.c_str()) != 0) std::perror("rm");
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Returns the bytes unchanged, or "" for a file that can't be opened; the two cases of missing and
// empty look alike to the caller.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order, so sorting is what lets a test compare the whole list. A folder
  // that can't be opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

int RecordingView::MBox(const std::string& text, const std::string& caption, unsigned style) {
  boxes.push_back(caption + "|" + text + "|" + std::to_string(style));
  // `answer` counts for yes/no boxes only; the other kinds get OK whatever a test has set.
  return (style & kMbTypeMask) == kMbYesNo ? answer : kIdOk;
}

RunResult convertText(const TempDir& dir, const std::string& mxf, const std::string& extraArg) {
  writeFile(dir.file("home.mxf"), mxf);
  const std::string arg = "-I" + dir.file("home.mxf");
  const char* argv[] = {"tarnwick", arg.c_str(), extraArg.c_str()};
  // The count leaves out an empty third argument, which would otherwise reach the scanner as "".
  scanCmdLine(extraArg.empty() ? 2 : 3, argv);
  RecordingView view;
  ConvWindow* old = convWin;
  // The view lives on this stack frame, so the old pointer must be back in place before the
  // function returns.
  convWin = &view;
  mrphConvert(false);
  convWin = old;
  tgtBegin(kForQuicken);  // tests that drive the writers alone expect the default target
  RunResult r;
  r.qif = readFile(qifFile);
  r.report = readFile(reportFile);
  // Kept apart from the text, since an absent price file and an empty one both read as "".
  r.pricesExist = fileExists(priceFile);
  if (r.pricesExist) r.prices = readFile(priceFile);
  r.boxes = view.boxes;
  return r;
}

std::string mxfLines(const std::string& text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out += c;
    if (c == '\n') {
      inString = false;
    } else if (c == '"') {
      inString = !inString;
      const auto eol = text.find('\n', i);
      // Breaks only after a closing quote with another quote before the line end: A = "x" B = "y"
      // is split after "x". On a last line without a line end both searches can give npos, and
      // npos < npos is false, so nothing is added after the final string.
      if (!inString && text.find('"', i + 1) < eol) out += '\n';
    }
  }
  return out;
}

// Each body that isn't empty must end with a line break, because the next section header is
// appended directly to it.
std::string mxfFileText(const std::string& categories, const std::string& buttons,
                        const std::string& securities, const std::string& transactions,
                        const std::string& dateFormat) {
  return "[OPTIONS]\nPROGRAM = \"CA-Simply Money v 1.0\"\nVERSION = 1.10\n"
         "DATEFORMAT = \"" +
         dateFormat +
         "\"\n"
         "[CATEGORIES]\n" +
         mxfLines(categories) + "[BUTTONS]\n" + mxfLines(buttons) + "[SECURITIES]\n" +
         mxfLines(securities) + "[TRANSACTIONS]\n" + mxfLines(transactions);
}

std::string qifRegisters(const std::string& qif) {
  const auto list = qif.find("!Clear:AutoSwitch\n");
  // The search starts at the marker, which skips any "!Type:" before it. Without the marker it
  // starts at npos, finds nothing and the result is "".
  const auto type = qif.find("!Type:", list);
  if (type == std::string::npos) return "";
  return qif.substr(qif.find('\n', type) + 1);
}

std::string reportBody(const std::string& report) {
  const std::string head = std::string(mErrText(kMsgReviewAll));
  auto start = report.find(head);
  // Without the opening message the body starts at the beginning of the report; without the
  // closing one it runs to the end.
  start = start == std::string::npos ? 0 : start + head.size();
  const auto end = report.find(mErrText(kMsgFinished));
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int runCommand(const std::string& command, std::string* errText) {
  char errPath[] = "/tmp/twerrXXXXXX";
  const int fd = mkstemp(errPath);
  if (fd >= 0) close(fd);
  // The redirection is appended, so in a command line of several commands it covers the last one.
  // A caller may still redirect standard output itself.
  const std::string full = command + " 2>" + errPath;
  const int status = std::system(full.c_str());
  if (errText != nullptr) *errText = readFile(errPath);
  std::remove(errPath);
  // -1 stands for a status that holds no exit code, as when the shell was ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string entriesAfterTargetComment(const std::string& report) {
  std::string e = reportEntries(report);
  const std::string end = "years with four digits.";  // the last change the comment names
  // Under the default target the phrase is not there and the entries come back whole.
  const auto at = e.find(end);
  if (at != std::string::npos) e.erase(0, at + end.size());
  if (!e.empty() && e.front() == ' ') e.erase(0, 1);
  return e;
}

std::string reportEntries(const std::string& report, bool lines) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const auto a = report.find("ALERT: ", pos);
    const auto c = report.find("COMMENT: ", pos);
    // npos is the largest value, so the minimum is the nearer label, or the only one left, and is
    // npos only when both are used up.
    const auto start = std::min(a, c);
    if (start == std::string::npos) break;
    const bool alert = start == a;
    std::size_t body = start + (alert ? 7 : 9);
    std::string line;
    if (report.compare(body, 5, "File ") == 0) {
      const auto near = report.find(", near ", body);
      const auto dot = report.find(". ", near);
      const auto num = report.find_last_of(' ', dot) + 1;
      line = report.substr(num, dot - num);
      body = dot + 2;
    }
    if (!out.empty()) out += ' ';
    out += alert ? 'A' : 'C';
    bool found = false;
    // Catalogue texts are compared as prefixes in code order, so if one text begins another, the
    // lower code wins.
    for (unsigned code = 0; code < kMsgCount && !found; ++code) {
      const std::string_view text = mErrText(code);
      if (report.compare(body, text.size(), text) == 0) {
        out += std::to_string(code);
        if (lines && !line.empty()) out += "@" + line;
        found = true;
      }
    }
    if (!found) out += ":" + report.substr(body, report.find('\n', body) - body);
    // Resuming after the label keeps the same entry from being found again.
    pos = body;
  }
  return out;
}

void convertWithConsole(const std::vector<std::string>& args) {
  // Static because convWin keeps pointing at it after the return; a local view would leave that
  // pointer dangling.
  static ConsoleView console;
  convWin = &console;
  std::vector<const char*> argv = {"tarnwick"};
  for (const auto& a : args) argv.push_back(a.c_str());
  scanCmdLine(static_cast<int>(argv.size()), argv.data());
  mrphConvert(false);
}

// Attributes keep their stored order, and a key or constant without a word prints as "0". A kind
// that no case names leaves just the key and "=".
std::string recDump(const rec& r) {
  std::string out;
  for (const recattr& a : r.attrs) {
    if (!out.empty()) out += ' ';
    const std::string_view word = kwWord(a.key);
    out += word.empty() ? std::string_view("0") : word;
    out += '=';
    switch (a.kind) {
      case kValString:
        out += "s:";
        out += a.text;
        break;
      case kValNumber:
        out += "n:";
        out += a.text;
        break;
      case kValConst: {
        const std::string_view c = kwWord(a.constant);
        out += "c:";
        out += c.empty() ? std::string_view("0") : c;
        break;
      }
      case kValRecName:
        out += "r:<";
        dumpList(out, a.name->words);
        out += '>';
        out += a.name->name;
        break;
      case kValList:
        out += "l:(";
        dumpList(out, a.list);
        out += ")";
        break;
      case kValRecList:
        out += "L:(";
        // Nested records go through recDump again, parted by "; " while their attributes are
        // parted by blanks: two records with one amount each give "L:(AMOUNT=n:5.00;
        // AMOUNT=n:7.50)".
        for (const rec* nested : a.records->recs) {
          if (nested != a.records->recs.front()) out += "; ";
          out += recDump(*nested);
        }
        out += ")";
        break;
    }
  }
  return out;
}

// The extern declaration in the header gives this constant external linkage; without it a const
// pointer would be local to this file.
const char* const kThreeCategories =
    "CATNAME = \"Groceries\" CATTYPE = EXPENSE;\nCATNAME = \"Fun\" CATTYPE = EXPENSE;\n"
    "CATNAME = \"Salary\" CATTYPE = INCOME;\n";

std::string onePriceExport() {
  return mxfFileText("", "",
                     "BUTTYPE = SECURITY\nSYMBOL = \"ABC\"\nPRICES = (PHDATE = 01/31/95 "
                     "PHPRICE = 1;);\n",
                     "");
}
