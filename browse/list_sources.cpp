/*
 * Fetches index nodes and data records by number for the list, handing on the index library's
 * success or failure but turning a failed data read into blanks.
 */
#include "browse/list_sources.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codec/codec.h"
#include "platform/files/files.h"

namespace browse::detail {

bool ChannelChain::ReadBranch(std::int32_t number, indexfile::BranchNode& node) {
  return indexfile::ReadBranchNode(channel_, keyLength_, number, node);
}

bool ChannelChain::ReadLeaf(std::int32_t number, indexfile::LeafNode& node) {
  return indexfile::ReadLeafNode(channel_, keyLength_, number, node);
}

bool ChannelChain::ReportDamage(const std::string& what) { return indexfile::ReportIndexDamage(what); }

std::string DataRecords::Read(std::int32_t entryRecord) const {
  std::string record(layout_->Length(), ' ');
  std::int32_t number = entryRecord;
  if (crossReference_) {
    std::array<std::uint8_t, 4> reference{};
    if (!platform::ReadRecord(dataChannel_ + 1, entryRecord, reference)) return record;
    number = codec::GetInt32(reference, 0);
  }
  // The shorter of layout and file record decides: with 40 bytes described and 28 held, 28 are
  // copied and 12 stay blank. Without the clamp, a negative length would become a huge size.
  const auto held = static_cast<std::size_t>(std::max(platform::RecordLength(dataChannel_), 0));
  std::vector<std::uint8_t> image(std::min(record.size(), held));
  if (platform::ReadRecord(dataChannel_, number, image)) std::copy(image.begin(), image.end(), record.begin());
  return record;
}

}  // namespace browse::detail
