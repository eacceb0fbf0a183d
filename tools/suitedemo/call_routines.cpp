/*
 * Holds the table that ties each routine name to its parameters, its result kind and a small
 * function that makes the call. That function fetches arguments by name from CallState and passes
 * them on; since Get returns a reference into the stored values, what a routine writes to a
 * reference parameter is there for RunCall to print. The names and types used in a call must agree
 * with the entry's parameter list, because Get throws on an unknown name or another type.
 * FindRoutine is the way in from outside.
 */
#include "tools/suitedemo/call_routines.h"

#include <array>
#include <algorithm>

#include "browse/browse.h"
#include "console/console.h"
#include "editor/editor.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"

namespace suitedemo {
namespace {

using I16 = std::int16_t;
using List16 = std::vector<std::int16_t>;
using Texts = std::vector<std::string>;

// Short names for the table below. Each goes with one type in Get: I16, float and std::string.
constexpr auto kInt16 = Kind::Int16;
constexpr auto kSingle = Kind::Single;
constexpr auto kText = Kind::Text;

// DrawGridBox's ten column widths from the list given (missing ones are 0).
std::array<std::int16_t, 10> TenWidths(const List16& given) {
  // Starts as ten zeros and copies at most ten values: 5, 8, 10 become those three and seven
  // zeros, while an eleventh width is dropped.
  std::array<std::int16_t, 10> widths{};
  std::copy_n(given.begin(), std::min(given.size(), widths.size()), widths.begin());
  return widths;
}

// The character InsertAt puts in: the first byte of the text given (a blank for none).
char FirstByte(const std::string& text) { return text.empty() ? ' ' : text.front(); }

// Serves both field editors, which have the same signature. The key, changed and sound values are
// passed as references into the stored arguments, so they are printed as the editor left them.
std::optional<Value> EditWith(CallState& c,
                              void (*edit)(std::int16_t, editor::FieldTable&, float&, float&, float&)) {
  edit(c.Get<I16>("field"), c.fields, c.Get<float>("key"), c.Get<float>("changed"), c.Get<float>("sound"));
  return std::nullopt;
}

// The record list on the table `base`, opened as an application of the suite opens it: the
// index on a free channel, the data file on the next, with mode 1 the cross-reference
// file on the one after; all closed again afterwards.
std::optional<Value> ListTable(CallState& c) {
  const std::string& base = c.Get<std::string>("base");
  const auto& widths = c.Get<std::vector<std::int32_t>>("widths");
  const I16 keyLength = c.Get<I16>("keylength");
  const I16 mode = c.Get<I16>("mode");
  // Summed in 64 bits, so that neither a long list nor negating the smallest 32-bit width can
  // overflow.
  std::int64_t dataLength = 0;
  // A negative width counts by its size: 10, -5 and 20 make a record of 35 bytes.
  for (const std::int32_t w : widths) dataLength += w < 0 ? -static_cast<std::int64_t>(w) : w;
  // Only the first channel is asked for; the one or two after it are taken by number and must be
  // free too.
  const int channel = platform::FreeChannel();
  const int last = mode == 1 ? channel + 2 : channel + 1;
  std::string result;
  // The files open in order and the first failure stops the rest, which skips the list and leaves
  // the result empty. The data record length is capped at 32,768 before it is narrowed to int, so
  // widths adding up to 40,000 open with 32,768.
  if (platform::OpenFile(channel, base + ".INX", indexfile::IndexRecordLength(keyLength)) &&
      platform::OpenFile(channel + 1, base + ".DAT", static_cast<int>(std::min<std::int64_t>(dataLength, 32768))) &&
      (mode != 1 || platform::OpenFile(channel + 2, base + ".XRF", 4))) {
    result = browse::ListRecords(static_cast<I16>(channel), c.Get<I16>("top"), c.Get<I16>("left"), c.Get<I16>("rows"),
                                 c.Get<I16>("language"), c.Get<std::string>("heading"), widths, c.Get<I16>("count"),
                                 keyLength, mode, c.fields);
  }
  // Runs after a failed open as well, and then also covers channels that were never opened.
  for (int k = channel; k <= last; ++k) platform::CloseFile(k);
  return result;
}

// Shared by EditField and EditNumber; the order here is the order of the printed lines.
const std::vector<Parameter> kEditParameters = {
    {"field", kInt16}, {"key", kSingle}, {"changed", kSingle}, {"sound", kSingle}};

const std::vector<Routine>& Routines() {
  // Built on the first call and kept until the program ends, so the pointers FindRoutine hands out
  // stay valid.
  static const std::vector<Routine> routines = {
      {"PleaseWait", {{"row", kSingle}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         console::PleaseWait(c.Get<float>("row"));
         return std::nullopt;
       }},
      {"DrawGridBox",
       {{"left", kSingle}, {"top", kSingle}, {"right", kSingle}, {"bottom", kSingle}, {"switch", kSingle},
        {"heading", kSingle}, {"widths", Kind::Int16List}},
       std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // The widths go in as a separate array of ten, so the widths line prints the list as it
         // was given, not padded or cut.
         console::DrawGridBox(c.Get<float>("left"), c.Get<float>("top"), c.Get<float>("right"),
                              c.Get<float>("bottom"), c.Get<float>("switch"), c.Get<float>("heading"),
                              TenWidths(c.Get<List16>("widths")));
         return std::nullopt;
       }},
      {"ShowCentredLabel", {{"text", kText}, {"row", kInt16}, {"style", kSingle}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // The row is an Int16 here but a Single for PleaseWait; the type in Get has to follow the
         // entry's own list.
         console::ShowCentredLabel(c.Get<std::string>("text"), c.Get<I16>("row"), c.Get<float>("style"));
         return std::nullopt;
       }},
      {"ShowEscHint", {}, std::nullopt,
       [](CallState&) -> std::optional<Value> {
         // Without parameters a call prints no argument lines, just the shared elements, any field
         // texts given and the cursor.
         console::ShowEscHint();
         return std::nullopt;
       }},
      {"FlashNotice", {{"row", kInt16}, {"col", kInt16}, {"text", kText}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         console::FlashNotice(c.Get<I16>("row"), c.Get<I16>("col"), c.Get<std::string>("text"));
         return std::nullopt;
       }},
      {"ChooseSaveAction", {{"choice", kSingle}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // There is no result line, so the choice argument is where an answer can be read back.
         console::ChooseSaveAction(c.Get<float>("choice"));
         return std::nullopt;
       }},
      {"SpinChoice",
       {{"options", Kind::TextList}, {"count", kInt16}, {"start", kInt16}, {"row", kInt16}, {"col", kInt16},
        {"key", kSingle}, {"frame", kInt16}},
       kInt16,
       [](CallState& c) -> std::optional<Value> {
         // The number returned goes to the result line, while the key argument is printed among
         // the parameters.
         return console::SpinChoice(c.Get<Texts>("options"), c.Get<I16>("count"), c.Get<I16>("start"),
                                    c.Get<I16>("row"), c.Get<I16>("col"), c.Get<float>("key"), c.Get<I16>("frame"));
       }},
      {"EditField", kEditParameters, std::nullopt, [](CallState& c) { return EditWith(c, editor::EditField); }},
      {"EditNumber", kEditParameters, std::nullopt, [](CallState& c) { return EditWith(c, editor::EditNumber); }},
      {"NumberFieldText", {{"value", Kind::Double}, {"type", kInt16}, {"len", kInt16}}, kText,
       [](CallState& c) -> std::optional<Value> {
         // Takes type and length as arguments of its own, so no field.N values are needed for it.
         return editor::NumberFieldText(c.Get<double>("value"), c.Get<I16>("type"), c.Get<I16>("len"));
       }},
      {"ShowField", {{"field", kInt16}, {"s", kSingle}, {"t", kInt16}, {"v", kInt16}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // Works on the call's field table, so the field to show is described with field.N.row,
         // field.N.text and the like in the same call.
         editor::ShowField(c.Get<I16>("field"), c.Get<float>("s"), c.Get<I16>("t"), c.Get<I16>("v"), c.fields);
         return std::nullopt;
       }},
      {"BackspaceAt", {{"text", kText}, {"p", kSingle}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // An edit shows up in the text and p lines, as this entry has no result; DeleteAt below
         // also returns a text, printed as its result.
         editor::BackspaceAt(c.Get<std::string>("text"), c.Get<float>("p"));
         return std::nullopt;
       }},
      {"DeleteAt", {{"text", kText}, {"p", kSingle}}, kText,
       [](CallState& c) -> std::optional<Value> {
         return editor::DeleteAt(c.Get<std::string>("text"), c.Get<float>("p"));
       }},
      {"InsertAt", {{"char", kText}, {"text", kText}, {"p", kSingle}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         // Only the first byte of char is put in: "AB" inserts A, and an empty text inserts a
         // blank. The char line still prints the whole text.
         editor::InsertAt(FirstByte(c.Get<std::string>("char")), c.Get<std::string>("text"), c.Get<float>("p"));
         return std::nullopt;
       }},
      {"ListRecords",
       {{"base", kText}, {"top", kInt16}, {"left", kInt16}, {"rows", kInt16}, {"language", kInt16},
        {"heading", kText}, {"widths", Kind::Int32List}, {"count", kInt16}, {"keylength", kInt16}, {"mode", kInt16}},
       kText, ListTable},
      {"ShowHelp", {{"topic", kText}, {"language", kInt16}, {"number", kInt16}}, std::nullopt,
       [](CallState& c) -> std::optional<Value> {
         browse::ShowHelp(c.Get<std::string>("topic"), c.Get<I16>("language"), c.Get<I16>("number"));
         return std::nullopt;
       }},
      {"ToggleInsert", {}, std::nullopt,
       [](CallState&) -> std::optional<Value> {
         // Neither arguments nor a result, so its effect can show only in the shared elements or
         // the cursor.
         editor::ToggleInsert();
         return std::nullopt;
       }},
  };
  return routines;
}

}  // namespace

// The match is exact, including upper and lower case. The caller does not own the routine
// returned.
const Routine* FindRoutine(const std::string& name) {
  for (const auto& routine : Routines()) {
    if (routine.name == name) return &routine;
  }
  return nullptr;
}

}  // namespace suitedemo
