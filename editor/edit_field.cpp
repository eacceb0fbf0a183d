// Editing one text, date or time field of a form.
#include <algorithm>

#include "editor/field_types.h"
#include "console/console.h"
#include "editor/internal.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

using detail::KeyAction;
using detail::KeyPress;

constexpr float kSilentFrom = 99;
constexpr float kSilentOffset = 100;
constexpr float kRefused = 99;
constexpr float kF1 = 359;
constexpr int kAutoEndType = 5;
constexpr int kFindPromptField = 70;
constexpr long long kRightmostFormColumn = 78;
constexpr long long kWindowEdge = 79;
constexpr long long kMaxWidth = 32767;
constexpr double kClickHz = 200;
constexpr double kWarningHz = 3000;
constexpr double kWarningTicks = 0.1;

// Below 99 the clicks and warning tones sound; from 99 on they do not, and the caller's
// value loses 100 (so a program passes 100 to silence one call and gets 0 back).
bool SoundSwitch(float& sound) {
  if (sound < kSilentFrom) return true;
  sound -= kSilentOffset;
  return false;
}

// A field beyond the screen's right edge shifts the whole form left so that it ends at
// column 78; a field left of the shifted form brings the form back to its place.
void ScrollFormTo(const FieldTable& fields, std::int16_t field) {
  const int code = fields.FieldLen[field];
  const bool number = detail::IsNumberType(fields.FieldType[field]);
  const long long width = number ? detail::IntegerWidth(code) : code;
  const long long decimals = number ? detail::DecimalCount(code) + 1 : 0;
  const long long column = fields.FieldCol[field];
  std::int32_t& formScroll = detail::Shared(FormScroll);
  if (column + width + decimals > kRightmostFormColumn && field != 1) {
    if (width >= kRightmostFormColumn) return;
    formScroll = static_cast<std::int32_t>(column + width + decimals - (kRightmostFormColumn + 1));
    detail::Shared(RedrawPending) = 1;
  } else if (column - formScroll - width <= 0) {
    formScroll = 0;
    detail::Shared(RedrawPending) = 1;
  }
}

// One call's state. The field's text is edited in place in the table, cut or padded to
// the field's length; what a longer text holds beyond the length is kept aside.
struct TextEdit {
  std::int16_t field;
  FieldTable& fields;
  float& key;
  float& changed;
  bool audible;
  int type = fields.FieldType[field];
  long long length = std::max<long long>(fields.FieldLen[field], 0);
  bool dateAndTime = detail::IsDateAndTime(type);
  float s = 1;
  std::int16_t t = 0;
  std::int16_t v = 1;

  std::string& Text() { return fields.FieldText[field]; }
  void Sound(double hz, double ticks) const {
    if (audible) platform::Sound(hz, ticks);
  }
  void Warn() const { Sound(kWarningHz, kWarningTicks); }
};

long long VisibleWidth(const TextEdit& e) {
  long long width = std::min(kWindowEdge - detail::ScreenColumn(e.fields, e.field), e.length);
  if (detail::Shared(GridMode) == 1)
    width = e.length > kWindowEdge ? kWindowEdge - detail::GridLeftColumn(e.fields) : e.length;
  return std::clamp(width, 1LL, kMaxWidth);
}

void TypeCharacter(TextEdit& e, char character) {
  if (!detail::Accepts(e.type, character)) {
    e.Warn();
    return;
  }
  // A control character that is no key of the table is typed as a blank.
  const char typed = static_cast<unsigned char>(character) < ' ' ? ' ' : character;
  if (detail::Shared(InsertMode) == 1 && !e.dateAndTime) {
    InsertAt(typed, e.Text(), e.s);
  } else {
    const long long at = detail::TextIndex(e.s);
    if (at >= 1 && at <= e.length) e.Text()[static_cast<std::size_t>(at - 1)] = typed;
  }
  e.s += 1;
  e.changed = 1;
}

// Each handler acts on one key and says whether the edit ends with it.
using Handler = bool (*)(TextEdit&, const KeyPress&);
struct ActionRow {
  KeyAction action;
  Handler handle;
};

constexpr ActionRow kActions[] = {
    {KeyAction::Confirm,
     [](TextEdit& e, const KeyPress&) {
       e.changed = 1;
       detail::Shared(TextScroll) = 0;
       e.s = 0;
       return true;
     }},
    {KeyAction::Escape,
     [](TextEdit& e, const KeyPress&) {
       if (detail::Shared(InsertMode) == 1) detail::Shared(InsertMode) = 0;
       e.s = 0;
       return true;
     }},
    {KeyAction::Backspace,
     [](TextEdit& e, const KeyPress&) {
       if (e.s > 1 && !e.dateAndTime) {
         BackspaceAt(e.Text(), e.s);
         e.changed = 1;
       }
       return false;
     }},
    {KeyAction::Home,
     [](TextEdit& e, const KeyPress&) {
       e.s = 1;
       return false;
     }},
    {KeyAction::End,
     [](TextEdit& e, const KeyPress&) {
       const std::size_t last = e.Text().find_last_not_of(' ');
       e.s = static_cast<float>(last == std::string::npos ? 1 : last + 2);
       return false;
     }},
    {KeyAction::Left,
     [](TextEdit& e, const KeyPress&) {
       e.s -= 1;
       return false;
     }},
    {KeyAction::Right,
     [](TextEdit& e, const KeyPress&) {
       e.s += 1;
       return false;
     }},
    {KeyAction::Leave, [](TextEdit&, const KeyPress&) { return true; }},
    {KeyAction::Insert,
     [](TextEdit& e, const KeyPress&) {
       if (!e.dateAndTime) ToggleInsert();
       return false;
     }},
    {KeyAction::Delete,
     [](TextEdit& e, const KeyPress&) {
       if (!e.dateAndTime) {
         e.Text() = DeleteAt(e.Text(), e.s);
         e.changed = 1;
       }
       return false;
     }},
    {KeyAction::OtherExtended, [](TextEdit&, const KeyPress&) { return true; }},
    {KeyAction::Control,
     [](TextEdit& e, const KeyPress&) {
       e.changed = 1;
       return true;
     }},
    {KeyAction::Character,
     [](TextEdit& e, const KeyPress& k) {
       TypeCharacter(e, k.character);
       return false;
     }},
};

