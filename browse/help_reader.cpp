// The help file on a channel, read a byte at a time as the viewer walks its topics.
#include <array>
#include <cstdint>

#include "browse/help_internal.h"
#include "platform/files/files.h"

namespace browse::help {

HelpFile::~HelpFile() {
  if (channel_ != 0) platform::CloseFile(channel_);
}

bool HelpFile::Open(const std::string& name) {
  // Opening creates a missing file, so the file is looked for first.
  if (!platform::FileExists(name)) return false;
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, name, 1)) return false;
  channel_ = channel;
  length_ = platform::FileLength(channel);
  return length_ > 0;
}

std::optional<std::uint8_t> HelpFile::Byte(std::int64_t position) const {
  if (position < 1 || position > length_ || position > INT32_MAX) return std::nullopt;
  std::array<std::uint8_t, 1> byte{};
  if (!platform::ReadRecord(channel_, static_cast<std::int32_t>(position), byte)) {
    return std::nullopt;
  }
  return byte[0];
}

HelpBytes HelpFile::Bytes() const {
  return [this](std::int64_t position) { return Byte(position); };
}

}  // namespace browse::help
