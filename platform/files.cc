#include "platform/files.h"

#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How much of an output's name its temporary name keeps.
constexpr std::size_t kTmpStemMax = 200;

struct OpenStream {
  std::FILE* fp;
  std::string path;
};

// The open streams, at most a handful at any time.
std::vector<OpenStream>& openStreams() {
  static std::vector<OpenStream> streams;
  return streams;
}

// An output of the run: written under `tmp` until placed (empty: written directly).
struct Output {
  std::string path;
  std::string tmp;
  std::FILE* fp;
  bool dropped = false;  // placing it removes the earlier file of its name
};

std::vector<Output>& outputs() {
  static std::vector<Output> list;
  return list;
}

// Temporary files that a fatal stop removes.
std::vector<std::string>& removals() {
  static std::vector<std::string> list;
  return list;
}

PfFault fault = nullptr;
void (*allocFailHook)() = nullptr;
void (*interruptHook)() = nullptr;
bool skipSync = false;

// The output written to memory (pfSetMemoryOutput): its name and the text of
// its stream, which the stream owns until it is closed.
struct MemoryOutput {
  std::string path;
  char* text = nullptr;
  std::size_t size = 0;
  void release() {
    std::free(text);
    text = nullptr;
    size = 0;
  }
};
MemoryOutput memoryOutput;

// The last failure, ready to be shown (empty: none).
std::string lastFailure;

void noteFailure(const char* what, const std::string& path, int error) {
  lastFailure = std::string(what) + " '" + path + "': " + std::strerror(error != 0 ? error : EIO);
}

bool injected(PfOp op, const std::string& path) { return fault != nullptr && fault(op, path); }

// A signal cut a call short, or an open is about to wait: the run may end here.
void checkInterrupt() {
  if (interruptHook != nullptr) interruptHook();
}

const std::string& pathOf(std::FILE* fp) {
  static const std::string none;
  for (const OpenStream& s : openStreams())
    if (s.fp == fp) return s.path;
  return none;
}

// A stream's path is looked for only when a fault seam is set.
bool injected(PfOp op, std::FILE* fp) { return fault != nullptr && fault(op, pathOf(fp)); }

// While the memory output's stream is open, its text is the stream's.
bool memoryOutputOpen() {
  return std::any_of(openStreams().begin(), openStreams().end(),
                     [](const OpenStream& s) { return s.path == memoryOutput.path; });
}

