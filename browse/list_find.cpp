// F7 in the record list: the find prompt on the window's find line, and the search of the
// chosen column from the line after the cursor on, with its progress on the same line.
#include <cstdio>

#include "browse/list_session.h"
#include "browse/list_window.h"
#include "codec/codec.h"
#include "console/console.h"
#include "platform/screen/screen.h"

namespace browse::detail {
namespace {

constexpr float kEnter = 13;
constexpr float kEsc = 27;

std::string_view TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

void ListSession::Find() {
  const int length = g_.FindLength();
  if (length < 1) {  // no room for the find field in the window
    console::ToneSignal(1);
    return;
  }
  platform::Color(7, 0);
  WriteFindLine(g_, g_.left + 2, codec::Tis(u8"FIND / ค้นหา  : "));
  fields_.FieldRow[kFindField] = static_cast<std::int16_t>(g_.FindRow());
  fields_.FieldCol[kFindField] = static_cast<std::int16_t>(g_.FindColumn());
  fields_.FieldLen[kFindField] = static_cast<std::int16_t>(length);
  fields_.FieldType[kFindField] = 0;
  for (;;) {
    std::string& text = fields_.FieldText[kFindField];
    text = codec::PadRight(findText_, static_cast<std::size_t>(length));
    float key = 0, changed = 0, sound = 0;
    editor::EditField(kFindField, fields_, key, changed, sound);
    if (key == kEsc) {
      findText_.clear();
      break;
    }
    const std::string_view wanted = TrimRight(text);
    if (key == kEnter && !wanted.empty()) {
      findText_ = wanted;
      Search(findText_);
      break;
    }
  }
  BlankFindLine(g_);
}

void ListSession::Search(std::string_view text) {
  const std::size_t field = g_.columns[static_cast<std::size_t>(searchColumn_ - 1)].field;
  page_.Search([&](std::int32_t record, std::int32_t number) {
    const std::string data = data_.Read(record);
    char progress[16];
    std::snprintf(progress, sizeof progress, "%3d%%", static_cast<int>(100LL * number / keyCount_));
    platform::Color(7, 0);
    WriteFindLine(g_, g_.FindColumn(), std::string("Finding ! ") + progress);
    return layout_.Field(data, field).find(text) != std::string_view::npos;
  });
}

}  // namespace browse::detail
