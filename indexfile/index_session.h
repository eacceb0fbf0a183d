// The working state of one index operation: the header values shared by all its steps,
// and every node it has read or built. Nodes are read once; writes are collected and made
// together at the end (Commit), so an operation that finds the index damaged on its way
// stops before it has written anything. Commit marks the index as in progress before its
// first write and clears the mark with the header, its last (the removal of a key change
// leaves it on for the addition to clear, see ChangeStage); an index found marked is
// damaged.
//
// The nodes are written in the order they were first given to Write. The steps give a new
// node before the node that comes to point at it, and a node that takes entries over
// before the node that gives them up, so that wherever an update is cut short every key
// the index held is still on a leaf that the chain reaches, which repair rebuilds from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "indexfile/index_layout.h"
#include "indexfile/record_store.h"

namespace indexfile::detail {

// What an index record is, as the operation reached it.
enum class NodeKind { Branch, Leaf, Free, FreeRecord };

struct Node {
  Node(const NodeLayout& layout, std::int32_t recordNumber, NodeKind nodeKind)
      : number(recordNumber), kind(nodeKind), image(layout.recordLength), view(layout, image) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::int32_t number;
  NodeKind kind;
  bool written = false;
  std::vector<std::uint8_t> image;
  NodeView view;
};

// Thrown inside the engine and caught at the public entries.
struct IndexDamaged {
  std::string what;
};
struct IndexAbandoned {};  // a read or write was skipped by the error trap

// Where an update stands in a key change, which is one update of the file made of two (or
// three) under one lock: the removal of the old key leaves the in-progress mark on, with
// the change's note beside it; the addition of the new key (or of the old one put back)
// starts from that mark and takes it off with its header.
enum class ChangeStage { None, Removal, Completion };

// Every node the session hands out (Read, Follow, Fresh) stays where it is for the
// session's life: a later read never moves it, and Fresh on a number the session holds
// gives back that same node, cleared. Its view reads through the session's layout, so
// neither a node nor its view may outlive the session.
class Session {
 public:
  // The operation holds a lock of the whole index, so header and nodes agree. The store
  // must outlive the session.
  explicit Session(RecordStore& store, ChangeStage stage = ChangeStage::None);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads record 1 into the header values and sets up the node layout for its key width.
  void ReadHeader();
  // After ReadHeader; lasts for the session's life.
  const NodeLayout& Layout() const { return *layout_; }
  IndexHeader header;

  // A node by number as the given kind; read from the file the first time.
  Node& Read(std::int32_t number, NodeKind kind);
  // The same for a node reached by a link or a pointer: one already in this operation
  // means the links run in a circle (or two pointers share a node).
  Node& Follow(std::int32_t number, NodeKind kind);
  // A node just allocated, as all zero bytes: stale content of a reused record never counts.
  Node& Fresh(std::int32_t number, NodeKind kind);
  // A node that goes on the free-node list (its content no longer counts).
  static void Free(Node& node) { node.kind = NodeKind::Free; }
  // Asks for the node to be written at the end; the header is written after every update.
  void Write(Node& node);

  // The next never-used index record number, checked against the file.
  std::int32_t TakeNextNodeNumber();
  // Checks a node number read from the index before it is followed.
  void CheckNodeNumber(std::int32_t number, const char* what);
  [[noreturn]] static void Damaged(std::string what) { throw IndexDamaged{std::move(what)}; }

  // In the removal of a key change that found its key: the mark goes on with the note and
  // stays on after the header.
  void LeaveChangeNote(ChangeNote note) { note_ = std::move(note); }

  // Makes the collected writes: the mark, the nodes in the order first asked for, then the
  // header. Nothing when nothing was asked for. False when one of them was skipped.
  bool Commit();

 private:
  Node* Cached(std::int32_t number);
  // A node for this session's layout, taken from the nodes earlier sessions gave back
  // where there are some: a walk reads a node at every step, and a lookup is mostly that.
  Node& NewNode(std::int32_t number, NodeKind kind);
  void ConfirmInFile(std::int32_t number, const char* what);
  std::int64_t RecordsInFile();

  // Record 1 with the header values, and the mark and note when they stay on.
  std::vector<std::uint8_t> HeaderRecord(bool marked) const;

  RecordStore& store_;
  ChangeStage stage_;
  std::optional<ChangeNote> note_;
  std::optional<NodeLayout> layout_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<std::int32_t> numbers_;  // of nodes_, in the same order, for Cached
  std::vector<Node*> writeOrder_;
  std::array<std::uint8_t, kIndexHeaderLength> headerImage_{};  // as read
  std::int64_t knownRecords_ = 0;
};

}  // namespace indexfile::detail