// The cursor after a key that did not end the edit: it steps over the separators of
// "DD-MM-YYYY" and "HH:MM", stays inside the field, and a type-5 field that filled up
// ends by itself. True when the edit ends.
bool CursorRules(TextEdit& e, const KeyPress& k) {
  const bool separator = e.s == 3 || (e.s == 6 && e.type != 13);
  const bool stepping = !k.extended || k.action == KeyAction::Left || k.action == KeyAction::Right;
  const auto length = static_cast<float>(e.length);
  if (e.field < kFindPromptField && e.dateAndTime && separator && e.s <= length && stepping)
    e.s += k.action == KeyAction::Left ? -1.0f : 1.0f;
  if (e.s < 1) {
    e.Warn();
    e.s = 1;
  } else if (e.s > length && e.type != kAutoEndType) {
    e.Warn();
    e.s -= 1;
  } else if (e.s - 1 >= length && e.type == kAutoEndType) {
    e.changed = 1;
    detail::Shared(TextScroll) = 0;
    e.s = 0;
    return true;
  }
  return false;
}

bool Act(TextEdit& e, const KeyPress& k) {
  for (const ActionRow& row : kActions) {
    if (row.action == k.action) return row.handle(e, k) || CursorRules(e, k);
  }
  return false;
}

// Opens the field and edits until a key ends it; returns that key.
KeyPress EditOnce(TextEdit& e) {
  e.Sound(kClickHz, 1);
  const detail::TypeRule* rule = detail::RuleOf(e.type);
  const bool blank =
      e.length > 0 && e.Text() == std::string(static_cast<std::size_t>(e.length), ' ');
  if (e.dateAndTime && blank && rule != nullptr && !rule->blankTemplate.empty())
    e.Text() = detail::PaddedSlice(rule->blankTemplate, 1, e.length);
  for (;;) {
    ShowField(e.field, e.s, e.t, e.v, e.fields);
    const KeyPress k = detail::ReadKey();
    e.key = k.value;
    if (Act(e, k)) return k;
  }
}

// The check of a date or time on leaving; true when it refused the text.
bool Refused(TextEdit& e) {
  const detail::TypeRule* rule = detail::RuleOf(e.type);
  if (rule == nullptr || rule->check == nullptr) return false;
  float mode = rule->checkMode;
  rule->check(e.Text(), detail::OnScreenRow(e.fields.FieldRow[e.field]),
              detail::OnScreenColumn(detail::ScreenColumn(e.fields, e.field)), mode);
  return mode == kRefused;
}

void EditText(TextEdit& e) {
  std::string& text = e.Text();
  const std::string beyond = detail::Slice(text, e.length + 1, static_cast<long long>(text.size()));
  text = detail::PaddedSlice(text, 1, e.length);
  const std::int32_t carry = detail::Shared(CursorCarry);
  if (carry != 0)
    e.s = static_cast<float>(std::clamp<long long>(carry, 1, std::max(e.length, 1LL)));
  e.t =
      static_cast<std::int16_t>(std::clamp<std::int32_t>(detail::Shared(TextScroll), 0, kMaxWidth));
  e.v = static_cast<std::int16_t>(VisibleWidth(e));
  // A refused date or time opens the field again at its first position; Esc and F1
  // leave it as it is.
  for (;;) {
    const KeyPress last = EditOnce(e);
    const bool escape = last.action == KeyAction::Escape;
    if (e.key == kF1 || !Refused(e) || escape) break;
    e.s = 1;
  }
  platform::Color(7, 0);
  console::WriteOnScreen(e.fields.FieldRow[e.field], detail::ScreenColumn(e.fields, e.field),
                       detail::Slice(text, e.t + 1, e.v));
  detail::Shared(CursorCarry) = static_cast<std::int32_t>(detail::TextIndex(e.s));
  text += beyond;
}

}  // namespace

void EditField(std::int16_t field, FieldTable& fields, float& key, float& changed, float& sound) {
  const bool audible = SoundSwitch(sound);
  if (!detail::HasField(fields, field)) {
    key = detail::ReadKey().value;
    return;
  }
  ScrollFormTo(fields, field);
  if (detail::IsNumberType(fields.FieldType[field])) {
    EditNumber(field, fields, key, changed, sound);
    return;
  }
  TextEdit edit{field, fields, key, changed, audible};
  EditText(edit);
}

}  // namespace editor
