#include "platform/console.h"

#include <cstdio>

int ConsoleView::MBox(const std::string& text, const std::string& caption, unsigned style) {
  if (drawn_) {
    std::fputs("\n", stderr);
    drawn_ = false;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return (style & 0x0F) == kMbYesNo ? kIdNo : kIdOk;
}

void ConsoleView::endWait() {
  if (drawn_) std::fputs("\n", stderr);
  drawn_ = false;
}

void ConsoleView::showRow(int section, const StatRow& counts) {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_ < std::chrono::milliseconds(250)) return;
  last_ = now;
  std::fprintf(stderr, "\r%-14s records %ld, comments %ld, alerts %ld   ", statRowLabel(section),
               counts[0], counts[1], counts[2]);
  std::fflush(stderr);
  drawn_ = true;
}
