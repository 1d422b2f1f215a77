// Owns the host's buffered file streams: every stream of a run goes through here, so a fatal
// stop can close all of them at once. Per-run state: none (the open streams are the process's).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
/// Reads up to `size` bytes at `offset` of the file, past the stream's buffer
/// (flush it first) and without moving its position: as pfRead.
long pfReadAt(std::FILE* fp, std::uint64_t offset, char* buffer, std::size_t size);
/// Writes the whole text; false on failure.
bool pfWrite(std::FILE* fp, std::string_view text);
/// Closes a stream opened by pfOpen; false when its buffered data could not be written
/// (or when it is no longer open).
bool pfClose(std::FILE* fp);
/// Closes every stream opened by pfOpen or pfOpenOutput and removes the
/// run's leftovers: the temporary files of pfMakeTemp not yet removed and
/// every output not put in place (the close-all of the fatal stops).
void pfCloseAll();
/// True while a stream opened by pfOpen or pfOpenOutput is open (not yet
/// closed, also not by pfCloseAll).
bool pfIsOpen(std::FILE* fp);
/// Number of streams open through pfOpen and pfOpenOutput.
int pfOpenCount();

/// Opens an output file of a run for writing. A regular file, a link or a name
/// that does not exist yet is written under a new temporary name in the same
/// folder (created exclusively, with the mode of a new file) until
/// pfPlaceOutput renames it into place, so the file there stays whole and a
/// link is replaced, not written through. Anything else (a device, a FIFO, a
/// name under /dev or /proc) is opened write-only and written directly. Null on failure.
std::FILE* pfOpenOutput(const std::string& path);
/// True when pfOpenOutput writes `path` directly, not under a temporary name:
/// a device, a FIFO, a name under /dev or /proc.
bool pfWritesDirectly(const std::string& path);
/// True when the open output `fp` is seen as it is written: a device, a FIFO
/// or the memory output, not a file under a temporary name.
bool pfOutputShownAsWritten(std::FILE* fp);
/// Flushes an output to the disk and closes it; false on failure.
bool pfCloseOutput(std::FILE* fp);
/// Renames the closed output of `path` into place; false on failure.
bool pfPlaceOutput(const std::string& path);
/// Puts the closed outputs of `paths` in place in this order, once none of
/// their names is a folder: renamed, or for one dropped by pfDropOutput, the
/// earlier file removed. False at the first failure; no later output is placed.
bool pfPlaceOutputs(const std::vector<std::string>& paths);
/// Drops the output of `path` unplaced (closing it first if open); true when
/// it was written under a temporary name, that is when `path` takes a file.
bool pfDiscardOutput(const std::string& path);
/// Drops the output of `path` as pfDiscardOutput does, but so that placing it
/// with pfPlaceOutputs removes the earlier file of that name.
void pfDropOutput(const std::string& path);
/// True when `path` names the file that standard output writes to.
bool pfIsStandardOutput(const std::string& path);

/// Creates a new temporary file that only its owner can read, under a unique
/// name in the host's temporary folder (TMPDIR, else /tmp). The file is
/// created and closed; returns its path, or an empty text on failure. Until
/// pfRemove deletes it, a fatal stop (pfCloseAll) does.
std::string pfMakeTemp();
/// Copies the rest of `in` (read through pfRead) to `out` (written through
/// pfWrite) in 1024-byte blocks.
enum class PfCopy { kOk, kReadFailed, kWriteFailed };
PfCopy pfCopyFile(std::FILE* in, std::FILE* out);
/// Deletes a file; false on failure.
bool pfRemove(const std::string& path);

/// Fault injection for tests: asked before every open, every read and every
/// write of a stream opened by pfOpen, before the flush to the disk of an
/// output written under a temporary name and before its rename, with the
/// file's path; true makes it fail (as an input/output error).
enum class PfOp { kOpen, kWrite, kRead, kSync, kRename };
constexpr int kPfOpCount = 5;
using PfFault = bool (*)(PfOp op, const std::string& path);
void pfSetFault(PfFault fault);
/// For a harness whose outputs nobody keeps: with `skip`, outputs are closed
/// without their flush to the disk.
void pfSetSkipSync(bool skip);
/// For a harness that reads an output back at once: the output opened for
/// `path` by pfOpenOutput is written to memory, not to a file (empty: none).
/// It is closed and placed as any other; nothing is on the disk. Set it while
/// no stream of it is open.
void pfSetMemoryOutput(const std::string& path);
/// When `path` is the memory output: appends what it was last closed with to
/// `out`, empties it and returns true. Otherwise false.
bool pfTakeMemoryOutput(const std::string& path, std::string& out);
/// Called when a signal interrupted an open, a read or a write, and before
/// every open (which may wait for a FIFO's other end): the run's check for a
/// stop signal, which ends the run when one came. When it returns, an open or
/// a read is made again, and a write fails.
void pfSetInterruptHook(void (*hook)());
/// Called when a stream could not get its memory (the report log installs the
/// out-of-memory stop); null: pfOpen just fails.
void pfSetAllocFailHook(void (*hook)());

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
/// file of a run can become standard input, output or error.
void pfOpenStdStreams();
/// Writes out what is buffered for the stream; false on failure.
bool pfFlush(std::FILE* fp);
/// The last open, write, flush, close or temporary name that failed, in the
/// usual form "cannot open 'PATH': REASON", with the system's reason (errno)
/// at the failing call. Empty when none failed since the last take.
/// Taking it empties it.
std::string pfTakeFailure();

/// True when any two of the paths name the same file: the same file on disk
/// where both exist (so links count), else the same absolute path.
bool pfAnySameFile(const std::vector<std::string>& paths);

/// The path made absolute with the current folder when it is relative; its
/// bytes are kept as they are.
std::string pfAbsolutePath(const std::string& path);
