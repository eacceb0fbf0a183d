#include "indexfile/record_store.h"

#include <algorithm>
#include <cassert>

#include "platform/platform.h"

namespace indexfile::detail {

ChannelStore::ChannelStore(int channel) : channel_(channel), recordLength_(platform::RecordLength(channel)) {}

bool ChannelStore::Read(std::int32_t record, std::span<std::uint8_t> image) {
  return platform::ReadRecord(channel_, record, image);
}

bool ChannelStore::Write(std::int32_t record, std::span<const std::uint8_t> image) {
  return platform::WriteRecord(channel_, record, image);
}

std::int64_t ChannelStore::Length() { return platform::FileLength(channel_); }
bool ChannelStore::Lock() { return platform::LockFile(channel_); }
bool ChannelStore::LockShared() { return platform::LockFileShared(channel_); }
bool ChannelStore::Unlock() { return platform::UnlockFile(channel_); }

bool MemoryStore::Read(std::int32_t record, std::span<std::uint8_t> image) {
  assert(record >= 1 && image.size() <= static_cast<std::size_t>(recordLength_));
  const std::size_t start = static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(recordLength_);
  std::fill(image.begin(), image.end(), std::uint8_t{0});
  ++reads;
  if (start < bytes_.size()) {
    const std::size_t n = std::min(image.size(), bytes_.size() - start);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start), n, image.begin());
  }
  return true;
}

bool MemoryStore::Write(std::int32_t record, std::span<const std::uint8_t> image) {
  assert(record >= 1 && image.size() <= static_cast<std::size_t>(recordLength_));
  const std::size_t start = static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(recordLength_);
  if (bytes_.size() < start + image.size()) bytes_.resize(start + image.size());
  std::copy(image.begin(), image.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
  ++writes;
  return true;
}

}  // namespace indexfile::detail
