// The files on disk after whole runs of tarnwick-convert: a stopped or
// interrupted run leaves the earlier QIF file and price history as they were
// and nothing else behind, links are replaced and never written through, and
// two runs at once never mix their files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <csignal>
#include <cstdlib>

#include "app/tarnwick.h"
#include "platform/files.h"
#include "platform/process.h"
#include "report/merr.h"
#include "tests/testutil.h"

namespace {

const std::string kData = std::string(TARNWICK_SOURCE_DIR) + "/tests/data/";
const std::string kConvert = TARNWICK_CONVERT;

// A folder for the outputs and one for TMPDIR.
struct Scene {
  TempDir dir, tmp;
  std::string input = dir.file("home.mxf");

  // Runs the program on `input` (and more arguments); returns its exit code.
  int run(const std::string& more = "", std::string* errText = nullptr) const {
    return runCommand(
        "TMPDIR=" + tmp.path() + " " + kConvert + " -I" + input + " " + more + " >/dev/null",
        errText);
  }
};

bool isLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A child running the program on `args` with TMPDIR set, its output to /dev/null
// unless `out` and `errPath` name where standard output and error go.
pid_t spawn(const std::string& tmp, const std::vector<std::string>& args, int out = -1,
            const std::string& errPath = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(kConvert.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The exit code of a child; 1000 + the signal when one killed it.
int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The exit code of a child as waitFor gives it, or -1 when it did not end within
// `seconds` (it is then killed): a hang fails the test instead of stalling it.
int waitWithin(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitFor(pid);
  return -1;
}

// Waits (at most ten seconds) until `done` holds.
template <typename Done>
bool waitUntil(Done done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    usleep(10000);
  }
  return false;
}

// full.mxf and enough transactions for a QIF file of about 300 KB, more than a pipe holds.
std::string longInput() {
  std::string input = readFile(kData + "full.mxf");
  for (int i = 0; i < 3000; ++i)
    input += "DATE = 05/02/1995\nPAYOR = <ACCOUNTBUTTON \"Checking\">\nTOTAL = 1.00\nMEMO = \"Filler " +
             std::to_string(i) + " of a QIF file longer than a pipe holds\";\n";
  return input;
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;  // the reader is gone
    done += static_cast<std::size_t>(n);
  }
}

// Ignores SIGPIPE for the scope: a child may stop reading its FIFO early.
struct NoSigPipe {
  NoSigPipe() { old = std::signal(SIGPIPE, SIG_IGN); }
  ~NoSigPipe() { std::signal(SIGPIPE, old); }
  void (*old)(int);
};

TEST(OutputsOnDisk, AStopLeavesTheEarlierQifFileAndPriceHistoryAsTheyWere) {
  const std::string full = readFile(kData + "full.mxf");
  struct Stop {
    const char* what;
    std::string text;
    std::string reportTail;
  };
  const Stop stops[] = {
      {"a damaged section name after every record", full + "\n[5]\n",
       "Expected section name. File corrupted or not an MXF file.\n\n"},
      {"the 201st alert",
       full +
           [] {
             std::string bad;
             for (int i = 0; i < 201; ++i) bad += "%;\n";
             return bad;
           }(),
       "Too many conversion errors. Conversion stopped.\n\n"},
  };
  // A target whose comment leads the entries holds them aside until the end:
  // a stop puts them in the report all the same, in their order.
  for (int run = 0; run < 4; ++run) {
    const Stop& stop = stops[run / 2];
    const std::string target = run % 2 == 0 ? "" : "--for=gnucash";
    SCOPED_TRACE(stop.what + (" " + target));
    Scene s;
    writeFile(s.input, full);
    ASSERT_EQ(0, s.run(target));
    const std::string qif = readFile(s.dir.file("home.qif"));
    const std::string prices = readFile(s.dir.file("pricehst.qkn"));
    if (target.empty()) {
      ASSERT_EQ(readFile(kData + "full.qif"), qif);
    }
    std::vector<std::string> files = {"home.mxf", "home.qif", "pricehst.qkn", "report.txt"};
    std::string pricesCsv;
    if (!target.empty()) {  // GnuCash's price file too
      files.insert(files.begin(), "home-prices.csv");
      pricesCsv = readFile(s.dir.file("home-prices.csv"));
    }

    writeFile(s.input, stop.text);
    EXPECT_EQ(1, s.run(target));
    EXPECT_EQ(qif, readFile(s.dir.file("home.qif")));
    EXPECT_EQ(prices, readFile(s.dir.file("pricehst.qkn")));
    const std::string report = readFile(s.dir.file("report.txt"));
    ASSERT_GE(report.size(), stop.reportTail.size());
    EXPECT_EQ(stop.reportTail, report.substr(report.size() - stop.reportTail.size()));
    const std::string head = std::string(mErrText(kMsgTitle)) + std::string(mErrText(kMsgReviewAll)) +
                             "COMMENT: File home.mxf, near line 25. Ignoring unknown field in "
                             "category record.\n\n";
    EXPECT_EQ(head, report.substr(0, head.size()));
    EXPECT_EQ(files, listDir(s.dir.path()));
    if (!target.empty()) {
      EXPECT_EQ(pricesCsv, readFile(s.dir.file("home-prices.csv")));
    }
    EXPECT_TRUE(listDir(s.tmp.path()).empty());
  }
}

TEST(OutputsOnDisk, ASignalEndsTheRunLikeAStop) {
  const std::string full = readFile(kData + "full.mxf");
  const auto half = full.find("[TRANSACTIONS]");
  ASSERT_NE(std::string::npos, half);
  NoSigPipe noSigPipe;
  for (const auto& [sig, code] : {std::pair{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}}) {
    SCOPED_TRACE(sig);
    Scene s;
    writeFile(s.input, full);
    ASSERT_EQ(0, s.run());
    const std::string qif = readFile(s.dir.file("home.qif"));
    const std::string prices = readFile(s.dir.file("pricehst.qkn"));

    // The input is a FIFO: the run reads half of it, is signalled, then gets the rest.
    unlink(s.input.c_str());
    ASSERT_EQ(0, mkfifo(s.input.c_str(), 0600));
    const pid_t pid = spawn(s.tmp.path(), {"-I" + s.input});
    const int fd = open(s.input.c_str(), O_WRONLY);  // returns once the run opened it
    ASSERT_GE(fd, 0);
    writeAll(fd, full.substr(0, half));
    kill(pid, sig);
    writeAll(fd, full.substr(half));
    close(fd);
    EXPECT_EQ(code, waitFor(pid));

    EXPECT_EQ(qif, readFile(s.dir.file("home.qif")));
    EXPECT_EQ(prices, readFile(s.dir.file("pricehst.qkn")));
    const std::string report = readFile(s.dir.file("report.txt"));
    EXPECT_NE(std::string::npos, report.find("ALERT: File home.mxf, near record "));
    const std::string tail = ". Conversion interrupted.\n\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(tail, report.substr(report.size() - tail.size()));
    EXPECT_EQ((std::vector<std::string>{"home.mxf", "home.qif", "pricehst.qkn", "report.txt"}),
              listDir(s.dir.path()));
    EXPECT_TRUE(listDir(s.tmp.path()).empty());
  }
}

TEST(OutputsOnDisk, ANormalRunReplacesEveryOutput) {
  Scene s;
  s.input = s.dir.file("full.mxf");
  writeFile(s.input, readFile(kData + "full.mxf"));
  for (const char* name : {"full.qif", "pricehst.qkn", "report.txt"})
    writeFile(s.dir.file(name), "an earlier run's text, longer than none of the new ones\n");
  EXPECT_EQ(0, s.run());
  EXPECT_EQ(readFile(kData + "full.qif"), readFile(s.dir.file("full.qif")));
  EXPECT_EQ(readFile(kData + "full.prices"), readFile(s.dir.file("pricehst.qkn")));
  EXPECT_EQ(readFile(kData + "full.report"), readFile(s.dir.file("report.txt")));
  EXPECT_TRUE(listDir(s.tmp.path()).empty());
  // An output has the mode of a new file, not that of a temporary one.
  struct stat st {};
  ASSERT_EQ(0, stat(s.dir.file("full.qif").c_str(), &st));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(0666 & ~mask, st.st_mode & 0777);
}

TEST(OutputsOnDisk, LinksAreReplacedAndWhatTheyPointToIsLeftAlone) {
  TempDir other;
  const std::string names[] = {"home.qif", "pricehst.qkn", "report.txt"};
  auto link = [&](const Scene& s) {
    for (const auto& name : names) {
      writeFile(other.file(name), "another file of the user\n");
      unlink(s.dir.file(name).c_str());
      ASSERT_EQ(0, symlink(other.file(name).c_str(), s.dir.file(name).c_str()));
    }
  };
  {
    SCOPED_TRACE("a normal run");
    Scene s;
    writeFile(s.input, readFile(kData + "full.mxf"));
    link(s);
    EXPECT_EQ(0, s.run());
    for (const auto& name : names) {
      EXPECT_EQ("another file of the user\n", readFile(other.file(name)));
      EXPECT_FALSE(isLink(s.dir.file(name)));
    }
    EXPECT_EQ(readFile(kData + "full.qif"), readFile(s.dir.file("home.qif")));
    EXPECT_EQ(readFile(kData + "full.prices"), readFile(s.dir.file("pricehst.qkn")));
  }
  {
    SCOPED_TRACE("a stopped run");
    Scene s;
    writeFile(s.input, readFile(kData + "full.mxf") + "\n[5]\n");
    link(s);
    EXPECT_EQ(1, s.run());
    for (const auto& name : names)
      EXPECT_EQ("another file of the user\n", readFile(other.file(name)));
    EXPECT_TRUE(isLink(s.dir.file("home.qif")));
    EXPECT_TRUE(isLink(s.dir.file("pricehst.qkn")));
    EXPECT_FALSE(isLink(s.dir.file("report.txt")));
  }
  {
    SCOPED_TRACE("a run without prices");
    Scene s;
    writeFile(s.input, mxfFileText("", "", "", ""));
    link(s);
    EXPECT_EQ(0, s.run());
    EXPECT_EQ("another file of the user\n", readFile(other.file("pricehst.qkn")));
    EXPECT_FALSE(fileExists(s.dir.file("pricehst.qkn")) || isLink(s.dir.file("pricehst.qkn")));
  }
  {
    SCOPED_TRACE("a report that is a dangling link to the QIF file's name");
    Scene s;
    s.input = s.dir.file("full.mxf");
    writeFile(s.input, readFile(kData + "full.mxf"));
    ASSERT_EQ(0, symlink("full.qif", s.dir.file("report.txt").c_str()));
    EXPECT_EQ(0, s.run());
    EXPECT_EQ(readFile(kData + "full.qif"), readFile(s.dir.file("full.qif")));
    EXPECT_EQ(readFile(kData + "full.report"), readFile(s.dir.file("report.txt")));
  }
}

TEST(OutputsOnDisk, TwoRunsAtOnceInOneFolderLeaveWholeFiles) {
  std::string a = readFile(kData + "full.mxf"), b = a;
  b.replace(b.find("SYMBOL = \""), 10, "SYMBOL = \"B");
  // What each run writes alone.
  std::string wantReport[2], wantPrices[2], wantQif[2];
  const std::string texts[2] = {a, b};
  const std::string names[2] = {"a", "b"};
  for (int i = 0; i < 2; ++i) {
    Scene alone;
    alone.input = alone.dir.file(names[i] + ".mxf");
    writeFile(alone.input, texts[i]);
    ASSERT_EQ(0, alone.run());
    wantReport[i] = readFile(alone.dir.file("report.txt"));
    wantPrices[i] = readFile(alone.dir.file("pricehst.qkn"));
    wantQif[i] = readFile(alone.dir.file(names[i] + ".qif"));
  }
  ASSERT_NE(wantPrices[0], wantPrices[1]);

  // Both inputs are FIFOs, fed in turns, so both runs write at the same time.
  Scene s;
  pid_t pids[2];
  int fds[2];
  for (int i = 0; i < 2; ++i) {
    const std::string input = s.dir.file(names[i] + ".mxf");
    ASSERT_EQ(0, mkfifo(input.c_str(), 0600));
    pids[i] = spawn(s.tmp.path(), {"-I" + input});
    fds[i] = open(input.c_str(), O_WRONLY | O_CLOEXEC);  // not inherited by the other run
    ASSERT_GE(fds[i], 0);
  }
  const std::size_t step = 256;
  for (std::size_t at = 0; at < a.size() || at < b.size(); at += step)
    for (int i = 0; i < 2; ++i)
      if (at < texts[i].size()) writeAll(fds[i], texts[i].substr(at, step));
  for (int i = 0; i < 2; ++i) {
    close(fds[i]);
    EXPECT_EQ(0, waitFor(pids[i]));
  }
  const std::string report = readFile(s.dir.file("report.txt"));
  EXPECT_TRUE(report == wantReport[0] || report == wantReport[1]) << report;
  const std::string prices = readFile(s.dir.file("pricehst.qkn"));
  EXPECT_TRUE(prices == wantPrices[0] || prices == wantPrices[1]) << prices;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(wantQif[i], readFile(s.dir.file(names[i] + ".qif")));
  EXPECT_EQ(
      (std::vector<std::string>{"a.mxf", "a.qif", "b.mxf", "b.qif", "pricehst.qkn", "report.txt"}),
      listDir(s.dir.path()));
  EXPECT_TRUE(listDir(s.tmp.path()).empty());
}

TEST(OutputsOnDisk, DevicesAndPipesAreWrittenDirectly) {
  Scene s;
  writeFile(s.input, readFile(kData + "full.mxf"));
  std::string errText;
  EXPECT_EQ(0, s.run("-O/dev/null", &errText));
  struct stat st {};
  ASSERT_EQ(0, stat("/dev/null", &st));
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(fileExists(s.dir.file("home.qif")));
  // The QIF file on standard output, a regular file and a pipe: the summary goes to stderr.
  for (const std::string& to :
       {" > " + s.dir.file("out.qif"), " | cat > " + s.dir.file("out.qif")}) {
    SCOPED_TRACE(to);
    EXPECT_EQ(0, runCommand("{ TMPDIR=" + s.tmp.path() + " " + kConvert + " -I" + s.input +
                                " -O/dev/stdout" + to + "; }",
                            &errText));
    EXPECT_EQ(readFile(kData + "full.qif"), readFile(s.dir.file("out.qif")));
    EXPECT_NE(std::string::npos, errText.find("\nQIF file:      /dev/stdout\n"));
  }
  EXPECT_TRUE(listDir(s.tmp.path()).empty());
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "out.qif", "pricehst.qkn", "report.txt"}),
            listDir(s.dir.path()));
}

