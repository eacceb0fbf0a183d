// The chain read node by node for a caller that walks it itself: nothing read is handed
// out before it has been checked against the file, so a damaged index is reported instead
// of being followed outside the file or past the end of a node.
#include <optional>
#include <vector>

#include "indexfile/index_layout.h"
#include "indexfile/index_operation.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using detail::NodeLayout;
using detail::NodeView;

// What one attempt found: nullopt when a read was skipped, an empty text when all is
// sound, else the damage.
using Finding = std::optional<std::string>;

std::string N(std::int64_t n) { return std::to_string(n); }

// Makes attempts until one finds nothing wrong or the trap stops retrying.
template <typename Attempt>
bool Checked(Attempt attempt) {
  for (;;) {
    const Finding damage = attempt();
    if (!damage) return false;
    if (damage->empty()) return true;
    if (!ReportIndexDamage(*damage)) return false;
  }
}

std::string WidthDamage(int channel, int keyLength) {
  const int recordLength = platform::RecordLength(channel);
  if (keyLength >= kMinKeyLength && keyLength <= kMaxKeyLength && IndexRecordLength(keyLength) == recordLength) {
    return {};
  }
  return "the key width " + N(keyLength) + " does not fit the record length " + N(recordLength);
}

// One index record read through the node layout, with the file's extent for the links.
class NodeImage {
 public:
  Finding Read(int channel, int keyLength, std::int32_t number, const char* what) {
    if (std::string damage = WidthDamage(channel, keyLength); !damage.empty()) return damage;
    layout_.emplace(keyLength);
    const auto l = static_cast<std::int64_t>(layout_->recordLength);
    records_ = (platform::FileLength(channel) + l - 1) / l;
    if (!Holds(number)) return std::string(what) + " " + N(number) + " lies outside the index file";
    image_.assign(layout_->recordLength, 0);
    if (!platform::ReadRecord(channel, number, image_)) return std::nullopt;
    const int count = View().Count();
    if (count < 0 || count > detail::NodeCapacity) {
      return std::string(what) + " " + N(number) + " counts " + N(count) + " entries";
    }
    return std::string();
  }

  bool Holds(std::int32_t number) const { return number >= 2 && number <= records_; }
  NodeView View() { return NodeView(*layout_, image_); }

 private:
  std::optional<NodeLayout> layout_;
  std::int64_t records_ = 0;
  std::vector<std::uint8_t> image_;
};

}  // namespace

bool ReportIndexDamage(std::string_view what) {
  detail::NoteDamage(std::string(what));
  return platform::RaiseError(detail::kIndexDamaged);
}

bool ReadChainHeader(int channel, int keyLength, IndexHeader& header) {
  return Checked([&]() -> Finding {
    if (std::string damage = WidthDamage(channel, keyLength); !damage.empty()) return damage;
    IndexHeader read;
    if (!ReadIndexHeader(channel, read)) return std::nullopt;
    if (read.keyLength != keyLength) return "the header gives the key width " + N(read.keyLength) + ", not " + N(keyLength);
    if (read.updateInProgress) return std::string("an update was interrupted");
    if (read.rootNode < 0 || read.keyCount < 0) return std::string("the header holds a negative root or key count");
    header = read;
    return std::string();
  });
}

bool ReadBranchNode(int channel, int keyLength, std::int32_t number, BranchNode& node) {
  return Checked([&]() -> Finding {
    NodeImage n;
    if (Finding found = n.Read(channel, keyLength, number, "branch node"); !found || !found->empty()) return found;
    const NodeView v = n.View();
    BranchNode read;
    read.count = v.Count();
    for (int i = 1; i <= read.count; ++i) {
      read.leaves[static_cast<std::size_t>(i - 1)] = v.Pointer(i);
      if (!n.Holds(v.Pointer(i))) {
        return "branch node " + N(number) + " points to leaf " + N(v.Pointer(i)) + " outside the index file";
      }
    }
    read.nextLink = v.NextLink();
    read.prevLink = v.PrevLink();
    for (const std::int32_t link : {read.nextLink, read.prevLink}) {
      if (link != 0 && !n.Holds(link)) return "branch node " + N(number) + " links to " + N(link) + " outside the index file";
    }
    node = read;
    return std::string();
  });
}

bool ReadLeafNode(int channel, int keyLength, std::int32_t number, LeafNode& node) {
  return Checked([&]() -> Finding {
    NodeImage n;
    if (Finding found = n.Read(channel, keyLength, number, "leaf"); !found || !found->empty()) return found;
    const NodeView v = n.View();
    LeafNode read;
    read.count = v.Count();
    for (int i = 1; i <= read.count; ++i) {
      if (v.Pointer(i) < 1) return "leaf " + N(number) + " gives entry " + N(i) + " the record number " + N(v.Pointer(i));
      read.keys.emplace_back(v.Key(i));
      read.records[static_cast<std::size_t>(i - 1)] = v.Pointer(i);
    }
    node = std::move(read);
    return std::string();
  });
}

}  // namespace indexfile
