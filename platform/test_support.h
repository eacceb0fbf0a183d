// Helpers for the platform's own tests: a headless machine and a trap that records.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::testing {

inline Settings Headless(std::string keys = "") {
  Settings s;
  s.console = ConsoleKind::Headless;
  s.clock = ClockKind::Virtual;
  s.keys = std::move(keys);
  s.now = DateTime{2010, 12, 31, 10, 0, 0};
  return s;
}

// Records every error number it is handed and answers with `answer`.
struct RecordingTrap {
  std::vector<int> codes;
  TrapAnswer answer = TrapAnswer::Skip;
  ErrorTrap AsTrap() {
    return [this](int code) {
      codes.push_back(code);
      return answer;
    };
  }
};

}  // namespace platform::testing
