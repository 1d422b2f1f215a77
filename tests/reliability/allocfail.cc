// Fails the N-th allocation of a whole run, for every N from the first
// allocation to the last: each run must end with the "Out of Memory" stop and
// exit code 1, never a crash or a hang. The C library absorbs a failure of
// its own stream buffers (the stream goes on unbuffered); such a run must
// end normally with outputs equal to those of a run without failures.
// Under AddressSanitizer, which owns malloc, only the C++ allocations are
// counted and failed.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/tarnwick.h"
#include "platform/console.h"
#include "report/merr.h"
#include "tests/testutil.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_UNDER_ASAN 1
#endif

namespace {
bool armed = false;
long count = 0;
long failAt = 0;

bool failNow() {
  if (!armed) return false;
  if (++count != failAt) return false;
  errno = ENOMEM;
  return true;
}
}  // namespace

#ifndef TARNWICK_UNDER_ASAN
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

extern "C" void* malloc(std::size_t n) { return failNow() ? nullptr : __libc_malloc(n); }
extern "C" void* calloc(std::size_t a, std::size_t b) {
  return failNow() ? nullptr : __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, std::size_t n) {
  return failNow() ? nullptr : __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }
#endif

void* operator new(std::size_t n) {
  for (;;) {
#ifdef TARNWICK_UNDER_ASAN
    if (void* p = failNow() ? nullptr : std::malloc(n != 0 ? n : 1)) return p;
#else
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
#endif
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// One run in a child process that fails allocation `n` (0: none); its exit
// status and what it wrote to standard error.
int runChild(long n, const std::string& input, std::string* errText, long* allocations) {
  // Every run starts from the same files, so that each makes the same allocations.
  const std::string dir = input.substr(0, input.rfind('/'));
  for (const char* name : {"/in.qif", "/report.txt", "/pricehst.qkn"})
    std::remove((dir + name).c_str());
  int pipes[2];
  if (pipe(pipes) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipes[0]);
    dup2(pipes[1], 2);
    tarnwickResetForTests();  // the same start as every other harness
    ConsoleView view;
    convWin = &view;
    tarnwickStartUp();
    const std::string arg = "-I" + input;
    const char* argv[] = {"tarnwick", arg.c_str()};
    failAt = n;
    armed = true;
    scanCmdLine(2, argv);
    mrphConvert(false);
    armed = false;
    std::fprintf(stderr, "allocations %ld\n", count);
    std::exit(0);
  }
  close(pipes[1]);
  errText->clear();
  char buf[512];
  for (ssize_t r; (r = read(pipes[0], buf, sizeof buf)) > 0;) errText->append(buf, r);
  close(pipes[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto at = errText->rfind("allocations ");
  if (allocations != nullptr && at != std::string::npos)
    *allocations = std::atol(errText->c_str() + at + 12);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: allocfail EXAMPLE.mxf\n", stderr);
    return 2;
  }
  char dir[] = "/tmp/twallocXXXXXX";
  if (mkdtemp(dir) == nullptr) return 2;
  const std::string input = std::string(dir) + "/in.mxf";
  const std::string copy = std::string("cp '") + argv[1] + "' '" + input + "'";
  if (std::system(copy.c_str()) != 0) return 2;
  setenv("TMPDIR", dir, 1);

  std::string errText;
  long total = 0;
  if (runChild(0, input, &errText, &total) != 0 || total == 0) {
    std::fprintf(stderr, "the run without failures did not end normally:\n%s", errText.c_str());
    return 1;
  }
  const std::string outputs = std::string(dir) + "/in.qif";
  const std::string report = std::string(dir) + "/report.txt";
  const std::string refQif = readFile(outputs), refReport = readFile(report);
  long bad = 0, absorbed = 0;
  for (long n = 1; n <= total; ++n) {
    const int code = runChild(n, input, &errText, nullptr);
    if (code == 0 && readFile(outputs) == refQif && readFile(report) == refReport) {
      ++absorbed;
      continue;
    }
    // A failure late in the run may follow the price-history notice.
    const std::string stop = "Tarnwick: Out of Memory\n";
    const bool endsWithStop = errText.size() >= stop.size() &&
                              errText.compare(errText.size() - stop.size(), stop.size(), stop) == 0;
    if (code != 1 || !endsWithStop || errText.find("Tarnwick: ") != errText.size() - stop.size()) {
      if (++bad <= 10)
        std::fprintf(stderr, "allocation %ld: exit %d, stderr '%s'\n", n, code, errText.c_str());
    }
  }
  const std::string clean = std::string("rm -rf '") + dir + "'";
  if (std::system(clean.c_str()) != 0) return 2;
  std::printf(
      "%ld allocations, one run failing each: %ld stopped with Out of Memory, "
      "%ld absorbed by the C library with unchanged outputs, %ld wrong\n",
      total, total - absorbed - bad, absorbed, bad);
  return bad == 0 ? 0 : 1;
}