// A QIF file on standard output whose reader goes away, or stops reading and the
// run is signalled: the run ends at once, with nothing of it left but its report.
TEST(OutputsOnDisk, APipeThatTakesNoMoreEndsTheRun) {
  struct Case {
    const char* reader;
    bool readsALine;  // then closes, as `head -1` does; else it keeps the pipe and reads nothing
    int sig;
    int code;
    const char* errText;
  };
  const Case cases[] = {
      {"reads a line and goes away", true, 0, 1,
       "tarnwick-convert: cannot write to '/dev/stdout': Broken pipe\n"
       "Tarnwick: Can't write to file. Possibly out of disk space.\n"},
      {"stops reading, then SIGHUP", false, SIGHUP, 129, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    Scene s;
    TempDir side;
    writeFile(s.input, longInput());
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
    const pid_t pid = spawn(s.tmp.path(), {"-I" + s.input, "-O/dev/stdout"}, fds[1],
                            side.file("stderr"));
    close(fds[1]);
    if (c.readsALine) {
      char ch = 0;
      while (read(fds[0], &ch, 1) == 1 && ch != '\n') {
      }
      close(fds[0]);
    } else {
      // The run is blocked once the pipe is full.
      EXPECT_TRUE(waitUntil([&] {
        int queued = 0;
        return ioctl(fds[0], FIONREAD, &queued) == 0 && queued >= 65536;
      }));
      kill(pid, c.sig);
    }
    EXPECT_EQ(c.code, waitWithin(pid, 10));
    if (!c.readsALine) close(fds[0]);
    if (c.sig == 0) {
      EXPECT_EQ(c.errText, readFile(side.file("stderr")));
    } else {
      const std::string report = readFile(s.dir.file("report.txt"));
      EXPECT_NE(std::string::npos, report.find(". Conversion interrupted.\n\n"));
    }
    EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(s.dir.path()));
    EXPECT_TRUE(listDir(s.tmp.path()).empty());
  }
}

