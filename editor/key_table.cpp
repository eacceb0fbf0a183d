// The editor's keys. The keyboard gives one byte, or a zero byte and a scan code for the
// function and cursor keys; the key's code is the code of its last byte.
#include "editor/internal.h"
#include "platform/screen/screen.h"

namespace editor::detail {
namespace {

constexpr int kFirstPrintable = 32;
constexpr int kExtendedBase = 300;

struct KeyRow {
  int code;
  KeyAction action;
};

constexpr KeyRow kKeyTable[] = {
    {8, KeyAction::Backspace}, {9, KeyAction::Ignore},   {10, KeyAction::Control},
    {13, KeyAction::Confirm},  {14, KeyAction::Control}, {15, KeyAction::Confirm},
    {25, KeyAction::Control},  {27, KeyAction::Escape},  {71, KeyAction::Home},
    {72, KeyAction::Leave},    {75, KeyAction::Left},    {77, KeyAction::Right},
    {79, KeyAction::End},      {80, KeyAction::Leave},   {82, KeyAction::Insert},
    {83, KeyAction::Delete},
};

}  // namespace

KeyPress DecodeKey(std::string_view key) {
  const bool extended = key.size() == 2 && key[0] == '\0';
  const char last = key.empty() ? '\0' : key.back();
  const int code = static_cast<unsigned char>(last);
  KeyPress press{KeyAction::Character, extended, code, last, static_cast<float>(code)};
  // A capital H is a letter, not the Up key whose scan code it shares.
  if (!extended && code >= kFirstPrintable) return press;
  for (const KeyRow& row : kKeyTable) {
    if (row.code != code) continue;
    press.action = row.action;
    return press;
  }
  if (extended) {
    press.action = KeyAction::OtherExtended;
    press.value = static_cast<float>(kExtendedBase + code);
  }
  return press;
}

KeyPress ReadKey() {
  for (;;) {
    const KeyPress press = DecodeKey(platform::WaitKey());
    if (press.action != KeyAction::Ignore) return press;
  }
}

}  // namespace editor::detail
