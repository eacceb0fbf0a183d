/*
 * Turns the words of one call into typed values, runs the routine under the platform and prints
 * what it left behind. RunCall finds the routine, then sorts each NAME=VALUE into the routine's
 * own parameters or the shared state that names such as shared.N, grid.N and field.N.text stand
 * for. All of this is checked before the program starts, so a malformed call is refused without
 * running anything. Inside RunProgram the tables are allocated, the shared values applied and the
 * routine run, in that order. Output is gathered in a string and written only when the run ends
 * with status 0.
 */
#include "tools/suitedemo/call.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "console/shared_tables.h"
#include "editor/editor.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "tools/suitedemo/call_routines.h"

namespace suitedemo {
namespace {

constexpr int kLastField = 70;
constexpr int kLastGridLine = 32767;

// Returns the exit status for a malformed call, so a caller can refuse and leave in one statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "suitedemo call: %s\n", message.c_str());
  return 2;
}

// "prefix.N" + rest: the number N when the name has that shape and N is in range.
std::optional<int> Index(std::string_view name, std::string_view prefix, std::string_view rest, int last) {
  // The name must be longer than prefix and rest together, which leaves at least one character for
  // digits.front() and keeps the two from overlapping. In "field.12.text" 13 characters less 6 and
  // 5 leave "12".
  if (name.size() <= prefix.size() + rest.size() || !name.starts_with(prefix) || !name.ends_with(rest)) return {};
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - rest.size());
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The number must use up all the digits: "1x" stops early, and a value too large for int sets
  // the error. Leading zeros pass, so "07" is 7.
  if (error != std::errc{} || end != digits.data() + digits.size() || digits.front() == '+' || n < 0 || n > last) {
    return {};
  }
  return n;
}

// The shared state an argument names: an element of SharedLong, a field of the table, a
// grid line.
struct SharedArgument {
  enum Target { Shared, FieldRow, FieldCol, FieldLen, FieldText, FieldType, Grid } target;
  int index;
  Kind kind;
};

std::optional<SharedArgument> SharedArgumentNamed(std::string_view name) {
  // The size is a count, so the highest index accepted is one less.
  if (auto k = Index(name, "shared.", "", console::kSharedLongSize - 1)) {
    return SharedArgument{SharedArgument::Shared, *k, Kind::Int32};
  }
  if (auto k = Index(name, "grid.", "", kLastGridLine)) return SharedArgument{SharedArgument::Grid, *k, Kind::Text};
  struct Part {
    const char* suffix;
    SharedArgument::Target target;
    Kind kind;
  } const parts[] = {{".row", SharedArgument::FieldRow, Kind::Int16}, {".col", SharedArgument::FieldCol, Kind::Int16},
                     {".len", SharedArgument::FieldLen, Kind::Int16}, {".text", SharedArgument::FieldText, Kind::Text},
                     {".type", SharedArgument::FieldType, Kind::Int16}};
  for (const auto& part : parts) {
    // Fields count from 1: "field.0.row" matches the shape but is passed over, and the name ends
    // up unknown.
    if (auto n = Index(name, "field.", part.suffix, kLastField); n && *n >= 1) {
      return SharedArgument{part.target, *n, part.kind};
    }
  }
  return std::nullopt;
}

// std::get throws when the value holds another type, so the type taken for each target must agree
// with the kind SharedArgumentNamed gives it.
void Apply(const SharedArgument& a, const Value& value, editor::FieldTable& fields) {
  const auto n = static_cast<std::size_t>(a.index);
  switch (a.target) {
    case SharedArgument::Shared: console::SharedLong()[n] = std::get<std::int32_t>(value); break;
    case SharedArgument::FieldRow: fields.FieldRow[n] = std::get<std::int16_t>(value); break;
    case SharedArgument::FieldCol: fields.FieldCol[n] = std::get<std::int16_t>(value); break;
    case SharedArgument::FieldLen: fields.FieldLen[n] = std::get<std::int16_t>(value); break;
    case SharedArgument::FieldType: fields.FieldType[n] = std::get<std::int16_t>(value); break;
    case SharedArgument::FieldText: fields.FieldText[n] = std::get<std::string>(value); break;
    case SharedArgument::Grid: {
      auto& lines = editor::GridLines();
      // Grows only when needed, as the arguments come in text order and grid.10 is applied before
      // grid.3. A lone grid.3 makes four lines, the first three empty.
      if (lines.size() <= n) lines.resize(n + 1);
      lines[n] = std::get<std::string>(value);
      break;
    }
  }
}

