// The choices that take no typing: the save question when an edited record is left and
// the one-line spin choice. A key is told by the code of its last character (the scan
// code of an extended key), so a plain letter with the same code acts as that key.
#include <algorithm>

#include "codec/codec.h"
#include "console/clipped_text.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace console {
namespace {


constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kCtrlN = 14;
constexpr int kShiftTab = 15;
constexpr int kCtrlY = 25;
constexpr int kEsc = 27;
constexpr int kUp = 72;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kDown = 80;

constexpr int kSpinEndingKeys[] = {kEnter, kEsc, kCtrlN, kCtrlY, kTab, kShiftTab, kUp, kDown};

struct KeyRange {
  int first, last;
};
// F1-F10 and Ctrl-F1-Ctrl-F10, handed back as 300 + the scan code.
constexpr KeyRange kFunctionKeys[] = {{59, 68}, {94, 103}};
constexpr int kFunctionKeyBase = 300;

struct SaveOption {
  long column;
  const char8_t* text;
};
constexpr SaveOption kSaveOptions[] = {
    {1, u8" ต้องการ Save  "}, {16, u8" ไม่ต้องการ Save "}, {33, u8" ต้องการแก้ไขต่อไป "}};
constexpr int kGoOnEditing = 3;
constexpr float kSaveRowLength = 51;

int KeyCode(const std::string& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}

bool IsFunctionKey(int code) {
  return std::any_of(std::begin(kFunctionKeys), std::end(kFunctionKeys),
                     [&](const KeyRange& r) { return code >= r.first && code <= r.last; });
}

bool EndsSpinChoice(int code) {
  return IsFunctionKey(code) || std::find(std::begin(kSpinEndingKeys), std::end(kSpinEndingKeys),
                                          code) != std::end(kSpinEndingKeys);
}

// Moves a choice of 1 to `count` one step for Left or Right, round from either end.
int Stepped(int chosen, int code, int count) {
  const int next = chosen + (code == kRight ? 1 : -1);
  return next < 1 ? count : next > count ? 1 : next;
}

void ShowSaveOptions(int chosen) {
  for (int k = 1; k <= kGoOnEditing; ++k) {
    platform::Color(k == chosen ? 0 : 7, k == chosen ? 7 : 0);
    WriteOnScreen(platform::kRows, kSaveOptions[k - 1].column, codec::Tis(kSaveOptions[k - 1].text));
  }
}

// The option as the spin choice shows it: as it is when it has the full width, else
// without its outer blanks and centred, an odd blank going to the left.
std::string SpinText(const std::string& option, std::size_t width) {
  if (option.size() == width) return option;
  const std::size_t begin = option.find_first_not_of(' ');
  const std::string bare = begin == std::string::npos
                               ? std::string()
                               : option.substr(begin, option.find_last_not_of(' ') - begin + 1);
  const std::size_t pad = width - bare.size();
  return std::string((pad + 1) / 2, ' ') + bare + std::string(pad / 2, ' ');
}

}  // namespace

void ChooseSaveAction(float& choice) {
  platform::Beep();
  std::string saved;
  ScreenRun(platform::kRows, 1, kSaveRowLength, 0, saved);
  int chosen = 1;
  for (;;) {
    ShowSaveOptions(chosen);
    const int code = KeyCode(platform::WaitKey());
    if (code == kEsc) chosen = kGoOnEditing;
    if (code == kEnter || code == kEsc) break;
    if (code == kLeft || code == kRight) chosen = Stepped(chosen, code, kGoOnEditing);
  }
  ScreenRun(platform::kRows, 1, kSaveRowLength, 1, saved);
  platform::Color(7, 0);
  choice = static_cast<float>(chosen);
}

std::int16_t SpinChoice(std::span<const std::string> options, std::int16_t count,
                        std::int16_t start, std::int16_t row, std::int16_t column, float& key,
                        std::int16_t& frameSwitch) {
  // Only the options both counted and given take part; without any, the choice is 0 and
  // the keys that end it still do.
  const int n = static_cast<int>(std::clamp<long>(count, 0, static_cast<long>(options.size())));
  const auto given = options.first(static_cast<std::size_t>(n));
  std::size_t width = 0;
  for (const std::string& option : given) width = std::max(width, option.size());
  const bool framed = frameSwitch == 1;
  frameSwitch = 0;
  platform::Sound(200, 1);
  int chosen = n == 0 ? 0 : start >= 1 && start <= n ? start : 1;
  if (framed) {
    platform::Color(2, 6);
    WriteOnScreen(row, column - 1L, "<" + std::string(width, ' ') + ">");
  }
  std::string shown;
  for (;;) {
    shown = chosen == 0 ? std::string(width, ' ')
                        : SpinText(given[static_cast<std::size_t>(chosen - 1)], width);
    platform::Color(0, 7);
    WriteOnScreen(row, column, shown);
    platform::Color(7, 0);
    const int code = KeyCode(platform::WaitKey());
    platform::Sound(900, 0.5);
    if (EndsSpinChoice(code)) {
      key = static_cast<float>(IsFunctionKey(code) ? kFunctionKeyBase + code : code);
      break;
    }
    if (n > 0 && (code == kLeft || code == kRight)) {
      chosen = Stepped(chosen, code, n);
      frameSwitch = 1;
    }
  }
  platform::Color(7, 0);
  if (framed) WriteOnScreen(row, column - 1L, std::string(width + 2, ' '));
  WriteOnScreen(row, column, shown);
  return static_cast<std::int16_t>(chosen);
}

}  // namespace console
