/*
 * Runs one conversion without the dialog, and reads the arguments for both programs.
 * tarnwickReadArgs has gluedArgs bring the arguments into the one form that scanCmdLine knows, and
 * scanCmdLine leaves names, target and fault in globals. convertMain then publishes a console
 * view, runs the conversion under an exit hook and prints a summary from the names and counts the
 * run left behind. The view is a local object reached through two global pointers, so these must
 * be set before the run and cleared before convertMain returns.
 */
#include "app/convert_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tarnwick.h"
#include "mxf/ch.h"
#include "platform/console.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "platform/process.h"
#include "qif/qifbal.h"
#include "report/merr.h"

namespace {

constexpr std::string_view kPricesOption = "--prices=";

// Compares whole arguments and looks at each one after the program name, whether it stands as an
// option or as a value.
bool wants(int argc, const char* const* argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i)
    if (flag == argv[i]) return true;
  return false;
}

// The command line in the form that scanCmdLine reads: an option's value
// given as the next argument is glued to its letter (-I FILE becomes -IFILE,
// --for NAME becomes --for=NAME, --prices FILE -PFILE), and a bare FILE (also
// any argument after "--") becomes -IFILE. Glued forms stay as they are.
// --quiet is taken out when `quiet` can hold it. False, with the fault, when
// a value is missing or a bare FILE is a second input.
bool gluedArgs(int argc, const char* const* argv, std::vector<std::string>& out, std::string& fault,
               bool* quiet) {
  // The program name keeps index 0, since scanCmdLine starts reading at 1.
  out.assign(1, argc > 0 ? argv[0] : "tarnwick-convert");
  int bare = 0, named = 0;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg == "--") {
      // Only the first "--" is a separator; a second one is taken as a file name and becomes
      // "-I--".
      options = false;
      continue;
    }
    // After "--" a leading dash means nothing, so a file such as -x.mxf can be named. An empty
    // argument also counts as a file, not as an option.
    const bool isOption = options && !arg.empty() && arg[0] == '-';
    // Without a place to store it, --quiet stays in the list and scanCmdLine refuses it as an
    // unknown option.
    if (isOption && quiet != nullptr && (arg == "--quiet" || arg == "-q")) {
      *quiet = true;
      continue;
    }
    if (isOption && arg.starts_with(kPricesOption)) arg = "-P" + arg.substr(kPricesOption.size());
    // The length test comes first also because strchr finds the terminating zero of its string, so
    // a missing letter would count as a match.
    const bool letter = arg.size() == 2 && std::strchr("IORDP", arg[1]) != nullptr;
    const bool word = arg == "--for" || arg == "--prices";
    if (isOption && (letter || word)) {
      // Whatever follows is the value, even if it begins with a dash: "-O -R" becomes "-O-R". Only
      // the end of the arguments leaves a value missing.
      if (i + 1 == argc) {
        fault = "option '" + arg + "' needs a value";
        return false;
      }
      // Just one branch is evaluated, so `i` moves on by one and the loop does not see the value
      // again as an argument of its own.
      arg = arg == "--prices" ? "-P" + std::string(argv[++i])
            : letter          ? arg + argv[++i]
                              : arg + "=" + argv[++i];
    }
    if (!isOption) {
      ++bare;
      arg = "-I" + arg;
    } else if (arg.compare(0, 2, "-I") == 0) {
      ++named;
    }
    // Several -I are allowed, and the last one wins in scanCmdLine; a bare file tolerates no other
    // input. For "a.mxf b.mxf" the second makes `bare` 2. The test runs after each argument, so
    // the one that trips it begins with -I, and substr(2) leaves its file name.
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
  // The fault may quote what the user typed, so it is passed as a value and not as the format,
  // where a percent sign would be interpreted.
  std::fprintf(stderr, "tarnwick-convert: %s\nTry 'tarnwick-convert --help'.\n", fault.c_str());
  return 2;
}

bool exists(const std::string& path) { return FilePtr(std::fopen(path.c_str(), "r")) != nullptr; }

}  // namespace

