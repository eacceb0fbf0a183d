#include "indexfile/record_store.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <utility>

#include "indexfile/index_layout.h"
#include "indexfile/index_operation.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile::detail {

ChannelStore::ChannelStore(int channel) : channel_(channel), recordLength_(platform::RecordLength(channel)) {}

namespace {

enum class Kept { Nothing, Shared, Exclusive };

// A channel whose lock outlasts each operation, and the lock it has.
//
// The updates of one such run are one update of the file: the in-progress mark goes on the
// file with the first update's first write and comes off with the header the last one
// left, written when the lock is given back. Each update's leaves (and free nodes) are
// written before its answer is given; the branches above them and the header wait, kept
// here and read from here by the next update, and are written, the header last, when the
// lock is given back. An update that changes one leaf only (an add or delete that neither
// splits nor joins) leaves it waiting too, as long as the next updates change that leaf
// only: it is written before any other node or with the end of the run, and the caller
// gives the answers of those updates once it is (WriteWaitingLeaf), so that adds of
// neighbouring keys write their leaf once rather than once each. An update interrupted in the run leaves the mark, and the index is
// repaired as after any interrupted update, from leaves that hold every key answered.
struct HeldLock {
  bool holding = false;
  Kept kept = Kept::Nothing;
  bool marked = false;                // the file carries the mark of this run
  bool spoilt = false;                // a write failed: the mark stays, nothing more waits
  // Records not yet written, by number: the header (1) the last update left and branches.
  std::map<std::int32_t, std::vector<std::uint8_t>> waiting;
  bool soleNode = false;             // the update being written changes one node only
  std::int32_t leaf = 0;             // the waiting leaf's number; 0 when none waits
  std::vector<std::uint8_t> leafImage;
  bool lostLeaf = false;             // a waiting leaf was not written: the answers after it fail
};

HeldLock* Held(int channel) {
  static std::array<HeldLock, platform::kMaxChannel + 1> held;
  return channel >= 1 && channel <= platform::kMaxChannel ? &held[static_cast<std::size_t>(channel)] : nullptr;
}

// A run of updates under the lock this program keeps, not yet spoilt.
HeldLock* Updating(int channel) {
  HeldLock* held = Held(channel);
  return held != nullptr && held->holding && held->kept == Kept::Exclusive && !held->spoilt ? held : nullptr;
}

// Writes the waiting leaf, if one waits; false when the write failed (the run is spoilt).
bool WriteLeafOf(HeldLock& held, int channel) {
  if (held.leaf == 0) return true;
  const std::int32_t record = std::exchange(held.leaf, 0);
  held.spoilt = true;
  if (!platform::WriteRecord(channel, record, held.leafImage)) {
    held.waiting.clear();
    held.lostLeaf = true;
    return false;
  }
  held.spoilt = false;
  return true;
}

}  // namespace

bool KeepsLock(int channel) {
  const HeldLock* held = Held(channel);
  return held != nullptr && held->holding;
}

void LoseRun(int channel) {
  if (HeldLock* held = Held(channel); held != nullptr && held->holding) held->lostLeaf = true;
}

void ChannelStore::NodesToWrite(int count) {
  if (HeldLock* held = Updating(channel_)) held->soleNode = count == 1;
}

bool ChannelStore::Read(std::int32_t record, std::span<std::uint8_t> image) {
  if (HeldLock* held = Updating(channel_)) {
    if (record == held->leaf && image.size() <= held->leafImage.size()) {
      std::copy_n(held->leafImage.begin(), image.size(), image.begin());
      return true;
    }
    const auto waiting = held->waiting.find(record);
    if (waiting != held->waiting.end() && image.size() <= waiting->second.size()) {
      std::copy_n(waiting->second.begin(), image.size(), image.begin());
      return true;
    }
  }
  return platform::ReadRecord(channel_, record, image);
}

bool ChannelStore::WriteBranch(std::int32_t record, std::span<const std::uint8_t> image) {
  HeldLock* held = Updating(channel_);
  if (held == nullptr || !held->marked || record == 1) return Write(record, image);
  held->waiting[record].assign(image.begin(), image.end());
  return true;
}

