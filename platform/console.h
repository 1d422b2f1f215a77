// Owns the console view of tarnwick-convert and the tests: boxes go to standard error and never
// wait; progress is shown when asked for. Per-run state: none (the view's own drawing state).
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
  /// Draws the last state, if a newer one was not drawn, and ends the line.
  void endWait() override;
  /// Writes "tarnwick-convert: FAILURE" on a line of its own.
  void showFailure(const std::string& failure) override;

 protected:
  void showRow(int section, const StatRow& counts) override;

 private:
  void draw(int section, const StatRow& counts);
  // Ends a progress line that is drawn, so that a message starts a line.
  void endLine();

  bool progress_;
  bool drawn_ = false;
  int pendingSection_ = 0;  // a state not drawn yet (0: none)
  StatRow pending_{};
  std::chrono::steady_clock::time_point last_{};
};
