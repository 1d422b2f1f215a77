// Throughput of whole conversion runs over generated MXF files
// (tarnwick-mxfgen), in real time over several repetitions, beside two
// floors measured in the same run on the same bytes: reading the file, and
// copying it to the folder the outputs go to. One file shape at a time is
// varied: accounts, categories, payees, class names, grouped against
// interleaved; a parse-only run hands the records to a consumer that does
// nothing. At the end a table gives each shape's median, MB/s (MiB), its
// ratio to both floors, and the peak RSS of tarnwick-convert on that file.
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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/tarnwick.h"
#include "mxf/ch.h"
#include "mxf/parse.h"
#include "platform/convwin.h"
#include "record/record.h"
#include "tests/silent_view.h"
#include "tests/testutil.h"

namespace {

long long fileMiB() {
  const char* v = std::getenv("TARNWICK_BENCH_MB");
  const long long mb = v != nullptr ? std::atoll(v) : 20;
  return mb > 0 ? mb : 20;
}

TempDir& scratch() {
  static TempDir dir;
  return dir;
}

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

// The peak RSS of tarnwick-convert on a file is taken by a helper process
// forked at the start, while this process is still small: a child's peak
// counts what it shares with its parent until it runs the program.
struct RssHelper {
  int toHelper = -1, fromHelper = -1;
};
RssHelper rssHelper;

void startRssHelper() {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid > 0) {
    close(down[0]);
    close(up[1]);
    rssHelper = {down[1], up[0]};
    return;
  }
  close(down[1]);
  close(up[0]);
  char path[4096];
  for (;;) {  // one path per request, answered with the peak in KiB
    std::size_t n = 0;
    for (char c; n + 1 < sizeof path && read(down[0], &c, 1) == 1 && c != '\n';) path[n++] = c;
    if (n == 0) _exit(0);
    path[n] = '\0';
    const std::string arg = std::string("-I") + path;
    long kib = 0;
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(TARNWICK_CONVERT, TARNWICK_CONVERT, arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) kib = usage.ru_maxrss;
    const std::string answer = std::to_string(kib) + "\n";
    if (write(up[1], answer.data(), answer.size()) < 0) _exit(1);
  }
}

// The peak RSS of tarnwick-convert on the file of a shape, in MiB.
double peakRssMiB(const Shape& shape, const std::string& path) {
  static std::map<std::string, double> seen;  // by shape
  if (const auto it = seen.find(shape.name); it != seen.end()) return it->second;
  const std::string request = path + "\n";
  if (write(rssHelper.toHelper, request.data(), request.size()) < 0) return 0;
  std::string answer;
  for (char c; read(rssHelper.fromHelper, &c, 1) == 1 && c != '\n';) answer += c;
  return seen[shape.name] = std::atof(answer.c_str()) / 1024;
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
  if (!shape.parseOnly) state.counters["peak_rss_MiB"] = peakRssMiB(shape, path);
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
      row.ownSize = r.counters.count("own_size") != 0;
      rows_.push_back(row);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double readS = 0, copyS = 0;
    for (const Row& r : rows_) {
      if (r.name == "ReadFloor") readS = r.seconds;
      if (r.name == "CopyFloor") copyS = r.seconds;
    }
    std::printf("\n%lld MiB files; medians of real time\n", fileMiB());
    std::printf("| %-26s | %8s | %8s | %8s | %8s | %9s |\n", "run", "seconds", "MiB/s", "x read",
                "x copy", "peak RSS");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(28, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(11, '-').c_str());
    for (const Row& r : rows_) {
      char rss[32] = "";
      if (r.rss > 0) std::snprintf(rss, sizeof rss, "%.1f MiB", r.rss);
      char ratios[2][16] = {"-", "-"};
      if (!r.ownSize && readS > 0 && copyS > 0) {
        std::snprintf(ratios[0], sizeof ratios[0], "%.2f", r.seconds / readS);
        std::snprintf(ratios[1], sizeof ratios[1], "%.2f", r.seconds / copyS);
      }
      std::printf("| %-26s | %8.4f | %8.1f | %8s | %8s | %9s |\n", r.name.c_str(), r.seconds,
                  r.mibps, ratios[0], ratios[1], rss);
    }
  }

 private:
  struct Row {
    std::string name;
    double seconds = 0, mibps = 0, rss = 0;
    bool ownSize = false;  // a file of its own size: the floors do not apply
  };
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  startRssHelper();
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