bool ChannelStore::Write(std::int32_t record, std::span<const std::uint8_t> image) {
  HeldLock* held = Updating(channel_);
  if (held == nullptr) return platform::WriteRecord(channel_, record, image);
  if (record == 1 && held->marked) {
    if (!HasUpdateMark(image)) held->waiting[1].assign(image.begin(), image.end());
    return true;  // the file carries the mark already; the header waits for the end
  }
  held->waiting.erase(record);  // what waited for this record is out of date
  if (held->marked && held->soleNode && record != 1) {
    held->soleNode = false;
    if (held->leaf != record && !WriteLeafOf(*held, channel_)) return false;
    held->leaf = record;
    held->leafImage.assign(image.begin(), image.end());
    return true;
  }
  held->soleNode = false;
  if (record != held->leaf && !WriteLeafOf(*held, channel_)) return false;
  held->leaf = 0;  // written now, with its latest image
  // Spoilt until the write is known to be done: one the operator ends the program at
  // leaves the mark on the file whatever is done with the lock after.
  held->spoilt = true;
  if (!platform::WriteRecord(channel_, record, image)) {
    held->waiting.clear();
    return false;
  }
  held->spoilt = false;
  if (record == 1 && HasUpdateMark(image)) held->marked = true;
  return true;
}

bool RecordStore::RaiseDamage() { return platform::RaiseError(kIndexDamaged); }

bool ChannelStore::RaiseDamage() {
  return platform::RaiseErrorOn(channel_, kIndexDamaged, "index operation on", "the index is damaged");
}

// The file as the run has made it, with the records still waiting.
std::int64_t ChannelStore::Length() {
  std::int64_t length = platform::FileLength(channel_);
  if (HeldLock* held = Updating(channel_); held != nullptr && !held->waiting.empty()) {
    length = std::max<std::int64_t>(length, static_cast<std::int64_t>(held->waiting.rbegin()->first) * recordLength_);
  }
  if (HeldLock* held = Updating(channel_); held != nullptr && held->leaf != 0) {
    length = std::max<std::int64_t>(length, static_cast<std::int64_t>(held->leaf) * recordLength_);
  }
  return length;
}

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
  detail::HeldLock* held = detail::Held(channel);
  if (held == nullptr || held->holding) return;
  *held = detail::HeldLock{};
  held->holding = true;
}

namespace {

// Writes the leaf that waits, if one does: true when nothing waits any more and every
// leaf of the run so far was written.
bool WriteWaitingLeaf(int channel) {
  detail::HeldLock* held = detail::Held(channel);
  if (held->spoilt) return held->leaf == 0 && !held->lostLeaf;
  if (!platform::IsOpen(channel)) {
    held->lostLeaf = held->lostLeaf || held->leaf != 0;
    held->leaf = 0;
  }
  return detail::WriteLeafOf(*held, channel) && !held->lostLeaf;
}

}  // namespace

bool ReleaseHeldLock(int channel) {
  detail::HeldLock* held = detail::Held(channel);
  if (held == nullptr || !held->holding) return true;
  bool written = WriteWaitingLeaf(channel);
  const bool locked = held->kept != detail::Kept::Nothing;
  std::map<std::int32_t, std::vector<std::uint8_t>> waiting;
  if (!held->spoilt) waiting.swap(held->waiting);
  *held = detail::HeldLock{};
  if (!platform::IsOpen(channel)) return written;  // closed meanwhile, its lock with it
  // The branches, then the header, which takes the mark off; after a failed write the
  // mark stays.
  for (const auto& [record, image] : waiting) {
    if (record != 1 && written) written = platform::WriteRecord(channel, record, image);
  }
  if (const auto header = waiting.find(1); written && header != waiting.end()) {
    platform::WriteRecord(channel, 1, header->second);
  }
  if (locked) platform::UnlockFile(channel);
  return written;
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