std::string Line(const std::string& name, const std::string& value) { return name + "=" + value + "\n"; }

}  // namespace

int RunCall(const std::vector<std::string>& words) {
  if (words.empty()) return Refuse("names no routine");
  const Routine* routine = FindRoutine(words[0]);
  if (!routine) return Refuse("unknown routine \"" + words[0] + "\"");
  std::map<std::string, std::string> given;
  std::string error;
  if (!SplitArguments({words.begin() + 1, words.end()}, given, error)) return Refuse(error);

  CallState state;
  // Held back until the program runs, because the shared tables are allocated only there.
  std::vector<std::pair<SharedArgument, Value>> shared;
  std::set<int> fieldsGiven;
  for (const auto& [name, text] : given) {
    std::optional<Kind> kind;
    // The routine's own parameters are looked up first and win over a shared name.
    for (const auto& p : routine->parameters) {
      if (p.name == name) kind = p.kind;
    }
    const auto sharedArgument = kind ? std::nullopt : SharedArgumentNamed(name);
    if (!kind && !sharedArgument) return Refuse(routine->name + " takes no argument \"" + name + "\"");
    std::string why;
    auto value = ParseValue(kind ? *kind : sharedArgument->kind, text, why);
    if (!value) return Refuse(name + "=" + text + ": the value must be " + why);
    if (kind) {
      state.values.emplace(name, std::move(*value));
    } else {
      // Giving any part of a field, even just its row, gets its text printed afterwards, once per
      // field and in number order.
      if (sharedArgument->target != SharedArgument::Shared && sharedArgument->target != SharedArgument::Grid) {
        fieldsGiven.insert(sharedArgument->index);
      }
      shared.emplace_back(*sharedArgument, std::move(*value));
    }
  }
  // Leaves given values alone and fills in the omitted ones; without this, values.at would throw
  // for a parameter not on the command line.
  for (const auto& p : routine->parameters) state.values.try_emplace(p.name, ZeroValue(p.kind));

  std::string out;
  const int status = platform::RunProgram([&]() -> int {
    // The tables must exist and the grid must be empty before the given values go in, or clearing
    // would wipe the grid lines just set.
    console::AllocateSharedTables();
    editor::GridLines().clear();
    for (const auto& [argument, value] : shared) Apply(argument, value, state.fields);
    // Stays in force while the routine runs. A failure ends the program with status 1, so the text
    // gathered so far is not printed.
    platform::TrapScope trap([&](int code) -> platform::TrapAnswer {
      std::fprintf(stderr, "suitedemo call: %s failed with error %d\n", routine->name.c_str(), code);
      platform::EndProgram(1);
    });
    const auto result = routine->run(state);
    // Read after the run, so an argument the routine changed through its reference shows the new
    // value.
    for (const auto& p : routine->parameters) out += Line(p.name, FormatValue(state.values.at(p.name)));
    // A routine declared with a result still gets its line, left empty, when it returned none.
    if (routine->result) out += Line("result", result ? FormatValue(*result) : "");
    for (int k = editor::GridMode; k <= editor::TextScroll; ++k) {
      out += Line("shared." + std::to_string(k), std::to_string(console::SharedLong()[static_cast<std::size_t>(k)]));
    }
    for (const int n : fieldsGiven) {
      out += Line("field." + std::to_string(n) + ".text",
                  FormatValue(state.fields.FieldText[static_cast<std::size_t>(n)]));
    }
    out += "cursor=" + std::to_string(platform::CursorRow()) + " " + std::to_string(platform::CursorColumn()) + "\n";
    return 0;
  });
  // Written by length, so a zero byte in a text would not cut the output short.
  if (status == 0) std::fwrite(out.data(), 1, out.size(), stdout);
  return status;
}

}  // namespace suitedemo
