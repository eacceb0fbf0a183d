/*
 * Turns record numbers into checked, cached nodes and, at the end of an operation, the changed
 * images into an ordered run of writes. ReadHeader has to come first, as it sets the layout by
 * which node buffers are sized. A first read passes the number check, the store and the count
 * check; what does not fit is thrown as IndexDamaged, a skipped read as IndexAbandoned. Changes
 * stay in the images and the header values until Commit. Node buffers outlive their session in a
 * pool that the next one draws on.
 */
#include "indexfile/index_session.h"

#include <algorithm>
#include <limits>

namespace indexfile::detail {
namespace {

std::string Number(std::int64_t n) { return std::to_string(n); }

int CountLimit(NodeKind kind) { return kind == NodeKind::FreeRecord ? FreeRecordCapacity : NodeCapacity; }

const char* KindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::Branch: return "branch node";
    case NodeKind::Leaf: return "leaf";
    case NodeKind::Free: return "free node";
    case NodeKind::FreeRecord: return "free-record node";
  }
  return "";
}

// Zeroes what carries no meaning for the node's kind, so written records hold only content.
void ClearMeaninglessBytes(Node& node) {
  NodeView& v = node.view;
  switch (node.kind) {
    case NodeKind::Branch:
      v.ClearBeyondEntries(v.Count());
      break;
    case NodeKind::Leaf:
      v.ClearBeyondEntries(v.Count());
      v.ClearLinks();
      break;
    case NodeKind::Free: {
      const std::int32_t next = v.NextLink();
      v.SetCount(0);
      v.ClearBeyondEntries(0);
      v.ClearLinks();
      v.SetNextLink(next);
      break;
    }
    case NodeKind::FreeRecord: {
      v.ClearBeyondReleased(v.Count());
      v.SetNextLink(0);
      break;
    }
  }
}

// Nodes of finished sessions, kept for the next: a few dozen cover a walk down a long
// branch chain; a scan that read more gives back only these.
constexpr std::size_t kSpareNodes = 128;
// One pool per thread, so it needs no lock. A spare node's view still refers to the layout of a
// finished session, so the node may be used only after NewNode has given it a new view.
std::vector<std::unique_ptr<Node>>& SpareNodes() {
  thread_local std::vector<std::unique_ptr<Node>> spare;
  return spare;
}

}  // namespace

Session::Session(RecordStore& store, ChangeStage stage) : store_(store), stage_(stage) {
  nodes_.reserve(16);
  numbers_.reserve(16);
}

Session::~Session() {
  auto& spare = SpareNodes();
  for (auto& node : nodes_) {
    if (spare.size() >= kSpareNodes) break;
    spare.push_back(std::move(node));
  }
}

void Session::ReadHeader() {
  if (!store_.Read(1, headerImage_)) throw IndexAbandoned{};
  DecodeHeader(headerImage_, header);
  if (header.updateInProgress && stage_ != ChangeStage::Completion) Damaged("an update was interrupted");
  const int k = header.keyLength;
  if (k < kMinKeyLength || k > kMaxKeyLength || IndexRecordLength(k) != store_.RecordLength()) {
    Damaged("the key width " + Number(k) + " does not fit the record length " + Number(store_.RecordLength()));
  }
  if (header.rootNode < 0 || header.freeNodeHead < 0 || header.freeRecordListHead < 0 ||
      header.nextNodeNumber < 2 || header.nextRecordNumber < 1 || header.keyCount < 0) {
    Damaged("the header holds a negative number or a next number below its start");
  }
  layout_.emplace(k);
}

Node* Session::Cached(std::int32_t number) {
  const auto found = std::find(numbers_.begin(), numbers_.end(), number);
  return found == numbers_.end() ? nullptr : nodes_[static_cast<std::size_t>(found - numbers_.begin())].get();
}

Node& Session::NewNode(std::int32_t number, NodeKind kind) {
  auto& spare = SpareNodes();
  if (spare.empty()) {
    nodes_.push_back(std::make_unique<Node>(*layout_, number, kind));
  } else {
    std::unique_ptr<Node> node = std::move(spare.back());
    spare.pop_back();
    node->number = number;
    node->kind = kind;
    node->written = false;
    // The spare may come from an index with another record length. Resizing can move the buffer,
    // so the view is made anew after it, on this session's layout.
    node->image.assign(layout_->recordLength, 0);
    node->view = NodeView(*layout_, node->image);
    nodes_.push_back(std::move(node));
  }
  numbers_.push_back(number);
  return *nodes_.back();
}

std::int64_t Session::RecordsInFile() {
  const std::int64_t length = store_.Length();
  const auto l = static_cast<std::int64_t>(layout_->recordLength);
  // Rounds up, so a last record cut short counts: 1025 bytes at record length 512 are 3 records.
  return (length + l - 1) / l;
}

void Session::CheckNodeNumber(std::int32_t number, const char* what) {
  if (number < 2 || number >= header.nextNodeNumber) {
    Damaged(std::string(what) + " " + Number(number) + " lies outside the index");
  }
}