// The absolute path of a file that may not exist: its folder resolved, the
// last name kept.
std::string absolutePath(const std::string& path) {
  const auto slash = path.rfind('/');
  std::string_view dir = ".";
  std::string_view name = path;
  if (slash != std::string::npos) {
    dir = slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
    name = std::string_view(path).substr(slash + 1);
  }
  char resolved[PATH_MAX];
  if (realpath(std::string(dir).c_str(), resolved) == nullptr) return path;
  std::string out = resolved;
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

Output* outputOf(const std::string& path) {
  for (Output& o : outputs())
    if (o.path == path) return &o;
  return nullptr;
}

// Every stream of a run is listed; one that may wait (a pipe, a FIFO, a
// device) is woken by a stop signal.
void addStream(std::FILE* fp, const std::string& path) {
  openStreams().push_back({fp, path});
  struct stat st {};
  if (fstat(fileno(fp), &st) == 0 && !S_ISREG(st.st_mode)) hostWakeOnSignal(fileno(fp));
}

void forgetStream(std::FILE* fp) {
  hostForgetWake(fileno(fp));
  std::erase_if(openStreams(), [fp](const OpenStream& s) { return s.fp == fp; });
}

// The system's device and process files take no temporary file beside them.
// /dev/shm is a memory file system of ordinary files: they are replaced as
// anywhere else, so a stopped run leaves the earlier file there too.
bool isSystemPath(const std::string& path) {
  const std::string abs = absolutePath(path);
  if (abs.rfind("/dev/shm/", 0) == 0) return false;
  return abs.rfind("/dev/", 0) == 0 || abs.rfind("/proc/", 0) == 0;
}

// Creates a new file beside `path` under a name no other file has, as open
// creates a normal output (mode 0666 less the umask); its name in `tmp`.
int createBeside(const std::string& path, std::string* tmp) {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  const auto slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (start == path.size()) {
    errno = EISDIR;  // no file name: a folder or nothing
    return -1;
  }
  // A hidden name of the output's own, cut so that it stays a valid name.
  const std::string stem = path.substr(0, start) + "." + path.substr(start, kTmpStemMax) + ".tw";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i) name += kChars[random() % kChars.size()];
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *tmp = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

bool pfWritesDirectly(const std::string& path) {
  struct stat st {};
  return isSystemPath(path) || (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
}

std::FILE* pfOpenOutput(const std::string& path) {
  if (injected(PfOp::kOpen, path)) {
    noteFailure("cannot open", path, EIO);
    return nullptr;
  }
  if (!memoryOutput.path.empty() && path == memoryOutput.path) {
    if (memoryOutputOpen()) {  // its text belongs to the open stream
      noteFailure("cannot open", path, EBUSY);
      return nullptr;
    }
    memoryOutput.release();
    std::FILE* fp = open_memstream(&memoryOutput.text, &memoryOutput.size);
    if (fp == nullptr) {
      if (errno == ENOMEM && allocFailHook != nullptr) allocFailHook();
      noteFailure("cannot open", path, errno);
      return nullptr;
    }
    openStreams().push_back({fp, path});
    outputs().push_back({path, {}, fp});
    return fp;
  }
  const bool direct = pfWritesDirectly(path);
  std::string tmp;
  int fd = -1;
  for (;;) {
    checkInterrupt();
    // Write-only: a pipe's reader that goes away must be seen as one.
    fd = direct ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                : createBeside(path, &tmp);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0) {
    noteFailure("cannot open", path, errno);
    return nullptr;
  }
  errno = 0;
  std::FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    const int error = errno;
    close(fd);
    if (!tmp.empty()) unlink(tmp.c_str());
    if (error == ENOMEM && allocFailHook != nullptr) allocFailHook();
    noteFailure("cannot open", path, error);
    return nullptr;
  }
  addStream(fp, path);
  outputs().push_back({path, std::move(tmp), fp});
  return fp;
}

bool pfOutputShownAsWritten(std::FILE* fp) {
  for (const Output& o : outputs())
    if (o.fp == fp) return o.tmp.empty();
  return false;
}

bool pfCloseOutput(std::FILE* fp) {
  Output* o = nullptr;
  for (Output& each : outputs())
    if (each.fp == fp) o = &each;
  if (o == nullptr) return true;  // closed already by pfCloseAll
  errno = 0;
  bool ok = std::fflush(fp) == 0 && std::ferror(fp) == 0;
  if (!ok) checkInterrupt();
  // A file about to replace another must be on the disk first.
  if (ok && !o->tmp.empty() && !skipSync) {
    if (injected(PfOp::kSync, o->path)) {
      ok = false;
      errno = EIO;
    } else if (fsync(fileno(fp)) != 0) {
      ok = false;
    }
  }
  int error = errno;
  forgetStream(fp);
  if (std::fclose(fp) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) noteFailure("cannot write to", o->path, error);
  o->fp = nullptr;
  return ok;
}

bool pfPlaceOutput(const std::string& path) {
  Output* o = outputOf(path);
  if (o == nullptr || o->fp != nullptr) return false;
  if (o->dropped) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      noteFailure("cannot remove", path, errno);
      return false;
    }
  } else if (!o->tmp.empty()) {
    if (injected(PfOp::kRename, path)) {
      noteFailure("cannot write to", path, EIO);
      return false;
    }
    if (std::rename(o->tmp.c_str(), path.c_str()) != 0) {
      noteFailure("cannot write to", path, errno);
      return false;
    }
  }
  std::erase_if(outputs(), [&](const Output& each) { return &each == o; });
  return true;
}

bool pfPlaceOutputs(const std::vector<std::string>& paths) {
  // A folder in the way of a later output is found before the first is placed.
  for (const std::string& path : paths) {
    const Output* o = outputOf(path);
    struct stat st {};
    if (o != nullptr && (o->dropped || !o->tmp.empty()) && lstat(path.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode)) {
      noteFailure("cannot write to", path, EISDIR);
      return false;
    }
  }
  for (const std::string& path : paths)
    if (outputOf(path) != nullptr && !pfPlaceOutput(path)) return false;
  return true;
}

