// Inside the help viewer: its texts, its file, and its clipped screen output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "browse/help_file.h"

namespace browse::help {

// The viewer's texts in one language (TIS-620).
struct HelpTexts {
  std::string title;
  std::string oneLink, manyLinks;
  std::string boxHeading, pressAnyKey;
  std::string notFoundBefore, notFoundAfter, dataError;
};
// The texts live for the program.
const HelpTexts& TextsFor(bool english);

// A help file open for reading on a channel of its own, a byte at a time. Read errors go
// to the trap in force; a read it skips reads as the end of the file.
class HelpFile {
 public:
  HelpFile() = default;
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
  ~HelpFile();

  // False when the file is missing, empty or cannot be opened; a missing file is not made.
  bool Open(const std::string& name);
  std::int64_t Length() const { return length_; }
  std::optional<std::uint8_t> Byte(std::int64_t position) const;
  // Reads through this file, which must outlive the result.
  HelpBytes Bytes() const;

 private:
  int channel_ = 0;
  std::int64_t length_ = 0;
};

// Writes the part of `text` at (row, column) that falls within columns first .. last and on
// the screen, in the colour pair.
void WriteClipped(int row, std::int64_t column, std::string_view text, int first, int last,
                  int foreground, int background);

// The error box with its reason; waits for a key and puts the screen back.
void ShowErrorBox(bool english, std::string_view reason);

}  // namespace browse::help
