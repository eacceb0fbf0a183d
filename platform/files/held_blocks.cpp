/*
 * Serves reads from whole blocks kept in memory and calls the reader just for blocks not yet held.
 * Read notes each new block in order_, so eviction follows age, not last use. Wrote copies the
 * channel's own writes over held blocks, which keeps later reads current.
 */
#include "platform/files/held_blocks.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {

Failure HeldBlocks::Read(std::span<std::uint8_t> image, off_t offset, const ReadBlock& readBlock) {
  const auto block = static_cast<off_t>(kBlockBytes);
  std::size_t done = 0;
  while (done < image.size()) {
    const off_t at = offset + static_cast<off_t>(done);
    const off_t number = at / block;
    const std::size_t within = static_cast<std::size_t>(at % block);
    // With 131072-byte blocks, 20 bytes at offset 131062 take 10 from block 0, then 10 from block
    // 1.
    const std::size_t part = std::min(image.size() - done, kBlockBytes - within);
    auto held = blocks_.find(number);
    if (held == blocks_.end()) {
      std::vector<std::uint8_t> bytes(kBlockBytes);
      if (blocks_.size() >= kMostBlocks) {  // the one held longest gives way
        // The evicted buffer is reused with its old bytes, so readBlock must fill all of it.
        bytes.swap(blocks_[order_.front()]);
        blocks_.erase(order_.front());
        order_.pop_front();
      }
      if (const Failure failure = readBlock(bytes, number * block)) return failure;
      held = blocks_.emplace(number, std::move(bytes)).first;
      order_.push_back(number);
    }
    std::memcpy(image.data() + done, held->second.data() + within, part);
    done += part;
  }
  return {};
}

void HeldBlocks::Wrote(std::span<const std::uint8_t> image, off_t offset) {
  const auto block = static_cast<off_t>(kBlockBytes);
  std::size_t done = 0;
  while (done < image.size()) {
    const off_t at = offset + static_cast<off_t>(done);
    const std::size_t within = static_cast<std::size_t>(at % block);
    const std::size_t part = std::min(image.size() - done, kBlockBytes - within);
    // Blocks not held are skipped; a later Read fetches them.
    if (auto held = blocks_.find(at / block); held != blocks_.end()) {
      std::memcpy(held->second.data() + within, image.data() + done, part);
    }
    done += part;
  }
}

}  // namespace platform::detail
