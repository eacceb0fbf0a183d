// A small program on the suite's console: a title, Thai text with its vowel and tone
// marks, the sixteen colours, a frame, and the code of every key pressed. Esc twice or
// F10 ends it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "console/console.h"
#include "platform/platform.h"
#include "tools/suitedemo/call.h"

namespace {

constexpr std::int16_t kPlainColours = 1;  // a display mode that keeps every pair
const std::string kF10 = std::string{'\0', 68};
const std::string kEsc = "\x1b";

void Write(int row, int column, std::int16_t foreground, std::int16_t background,
           const std::string& text) {
  console::SetColour(foreground, background);
  platform::Locate(row, column);
  platform::Print(text);
}

// The frame pieces of the Thai font: corners, then the lines.
void Frame(int top, int left, int bottom, int right) {
  console::SetColour(11, 1);
  platform::Locate(top, left);
  platform::Print("\x89" + std::string(right - left - 1, '\x87') + "\x8A");
  for (int row = top + 1; row < bottom; ++row) {
    platform::Locate(row, left);
    platform::Print("\x88");
    platform::Locate(row, right);
    platform::Print("\x88");
  }
  platform::Locate(bottom, left);
  platform::Print("\x8B" + std::string(right - left - 1, '\x87') + "\x8C");
}

std::string KeyCodes(const std::string& key) {
  std::string codes;
  for (unsigned char c : key) codes += (codes.empty() ? "" : " ") + std::to_string(c);
  return codes;
}

void DrawScreen() {
  console::SetColour(7, 0);
  platform::ClearScreen();
  Write(1, 1, 15, 1, std::string(80, ' '));
  Write(1, 26, 15, 1, "suitedemo - the suite's console");
  Frame(3, 3, 7, 60);
  Write(4, 5, 14, 1, codec::Tis(u8"ภาษาไทย ที่นี่ มีน้ำใจ|"));
  Write(5, 5, 10, 1, codec::Tis(u8"สวัสดีครับ ปู่ กิ่ง น้ำ ปั๊ม"));
  Write(6, 5, 15, 1, "Thai marks share the letter's cell");
  for (std::int16_t colour = 0; colour < 16; ++colour) {
    Write(9, 5 + colour * 4, colour, colour == 0 ? 7 : 0, (colour < 10 ? " " : "") + std::to_string(colour) + " ");
  }
  for (std::int16_t colour = 0; colour < 8; ++colour) {
    Write(10, 5 + colour * 8, colour == 7 ? 0 : 15, colour, " bg " + std::to_string(colour) + "  ");
  }
  Write(11, 5, 28, 0, "blinking");
  Write(13, 5, 7, 0, "Press keys; Esc twice or F10 ends.");
}

int RunDemo() {
  console::SetDisplayMode(kPlainColours);
  DrawScreen();
  std::array<std::string, 6> history;
  std::string previous;
  for (int count = 1;; ++count) {
    std::string key = platform::WaitKey();
    if (key == kF10 || (key == kEsc && previous == kEsc)) break;
    previous = key;
    std::string line = "key " + std::to_string(count) + ": " + KeyCodes(key);
    for (std::size_t i = history.size() - 1; i > 0; --i) history[i] = history[i - 1];
    history[0] = line;
    for (std::size_t i = 0; i < history.size(); ++i) {
      Write(15 + static_cast<int>(i), 5, i == 0 ? 14 : 7, 0, codec::PadRight(history[i], 30));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "call") {
    return suitedemo::RunCall(std::vector<std::string>(argv + 2, argv + argc));
  }
  return platform::RunProgram(RunDemo);
}
