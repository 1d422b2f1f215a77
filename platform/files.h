// Owns the host's buffered file streams: every stream of a run goes through here, so a fatal
// stop can close all of them at once. Per-run state: none (the open streams are the process's).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

/// A stream that its scope owns, closed at the scope's end (not through pfOpen).
struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// Opens a file with a C mode string ("r", "w+", "a+", "rb", "wb"); null on
/// failure, after the allocation-failure hook when the stream got no memory.
std::FILE* pfOpen(const std::string& path, const char* mode);
/// Reads up to `size` bytes: the count read, 0 at the end of the file, -1 on a
/// read error.
long pfRead(std::FILE* fp, char* buffer, std::size_t size);
/// Writes the whole text; false on failure.
bool pfWrite(std::FILE* fp, std::string_view text);
/// Closes a stream opened by pfOpen; false when its buffered data could not be written
/// (or when it is no longer open).
bool pfClose(std::FILE* fp);
/// Closes every stream opened by pfOpen (the close-all of the fatal stops).
void pfCloseAll();
/// Number of streams open through pfOpen.
int pfOpenCount();

/// Creates a new temporary file that only its owner can read, under a unique
/// name in the host's temporary folder (TMPDIR, else /tmp). The file is
/// created and closed; returns its path, or an empty text on failure.
std::string pfMakeTemp();
/// Copies the rest of `in` (read through pfRead) to `out` (written through
/// pfWrite) in 1024-byte blocks.
enum class PfCopy { kOk, kReadFailed, kWriteFailed };
PfCopy pfCopyFile(std::FILE* in, std::FILE* out);
/// Deletes a file; false on failure.
bool pfRemove(const std::string& path);

/// Fault injection for tests: asked before every open, every read and every
/// write of a stream opened by pfOpen, with the file's path; true makes it fail.
enum class PfOp { kOpen, kWrite, kRead };
using PfFault = bool (*)(PfOp op, const std::string& path);
void pfSetFault(PfFault fault);
/// Called when a stream could not get its memory (the report log installs the
/// out-of-memory stop); null: pfOpen just fails.
void pfSetAllocFailHook(void (*hook)());

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
/// file of a run can become standard input, output or error.
void pfOpenStdStreams();

/// True when the two paths name the same file: the same file on disk when
/// both exist (so links count), else the same absolute path.
bool pfSameFile(const std::string& a, const std::string& b);