// A record beyond the end of the file reads as zero bytes; whatever reads as an empty node
// is therefore checked against the file's length (which costs a call, so only then).
void Session::ConfirmInFile(std::int32_t number, const char* what) {
  if (number <= knownRecords_) return;
  // The count may already include nodes that TakeNextNodeNumber gave out and that are not written
  // yet, so the file's length must not lower it.
  knownRecords_ = std::max(RecordsInFile(), knownRecords_);
  if (number > knownRecords_) Damaged(std::string(what) + " " + Number(number) + " lies beyond the end of the index file");
}

Node& Session::Read(std::int32_t number, NodeKind kind) {
  if (Node* node = Cached(number)) {
    if (node->kind != kind) {
      Damaged("node " + Number(number) + " is both a " + KindName(node->kind) + " and a " + KindName(kind));
    }
    return *node;
  }
  CheckNodeNumber(number, KindName(kind));
  Node& node = NewNode(number, kind);
  // The node is already in the cache here, with its image unread, so a session must not be used
  // further once this has thrown.
  if (!store_.Read(number, node.image)) throw IndexAbandoned{};
  const int count = node.view.Count();
  if (kind != NodeKind::Free && (count < 0 || count > CountLimit(kind))) {
    Damaged(std::string(KindName(kind)) + " " + Number(number) + " counts " + Number(count) + " entries");
  }
  if (count == 0 || kind == NodeKind::Free) ConfirmInFile(number, KindName(kind));
  return node;
}

Node& Session::Follow(std::int32_t number, NodeKind kind) {
  if (Cached(number) != nullptr) Damaged("node " + Number(number) + " is reached twice");
  return Read(number, kind);
}

Node& Session::Fresh(std::int32_t number, NodeKind kind) {
  if (Node* node = Cached(number)) {
    // Filled in place, so the view stays valid. The written flag stays too: a node already given
    // to Write keeps its place in the order.
    std::fill(node->image.begin(), node->image.end(), std::uint8_t{0});
    node->kind = kind;
    return *node;
  }
  return NewNode(number, kind);
}

// Only the place in the order is fixed here. The image is taken at Commit, so changes made after
// this call are written as well.
void Session::Write(Node& node) {
  if (!node.written) writeOrder_.push_back(&node);
  node.written = true;
}

std::int32_t Session::TakeNextNodeNumber() {
  const std::int32_t number = header.nextNodeNumber;
  // A new node may at most follow the last record directly. With 7 records, 8 is accepted and then
  // counted as present, so 9 can be taken in the same operation; 10 as the first would be damage.
  // The largest 32-bit number is refused because the one after it would overflow.
  if (number > knownRecords_ + 1) knownRecords_ = std::max(RecordsInFile(), knownRecords_);
  if (number == std::numeric_limits<std::int32_t>::max() || number > knownRecords_ + 1) {
    Damaged("the next node number " + Number(number) + " lies beyond the end of the index file");
  }
  header.nextNodeNumber = number + 1;
  knownRecords_ = std::max<std::int64_t>(knownRecords_, number);  // written at the end of the operation
  return number;
}

std::vector<std::uint8_t> Session::HeaderRecord(bool marked) const {
  // Built from zero bytes over the whole record, so an unmarked header also wipes out the note a
  // removal left.
  std::vector<std::uint8_t> image(layout_->recordLength);
  IndexHeader h = header;
  h.updateInProgress = marked;
  EncodeHeader(h, image);
  if (marked && note_) EncodeChangeNote(*note_, layout_->keyWidth, image);
  return image;
}

bool Session::Commit() {
  // Header values changed without any node given to Write are therefore not saved.
  if (writeOrder_.empty()) return true;
  // The header as it was read, with the mark (and the note of a key change): the values
  // stay those of the index before this update until its last write.
  std::array<std::uint8_t, kIndexHeaderLength> marked = headerImage_;
  SetUpdateMark(marked, true);
  if (note_) {
    std::vector<std::uint8_t> image(layout_->recordLength);
    std::copy(marked.begin(), marked.end(), image.begin());
    EncodeChangeNote(*note_, layout_->keyWidth, image);
    if (!store_.Write(1, image)) return false;
  } else if (!store_.Write(1, marked)) {
    return false;
  }
  store_.NodesToWrite(static_cast<int>(
      std::count_if(writeOrder_.begin(), writeOrder_.end(), [](const Node* n) { return n->kind != NodeKind::Branch; })));
  for (Node* node : writeOrder_) {
    ClearMeaninglessBytes(*node);
    const bool written = node->kind == NodeKind::Branch ? store_.WriteBranch(node->number, node->image)
                                                        : store_.Write(node->number, node->image);
    // The mark stays on in the file, so ReadHeader refuses the index from then on, except in the
    // completion of a key change.
    if (!written) return false;
  }
  header.updateInProgress = note_.has_value();
  return store_.Write(1, HeaderRecord(header.updateInProgress));
}

}  // namespace indexfile::detail
