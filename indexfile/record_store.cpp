#include "indexfile/record_store.h"

#include <algorithm>
#include <array>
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
namespace {

enum class Kept { Nothing, Shared, Exclusive };

// A channel whose lock outlasts each operation, and the lock it has.
struct HeldLock {
  bool holding = false;
  Kept kept = Kept::Nothing;
};

HeldLock* Held(int channel) {
  static std::array<HeldLock, platform::kMaxChannel + 1> held;
  return channel >= 1 && channel <= platform::kMaxChannel ? &held[static_cast<std::size_t>(channel)] : nullptr;
}

}  // namespace

bool ChannelStore::Lock() {
  HeldLock* held = Held(channel_);
  if (held == nullptr || !held->holding) return platform::LockFile(channel_);
  if (held->kept == Kept::Exclusive) return true;
  if (held->kept == Kept::Shared) {
    held->kept = Kept::Nothing;
    if (!platform::UnlockFile(channel_)) return false;
  }
  if (!platform::LockFile(channel_)) return false;
  held->kept = Kept::Exclusive;
  return true;
}

bool ChannelStore::LockShared() {
  HeldLock* held = Held(channel_);
  if (held == nullptr || !held->holding) return platform::LockFileShared(channel_);
  if (held->kept != Kept::Nothing) return true;
  if (!platform::LockFileShared(channel_)) return false;
  held->kept = Kept::Shared;
  return true;
}

bool ChannelStore::Unlock() {
  HeldLock* held = Held(channel_);
  if (held != nullptr && held->holding && held->kept != Kept::Nothing) return true;
  return platform::UnlockFile(channel_);
}

}  // namespace indexfile::detail

namespace indexfile {

void HoldLockAcrossOperations(int channel) {
  if (detail::HeldLock* held = detail::Held(channel)) held->holding = true;
}

void ReleaseHeldLock(int channel) {
  detail::HeldLock* held = detail::Held(channel);
  if (held == nullptr || !held->holding) return;
  const bool locked = held->kept != detail::Kept::Nothing;
  *held = detail::HeldLock{};
  if (locked) platform::UnlockFile(channel);
}

}  // namespace indexfile

namespace indexfile::detail {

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
