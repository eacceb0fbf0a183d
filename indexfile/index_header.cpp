// The public entries that work on the open index file through its channel.
#include "indexfile/index_layout.h"
#include "indexfile/index_operation.h"
#include "platform/platform.h"

namespace indexfile {

bool ReadIndexHeader(int channel, IndexHeader& header) {
  std::uint8_t image[detail::kHeaderBytes];
  if (!platform::ReadRecord(channel, 1, image)) return false;
  detail::DecodeHeader(image, header);
  return true;
}

void IndexOperation(int channel, std::int16_t& operation, std::string_view key, std::int32_t& recordNumber,
                    std::int16_t& status) {
  LockRetryCount() = 0;
  platform::TrapScope trap(LibraryErrorHandler);
  detail::ChannelStore store(channel);
  detail::RunOperation(store, operation, key, recordNumber, status);
}

}  // namespace indexfile