// An input FIFO that no program writes to: the run waits for it until a signal ends it.
TEST(OutputsOnDisk, ASignalEndsARunWaitingForItsInput) {
  Scene s;
  ASSERT_EQ(0, mkfifo(s.input.c_str(), 0600));
  const pid_t pid = spawn(s.tmp.path(), {"-I" + s.input});
  // The report and the price history are opened before the input.
  EXPECT_TRUE(waitUntil([&] { return listDir(s.dir.path()).size() == 3; }));
  usleep(200000);
  kill(pid, SIGINT);
  EXPECT_EQ(130, waitWithin(pid, 10));
  const std::string report = readFile(s.dir.file("report.txt"));
  EXPECT_NE(std::string::npos, report.find("ALERT: File home.mxf, near record 1. Conversion "
                                           "interrupted.\n\n"));
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(s.dir.path()));
  EXPECT_TRUE(listDir(s.tmp.path()).empty());
}

TEST(OutputsOnDisk, ClosedStandardDescriptorsNeverBecomeTheReport) {
  Scene s;
  writeFile(s.input, mxfFileText("", "", "", "").substr(0, 90));  // no Transactions: a stop
  const std::string closed = " <&- >&- 2>&-";
  EXPECT_EQ(
      1, runCommand("(TMPDIR=" + s.tmp.path() + " " + kConvert + " -I" + s.input + closed + ")"));
  const std::string report = readFile(s.dir.file("report.txt"));
  EXPECT_NE(std::string::npos, report.find("*** Tarnwick File Conversion Report"));
  EXPECT_EQ(std::string::npos, report.find("Tarnwick: "));  // the box went to /dev/null
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "report.txt"}), listDir(s.dir.path()));
}

