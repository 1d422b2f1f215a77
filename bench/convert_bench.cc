// Throughput of whole conversion runs over generated MXF files
// (tarnwick-mxfgen), in real time over several repetitions, beside floors
// measured in the same run on the same bytes: reading the file and copying
// it to the folder the outputs go to, in this process; and `cat f > out` as a
// process of its own. Each repetition also runs tarnwick-convert on the file
// as a process of its own, for its time and peak RSS. One file shape at a
// time is varied: accounts, categories, payees, class names, grouped against
// interleaved, the generator's other layout; a parse-only run hands the
// records to a consumer that does nothing. At the end a table gives each
// shape's medians, MB/s (MiB), the run's ratio to the in-process floors, the
// process's ratio to `cat f > out`, and the peak RSS.
//
//   TARNWICK_BENCH_MB=100 build/release/tarnwick_bench   (default 20 MiB)
//   TMPDIR decides where the files and the outputs go.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tarnwick.h"
#include "mxf/ch.h"
#include "mxf/parse.h"
#include "platform/convwin.h"
#include "record/record.h"

namespace {

long long fileMiB() {
  const char* v = std::getenv("TARNWICK_BENCH_MB");
  const long long mb = v != nullptr ? std::atoll(v) : 20;
  return mb > 0 ? mb : 20;
}

// The benchmark's files, in a folder of its own under TMPDIR, removed at exit.
class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/twbenchXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

ScratchDir& scratch() {
  static ScratchDir dir;
  return dir;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// One file shape: the generator's arguments beyond seed and size.
struct Shape {
  std::string name;  // the row of the table
  std::string args;
  bool parseOnly = false;
  bool fixedSize = false;  // `args` give the size: not the file size of the run
};

// The file of a shape, generated on first use; the file of the shape before
// is deleted then, so that only the base file and one other exist.
std::string fileOf(const std::string& args, bool fixedSize = false) {
  static std::string current, currentArgs;
  const std::string base = "--accounts 20 --interleave 0";
  const std::string key = args == base ? "base" : "shape";
  const std::string path = scratch().file(key + ".mxf");
  if (args == base && fileExists(path)) return path;
  if (args == currentArgs && fileExists(path)) return path;
  if (args != base) {
    if (!current.empty()) std::remove(current.c_str());
    current = path;
    currentArgs = args;
  }
  const std::string size = fixedSize ? "" : " --size " + std::to_string(fileMiB()) + "M";
  const std::string cmd =
      std::string(TARNWICK_MXFGEN) + " --seed 5" + size + " " + args + " -o " + path;
  if (std::system(cmd.c_str()) != 0) std::abort();
  return path;
}

const std::string& baseFile() {
  static const std::string path = fileOf("--accounts 20 --interleave 0");
  return path;
}

long long sizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// The floors: the file read in blocks of 1 MiB, and read and written to a
// new file beside the outputs.
void readOnce(const std::string& path, const std::string* copyTo) {
  const int in = open(path.c_str(), O_RDONLY);
  const int out =
      copyTo != nullptr ? open(copyTo->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
  if (in < 0 || (copyTo != nullptr && out < 0)) std::abort();
  std::unique_ptr<char[]> buf(new char[1 << 20]);
  long long sum = 0;
  for (ssize_t n; (n = read(in, buf.get(), 1 << 20)) > 0;) {
    sum += buf[0];
    if (out >= 0 && write(out, buf.get(), static_cast<std::size_t>(n)) != n) std::abort();
  }
  benchmark::DoNotOptimize(sum);
  close(in);
  if (out >= 0) {
    close(out);
    std::remove(copyTo->c_str());
  }
}

void BM_ReadFloor(benchmark::State& state) {
  const std::string& path = baseFile();
  for (auto _ : state) readOnce(path, nullptr);
  state.SetBytesProcessed(state.iterations() * sizeOf(path));
}

void BM_CopyFloor(benchmark::State& state) {
  const std::string& path = baseFile();
  const std::string copy = scratch().file("copy.out");
  for (auto _ : state) readOnce(path, &copy);
  state.SetBytesProcessed(state.iterations() * sizeOf(path));
}

void noRecords(const rec&) {}

// Processes of their own (tarnwick-convert, cat) are run by a helper process
// forked at the start, while this process is still small: a child's peak RSS
// counts what it shares with its parent until it runs the program, and a
// small process forks fast.
struct ProcessHelper {
  int toHelper = -1, fromHelper = -1;
};
ProcessHelper processHelper;

void startProcessHelper() {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid > 0) {
    close(down[0]);
    close(up[1]);
    processHelper = {down[1], up[0]};
    return;
  }
  close(down[1]);
  close(up[0]);
  char line[8192];
  for (;;) {
    // One request a line: "convert PATH" or "cat PATH OUT", answered with the
    // peak RSS in KiB and the wall time in seconds.
    std::size_t n = 0;
    for (char c; n + 1 < sizeof line && read(down[0], &c, 1) == 1 && c != '\n';) line[n++] = c;
    if (n == 0) _exit(0);
    line[n] = '\0';
    const std::string request(line);
    const bool cat = request.rfind("cat ", 0) == 0;
    const std::string args = request.substr(request.find(' ') + 1);
    const std::string path = cat ? args.substr(0, args.find(' ')) : args;
    const std::string out = cat ? args.substr(args.find(' ') + 1) : "/dev/null";
    const std::string arg = "-I" + path;
    long kib = 0;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int null = open("/dev/null", O_WRONLY);
      dup2(to, 1);
      dup2(null, 2);
      if (cat)
        execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
      else
        execl(TARNWICK_CONVERT, TARNWICK_CONVERT, arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) kib = usage.ru_maxrss;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char answer[64];
    const int len = std::snprintf(answer, sizeof answer, "%ld %.6f\n", kib, seconds);
    if (write(up[1], answer, static_cast<std::size_t>(len)) < 0) _exit(1);
  }
}

struct ProcessRun {
  double rssMiB = 0, seconds = 0;
};

ProcessRun runProcess(const std::string& request) {
  const std::string line = request + "\n";
  if (write(processHelper.toHelper, line.data(), line.size()) < 0) return {};
  std::string answer;
  for (char c; read(processHelper.fromHelper, &c, 1) == 1 && c != '\n';) answer += c;
  ProcessRun run;
  long kib = 0;
  if (std::sscanf(answer.c_str(), "%ld %lf", &kib, &run.seconds) == 2) run.rssMiB = kib / 1024.0;
  return run;
}

// `cat f > out`, a process of its own, with the output beside the outputs;
// from the second repetition on it replaces the file before, as a converter's
// run replaces its outputs.
void BM_CatFloor(benchmark::State& state) {
  const std::string& path = baseFile();
  const std::string out = scratch().file("cat.out");
  double seconds = 0;
  for (auto _ : state) seconds = runProcess("cat " + path + " " + out).seconds;
  state.SetBytesProcessed(state.iterations() * sizeOf(path));
  state.counters["process_s"] = seconds;
}

void BM_Convert(benchmark::State& state, const Shape& shape) {
  const std::string path = fileOf(shape.args, shape.fixedSize);
  SilentView view;
  const std::string arg = "-I" + path;
  const char* argv[] = {"tarnwick", arg.c_str()};
  for (auto _ : state) {
    tarnwickResetForTests();
    if (shape.parseOnly) {
      // The grammar and the records alone: no section handler, no converter.
      pInit(path);
      recSetSectionHandler(nullptr);
      recSetConsumer(noRecords);
      pFile();
      chDone();
    } else {
      scanCmdLine(2, argv);
      convWin = &view;
      mrphConvert(false);
    }
  }
  tarnwickResetForTests();
  state.SetBytesProcessed(state.iterations() * sizeOf(path));
  if (!shape.parseOnly) {
    // The same file converted by tarnwick-convert, a process of its own.
    const ProcessRun run = runProcess("convert " + path);
    state.counters["peak_rss_MiB"] = run.rssMiB;
    state.counters["process_s"] = run.seconds;
  }
  if (shape.fixedSize) state.counters["own_size"] = 1;  // no floor of its size
}

std::vector<Shape> shapes() {
  std::vector<Shape> s;
  const std::string i = " --interleave 1";
  s.push_back({"20 accounts, grouped", "--accounts 20 --interleave 0"});
  s.push_back({"20 accounts, interleaved", "--accounts 20" + i});
  s.push_back({"parse only, interleaved", "--accounts 20" + i, true});
  for (int n : {10, 200, 1000, 10000})
    s.push_back({std::to_string(n) + " accounts", "--accounts " + std::to_string(n) + i});
  for (int n : {200, 2000, 20000})
    s.push_back(
        {std::to_string(n) + " categories", "--accounts 20 --categories " + std::to_string(n) + i});
  for (int n : {100, 1000, 10000})
    s.push_back({std::to_string(n) + " payees", "--accounts 20 --payees " + std::to_string(n) + i});
  for (int n : {80, 800, 8000})
    s.push_back(
        {std::to_string(n) + " classes", "--accounts 20 --class-names " + std::to_string(n) + i});
  // The generator's other layout: CR LF and LF line ends, tabs and runs of
  // blanks, several attributes on a line, strings over several lines.
  for (int n : {20, 200}) {
    const std::string a = "--layout varied --accounts " + std::to_string(n);
    s.push_back({"varied, " + std::to_string(n) + " acc., grouped", a + " --interleave 0"});
    s.push_back({"varied, " + std::to_string(n) + " acc., interleaved", a + i});
  }
  // Every category name clashes with every other: a small file, whatever the size.
  s.push_back({"4000 categories of 1 name",
               "--accounts 20 --categories 4000 --same-name 1 --transactions 100", false, true});
  return s;
}

// The console output, and the table at the end from the medians.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      Row row;
      row.name = r.run_name.function_name;
      row.seconds = r.GetAdjustedRealTime() / 1e3;  // every benchmark here counts in ms
      if (const auto it = r.counters.find("bytes_per_second"); it != r.counters.end())
        row.mibps = it->second.value / (1 << 20);
      if (const auto it = r.counters.find("peak_rss_MiB"); it != r.counters.end())
        row.rss = it->second.value;
      if (const auto it = r.counters.find("process_s"); it != r.counters.end())
        row.processS = it->second.value;
      row.ownSize = r.counters.count("own_size") != 0;
      rows_.push_back(row);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double readS = 0, copyS = 0, catS = 0;
    for (const Row& r : rows_) {
      if (r.name == "ReadFloor") readS = r.seconds;
      if (r.name == "CopyFloor") copyS = r.seconds;
      if (r.name == "CatFloor") catS = r.processS;
    }
    std::printf("\n%lld MiB files; medians of real time\n", fileMiB());
    std::printf("| %-28s | %8s | %8s | %8s | %8s | %9s | %8s | %9s |\n", "run", "seconds", "MiB/s",
                "x read", "x copy", "process s", "x cat", "peak RSS");
    std::printf(
        "|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(), std::string(10, '-').c_str(),
        std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(10, '-').c_str(),
        std::string(11, '-').c_str(), std::string(10, '-').c_str(), std::string(11, '-').c_str());
    for (const Row& r : rows_) {
      char rss[32] = "", process[32] = "";
      if (r.rss > 0) std::snprintf(rss, sizeof rss, "%.1f MiB", r.rss);
      if (r.processS > 0) std::snprintf(process, sizeof process, "%.4f", r.processS);
      char ratios[3][16] = {"-", "-", "-"};
      if (!r.ownSize && readS > 0 && copyS > 0 && r.name != "CatFloor") {
        std::snprintf(ratios[0], sizeof ratios[0], "%.2f", r.seconds / readS);
        std::snprintf(ratios[1], sizeof ratios[1], "%.2f", r.seconds / copyS);
      }
      if (!r.ownSize && catS > 0 && r.processS > 0)
        std::snprintf(ratios[2], sizeof ratios[2], "%.2f", r.processS / catS);
      std::printf("| %-28s | %8.4f | %8.1f | %8s | %8s | %9s | %8s | %9s |\n", r.name.c_str(),
                  r.seconds, r.mibps, ratios[0], ratios[1], process, ratios[2], rss);
    }
  }

 private:
  struct Row {
    std::string name;
    double seconds = 0, mibps = 0, rss = 0;
    double processS = 0;   // the run as a process of its own
    bool ownSize = false;  // a file of its own size: the floors do not apply
  };
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  startProcessHelper();
  const int repetitions = 5;
  benchmark::RegisterBenchmark("ReadFloor", BM_ReadFloor)
      ->UseRealTime()
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CopyFloor", BM_CopyFloor)
      ->UseRealTime()
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("CatFloor", BM_CatFloor)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  static const std::vector<Shape> all = shapes();
  for (const Shape& s : all)
    benchmark::RegisterBenchmark(s.name.c_str(), BM_Convert, s)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
