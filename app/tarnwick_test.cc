/*
 * Checks the conversion from two sides: one test calls scanCmdLine and mrphConvert inside this
 * process, the others start the built tarnwick-convert through runCommand and look at it from
 * outside. Those compare the exit code, the text on standard error and the files left in the
 * folder. Exit code 0 stands for a finished run, 1 for a run that failed and 2 for a command line
 * that was refused. Inputs are written to scratch folders, so a listing can be compared whole: one
 * file too many fails a test just as a missing one does.
 */
#include "app/tarnwick.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "tests/testutil.h"

namespace {

// The pointers lead into the strings of `args`, so the caller keeps that vector alive and
// unchanged while it uses the result; a temporary would leave them dangling. No null pointer ends
// the list, so its size has to be passed along.
std::vector<const char*> argvOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"tarnwick"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return argv;
}

TEST(CommandLine, AnInvalidCommandLineHeadsEveryReport) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  const std::string in = "-I" + dir.file("home.mxf");
  // The second run follows in the same process with no reset between, so the message must head the
  // report again and not just the first time.
  for (int run = 0; run < 2; ++run) {
    const std::vector<std::string> args = {in, "-X"};
    const auto argv = argvOf(args);
    scanCmdLine(static_cast<int>(argv.size()), argv.data());
    RecordingView view;
    // The view is a local of this pass, so the global pointer is cleared again before the view
    // goes out of scope.
    convWin = &view;
    mrphConvert(false);
    convWin = nullptr;
    const std::string report = readFile(dir.file("report.txt"));
    // Position 0 is required, not mere presence: the syntax error has to stand before the report's
    // title.
    EXPECT_EQ(
        0u, report.find("Syntax error in command line.\nCorrect format is 'tarnwick "
                        "-Iinput.mxf -Ooutput.qif -Rreport.txt -Ddebugmask'\n\n"
                        "*** Tarnwick File Conversion Report\n*** Version " TARNWICK_VERSION "\n\n"
                        "Please review all"));
  }
}

TEST(ConvertProgram, AnUnknownTargetIsACommandLineError) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  std::string errText;
  EXPECT_EQ(2, runCommand(std::string(TARNWICK_CONVERT) + " --for=money -I" + dir.file("home.mxf"),
                          &errText));
  EXPECT_NE(std::string::npos, errText.find("unknown target 'money' in --for"));
  // The input is still alone in its folder, so the refusal came before an output was put there.
  EXPECT_EQ((std::vector<std::string>{"home.mxf"}), listDir(dir.path()));
}

TEST(ConvertProgram, ExitCodesAndUsage) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  const std::string prog = TARNWICK_CONVERT;
  std::string errText;
  // A pipeline's status is that of its last command, so 0 here means that grep found the text; it
  // says nothing about the program's own exit code. With -x the whole line has to match.
  EXPECT_EQ(0, runCommand(prog + " --version | grep -qx 'Tarnwick " TARNWICK_VERSION "'"));
  EXPECT_EQ(0, runCommand(prog + " --help | grep -q 'Exit codes'"));

  EXPECT_EQ(2, runCommand(prog, &errText));
  EXPECT_EQ("tarnwick-convert: no input file named\nTry 'tarnwick-convert --help'.\n", errText);
  EXPECT_EQ(2, runCommand(prog + " -I" + dir.file("home.mxf") + " -x", &errText));
  EXPECT_EQ("tarnwick-convert: unknown option '-x'\nTry 'tarnwick-convert --help'.\n", errText);
  EXPECT_EQ((std::vector<std::string>{"home.mxf"}), listDir(dir.path()));

  EXPECT_EQ(0, runCommand(prog + " -I" + dir.file("home.mxf") + " >/dev/null", &errText));
  EXPECT_EQ("", errText);  // no progress and no question when stderr is no terminal
  // The QIF file takes its name from the input, home.mxf giving home.qif, while the report's name
  // is fixed. An export without prices leaves no price history behind.
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "home.qif", "report.txt"}), listDir(dir.path()));

  EXPECT_EQ(1, runCommand(prog + " -I" + dir.file("missing.mxf") + " >/dev/null", &errText));
  EXPECT_EQ("tarnwick-convert: cannot open '" + dir.file("missing.mxf") +
                "': No such file or directory\n"
                "Tarnwick: Can't open file. Too many files open? Close an application and try "
                "again.\n",
            errText);
}