// A read error in the middle of the input stops the run; it is not the file's end.
TEST(OutputsOnDiskDeathTest, AReadErrorIsAStopNotTheEnd) {
  Scene s;
  // The input is read in blocks of 1 MiB: blank lines after the example make a
  // second block, whose read fails.
  writeFile(s.input, readFile(std::string(TARNWICK_SOURCE_DIR) + "/examples/household.mxf") +
                         std::string(2 * 1024 * 1024, '\n'));
  writeFile(s.dir.file("home.qif"), "the earlier QIF file\n");
  static std::string input;
  static int reads;
  input = s.input;
  reads = 0;
  pfSetFault([](PfOp op, const std::string& path) {
    return op == PfOp::kRead && path == input && ++reads == 2;
  });
  EXPECT_EXIT(
      {
        setenv("TMPDIR", s.tmp.path().c_str(), 1);
        convertWithConsole({"-I" + s.input});
      },
      ::testing::ExitedWithCode(1),
      "^tarnwick-convert: cannot read '" + s.input +
          "': Input/output error\nTarnwick: Can't read from file. The disk or the file may be "
          "damaged.\n$");
  pfSetFault(nullptr);
  EXPECT_EQ("the earlier QIF file\n", readFile(s.dir.file("home.qif")));
  EXPECT_EQ(std::string::npos, readFile(s.dir.file("report.txt")).find("CONGRATULATIONS"));
  EXPECT_EQ((std::vector<std::string>{"home.mxf", "home.qif", "report.txt"}),
            listDir(s.dir.path()));
  EXPECT_TRUE(listDir(s.tmp.path()).empty());
}