bool pfDiscardOutput(const std::string& path) {
  Output* o = outputOf(path);
  if (o == nullptr) return false;
  if (o->fp != nullptr) {
    forgetStream(o->fp);
    std::fclose(o->fp);
  }
  const bool hadTemp = !o->tmp.empty();
  if (hadTemp) unlink(o->tmp.c_str());
  std::erase_if(outputs(), [&](const Output& each) { return &each == o; });
  return hadTemp;
}

void pfDropOutput(const std::string& path) {
  Output* o = outputOf(path);
  if (o == nullptr) return;
  if (o->fp != nullptr) {
    forgetStream(o->fp);
    std::fclose(o->fp);
    o->fp = nullptr;
  }
  if (o->tmp.empty()) {  // a device: nothing to place or remove
    pfDiscardOutput(path);
    return;
  }
  unlink(o->tmp.c_str());
  o->tmp.clear();
  o->dropped = true;
}

bool pfIsStandardOutput(const std::string& path) {
  struct stat out {
  }, named{};
  return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 &&
         out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

std::FILE* pfOpen(const std::string& path, const char* mode) {
  if (injected(PfOp::kOpen, path)) {
    noteFailure("cannot open", path, EIO);
    return nullptr;
  }
  std::FILE* fp = nullptr;
  int error = 0;
  for (;;) {
    checkInterrupt();  // a FIFO without a writer makes the open wait
    errno = 0;
    fp = std::fopen(path.c_str(), mode);
    error = errno;
    if (fp != nullptr || error != EINTR) break;
  }
  // A stream that could not get its memory is the out-of-memory stop.
  if (fp == nullptr && error == ENOMEM && allocFailHook != nullptr) allocFailHook();
  if (fp == nullptr) noteFailure("cannot open", path, error);
  if (fp != nullptr) addStream(fp, path);
  return fp;
}

long pfRead(std::FILE* fp, char* buffer, std::size_t size) {
  if (injected(PfOp::kRead, fp)) {
    noteFailure("cannot read", pathOf(fp), EIO);
    return -1;
  }
  // A signal may cut a read of a pipe short: what came stays, the rest is read again.
  std::size_t got = 0;
  while (got < size) {
    errno = 0;
    got += std::fread(buffer + got, 1, size - got, fp);
    if (got == size || std::ferror(fp) == 0) break;  // full, or the end of the file
    const int error = errno;
    checkInterrupt();  // a stop signal cut it short: the run ends here
    if (error != EINTR) {
      noteFailure("cannot read", pathOf(fp), error);
      return -1;
    }
    std::clearerr(fp);
  }
  return static_cast<long>(got);
}

long pfReadAt(std::FILE* fp, std::uint64_t offset, char* buffer, std::size_t size) {
  if (injected(PfOp::kRead, fp)) {
    noteFailure("cannot read", pathOf(fp), EIO);
    return -1;
  }
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fileno(fp), buffer + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      noteFailure("cannot read", pathOf(fp), errno);
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

bool pfWrite(std::FILE* fp, std::string_view text) {
  if (injected(PfOp::kWrite, fp)) {
    noteFailure("cannot write to", pathOf(fp), EIO);
    return false;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), fp) == text.size()) return true;
  // A write that a stop signal cut short ends the run as interrupted; any
  // other fails (how much of it stands in the stream is unknown).
  const int error = errno;
  checkInterrupt();
  noteFailure("cannot write to", pathOf(fp), error);
  return false;
}

bool pfFlush(std::FILE* fp) {
  errno = 0;
  if (std::fflush(fp) == 0) return true;
  const int error = errno;
  checkInterrupt();
  noteFailure("cannot write to", pathOf(fp), error);
  return false;
}

bool pfClose(std::FILE* fp) {
  auto& streams = openStreams();
  // A stream that pfCloseAll already closed is not closed twice.
  const auto it = std::find_if(streams.begin(), streams.end(),
                               [fp](const OpenStream& s) { return s.fp == fp; });
  if (it == streams.end()) return false;
  const std::string path = it->path;
  hostForgetWake(fileno(fp));
  streams.erase(it);
  const bool hadError = std::ferror(fp) != 0;
  errno = 0;
  const bool closed = std::fclose(fp) == 0;
  if (!closed || hadError) noteFailure("cannot write to", path, closed ? EIO : errno);
  return closed && !hadError;
}