// The spellings of a command line: a value glued to its letter or as the next
// argument, the input alone; and the one-line usage errors.
TEST(ConvertProgram, ThePriceHistoryGoesWhereOptionPSays) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), onePriceExport());
  const std::string prog = std::string(TARNWICK_CONVERT) + " ";
  // Each spelling brings its own separator, so the file name is appended directly: "-P" gives one
  // argument, "-P " gives two.
  for (const char* option : {"-P", "-P ", "--prices ", "--prices="}) {
    SCOPED_TRACE(option);
    // A new folder for each spelling, or the file of the pass before could satisfy the check.
    TempDir out;
    EXPECT_EQ(0, runCommand(prog + option + out.file("prices.qkn") + " " + dir.file("home.mxf") +
                            " >/dev/null"));
    EXPECT_EQ(std::vector<std::string>{"prices.qkn"}, listDir(out.path()));
    EXPECT_FALSE(fileExists(dir.file("pricehst.qkn")));
  }
}

// The input's folder is read-only (for root, who writes through a mode, the
// program runs as nobody): one message names the options.
TEST(ConvertProgram, AReadOnlyInputFolderNamesTheOptions) {
  TempDir dir;
  const std::string cd = dir.file("cd"), out = dir.file("out");
  mkdir(cd.c_str(), 0755);
  // The umask cuts the mode given to mkdir, so chmod sets it again below; another user must be
  // able to write here.
  mkdir(out.c_str(), 0777);
  chmod(dir.path().c_str(), 0755);
  chmod(out.c_str(), 0777);
  writeFile(cd + "/home.mxf", mxfFileText("", "", "", ""));
  // Comes after the input is written, since an ordinary user could no longer create a file in the
  // folder.
  chmod(cd.c_str(), 0555);
  // The scratch folders above may be passed through, not read.
  std::vector<std::pair<std::string, mode_t>> above;
  // Climbs one folder at a time, /tmp/a/b giving /tmp/a and then /tmp, and ends when the leading
  // slash is the last one left. Folders that others may already pass through are left alone; the
  // rest are noted with their old mode for the end of the test.
  for (std::string p = dir.path(); p.rfind('/') > 0;) {
    p = p.substr(0, p.rfind('/'));
    struct stat st {};
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & 0001) != 0) continue;
    above.emplace_back(p, st.st_mode & 07777);
    chmod(p.c_str(), (st.st_mode & 07777) | 0111);
  }
  const std::string as =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // TMPDIR points to the writable folder, since the user the program runs as may have no right to
  // write elsewhere.
  const std::string prog = "TMPDIR=" + out + " " + as + TARNWICK_CONVERT + " ";
  std::string errText;
  EXPECT_EQ(1, runCommand(prog + cd + "/home.mxf >/dev/null", &errText));
  EXPECT_EQ("Tarnwick: The folder of the MXF file cannot be written: " + cd +
                "/\n\nChoose an Output folder, or name the outputs elsewhere with -O, -R and -P.\n",
            errText);
  // Only the QIF file named elsewhere: the report and the prices still lie beside the input.
  EXPECT_EQ(1, runCommand(prog + "-O " + out + "/home.qif " + cd + "/home.mxf >/dev/null"));
  EXPECT_EQ(0, runCommand(prog + "-O " + out + "/home.qif -R " + out + "/report.txt -P " + out +
                              "/pricehst.qkn " + cd + "/home.mxf >/dev/null",
                          &errText))
      << errText;
  EXPECT_EQ((std::vector<std::string>{"home.qif", "report.txt"}), listDir(out));
  EXPECT_EQ(std::vector<std::string>{"home.mxf"}, listDir(cd));
  // The write permission has to come back before the scratch folder can be emptied by an ordinary
  // user. The checks above are EXPECTs, which do not leave the test, so a failure still reaches
  // these two lines.
  chmod(cd.c_str(), 0755);
  for (const auto& [path, mode] : above) chmod(path.c_str(), mode);
}

