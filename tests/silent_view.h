// A view for harnesses that run conversions unattended: every box is answered
// at once (No to a question, OK to the rest) and nothing is shown.
#pragma once

#include <string>

#include "platform/convwin.h"

class SilentView : public ConvWindow {
 public:
  int MBox(const std::string&, const std::string&, unsigned style) override {
    return (style & kMbTypeMask) == kMbYesNo ? kIdNo : kIdOk;
  }
};
