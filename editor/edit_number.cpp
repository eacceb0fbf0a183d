// Calculator-style entry of number fields: digits come in at the right end of the integer
// part and push the earlier ones left; the point key moves entry into the decimals.
#include <algorithm>

#include "console/console.h"
#include "editor/internal.h"
#include "money/money.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

using detail::KeyAction;
using detail::KeyPress;

constexpr float kExtendedBase = 300;
constexpr int kWindowEdge = 79;
constexpr int kMaxWidth = 32767;
constexpr double kClickHz = 200;

enum class Kind : std::int16_t { Whole = 97, Decimal = 98, TwoPart = 99 };

struct NumberEdit {
  std::int16_t field;
  FieldTable& fields;
  float& key;
  float& changed;
  Kind kind;
  int ip;
  int d;
  // A stored number wider than the field: the caller's text, given back unless the
  // operator types a new number; the field shows asterisks meanwhile.
  std::string overWide = {};
  bool tooWide = false;
  int integerCount = 0;
  int typedDecimals = 0;
  bool decimalEntry = false;
  float s = static_cast<float>(ip);
  std::int16_t t = 0;

  std::string& Text() { return fields.FieldText[field]; }
  std::size_t Length() const {
    return static_cast<std::size_t>(kind == Kind::Whole ? ip : ip + 1 + d);
  }
  char Separator() const { return kind == Kind::Decimal ? '.' : ':'; }
  std::size_t Ip() const { return static_cast<std::size_t>(ip); }
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

double TextValue(std::string text) {
  std::replace(text.begin(), text.end(), ':', '.');
  return money::NumberValue(text);
}

std::string ZeroText(const NumberEdit& e) {
  const std::string integer = Blanks(e.Ip() - 1) + '0';
  if (e.kind == Kind::Whole) return integer;
  return integer + e.Separator() + std::string(static_cast<std::size_t>(e.d), '0');
}

bool WellFormed(const NumberEdit& e, const std::string& text) {
  return text.size() == e.Length() && (e.kind == Kind::Whole || text[e.Ip()] == e.Separator());
}

// An integer part of 0 shows as "0" and counts no typed characters, so that the first
// digit replaces it; a negative one keeps its sign as "-0".
void Normalise(NumberEdit& e) {
  std::string& text = e.Text();
  const std::string integer = text.substr(0, e.Ip());
  const std::string decimals = e.kind == Kind::Whole ? std::string() : text.substr(e.Ip() + 1);
  const bool zeroDecimals = money::NumberValue(decimals) == 0;
  if (money::NumberValue(integer) != 0) {
    e.integerCount = static_cast<int>(e.ip - std::count(integer.begin(), integer.end(), ' '));
  } else {
    const bool negative = !zeroDecimals && integer.find('-') != std::string::npos;
    const std::string zero = !negative ? "0" : e.ip >= 2 ? "-0" : "-";
    text = Blanks(e.Ip() - zero.size()) + zero;
    if (e.kind != Kind::Whole)
      text += e.Separator() + (zeroDecimals ? std::string(decimals.size(), '0') : decimals);
    e.integerCount = negative ? static_cast<int>(zero.size()) : 0;
  }
  // Every decimal up to the last that is not 0 counts as typed: 12.05 has two.
  const std::size_t last = text.substr(std::min(e.Ip() + 1, text.size())).find_last_not_of('0');
  e.typedDecimals =
      e.kind == Kind::Whole || last == std::string::npos ? 0 : static_cast<int>(last + 1);
}

// A text not laid out for the field is rebuilt from its value; a value too wide for the
// field keeps its text.
void Prepare(NumberEdit& e) {
  std::string& text = e.Text();
  if (!WellFormed(e, text)) {
    const std::string rebuilt = NumberFieldText(TextValue(text), static_cast<std::int16_t>(e.kind),
                                                e.fields.FieldLen[e.field]);
    if (rebuilt.size() != e.Length()) {
      e.overWide = text;
      e.tooWide = true;
      text = std::string(e.Length(), '*');
      return;
    }
    text = rebuilt;
  }
  Normalise(e);
}

// The first key that changes a number too wide for the field starts it afresh from 0.
bool StartAfresh(NumberEdit& e) {
  if (!e.tooWide) return false;
  e.tooWide = false;
  e.Text() = ZeroText(e);
  e.integerCount = 0;
  e.typedDecimals = 0;
  e.changed = 1;
  return true;
}

void EnterInteger(NumberEdit& e, char c) {
  // A sign only in front of the digits.
  if ((c == '-' && e.integerCount > 0) || e.integerCount >= e.ip) {
    platform::Beep();
    return;
  }
  StartAfresh(e);
  std::string& text = e.Text();
  const std::size_t end = e.Ip() - 1;
  if (e.integerCount > 0) {
    const std::size_t count = static_cast<std::size_t>(e.integerCount);
    text.replace(end - count, count, text.substr(end - count + 1, count));
  }
  text[end] = c;
  ++e.integerCount;
  e.changed = 1;
}

void EnterDecimal(NumberEdit& e, char c) {
  if (c == '-' || e.typedDecimals >= e.d) {
    platform::Beep();
    return;
  }
  StartAfresh(e);
  e.Text()[e.Ip() + 1 + static_cast<std::size_t>(e.typedDecimals)] = c;
  ++e.typedDecimals;
  e.changed = 1;
}

void SwitchEntry(NumberEdit& e, bool toDecimals) {
  e.decimalEntry = toDecimals;
  e.s = static_cast<float>(toDecimals ? e.ip + 2 : e.ip);
}

void TypeCharacter(NumberEdit& e, char c) {
  const bool point = c == '.' ? e.kind != Kind::Whole : c == ':' && e.kind == Kind::TwoPart;
  if (point && e.d > 0) {
    SwitchEntry(e, !e.decimalEntry);
  } else if ((c >= '0' && c <= '9') || c == '-') {
    if (e.decimalEntry)
      EnterDecimal(e, c);
    else
      EnterInteger(e, c);
  } else {
    platform::Beep();
  }
}

// The last integer character goes and the integer part moves one place right.
void Backspace(NumberEdit& e) {
  if (e.decimalEntry) {
    platform::Beep();
    return;
  }
  if (StartAfresh(e)) return;
  if (e.integerCount < 1) {
    platform::Beep();
    return;
  }
  std::string& text = e.Text();
  text.replace(0, e.Ip(), ' ' + text.substr(0, e.Ip() - 1));
  if (--e.integerCount == 0) text[e.Ip() - 1] = '0';
  e.changed = 1;
}

void DeleteDecimal(NumberEdit& e) {
  if (StartAfresh(e)) return;
  if (e.typedDecimals <= 0) {
    platform::Beep();
    return;
  }
  --e.typedDecimals;
  e.Text()[e.Ip() + 1 + static_cast<std::size_t>(e.typedDecimals)] = '0';
  e.changed = 1;
}

// Each handler acts on one key and says whether the edit ends with it.
using Handler = bool (*)(NumberEdit&, const KeyPress&);
struct ActionRow {
  KeyAction action;
  Handler handle;
};

bool EndAsExtendedKey(NumberEdit& e, const KeyPress& k) {
  e.key = kExtendedBase + static_cast<float>(k.code);
  return true;
}

constexpr ActionRow kActions[] = {
    {KeyAction::Confirm,
     [](NumberEdit& e, const KeyPress&) {
       e.changed = 1;
       return true;
     }},
    {KeyAction::Escape, [](NumberEdit&, const KeyPress&) { return true; }},
    {KeyAction::Backspace,
     [](NumberEdit& e, const KeyPress&) {
       Backspace(e);
       return false;
     }},
    {KeyAction::Delete,
     [](NumberEdit& e, const KeyPress& k) {
       if (!e.decimalEntry) return EndAsExtendedKey(e, k);
       DeleteDecimal(e);
       return false;
     }},
    {KeyAction::Leave, [](NumberEdit&, const KeyPress&) { return true; }},
    {KeyAction::Right,
     [](NumberEdit& e, const KeyPress&) {
       if (!e.decimalEntry && e.kind != Kind::Whole && e.d > 0) SwitchEntry(e, true);
       return false;
     }},
    {KeyAction::Left,
     [](NumberEdit& e, const KeyPress&) {
       if (e.decimalEntry) SwitchEntry(e, false);
       return false;
     }},
    {KeyAction::Home, [](NumberEdit&, const KeyPress&) { return false; }},
    {KeyAction::End, [](NumberEdit&, const KeyPress&) { return false; }},
    {KeyAction::Insert, EndAsExtendedKey},
    {KeyAction::OtherExtended, [](NumberEdit&, const KeyPress&) { return true; }},
    {KeyAction::Control,
     [](NumberEdit& e, const KeyPress&) {
       e.changed = 1;
       return true;
     }},
    {KeyAction::Character,
     [](NumberEdit& e, const KeyPress& k) {
       TypeCharacter(e, k.character);
       return false;
     }},
};

bool Act(NumberEdit& e, const KeyPress& k) {
  for (const ActionRow& row : kActions) {
    if (row.action == k.action) return row.handle(e, k);
  }
  return false;
}

// A "-" is no key at all when the number has its sign already.
KeyPress ReadNumberKey(const std::string& text) {
  for (;;) {
    const KeyPress k = detail::ReadKey();
    if (!(k.action == KeyAction::Character && k.character == '-' &&
          text.find('-') != std::string::npos))
      return k;
  }
}

Kind KindOf(int type) {
  return type == 98 ? Kind::Decimal : type == 99 ? Kind::TwoPart : Kind::Whole;
}

}  // namespace

void EditNumber(std::int16_t field, FieldTable& fields, float& key, float& changed, float&) {
  if (!detail::HasField(fields, field)) {
    key = detail::ReadKey().value;
    return;
  }
  const int code = fields.FieldLen[field];
  const Kind kind = KindOf(fields.FieldType[field]);
  const int decimals = kind == Kind::Whole ? 0 : detail::DecimalCount(code);
  NumberEdit e{field, fields, key, changed, kind, detail::IntegerWidth(code), decimals};
  const int width = e.ip + e.d + 1;
  const long long visible =
      width > kWindowEdge ? kWindowEdge - detail::GridLeftColumn(fields) : width;
  const auto v = static_cast<std::int16_t>(std::clamp<long long>(visible, 1, kMaxWidth));
  Prepare(e);
  platform::Sound(kClickHz, 1);
  for (bool done = false; !done;) {
    ShowField(field, e.s, e.t, v, fields);
    const KeyPress k = ReadNumberKey(e.Text());
    key = k.value;
    done = Act(e, k);
  }
  platform::Color(7, 0);
  console::WriteOnScreen(fields.FieldRow[field], detail::ScreenColumn(fields, field), e.Text());
  if (e.tooWide) e.Text() = e.overWide;
}

}  // namespace editor
