// A Linux file that takes the place of the one at its path only once it is complete: the
// bytes go to a temporary file beside it, renamed over the path at Commit. A file that is
// never committed leaves the path as it was and its temporary file is removed.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/failure.h"

namespace platform::detail {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)) {}
  ~ReplacingFile() { Discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Appends the bytes, creating the temporary file on first use. A failure leaves the file
  // as it was before the call, so that the same bytes can be written again; when the part
  // a failing write left cannot be taken back, every later Write and Commit fails the same
  // way until Discard, so that no file is made that lacks what was written before.
  Failure Write(std::string_view bytes);
  // Makes the written bytes the file at the path. After a failure the bytes stay ready for
  // another Commit.
  Failure Commit();
  // Removes the temporary file; the next Write starts a new one.
  void Discard();

 private:
  Failure Begin();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool closed_ = false;  // written, synced and closed, only the rename left
  Failure spoilt_;        // what left bytes in the file that could not be taken back
};

}  // namespace platform::detail