std::string pfTakeFailure() { return std::exchange(lastFailure, std::string()); }

void pfCloseAll() {
  auto& streams = openStreams();
  for (const OpenStream& s : streams) {
    hostForgetWake(fileno(s.fp));
    std::fclose(s.fp);
  }
  streams.clear();
  // A stopped run leaves no partial output and no temporary file.
  for (const Output& o : outputs())
    if (!o.tmp.empty()) unlink(o.tmp.c_str());
  outputs().clear();
  for (const std::string& path : removals()) unlink(path.c_str());
  removals().clear();
}

void pfSetFault(PfFault f) { fault = f; }

void pfSetSkipSync(bool skip) { skipSync = skip; }

void pfSetMemoryOutput(const std::string& path) {
  if (!memoryOutputOpen()) memoryOutput.release();  // else its stream frees nothing of it
  memoryOutput.path = path;
}

bool pfTakeMemoryOutput(const std::string& path, std::string& out) {
  if (memoryOutput.path.empty() || path != memoryOutput.path) return false;
  if (memoryOutputOpen()) return true;  // not closed yet: nothing to take
  if (memoryOutput.text != nullptr) out.append(memoryOutput.text, memoryOutput.size);
  memoryOutput.release();
  return true;
}

void pfSetInterruptHook(void (*hook)()) { interruptHook = hook; }

void pfSetAllocFailHook(void (*hook)()) { allocFailHook = hook; }

bool pfIsOpen(std::FILE* fp) {
  return std::any_of(openStreams().begin(), openStreams().end(),
                     [fp](const OpenStream& s) { return s.fp == fp; });
}

int pfOpenCount() { return static_cast<int>(openStreams().size()); }

std::string pfMakeTemp() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern += "tarnwickXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());  // mode 0600, created atomically
  if (fd < 0) {
    noteFailure("cannot create a temporary file in", pattern.substr(0, pattern.rfind('/')), errno);
    return {};
  }
  close(fd);
  removals().emplace_back(name.data());
  return name.data();
}

PfCopy pfCopyFile(std::FILE* in, std::FILE* out) {
  char buffer[1024];
  for (;;) {
    const long n = pfRead(in, buffer, sizeof buffer);
    if (n < 0) return PfCopy::kReadFailed;
    if (n == 0) return PfCopy::kOk;
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (!pfWrite(out, bytes) || std::ferror(out)) return PfCopy::kWriteFailed;
  }
}

bool pfRemove(const std::string& path) {
  std::erase(removals(), path);
  return std::remove(path.c_str()) == 0;
}

void pfOpenStdStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor: this one.
    const int got = open("/dev/null", O_RDWR);
    if (got >= 0 && got != fd) close(got);
  }
}

namespace {

// How files are told apart: an existing one by its device and inode (so links
// count), any other by its absolute path.
struct FileId {
  bool exists = false;
  dev_t dev{};
  ino_t ino{};
  std::string absolute;
};

FileId fileId(const std::string& path) {
  FileId id;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    id.absolute = absolutePath(path);
  }
  return id;
}

bool sameId(const FileId& a, const FileId& b) {
  if (a.exists != b.exists) return false;
  return a.exists ? a.dev == b.dev && a.ino == b.ino : a.absolute == b.absolute;
}

}  // namespace

bool pfAnySameFile(const std::vector<std::string>& paths) {
  // Each path is looked up once, however many it is compared with.
  std::vector<FileId> ids;
  ids.reserve(paths.size());
  for (const std::string& path : paths) ids.push_back(fileId(path));
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (std::size_t j = i + 1; j < ids.size(); ++j)
      if (sameId(ids[i], ids[j])) return true;
  return false;
}

std::string pfAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::vector<char> cwd(PATH_MAX);
  if (getcwd(cwd.data(), cwd.size()) == nullptr) return path;
  std::string out = cwd.data();
  if (out.back() != '/') out += '/';
  return out + path;
}
