#include "app/cmdline.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "mxf/gettok.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "report/merr.h"

std::string mxfFile, qifFile, reportFile, priceFile;
std::string priceCsvFile;
std::string mxfBase, qifBase, reportBase;
bool cmdLineOK = true;
short debugMask = 0;
QifTarget forTarget = kForQuicken;
bool forGiven = false;
std::string cmdLineFault;
std::string outputDir;

namespace {

constexpr int kMaxArgs = 4;
constexpr std::size_t kPathMax = PATH_MAX - 1;

struct PathParts {
  std::string dir;   // up to and including the last '/'
  std::string name;  // the last component without its extension
  std::string ext;   // from the last '.' of the last component
};

PathParts splitPath(const std::string& path) {
  PathParts p;
  const auto slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  p.dir = path.substr(0, start);
  const std::string base = path.substr(start);
  const auto dot = base.rfind('.');
  p.name = dot == std::string::npos ? base : base.substr(0, dot);
  p.ext = dot == std::string::npos ? "" : base.substr(dot);
  return p;
}

std::string baseName(const std::string& path) {
  const PathParts p = splitPath(path);
  return p.name + p.ext;
}

constexpr std::string_view kForOption = "--for=";

bool isForOption(const char* arg) { return std::string_view(arg).starts_with(kForOption); }

// --for and -P are later than the four file options and do not count among them.
bool countsAsArgument(const char* arg) {
  return !isForOption(arg) && std::strncmp(arg, "-P", 2) != 0;
}

// --for=target: a word the program knows, or the command line is invalid.
bool scanFor(const char* arg) {
  const std::string_view word = std::string_view(arg).substr(kForOption.size());
  forGiven = true;
  if (tgtParse(word, &forTarget)) return true;
  std::string known;
  for (int i = 0; i < kTargetCount; ++i)
    known += std::string(i == 0                 ? ""
                         : i + 1 < kTargetCount ? ", "
                                                : " or ") +
             tgtWord(static_cast<QifTarget>(i));
  cmdLineFault = "unknown target '" + std::string(word) + "' in --for (" + known + ")";
  return false;
}

// Reads one option; false (with the fault) when the argument is invalid.
bool scanArg(const char* arg) {
  if (isForOption(arg)) return scanFor(arg);
  if (arg[0] != '-') {
    cmdLineFault = std::string("unexpected argument '") + arg + "'";
    return false;
  }
  const char letter = arg[1];
  const char* rest = letter != '\0' ? arg + 2 : arg + 1;
  std::string* target = nullptr;
  switch (letter) {
    case 'I':
      target = &mxfFile;
      break;
    case 'O':
      target = &qifFile;
      break;
    case 'R':
      target = &reportFile;
      break;
    case 'P':
      target = &priceFile;
      break;
    case 'D': {
      while (*rest == ' ' || (*rest >= '\t' && *rest <= '\r')) ++rest;
      debugMask = static_cast<short>(tokIntValue(rest) & 0xFFFF);
      return true;
    }
    default:
      cmdLineFault = std::string("unknown option '") + arg + "'";
      return false;
  }
  // A cut path would name another file: refuse it instead.
  if (std::strlen(rest) > kPathMax) {
    cmdLineFault = std::string("path too long in option -") + letter;
    return false;
  }
  *target = rest;
  return true;
}

// Outputs that name the input or each other would destroy it before it is read.
void checkOutputNames() {
  const std::string csv = priceCsvName();
  std::vector<std::string> named;
  for (const std::string& name : {mxfFile, qifFile, reportFile, priceFile, csv})
    if (!name.empty()) named.push_back(name);
  if (pfAnySameFile(named))
    mErrStop({}, "Output file names must differ from the MXF file and from each other.", kCaption,
             true);
}

// An export on a CD or a share that cannot be written: the outputs that would
// lie beside it cannot be made, and the stop says which options place them.
void checkInputFolder() {
  const std::string dir = splitPath(mxfFile).dir;
  const std::string folder = dir.empty() ? "." : dir;
  bool beside = false;
  for (const std::string* out : {&qifFile, &reportFile, &priceFile})
    beside = beside || splitPath(*out).dir == dir;
  if (!beside || access(folder.c_str(), W_OK) == 0 || (errno != EACCES && errno != EROFS)) return;
  const std::string text = "The folder of the MXF file cannot be written: " + folder +
                           "\n\nChoose an Output folder, or name the outputs elsewhere with -O, "
                           "-R and -P.";
  mErrStop({}, text.c_str(), kCaption, true);
}

}  // namespace

std::string priceCsvName() {
  if (forTarget != kForGnuCash || qifFile.empty()) return {};
  constexpr std::string_view kTail = "-prices.csv";
  if (!pfWritesDirectly(qifFile)) {
    const PathParts qif = splitPath(qifFile);
    return qif.dir + qif.name + std::string(kTail);
  }
  if (priceFile.empty() || pfWritesDirectly(priceFile)) return {};
  return splitPath(priceFile).dir + splitPath(mxfFile).name + std::string(kTail);
}

void cmdLineClear() {
  mxfFile.clear(), qifFile.clear(), reportFile.clear(), priceFile.clear();
  priceCsvFile.clear();
  mxfBase.clear(), qifBase.clear(), reportBase.clear();
  debugMask = 0;
  forTarget = kForQuicken;
  forGiven = false;
  cmdLineFault.clear();
}

void scanCmdLine(int argc, const char* const* argv) {
  cmdLineClear();
  int fileArgs = 0;
  for (int i = 1; i < argc; ++i)
    if (countsAsArgument(argv[i])) ++fileArgs;
  if (fileArgs > kMaxArgs) {
    cmdLineOK = false;
    cmdLineFault = "too many arguments";
  } else {
    cmdLineOK = true;
    for (int i = 1; i < argc && cmdLineOK; ++i) cmdLineOK = scanArg(argv[i]);
  }
  adjustFiles(1);
}

void adjustFiles(int keepGiven) {
  if (mxfFile.empty()) return;
  const PathParts in = splitPath(mxfFile);
  mxfBase = in.name + in.ext;
  std::string dir = in.dir;
  if (!outputDir.empty()) dir = outputDir.back() == '/' ? outputDir : outputDir + "/";
  if (qifFile.empty() || keepGiven == 0) qifFile = dir + in.name + ".qif";
  qifBase = baseName(qifFile);
  if (reportFile.empty() || keepGiven == 0) reportFile = dir + "report" + ".txt";
  if (priceFile.empty() || keepGiven == 0) priceFile = dir + "pricehst" + ".qkn";
  reportBase = baseName(reportFile);
}

void cmdLineCheckNames() {
  checkOutputNames();
  checkInputFolder();
}
