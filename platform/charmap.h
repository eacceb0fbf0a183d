// Inside the platform: the UTF-8 bytes of the characters the screen's bytes stand for.
#pragma once

#include <string>

namespace platform::detail {

// Appends a character of the Basic Multilingual Plane as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform::detail
