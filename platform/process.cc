#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

ExitHook exitHook = nullptr;

// The stop signals, then SIGPIPE, which is only ignored.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kStopSignals = 3;
struct sigaction earlier[4];
bool catching = false;
volatile std::sig_atomic_t caught = 0;
bool requested = false;  // an interrupt the user asked for, no signal

// The descriptors that a stop signal wakes (-1: a free slot). A run has a
// handful of streams, and only pipes, FIFOs and devices are named here.
constexpr int kWakeSlots = 16;
volatile std::sig_atomic_t wakeFds[kWakeSlots] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1};

// Only async-signal-safe calls: the note and fcntl, which leaves errno as it was.
extern "C" void noteSignal(int sig) {
  const int error = errno;
  caught = sig;
  for (const volatile std::sig_atomic_t& fd : wakeFds)
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  errno = error;
}

bool isProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}
}  // namespace

void hostExit(int code) {
  if (exitHook != nullptr) exitHook(code);
  std::exit(code);
}

void hostSetExitHook(ExitHook hook) { exitHook = hook; }

HostExitHookGuard::HostExitHookGuard(ExitHook hook) : earlier_(exitHook) { exitHook = hook; }

HostExitHookGuard::~HostExitHookGuard() { exitHook = earlier_; }

void hostCatchSignals() {
  caught = 0;
  requested = false;
  if (catching) return;  // a run that stopped without releasing them
  struct sigaction note {};
  note.sa_handler = noteSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns with EINTR
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 4; ++i) {
    sigaction(kSignals[i], nullptr, &earlier[i]);
    // A signal that the user set to be ignored stays ignored.
    if (earlier[i].sa_handler != SIG_IGN)
      sigaction(kSignals[i], i < kStopSignals ? &note : &ignore, nullptr);
  }
  catching = true;
}

void hostRequestInterrupt() { requested = true; }

int hostSignalCaught() { return caught != 0 ? static_cast<int>(caught) : requested ? SIGINT : 0; }

void hostReleaseSignals() {
  if (!catching) return;
  catching = false;
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &earlier[i], nullptr);
  const int sig = caught;
  caught = 0;
  requested = false;
  if (sig != 0) raise(sig);
}

void hostWakeOnSignal(int fd) {
  for (volatile std::sig_atomic_t& slot : wakeFds)
    if (slot < 0) {
      slot = fd;
      return;
    }
}

void hostForgetWake(int fd) {
  for (volatile std::sig_atomic_t& slot : wakeFds)
    if (slot == fd) slot = -1;
}

HostSignalGuard::HostSignalGuard() : owner_(!catching) {
  if (owner_) hostCatchSignals();
}

HostSignalGuard::~HostSignalGuard() {
  if (owner_) hostReleaseSignals();
}

std::string hostFindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return isProgram(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (isProgram(candidate)) return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

int hostStartDetached(const std::string& path, const std::vector<std::string>& args) {
  // Everything the children need is ready before the fork: after it they
  // only make system calls. The grandchild runs the program, so nobody has
  // to wait for it; a failed exec sends its errno through the pipe, which
  // closes by itself on a successful one.
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(path);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    return error;
  }
  if (child == 0) {
    close(fds[0]);
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      execv(argv[0], argv.data());
      const int error = errno;
      (void)!write(fds[1], &error, sizeof error);
      _exit(127);
    }
    if (grandchild < 0) {
      const int error = errno;
      (void)!write(fds[1], &error, sizeof error);
    }
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}
