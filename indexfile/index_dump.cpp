// A readable listing of an index file: the header, the branch chain, the leaves and both
// free lists. Walks stop at anything that is not a node or was listed already.
#include <algorithm>
#include <set>
#include <sstream>

#include "indexfile/index_image.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

// Trailing blanks are trimmed before the conversion, so a key shorter than its field shows without
// its filling.
std::string Quoted(std::string_view key) { return "\"" + codec::ToUtf8(TrimmedKey(key)) + "\""; }

// Builds the listing in one stream, section by section. Counts and links are taken as possibly
// damaged: links are followed through a check for presence and repetition, and counts are limited
// before they drive a loop.
class Dumper {
 public:
  explicit Dumper(IndexImage& image) : image_(image), h_(image.header) {}

  std::string Run() {
    Header();
    // Without a layout no node can be viewed, so the listing ends after the header, which is often
    // where the reason shows.
    if (!image_.layout) {
      out_ << "the key width does not fit the record length " << image_.recordLength << "\n";
      return out_.str();
    }
    Chain();
    FreeNodes();
    FreeRecords();
    return out_.str();
  }

 private:
  void Header() {
    // The values are widened to 64 bits so that fields of different widths fit one table.
    const std::pair<const char*, std::int64_t> numbers[] = {
        {"root node", h_.rootNode},       {"free-node head", h_.freeNodeHead},
        {"next node number", h_.nextNodeNumber}, {"key length", h_.keyLength},
        {"key count", h_.keyCount},       {"free-record head", h_.freeRecordListHead},
        {"next record number", h_.nextRecordNumber}};
    out_ << "header (" << image_.records << " records of " << image_.recordLength << " bytes)\n";
    out_ << "  file title          \"" << codec::ToUtf8(h_.fileTitle) << "\"\n";
    for (const auto& [name, value] : numbers) {
      // Fills the name up to 20 columns, in line with the title and update lines. A name must not
      // exceed 20 characters, or the unsigned subtraction wraps; the longest now, "next record
      // number", has 18.
      out_ << "  " << name << std::string(20 - std::string_view(name).size(), ' ') << value << "\n";
    }
    out_ << "  update in progress  " << (h_.updateInProgress ? "yes" : "no") << "\n";
    if (!image_.layout) return;
    // The note is decoded from the first record, the header's own, and needs the key width, hence
    // the return above when there is no layout.
    const auto note = DecodeChangeNote(std::span(image_.bytes).first(image_.layout->recordLength), image_.layout->keyWidth);
    if (note) {
      out_ << "  key change          record " << note->recordNumber << " from " << Quoted(note->oldKey) << " to "
           << Quoted(note->newKey) << "\n";
    }
  }

  // False, with a note, when the walk must stop at r.
  bool Reach(std::set<std::int32_t>& seen, std::int32_t r) {
    // Presence is tested first, so a number outside the file never enters the set and callers may
    // view the node once this returns true.
    if (!image_.HasRecord(r)) {
      out_ << "  (stops: record " << r << " is not in the file)\n";
      return false;
    }
    if (!seen.insert(r).second) {
      out_ << "  (stops: record " << r << " was listed already)\n";
      return false;
    }
    return true;
  }

  // A damaged count must not lead past the entries of a node: with a capacity of 60, a count of 61
  // lists 60 entries and a count of -1 none. The listing still prints the stored count.
  static int Shown(int count, int capacity) { return std::clamp(count, 0, capacity); }

  void Chain() {
    out_ << "branch chain\n";
    std::vector<std::pair<std::int32_t, std::string>> leaves;
    // One set serves branch nodes and leaves, so a branch entry that points back to a branch node
    // is reported as listed already.
    std::set<std::int32_t> seen;
    for (std::int32_t b = h_.rootNode; b > 0;) {
      if (!Reach(seen, b)) break;
      NodeView v = image_.Node(b);
      out_ << "  branch node " << b << " (prev " << v.PrevLink() << ", next " << v.NextLink() << "): " << v.Count()
           << " entries\n";
      for (int i = 1; i <= Shown(v.Count(), NodeCapacity); ++i) {
        out_ << "    " << i << " " << Quoted(v.Key(i)) << " -> leaf " << v.Pointer(i) << "\n";
        // Leaves are gathered during the walk and printed after the chain, each with the entry
        // that led to it.
        leaves.push_back({v.Pointer(i), "branch node " + std::to_string(b) + " entry " + std::to_string(i)});
      }
      b = v.NextLink();
    }
    out_ << "leaves\n";
    for (const auto& [leaf, from] : leaves) {
      // A bad leaf pointer skips that leaf only; in the chain above, a bad link ends the walk.
      if (!Reach(seen, leaf)) continue;
      NodeView v = image_.Node(leaf);
      out_ << "  leaf " << leaf << " (" << from << "): " << v.Count() << " entries\n";
      for (int j = 1; j <= Shown(v.Count(), NodeCapacity); ++j) {
        out_ << "    " << j << " " << Quoted(v.Key(j)) << " -> record " << v.Pointer(j) << "\n";
      }
    }
  }

  void FreeNodes() {
    out_ << "free-node list:";
    std::set<std::int32_t> seen;
    // The link is read only after the body has accepted f, so the step never views a record
    // outside the file.
    for (std::int32_t f = h_.freeNodeHead; f > 0; f = image_.Node(f).NextLink()) {
      if (!image_.HasRecord(f) || !seen.insert(f).second) {
        out_ << " (stops at " << f << ")";
        break;
      }
      out_ << " " << f;
    }
    out_ << (seen.empty() ? " empty\n" : "\n");
  }

  void FreeRecords() {
    out_ << "free-record list" << (h_.freeRecordListHead > 0 ? "\n" : ": empty\n");
    std::set<std::int32_t> seen;
    for (std::int32_t f = h_.freeRecordListHead; f > 0;) {
      if (!Reach(seen, f)) break;
      NodeView v = image_.Node(f);
      out_ << "  free-record node " << f << " (older " << v.PrevLink() << "): " << v.Count() << " numbers:";
      for (int j = 1; j <= Shown(v.Count(), FreeRecordCapacity); ++j) out_ << " " << v.Released(j);
      out_ << "\n";
      // Free-record nodes hang together by their previous links, newest first, while free nodes
      // use the next link.
      f = v.PrevLink();
    }
  }

  // Both references lead into the caller's image, which must outlive the Dumper.
  IndexImage& image_;
  const IndexHeader& h_;
  std::ostringstream out_;
};

}  // namespace

std::string DumpImage(IndexImage& image) { return Dumper(image).Run(); }

}  // namespace indexfile::detail

namespace indexfile {

std::string DumpIndex(int channel) {
  detail::ChannelStore store(channel);
  detail::IndexImage image;
  // A failed load comes back as text in place of the listing.
  if (!detail::LoadIndexImage(store, image)) return "the index file could not be read\n";
  return detail::DumpImage(image);
}

std::vector<std::string> CheckIndex(int channel, std::vector<std::int32_t>* unaccounted) {
  detail::ChannelStore store(channel);
  detail::IndexImage image;
  // The failure takes the form of a check line with a label of its own, so an unreadable file
  // never passes for a sound one; unaccounted is not touched here.
  if (!detail::LoadIndexImage(store, image)) return {"file: the index file could not be read"};
  return detail::CheckImage(image, unaccounted);
}

}  // namespace indexfile
