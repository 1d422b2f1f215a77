// The console view used by tarnwick-convert and the tests: message boxes go
// to standard error and never wait; progress is shown when asked for.
#pragma once

#include <chrono>

#include "platform/convwin.h"

class ConsoleView : public ConvWindow {
 public:
  /// With progress on, the statistics are drawn on standard error, a few
  /// times a second at most.
  explicit ConsoleView(bool progress = false) : progress_(progress) {}

  /// Writes "CAPTION: TEXT"; 1 for an OK box, 7 (No) for a Yes/No question.
  int MBox(const std::string& text, const std::string& caption, unsigned style) override;
  /// Ends the progress line, if one was drawn.
  void endWait() override;

 protected:
  void showRow(int section, const StatRow& counts) override;

 private:
  bool progress_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};
