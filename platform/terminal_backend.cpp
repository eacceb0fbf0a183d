/*
 * Always declines to make a terminal console: returns null, with a message if the caller passed a
 * string for it.
 */
#include "platform/console_backend.h"

namespace platform::detail {

std::unique_ptr<ConsoleBackend> MakeTerminalBackend(std::string* error) {
  if (error != nullptr) *error = "the terminal console is not available yet";
  return nullptr;
}

}  // namespace platform::detail