TEST(ConvertProgram, ArgumentForms) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("", "", "", ""));
  writeFile(dir.file("-x.mxf"), mxfFileText("", "", "", ""));
  const std::string prog = std::string(TARNWICK_CONVERT) + " ";
  const std::string in = dir.file("home.mxf");
  const std::string tryHelp = "\nTry 'tarnwick-convert --help'.\n";
  // One command line and its outcome. `errText` is the whole of standard error, and `written` is
  // compared in the order listDir gives.
  struct Case {
    std::string args;
    int exit;
    std::string errText;
    std::vector<std::string> written;  // besides the inputs
  };
  const std::vector<std::string> defaults = {"home.qif", "report.txt"};
  const std::vector<std::string> named = {"out.qif", "rep.txt"};
  // The limit on arguments is not one on words: "-O file -R file input" has five and passes, while
  // "-Da -Db -Dc -Dd input" also has five and is refused.
  const Case cases[] = {
      {"-I" + in, 0, "", defaults},
      {"-I " + in, 0, "", defaults},
      {in, 0, "", defaults},
      {"-O " + dir.file("out.qif") + " -R " + dir.file("rep.txt") + " " + in, 0, "", named},
      {"-O" + dir.file("out.qif") + " -R" + dir.file("rep.txt") + " -I" + in, 0, "", named},
      {"-D 3 -I " + in, 0, "", defaults},
      {"--for gnucash " + in, 0, "", defaults},
      {"--for=gnucash -I " + in, 0, "", defaults},
      {in + " --for", 2, "tarnwick-convert: option '--for' needs a value" + tryHelp, {}},
      {"-- " + dir.file("-x.mxf"), 0, "", {"-x.qif", "report.txt"}},
      {"-I " + dir.file("-x.mxf"), 0, "", {"-x.qif", "report.txt"}},
      {"-I", 2, "tarnwick-convert: option '-I' needs a value" + tryHelp, {}},
      {"-I" + in + " -O", 2, "tarnwick-convert: option '-O' needs a value" + tryHelp, {}},
      {in + " " + in,
       2,
       "tarnwick-convert: more than one input file named ('" + in + "')" + tryHelp,
       {}},
      {"-I" + in + " " + in,
       2,
       "tarnwick-convert: more than one input file named ('" + in + "')" + tryHelp,
       {}},
      {"-i" + in, 2, "tarnwick-convert: unknown option '-i" + in + "'" + tryHelp, {}},
      {"- " + in, 2, "tarnwick-convert: unknown option '-'" + tryHelp, {}},
      {"-Da -Db -Dc -Dd " + in, 2, "tarnwick-convert: too many arguments" + tryHelp, {}},
      {"-O " + dir.file("out.qif"), 2, "tarnwick-convert: no input file named" + tryHelp, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string errText;
    EXPECT_EQ(c.exit, runCommand(prog + c.args + " >/dev/null", &errText));
    EXPECT_EQ(c.errText, errText);
    std::vector<std::string> written;
    for (const std::string& name : listDir(dir.path()))
      if (name != "home.mxf" && name != "-x.mxf") written.push_back(name);
    EXPECT_EQ(c.written, written);
    // The next case must start with the inputs alone; otherwise a refused command line, which
    // expects no files, would find those of the case before.
    for (const std::string& name : written) std::remove(dir.file(name).c_str());
  }
}

// A failed open, read or write names the file and the system's reason on a
// line of its own before the box text.
TEST(ConvertProgram, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  writeFile(dir.file("home.mxf"), mxfFileText("CATNAME = \"Food\";\n", "", "", ""));
  mkdir(dir.file("sub").c_str(), 0755);
  // A folder stands where the price history goes by default, so opening it for writing fails. The
  // run opens that file at its start, which is why an export without prices fails too.
  mkdir(dir.file("sub/pricehst.qkn").c_str(), 0755);
  // A folder can be opened for reading, and only the read fails, so this case reaches the read
  // error and not the open error.
  mkdir(dir.file("folder.mxf").c_str(), 0755);
  writeFile(dir.file("sub/home.mxf"), readFile(dir.file("home.mxf")));
  const std::string prog = std::string(TARNWICK_CONVERT) + " ";
  const std::string in = dir.file("home.mxf");
  const std::string openBox =
      "Tarnwick: Can't open file. Too many files open? Close an application and try again.\n";
  const std::string writeBox = "Tarnwick: Can't write to file. Possibly out of disk space.\n";
  struct Case {
    std::string args, errText;
  };
  const Case cases[] = {
      {"-I " + dir.file("missing.mxf"), "tarnwick-convert: cannot open '" +
                                            dir.file("missing.mxf") +
                                            "': No such file or directory\n" + openBox},
      {in + " -O " + dir.file("no/such/folder/out.qif"),
       "tarnwick-convert: cannot open '" + dir.file("no/such/folder/out.qif") +
           "': No such file or directory\n" + openBox},
      {in + " -R " + dir.file("no/rep.txt"),
       "tarnwick-convert: cannot open '" + dir.file("no/rep.txt") +
           "': No such file or directory\nError: Unable to open report file.\n"},
      {dir.file("sub/home.mxf"), "tarnwick-convert: cannot open '" + dir.file("sub/pricehst.qkn") +
                                     "': Is a directory\n" + openBox},
      {dir.file("folder.mxf"), "tarnwick-convert: cannot read '" + dir.file("folder.mxf") +
                                   "': Is a directory\nTarnwick: Can't read from file. The disk "
                                   "or the file may be damaged.\n"},
      {in + " -R /dev/full",
       "tarnwick-convert: cannot write to '/dev/full': No space left on device\n" + writeBox},
      {in + " -O /dev/full",
       "tarnwick-convert: cannot write to '/dev/full': No space left on device\n" + writeBox},
  };
  // Outputs of one case may stay for the next, as only the exit code and the messages are compared
  // here. Every write to /dev/full fails as on a full disk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string errText;
    EXPECT_EQ(1, runCommand(prog + c.args + " >/dev/null", &errText));
    EXPECT_EQ(c.errText, errText);
  }
}

}  // namespace
