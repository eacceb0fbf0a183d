// Inside the platform: where the screen is shown and the keys come from. The headless
// console replays a key script; the terminal front end draws on a real terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::detail {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the 25x80 cells (character, attribute pairs) and the cursor. Without `force` a
  // backend may skip the call when it drew less than a frame time ago.
  virtual void Show(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool force) = 0;
  // The next key (one byte, or zero byte and scan code), waiting at most `timeoutSeconds`
  // of real time (0 = only look). "" when none came; nullopt when no key will ever come
  // (a headless script that ran out).
  virtual std::optional<std::string> ReadKey(double timeoutSeconds) = 0;
  virtual void Bell() = 0;
  // Restores the terminal; further calls do nothing.
  virtual void Shutdown() = 0;
};

std::unique_ptr<ConsoleBackend> MakeHeadlessBackend(const std::string& keyScript,
                                                    std::string* error);
std::unique_ptr<ConsoleBackend> MakeTerminalBackend(std::string* error);

}  // namespace platform::detail
