// Text output files, written through a temporary file that replaces the file when complete.
#include "platform/machine/failure.h"
#include "platform/files/files.h"
#include "platform/files/replacing_file.h"

namespace platform {
namespace {

// Text is handed to the file in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;

}  // namespace

struct TextOutput::File {
  explicit File(std::string linuxPath) : path(linuxPath), file(std::move(linuxPath)) {}
  std::string path;  // as the program gave it, for a failure
  detail::ReplacingFile file;
};

TextOutput::TextOutput(std::string path) : file_(std::make_unique<File>(std::move(path))) {}

TextOutput::~TextOutput() = default;

bool TextOutput::Write(std::string_view text) {
  pending_ += text;
  if (pending_.size() < kFlushSize) return true;
  const bool written = detail::Guarded("write", file_->path, [&] { return file_->file.Write(pending_); });
  pending_.clear();
  return written;
}

bool TextOutput::Commit() {
  const bool written = detail::Guarded("write", file_->path, [&] { return file_->file.Write(pending_); });
  pending_.clear();
  return written && detail::Guarded("write", file_->path, [&] { return file_->file.Commit(); });
}

}  // namespace platform
