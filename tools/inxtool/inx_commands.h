// The commands of inxtool on an open table; each writes its answer to standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inxtool {

// A table opened the way an application of the suite opens it.
class Table {
 public:
  // False, with a message, when BASE.INX is not an index file.
  bool Open(const std::string& base, std::string& error);

  // Key on the command line: UTF-8 to TIS-620, blank-filled to the key width when shorter.
  std::string Key(std::string_view text) const;

  void Keyed(std::int16_t operation, std::string_view key, std::int32_t recordNumber = 0) const;
  void Change(std::string_view oldKey, std::string_view newKey) const;
  // One line per call of the range scan, then END.
  void Scan(std::string_view low, std::string_view high);
  bool Check() const;  // false when a rule is broken
  void Dump() const;

 private:
  bool OpenData();

  std::string base_;
  int index_ = 0;
  int data_ = 0;
  int keyLength_ = 0;
};

// Runs the batch commands read from standard input. The exit status: 0, 1 when a check
// failed, 2 for a malformed line (with a message on standard error).
int RunBatch(Table& table);

// A decimal 32-bit number, all of the text.
std::optional<std::int32_t> ParseNumber(std::string_view text);

}  // namespace inxtool
