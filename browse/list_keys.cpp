// The record list's keys. A key is told by the code of its last character, so an extended
// key and the plain character of the same code act alike ("A" finds like F7, "H" moves up
// like the Up key): the list takes no typing.
#include <string>

#include "browse/browse.h"
#include "browse/list_session.h"
#include "browse/list_window.h"
#include "platform/screen/screen.h"

namespace browse::detail {
namespace {

enum class Command { None, Pick, Find, Leave, Up, Down, Help, PageUp, PageDown, First, Last, Column };

struct Binding {
  int code;
  Command command;
};

constexpr Binding kBindings[] = {
    {13, Command::Pick},      // Enter
    {65, Command::Find},      // F7, "A"
    {27, Command::Leave},     // Esc
    {72, Command::Up},        // Up, "H"
    {80, Command::Down},      // Down, "P"
    {59, Command::Help},      // F1, ";"
    {73, Command::PageUp},    // PgUp, "I"
    {81, Command::PageDown},  // PgDn, "Q"
    {119, Command::First},    // Ctrl+Home, "w"
    {117, Command::Last},     // Ctrl+End, "u"
};

// Alt+F1 onwards ("h" onwards) choose the search column, one for each shown field.
constexpr int kFirstColumnKey = 104;

Command CommandOf(int code, std::size_t shownFields) {
  for (const Binding& binding : kBindings) {
    if (binding.code == code) return binding.command;
  }
  if (code >= kFirstColumnKey && code < kFirstColumnKey + static_cast<int>(shownFields)) return Command::Column;
  return Command::None;
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string ListSession::Run() {
  ShowPage();
  DrawSeparator(g_, searchColumn_);
  for (;;) {
    MarkLine(g_, page_.Cursor(), true);
    const std::string key = platform::WaitKey();
    MarkLine(g_, page_.Cursor(), false);
    const int code = key.empty() ? 0 : static_cast<unsigned char>(key.back());
    const int changes = page_.Changes();
    switch (CommandOf(code, g_.columns.size())) {
      case Command::Pick:
        return lineKeys_[static_cast<std::size_t>(page_.Cursor() - 1)].substr(0, static_cast<std::size_t>(keyLength_));
      case Command::Find:
        Find();
        break;
      case Command::Leave: {
        std::string& text = fields_.FieldText[kFindField];
        if (Blank(text)) return {};
        text.assign(text.size(), ' ');
        break;
      }
      case Command::Up: page_.Up(); break;
      case Command::Down: page_.Down(); break;
      case Command::Help: ShowHelp("ListData", language_, 1); break;
      case Command::PageUp: page_.PageUp(); break;
      case Command::PageDown: page_.PageDown(); break;
      case Command::First: GoFirst(); break;
      case Command::Last: page_.GoLast(); break;
      case Command::Column:
        searchColumn_ = code - kFirstColumnKey + 1;
        DrawSeparator(g_, searchColumn_);
        break;
      case Command::None: break;
    }
    if (page_.Changes() != changes) ShowPage();
  }
}

}  // namespace browse::detail
