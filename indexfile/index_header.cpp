// The public entries that work on the open index file through its channel.
#include <algorithm>
#include <string>
#include <vector>

#include "indexfile/index_layout.h"
#include "indexfile/index_operation.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {

// Asks for at least the 54 bytes of the fields and at most 62, mark included: a record length of
// 310 is cut to 62, one of 40 raised to 54. When the read fails, header keeps what it held.
bool ReadIndexHeader(int channel, IndexHeader& header) {
  std::uint8_t image[kIndexHeaderLength];
  const auto length = std::clamp<std::size_t>(static_cast<std::size_t>(platform::RecordLength(channel)),
                                              detail::kHeaderBytes, kIndexHeaderLength);
  if (!platform::ReadRecord(channel, 1, std::span(image, length))) return false;
  detail::DecodeHeader(std::span(image, length), header);
  return true;
}

// The image starts as zeros and spans the whole record, so every byte from 62 on is written as
// zero and a change note left there is wiped.
bool WriteIndexHeader(int channel, const IndexHeader& header) {
  std::vector<std::uint8_t> image(std::max<std::size_t>(static_cast<std::size_t>(platform::RecordLength(channel)),
                                                        detail::kHeaderBytes));
  detail::EncodeHeader(header, image);
  return platform::WriteRecord(channel, 1, image);
}

// The length tests come first because the key width means nothing unless all 54 header bytes
// exist. An empty result means that none of these checks failed.
std::string HeaderProblem(std::int64_t length, const IndexHeader& header) {
  if (length == 0) return "the file is empty";
  if (length < static_cast<std::int64_t>(detail::kHeaderBytes)) {
    return "the file holds " + std::to_string(length) + " bytes, fewer than the " +
           std::to_string(detail::kHeaderBytes) + " of the header";
  }
  if (header.keyLength < kMinKeyLength || header.keyLength > kMaxKeyLength) {
    return "the key width " + std::to_string(header.keyLength) + " is outside " + std::to_string(kMinKeyLength) +
           " to " + std::to_string(kMaxKeyLength);
  }
  return {};
}

void IndexOperation(int channel, std::int16_t& operation, std::string_view key, std::int32_t& recordNumber,
                    std::int16_t& status) {
  LockRetryCount() = 0;
  // Declared before the store, so the trap is still in scope when the store is destroyed.
  platform::TrapScope trap(LibraryErrorHandler);
  detail::ChannelStore store(channel);
  detail::RunOperation(store, operation, key, recordNumber, status);
}

}  // namespace indexfile
