#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct OpenStream {
  std::FILE* fp;
  std::string path;
};

// The open streams, at most a handful at any time.
std::vector<OpenStream>& openStreams() {
  static std::vector<OpenStream> streams;
  return streams;
}

PfFault fault = nullptr;
void (*allocFailHook)() = nullptr;

const std::string& pathOf(std::FILE* fp) {
  static const std::string none;
  for (const OpenStream& s : openStreams())
    if (s.fp == fp) return s.path;
  return none;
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

}  // namespace

std::FILE* pfOpen(const std::string& path, const char* mode) {
  if (fault != nullptr && fault(PfOp::kOpen, path)) return nullptr;
  errno = 0;
  std::FILE* fp = std::fopen(path.c_str(), mode);
  // A stream that could not get its memory is the out-of-memory stop.
  if (fp == nullptr && errno == ENOMEM && allocFailHook != nullptr) allocFailHook();
  if (fp != nullptr) openStreams().push_back({fp, path});
  return fp;
}

long pfRead(std::FILE* fp, char* buffer, std::size_t size) {
  if (fault != nullptr && fault(PfOp::kRead, pathOf(fp))) return -1;
  const std::size_t n = std::fread(buffer, 1, size, fp);
  if (n < size && std::ferror(fp) != 0) return -1;
  return static_cast<long>(n);
}

bool pfWrite(std::FILE* fp, std::string_view text) {
  if (fault != nullptr && fault(PfOp::kWrite, pathOf(fp))) return false;
  return std::fwrite(text.data(), 1, text.size(), fp) == text.size();
}

bool pfClose(std::FILE* fp) {
  auto& streams = openStreams();
  // A stream that pfCloseAll already closed is not closed twice.
  if (std::erase_if(streams, [fp](const OpenStream& s) { return s.fp == fp; }) == 0) return false;
  const bool hadError = std::ferror(fp) != 0;
  return std::fclose(fp) == 0 && !hadError;
}

void pfCloseAll() {
  auto& streams = openStreams();
  for (const OpenStream& s : streams) std::fclose(s.fp);
  streams.clear();
}

void pfSetFault(PfFault f) { fault = f; }

void pfSetAllocFailHook(void (*hook)()) { allocFailHook = hook; }

int pfOpenCount() { return static_cast<int>(openStreams().size()); }

std::string pfMakeTemp() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern += "tarnwickXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());  // mode 0600, created atomically
  if (fd < 0) return {};
  close(fd);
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

bool pfRemove(const std::string& path) { return std::remove(path.c_str()) == 0; }

void pfOpenStdStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor: this one.
    const int got = open("/dev/null", O_RDWR);
    if (got >= 0 && got != fd) close(got);
  }
}

bool pfSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool ea = stat(a.c_str(), &sa) == 0;
  const bool eb = stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea != eb) return false;
  return absolutePath(a) == absolutePath(b);
}
