// Owns the console view of tarnwick-convert and the tests: boxes go to standard error and never
// wait; a progress line is shown when asked for. Per-run state: none (the view's own drawing
// state, started by beginWait).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/convwin.h"

/// The locale's character set (LC_ALL, LC_CTYPE, LANG), as the C library names
/// it ("UTF-8", "ANSI_X3.4-1968"); the process's own locale stays as it is.
std::string conCodeset();
/// The text as a terminal may show it: each control character but the line
/// feed becomes '?', and 8-bit text (UTF-8 as it stands, anything else read
/// as Windows-1252) is given in `codeset`, '?' for what it cannot hold.
std::string conSafe(std::string_view text, const std::string& codeset = conCodeset());
/// Writes conSafe(text) to `fp` in pieces, without a copy of the whole text.
void conPutSafe(std::FILE* fp, std::string_view text, const std::string& codeset = conCodeset());

class ConsoleView : public ConvWindow {
 public:
  /// With progress on, a line on standard error shows how much of the input
  /// was read, ten times a second at most.
  explicit ConsoleView(bool progress = false) : progress_(progress) {}

  /// The input's size (0: unknown) and where the bytes read so far come from.
  void setInput(std::uint64_t size, long long (*bytesRead)()) {
    size_ = size;
    bytesRead_ = bytesRead;
  }
  /// The progress line as drawn after `bytes` of the input in `seconds`.
  std::string progressLine(std::uint64_t bytes, double seconds) const;

  /// Writes "CAPTION: TEXT"; 1 for an OK box, 7 (No) for a Yes/No question.
  int MBox(const std::string& text, const std::string& caption, unsigned style) override;
  /// Starts the clock of the progress line.
  void beginWait() override;
  /// Clears the progress line, so that the summary starts a clean line.
  void endWait() override;
  /// Writes "tarnwick-convert: FAILURE" on a line of its own.
  void showFailure(const std::string& failure) override;
  /// A signal ended the run: a new line after the progress (and the "^C"
  /// that the terminal echoed), then the message.
  void showInterrupted();

 protected:
  void showRow(int section, const StatRow& counts) override;

 private:
  void draw();
  // Removes a progress line that is drawn, so that a message starts a line.
  void clearLine();

  bool progress_;
  bool drawn_ = false;
  std::uint64_t size_ = 0;
  long long (*bytesRead_)() = nullptr;
  int section_ = 0;
  long records_ = 0;
  std::chrono::steady_clock::time_point start_{}, last_{};
};
