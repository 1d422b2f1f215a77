#include "platform/console.h"

#include <cstdio>

namespace {
constexpr const char* kProgramName = "tarnwick-convert";
}  // namespace

void ConsoleView::endLine() {
  if (!drawn_) return;
  std::fputs("\n", stderr);
  drawn_ = false;
}

int ConsoleView::MBox(const std::string& text, const std::string& caption, unsigned style) {
  endLine();
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return (style & kMbTypeMask) == kMbYesNo ? kIdNo : kIdOk;
}

void ConsoleView::showFailure(const std::string& failure) {
  endLine();
  std::fprintf(stderr, "%s: %s\n", kProgramName, failure.c_str());
  std::fflush(stderr);
}

void ConsoleView::endWait() {
  if (pendingSection_ != 0) draw(pendingSection_, pending_);
  if (drawn_) std::fputs("\n", stderr);
  drawn_ = false;
}

void ConsoleView::showRow(int section, const StatRow& counts) {
  if (!progress_) return;
  if (drawn_ && std::chrono::steady_clock::now() - last_ < std::chrono::milliseconds(250)) {
    pendingSection_ = section;
    pending_ = counts;
    return;
  }
  draw(section, counts);
}

void ConsoleView::draw(int section, const StatRow& counts) {
  last_ = std::chrono::steady_clock::now();
  pendingSection_ = 0;
  std::fprintf(stderr, "\r%-14s records %ld, comments %ld, alerts %ld   ", statRowLabel(section),
               counts[0], counts[1], counts[2]);
  std::fflush(stderr);
  drawn_ = true;
}
