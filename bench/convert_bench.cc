// Throughput of the reader and of whole conversion runs over generated MXF
// files (tarnwick-mxfgen). Run: build/release/tarnwick_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/tarnwick.h"
#include "mxf/ch.h"
#include "mxf/gettok.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "tests/silent_view.h"
#include "tests/testutil.h"

namespace {

// A generated file of `megabytes` MB in a scratch folder, made once.
const std::string& generated(const TempDir& dir, int megabytes, double interleave) {
  static std::string path;
  path = dir.file("gen" + std::to_string(megabytes) + "-" + std::to_string(interleave) + ".mxf");
  if (!fileExists(path)) {
    const std::string cmd = std::string(TARNWICK_MXFGEN) + " --seed 5 --accounts 12 --size " +
                            std::to_string(megabytes) + "M --interleave " +
                            std::to_string(interleave) + " -o " + path;
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  return path;
}

TempDir& scratch() {
  static TempDir dir;
  return dir;
}

void BM_Tokenizer(benchmark::State& state) {
  const std::string path = generated(scratch(), 10, 0.5);
  const auto bytes = static_cast<std::int64_t>(readFile(path).size());
  inToken tok;
  for (auto _ : state) {
    tokInit(path);
    long tokens = 0;
    do {
      tokGet(tok);
      ++tokens;
    } while (tok.kind != kTokEnd);
    chDone();
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond);

// A whole run: state.range(0) is the share of transactions (in percent) that
// switch to another account's register.
void BM_Conversion(benchmark::State& state) {
  const std::string path = generated(scratch(), 10, static_cast<double>(state.range(0)) / 100);
  const auto bytes = static_cast<std::int64_t>(readFile(path).size());
  SilentView view;
  convWin = &view;
  setenv("TMPDIR", scratch().path().c_str(), 1);
  const std::string arg = "-I" + path;
  const char* argv[] = {"tarnwick", arg.c_str()};
  for (auto _ : state) {
    tarnwickResetForTests();
    convWin = &view;
    scanCmdLine(2, argv);
    mrphConvert(false);
  }
  convWin = nullptr;
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Conversion)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