// A test collects the target words between the first "--for=PROGRAM" and "(text in". They must
// stand there once each and in the order of the target table, so a new target needs its word here
// too.
const char* tarnwickUsage() {
  return "Usage: tarnwick-convert [-O output.qif] [-R report.txt] [-P pricehst.qkn]\n"
         "                        [-D debugmask] [--for=PROGRAM] [--quiet] [-I] input.mxf\n"
         "       tarnwick [-O output.qif] [-R report.txt] [-P pricehst.qkn]\n"
         "                [-D debugmask] [--for=PROGRAM] [[-I] input.mxf]\n"
         "\n"
         "Converts an MXF export (format 1.10) into a QIF file, a price-history\n"
         "file and a conversion report. A value follows its letter directly\n"
         "(-Ihome.mxf) or as the next argument (-I home.mxf), and the input may\n"
         "stand alone. The dialog only presets its names from them.\n"
         "\n"
         "  -I FILE   the MXF file to convert\n"
         "  -O FILE   the QIF file to write (default: the input's name with .qif)\n"
         "  -R FILE   the report to write (default: report.txt beside the input)\n"
         "  -P FILE, --prices FILE  the price history to write (default:\n"
         "            pricehst.qkn beside the input)\n"
         "  -D MASK   a debug mask, stored and otherwise unused\n"
         "  --for=PROGRAM  the program that imports the QIF file: quicken (the\n"
         "            default: the file of earlier versions), gnucash, kmymoney,\n"
         "            skrooge or homebank (text in UTF-8, four-digit years and\n"
         "            what that program needs; the report lists each change)\n"
         "  -q, --quiet  no progress line on the terminal\n"
         "  --help    this text;  --version  the program's version\n"
         "\n"
         "The price history is written to pricehst.qkn beside the input (or the\n"
         "-P file) and deleted again when no price was exported; with\n"
         "--for=gnucash also to NAME-prices.csv beside the QIF file NAME.qif, for\n"
         "GnuCash's price import from a CSV file. Each output\n"
         "replaces the earlier file only when the run succeeded (the report: at\n"
         "every end). On a terminal a progress line shows how much was read.\n"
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
  // Tested before the other arguments are parsed, so help is shown even on a command line that is
  // otherwise invalid; it also wins over --version.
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

bool tarnwickReadArgs(int argc, const char* const* argv, bool* quiet) {
  std::vector<std::string> args;
  std::string fault;
  const bool glued = gluedArgs(argc, argv, args, fault, quiet);
  // These point into the strings of `args`, which must not change or go away until scanCmdLine has
  // returned.
  std::vector<const char*> pointers;
  if (glued) {
    for (const std::string& a : args) pointers.push_back(a.c_str());
  } else {
    pointers.assign(argv, argv + argc);  // the names before the fault still count
  }
  scanCmdLine(static_cast<int>(pointers.size()), pointers.data());
  // Must follow the scan, which resets the verdict and the fault: the message about the missing
  // value or the second input replaces whatever the scan made of the raw arguments.
  if (!glued) {
    cmdLineOK = false;
    cmdLineFault = fault;
  }
  return cmdLineOK;
}

// The texts are only marked for translation and returned in English; the dialog looks them up in
// the "Import" context. A target outside the table gives an empty text instead of a read past its
// end.
const char* tarnwickImportHint(QifTarget target) {
  // ORDER QifTarget
  static constexpr const char* kHints[kTargetCount] = {
      QT_TRANSLATE_NOOP("Import", "In Quicken: File → Import, then choose the QIF file"),
      QT_TRANSLATE_NOOP("Import", "In GnuCash: File → Import → Import QIF…"),
      QT_TRANSLATE_NOOP("Import", "In KMyMoney: File → Import → QIF…"),
      QT_TRANSLATE_NOOP("Import", "In Skrooge: File → Import, then choose the QIF file"),
      QT_TRANSLATE_NOOP("Import", "In HomeBank: File → Import…, then choose the QIF file"),
  };
  return target >= 0 && target < kTargetCount ? kHints[target] : "";
}

namespace {

// Set only while a run goes on. The exit hook receives nothing but a code, so this is its way to
// the view.
ConsoleView* shownView = nullptr;

// A signal ended the run: the message on a line of its own, after the progress.
void endInterrupted(int code) {
  // Codes above 128 are 128 plus the signal number, such as 130 for SIGINT; a fatal stop has code
  // 1 and gets no such message. std::exit does not destroy the locals of convertMain, so the view
  // must be told here.
  if (code > 128 && shownView != nullptr) shownView->showInterrupted();
  std::fflush(nullptr);
  std::exit(code);
}

// A pipe or a device has no length to measure progress against, so it gives 0, as does a file that
// stat cannot reach.
std::uint64_t inputSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
             ? static_cast<std::uint64_t>(st.st_size)
             : 0;
}

void putSafe(std::FILE* fp, std::string_view text) { conPutSafe(fp, text); }

}  // namespace

int convertMain(int argc, const char* const* argv) {
  if (tarnwickPrintInfo(argc, argv)) return 0;
  tarnwickStartUp();
  bool quiet = false;
  if (!tarnwickReadArgs(argc, argv, &quiet)) return usageError(cmdLineFault);
  if (mxfFile.empty()) return usageError("no input file named");
  // The progress line belongs on a terminal: with standard error sent to a file or a pipe it stays
  // off even without --quiet.
  ConsoleView view(!quiet && isatty(STDERR_FILENO) != 0);
  view.setInput(inputSize(mxfFile), chBytesRead);
  convWin = &view;
  shownView = &view;
  // With the QIF file on standard output, the summary goes beside it, not into it.
  std::FILE* summary = pfIsStandardOutput(qifFile) ? stderr : stdout;
  {
    // The inner block limits the hook to the run itself; the summary below is printed after the
    // guard is gone.
    const HostExitHookGuard interrupted(endInterrupted);
    mrphConvert(false);
  }
  shownView = nullptr;
  convWin = nullptr;  // the view ends with this scope
  // The files are looked for after the run, because the price history is deleted when no price was
  // exported and its name alone does not tell. The CSV line appears only when the run set a name
  // for that file, which other targets than GnuCash leave empty.
  putSafe(
      summary,
      "QIF file:      " + qifFile + "\n" + "Report:        " + reportFile + "\n" +
          "Price history: " + (exists(priceFile) ? priceFile : "(no prices exported)") + "\n" +
          (priceCsvFile.empty()
               ? std::string()
               : "Price CSV:     " +
                     (exists(priceCsvFile) ? priceCsvFile : std::string("(no prices exported)")) +
                     "\n"));
  std::fprintf(summary, "Comments: %ld, alerts: %ld\n", err.totalComments(), err.totalAlerts());
  putSafe(summary, std::string("To import:     ") + tarnwickImportHint(forTarget) + "\n");
  putSafe(summary, "\n");
  putSafe(summary, balLastTable());  // in pieces: the table may run to megabytes
  return 0;
}
