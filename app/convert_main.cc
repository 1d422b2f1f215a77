#include "app/convert_main.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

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

bool exists(const std::string& path) { return FilePtr(std::fopen(path.c_str(), "r")) != nullptr; }

}  // namespace

const char* tarnwickUsage() {
  return "Usage: tarnwick-convert -Iinput.mxf [-Ooutput.qif] [-Rreport.txt] [-Ddebugmask]\n"
         "                        [--for=PROGRAM]\n"
         "       tarnwick [-Iinput.mxf] [-Ooutput.qif] [-Rreport.txt] [-Ddebugmask]\n"
         "                [--for=PROGRAM]\n"
         "\n"
         "Converts an MXF export (format 1.10) into a QIF file, a price-history\n"
         "file and a conversion report. Each value follows its letter directly.\n"
         "\n"
         "  -I<file>   the MXF file to convert\n"
         "  -O<file>   the QIF file to write (default: the input's name with .qif)\n"
         "  -R<file>   the report to write (default: report.txt beside the input)\n"
         "  -D<mask>   a debug mask, stored and otherwise unused\n"
         "  --for=PROGRAM  the program that imports the QIF file: quicken (the\n"
         "             default: the file of earlier versions), gnucash, kmymoney,\n"
         "             skrooge or homebank (text in UTF-8, four-digit years and\n"
         "             what that program needs; the report lists each change)\n"
         "  --help     this text;  --version  the program's version\n"
         "\n"
         "The price history is written to pricehst.qkn beside the input and\n"
         "deleted again when no price was exported. Each output replaces the\n"
         "earlier file only when the run succeeded (the report: at every end).\n"
         "Temporary files lie in TMPDIR (else /tmp). The dialog shows the report\n"
         "with the program named by TARNWICK_VIEWER, else xdg-open.\n"
         "\n"
         "The report and the standard output end with the balance of each account\n"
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
  scanCmdLine(argc, argv);
  if (!cmdLineOK || mxfFile.empty()) {
    std::fprintf(stderr, "tarnwick-convert: %s\n%s",
                 cmdLineOK ? "no input file named (-I)" : cmdLineFault.c_str(), tarnwickUsage());
    return 2;
  }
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
