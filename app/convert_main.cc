#include "app/convert_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tarnwick.h"
#include "platform/console.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "qif/qifbal.h"
#include "report/merr.h"

namespace {

bool wants(int argc, const char* const* argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i)
    if (flag == argv[i]) return true;
  return false;
}

// The command line in the form that scanCmdLine reads: an option's value
// given as the next argument is glued to its letter (-I FILE becomes -IFILE,
// --for NAME becomes --for=NAME), and a bare FILE (also any argument after
// "--") becomes -IFILE. Glued forms stay as they are. False, with the fault,
// when a value is missing or a bare FILE is a second input.
bool gluedArgs(int argc, const char* const* argv, std::vector<std::string>& out,
               std::string& fault) {
  out.assign(1, argc > 0 ? argv[0] : "tarnwick-convert");
  int bare = 0, named = 0;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    const bool isOption = options && !arg.empty() && arg[0] == '-';
    const bool letter = arg.size() == 2 && std::strchr("IORD", arg[1]) != nullptr;
    if (isOption && (letter || arg == "--for")) {
      if (i + 1 == argc) {
        fault = "option '" + arg + "' needs a value";
        return false;
      }
      arg += letter ? argv[++i] : std::string("=") + argv[++i];
    }
    if (!isOption) {
      ++bare;
      arg = "-I" + arg;
    } else if (arg.compare(0, 2, "-I") == 0) {
      ++named;
    }
    if (bare > 1 || (bare == 1 && named > 0)) {
      fault = "more than one input file named ('" + arg.substr(2) + "')";
      return false;
    }
    out.push_back(std::move(arg));
  }
  return true;
}

// A usage error: what was wrong on one line, and where to read more.
int usageError(const std::string& fault) {
  std::fprintf(stderr, "tarnwick-convert: %s\nTry 'tarnwick-convert --help'.\n", fault.c_str());
  return 2;
}

bool exists(const std::string& path) { return FilePtr(std::fopen(path.c_str(), "r")) != nullptr; }

}  // namespace

const char* tarnwickUsage() {
  return "Usage: tarnwick-convert [-O output.qif] [-R report.txt] [-D debugmask]\n"
         "                        [--for=PROGRAM] [-I] input.mxf\n"
         "       tarnwick [-Iinput.mxf] [-Ooutput.qif] [-Rreport.txt] [-Ddebugmask]\n"
         "                [--for=PROGRAM]\n"
         "\n"
         "Converts an MXF export (format 1.10) into a QIF file, a price-history\n"
         "file and a conversion report. For tarnwick-convert a value follows its\n"
         "letter directly (-Ihome.mxf) or as the next argument (-I home.mxf), and\n"
         "the input may stand alone; tarnwick takes the first form only.\n"
         "\n"
         "  -I FILE   the MXF file to convert\n"
         "  -O FILE   the QIF file to write (default: the input's name with .qif)\n"
         "  -R FILE   the report to write (default: report.txt beside the input)\n"
         "  -D MASK   a debug mask, stored and otherwise unused\n"
         "  --for=PROGRAM  the program that imports the QIF file: quicken (the\n"
         "            default: the file of earlier versions), gnucash, kmymoney,\n"
         "            skrooge or homebank (text in UTF-8, four-digit years and\n"
         "            what that program needs; the report lists each change)\n"
         "  --help    this text;  --version  the program's version\n"
         "\n"
         "The price history is written to pricehst.qkn beside the input and\n"
         "deleted again when no price was exported. Each output replaces the\n"
         "earlier file only when the run succeeded (the report: at every end).\n"
         "Temporary files lie in TMPDIR (else /tmp). The dialog shows the report\n"
         "with the program named by TARNWICK_VIEWER, else xdg-open.\n"
         "\n"
         "The report and the console output end with the balance of each account\n"
         "as an importer computes it from the QIF file, to check after the import.\n"
         "\n"
         "Exit codes: 0 the run ended normally; 1 a fatal stop (see the message\n"
         "and the report); 2 the command line was invalid or named no input;\n"
         "129, 130, 143 SIGHUP, SIGINT or SIGTERM ended the run.\n"
         "\n"
         "Example: tarnwick-convert -I/home/ann/home.mxf\n";
}

bool tarnwickPrintInfo(int argc, const char* const* argv) {
  if (wants(argc, argv, "--help")) {
    std::fputs(tarnwickUsage(), stdout);
    return true;
  }
  if (wants(argc, argv, "--version")) {
    std::printf("%s\n", kTarnwickVersion);
    return true;
  }
  return false;
}

int convertMain(int argc, const char* const* argv) {
  if (tarnwickPrintInfo(argc, argv)) return 0;
  tarnwickStartUp();
  std::vector<std::string> args;
  std::string fault;
  if (!gluedArgs(argc, argv, args, fault)) return usageError(fault);
  std::vector<const char*> glued;
  for (const std::string& a : args) glued.push_back(a.c_str());
  scanCmdLine(static_cast<int>(glued.size()), glued.data());
  if (!cmdLineOK) return usageError(cmdLineFault);
  if (mxfFile.empty()) return usageError("no input file named");
  ConsoleView view(isatty(STDERR_FILENO) != 0);
  convWin = &view;
  // With the QIF file on standard output, the summary goes beside it, not into it.
  std::FILE* summary = pfIsStandardOutput(qifFile) ? stderr : stdout;
  mrphConvert(false);
  convWin = nullptr;  // the view ends with this scope
  std::fprintf(summary,
               "QIF file:      %s\nReport:        %s\nPrice history: %s\n"
               "Comments: %ld, alerts: %ld\n",
               qifFile.c_str(), reportFile.c_str(),
               exists(priceFile) ? priceFile.c_str() : "(no prices exported)", err.totalComments(),
               err.totalAlerts());
  std::fprintf(summary, "\n%s", balLastTable().c_str());
  return 0;
}
