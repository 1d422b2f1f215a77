// libFuzzer harness over a whole conversion run: input bytes -> MXF file ->
// QIF file, report and price history, for the importer that the input's last
// byte chooses. A fatal stop ends the run, not the fuzzer: the process end is
// taken over and the next input goes on. First the two forms of the tokenizer
// read the input: they must agree. Nobody keeps the files: they are not flushed
// to the disk (scripts/fuzz.sh puts them on a memory file system), and the
// trace's report is kept in memory.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/tarnwick.h"
#include "platform/convwin.h"
#include "platform/files.h"
#include "platform/process.h"
#include "report/merr.h"
#include "tests/tokdiff.h"

namespace {

struct Stopped {
  int code;
};

[[noreturn]] void stopRun(int code) { throw Stopped{code}; }

std::string workDir() {
  static std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/twfuzzXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("TMPDIR", pattern.c_str(), 1);  // the run's temporary files too
    return pattern;
  }();
  return dir;
}

// The input as the file that the scanner and the conversion read (without a
// stream of its own: one less buffer to allocate per input).
void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentView view;
  static const std::string dir = workDir();
  static const std::string input = dir + "/in.mxf", report = dir + "/tokens.txt";
  static bool started = [] {
    hostSetExitHook(stopRun);
    memInstallHandler();
    pfSetSkipSync(true);
    // The trace's report is read back at once: it need not be a file.
    pfSetMemoryOutput(report);
    return true;
  }();
  (void)started;
  writeInput(input, data, size);
  // The logs keep their memory from input to input.
  static TokLog byChar, byRun;
  // One start for the traces and the conversion, and one more after a stop:
  // the traces use only the report and the character source, which each of
  // them and the conversion open anew.
  tarnwickResetForTests();
  for (TokLog* log : {&byChar, &byRun}) {
    try {
      // Both read the fuzzer's copy: the conversion below reads the file.
      tokRecordMemory({reinterpret_cast<const char*>(data), size}, report, log == &byChar, *log);
    } catch (const Stopped&) {
      tarnwickResetForTests();
      log->stopped = true;
    }
  }
  if (byChar != byRun) {
    std::fprintf(stderr, "the tokenizers differ:\n--- by character\n%s\n--- by run\n%s\n",
                 tokFormat(byChar).c_str(), tokFormat(byRun).c_str());
    std::abort();
  }
  const std::string arg = "-I" + input;
  const char* argv[] = {"tarnwick", arg.c_str()};
  scanCmdLine(2, argv);
  // Every target's writers, the UTF-8 ones too, see the inputs: the last byte,
  // which mutations change as any other, chooses the target.
  forTarget = static_cast<QifTarget>(size > 0 ? data[size - 1] % kTargetCount : 0);
  convWin = &view;
  try {
    mrphConvert(false);
  } catch (const Stopped&) {
    tarnwickResetForTests();  // closes what the stop left open
  }
  // A stop removes its temporary files itself; clear anything left all the
  // same, now and then.
  static unsigned runs = 0;
  if (++runs % 256 != 0) return 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind("tarnwick", 0) == 0) unlink((dir + "/" + e->d_name).c_str());
    closedir(d);
  }
  return 0;
}
