// The routines `suitedemo call` can run: their arguments in interface order and how to
// run them on the values read.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "tools/suitedemo/call_values.h"

namespace suitedemo {

struct Parameter {
  std::string name;
  Kind kind;
};

// The arguments of one call by name, typed, and the form's field table.
struct CallState {
  std::map<std::string, Value> values;
  editor::FieldTable fields;

  template <typename T>
  T& Get(const std::string& name) {
    return std::get<T>(values.at(name));
  }
};

struct Routine {
  std::string name;
  std::vector<Parameter> parameters;  // printed back in this order
  std::optional<Kind> result;         // printed as result= when the routine returns a value
  std::function<std::optional<Value>(CallState&)> run;
};

// The routine of that name, or nullptr.
const Routine* FindRoutine(const std::string& name);

}  // namespace suitedemo