// What the fault seam does at the chosen call: fail it, raise a signal, or put a
// folder where the QIF file goes.
enum class Act { kFail, kSignal, kQifFolder };
struct Injection {
  PfOp op;
  std::string path;
  int nth;
  Act act;
  int sig;
  std::string qif;
  int count;
};
Injection injection;

bool inject(PfOp op, const std::string& path) {
  Injection& in = injection;
  if (op != in.op || path != in.path || ++in.count != in.nth) return false;
  if (in.act == Act::kSignal) raise(in.sig);
  if (in.act == Act::kQifFolder) {
    unlink(in.qif.c_str());
    mkdir(in.qif.c_str(), 0700);
  }
  return in.act == Act::kFail;
}

// The outputs are all written and on the disk before the first is renamed;
// they are renamed in the order price history, QIF file, report; the first
// failure stops the run and no later output is placed. A stop signal is
// looked for between records and before the first output is placed.
TEST(OutputsOnDiskDeathTest, PlacingStopsAtTheFirstFailureOrSignal) {
  struct Case {
    const char* what;
    PfOp op;
    const char* file;
    int nth;
    Act act;
    int sig;
    int code;
    const char* errText;  // a pattern
    bool pricesNew, qifNew, reportNew;
    bool noPrices = false;
  };
  const char* kIoError = "': Input/output error\nTarnwick: Can't write to file. Possibly out of "
                         "disk space.\n$";
  const Case cases[] = {
      {"the price history's rename fails", PfOp::kRename, "pricehst.qkn", 1, Act::kFail, 0, 1,
       "pricehst.qkn", false, false, false},
      {"the QIF file's rename fails", PfOp::kRename, "home.qif", 1, Act::kFail, 0, 1, "home.qif",
       true, false, false},
      {"the report's rename fails", PfOp::kRename, "report.txt", 1, Act::kFail, 0, 1, "report.txt",
       true, true, false},
      // The report, still open, goes in place as far as it got, as at every stop.
      {"the price history's flush to disk fails", PfOp::kSync, "pricehst.qkn", 1, Act::kFail, 0, 1,
       "pricehst.qkn", false, false, true},
      {"the QIF file's flush to disk fails", PfOp::kSync, "home.qif", 1, Act::kFail, 0, 1,
       "home.qif", false, false, true},
      {"the report's flush to disk fails", PfOp::kSync, "report.txt", 1, Act::kFail, 0, 1,
       "report.txt", false, false, false},
      {"no prices, and the report's flush to disk fails", PfOp::kSync, "report.txt", 1, Act::kFail,
       0, 1, "report.txt", false, false, false, true},
      {"a folder took the QIF file's name", PfOp::kSync, "report.txt", 1, Act::kQifFolder, 0, 1,
       "home.qif", false, false, false},
      {"SIGHUP while a record is converted", PfOp::kWrite, "report.txt", 3, Act::kSignal, SIGHUP,
       129, "", false, false, true},
      {"SIGTERM while the QIF file goes to the disk", PfOp::kSync, "home.qif", 1, Act::kSignal,
       SIGTERM, 143, "", false, false, true},
      {"SIGINT while the report goes to the disk", PfOp::kSync, "report.txt", 1, Act::kSignal,
       SIGINT, 130, "", false, false, false},
  };
  const std::string full = readFile(kData + "full.mxf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    writeFile(s.input, c.noPrices ? mxfFileText("", "", "", "") : full);
    const std::string earlier[3] = {"earlier prices\n", "earlier QIF file\n", "earlier report\n"};
    const std::string names[3] = {"pricehst.qkn", "home.qif", "report.txt"};
    for (int i = 0; i < 3; ++i) writeFile(s.dir.file(names[i]), earlier[i]);
    injection = {c.op, s.dir.file(c.file), c.nth, c.act, c.sig, s.dir.file("home.qif"), 0};
    pfSetFault(inject);
    const std::string errText =
        c.act == Act::kSignal ? std::string()
        : c.act == Act::kFail
            ? "tarnwick-convert: cannot write to '" + s.dir.file(c.errText) + kIoError
            : "tarnwick-convert: cannot write to '" + s.dir.file(c.errText) +
                  "': Is a directory\nTarnwick: Can't write to file. Possibly out of disk space.\n$";
    EXPECT_EXIT(
        {
          setenv("TMPDIR", s.tmp.path().c_str(), 1);
          convertWithConsole({"-I" + s.input});
        },
        ::testing::ExitedWithCode(c.code), errText);
    pfSetFault(nullptr);

    EXPECT_EQ(c.pricesNew, readFile(s.dir.file("pricehst.qkn")) != earlier[0]);
    if (c.act == Act::kQifFolder)
      EXPECT_TRUE(listDir(s.dir.file("home.qif")).empty());
    else
      EXPECT_EQ(c.qifNew, readFile(s.dir.file("home.qif")) != earlier[1]);
    const std::string report = readFile(s.dir.file("report.txt"));
    EXPECT_EQ(c.reportNew, report != earlier[2]);
    if (c.sig != 0 && c.reportNew) {
      const std::string tail = ". Conversion interrupted.\n\n";
      ASSERT_GE(report.size(), tail.size());
      EXPECT_EQ(tail, report.substr(report.size() - tail.size()));
      // Between records the run ends before the end of the input.
      EXPECT_EQ(c.op == PfOp::kSync, report.find("Conversion finished.") != std::string::npos);
    }
    EXPECT_EQ((std::vector<std::string>{"home.mxf", "home.qif", "pricehst.qkn", "report.txt"}),
              listDir(s.dir.path()));
    EXPECT_TRUE(listDir(s.tmp.path()).empty());
  }
}

