// Inside the platform: what a channel has read from the server since it took its
// whole-file lock, kept in blocks so that the records one locked operation reads near each
// other cost one request to the server between them instead of one each.
//
// Only a channel on a client that caches uses it (a network or FUSE file system, where
// every read under a lock must go to the server). While the channel holds its whole-file
// lock no other workstation writes the file, so a block read after the lock was taken stays
// what the server holds, apart from this channel's own writes, which update it. The blocks
// are forgotten when the lock is released; the next lock reads afresh.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/machine/failure.h"

namespace platform::detail {

class HeldBlocks {
 public:
  static constexpr std::size_t kBlockBytes = 128 * 1024;
  // At most this many are held (256 MB); beyond them the one held longest gives way. A read
  // hold is kept while no one knocks, and the report goes through its files more than once:
  // they are read from the server once while they fit, as a local disk keeps them mapped.
  static constexpr std::size_t kMostBlocks = 2048;

  // Reads bytes from the server at `offset` (zeros beyond the end of the file): a block.
  using ReadBlock = std::function<Failure(std::span<std::uint8_t> bytes, off_t offset)>;

  // Fills `image` from `offset` through the blocks, reading those not yet held; the failure
  // of a read, after which nothing new is held.
  Failure Read(std::span<std::uint8_t> image, off_t offset, const ReadBlock& readBlock);
  // Brings the held blocks in step with what this channel wrote at `offset`.
  void Wrote(std::span<const std::uint8_t> image, off_t offset);
  void Forget() {
    blocks_.clear();
    order_.clear();
  }
  bool Empty() const { return blocks_.empty(); }

 private:
  std::unordered_map<off_t, std::vector<std::uint8_t>> blocks_;  // by block number
  std::deque<off_t> order_;                                       // oldest first
};

}  // namespace platform::detail
