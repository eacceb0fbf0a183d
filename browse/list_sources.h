// What the record list reads from its table's files: the index chain through the index's
// channel, and the data records on the next channel, with mode 1 through the
// cross-reference file on the one after.
#pragma once

#include <cstdint>
#include <string>

#include "browse/list_chain.h"
#include "browse/list_layout.h"

namespace browse::detail {

class ChannelChain final : public ChainSource {
 public:
  ChannelChain(int channel, int keyLength) : channel_(channel), keyLength_(keyLength) {}
  bool ReadBranch(std::int32_t number, indexfile::BranchNode& node) override;
  bool ReadLeaf(std::int32_t number, indexfile::LeafNode& node) override;
  bool ReportDamage(const std::string& what) override;

 private:
  int channel_;
  int keyLength_;
};

class DataRecords {
 public:
  // The layout must outlive the reader.
  DataRecords(int indexChannel, bool crossReference, const RecordLayout& layout)
      : dataChannel_(indexChannel + 1), crossReference_(crossReference), layout_(&layout) {}

  // The record of a leaf entry, as many bytes as the layout describes; bytes the data
  // file's records do not hold, or a read that was skipped, are blanks.
  std::string Read(std::int32_t entryRecord) const;

 private:
  int dataChannel_;
  bool crossReference_;
  const RecordLayout* layout_;
};

}  // namespace browse::detail