// A stop signal that the user set to be ignored does not end the run, and
// the run gives every signal its earlier action back.
TEST(OutputsOnDiskDeathTest, ASignalTheUserIgnoresStaysIgnored) {
  Scene s;
  s.input = s.dir.file("full.mxf");
  writeFile(s.input, readFile(kData + "full.mxf"));
  injection = {PfOp::kWrite, s.dir.file("report.txt"), 3, Act::kSignal, SIGTERM, "", 0};
  EXPECT_EXIT(
      {
        setenv("TMPDIR", s.tmp.path().c_str(), 1);
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_DFL);
        pfSetFault(inject);
        convertWithConsole({"-I" + s.input});
        const bool ignored = std::signal(SIGTERM, SIG_DFL) == SIG_IGN;
        const bool restored = std::signal(SIGINT, SIG_DFL) == SIG_DFL;
        std::exit(ignored && restored && injection.count >= 3 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(kData + "full.qif"), readFile(s.dir.file("full.qif")));
  EXPECT_EQ(readFile(kData + "full.report"), readFile(s.dir.file("report.txt")));
}

// A stop that unwinds the run, as the dialog's does, releases the signals: an
// idle dialog ends on SIGTERM.
TEST(StopSignals, AStopThatUnwindsTheRunReleasesThem) {
  struct Unwound {};
  Scene s;
  writeFile(s.input, readFile(kData + "full.mxf") + "\n[5]\n");
  const auto before = std::signal(SIGTERM, SIG_DFL);
  hostSetExitHook([](int) { throw Unwound{}; });
  RecordingView view;
  convWin = &view;
  const std::string arg = "-I" + s.input;
  const char* argv[] = {"tarnwick", arg.c_str()};
  scanCmdLine(2, argv);
  bool stopped = false;
  try {
    mrphConvert(false);
  } catch (const Unwound&) {
    stopped = true;
  }
  hostSetExitHook(nullptr);
  convWin = nullptr;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(SIG_DFL, std::signal(SIGTERM, before));
  EXPECT_EQ(1u, view.boxes.size());
}

}  // namespace
