// The record list's walk along the index: branch nodes by their links, the leaves of each
// in order, entry by entry, forward and back, with the running number of every entry
// carried along. The walk trusts nothing it reads: a chain that comes back to a branch
// node, links that disagree, or more entries than the header counts are damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "indexfile/indexfile.h"

namespace browse::detail {

// Where the walk reads the index: the file through its channel, or a test's fixture.
class ChainSource {
 public:
  virtual ~ChainSource() = default;
  // False when the read was skipped.
  virtual bool ReadBranch(std::int32_t number, indexfile::BranchNode& node) = 0;
  virtual bool ReadLeaf(std::int32_t number, indexfile::LeafNode& node) = 0;
  // Reports damage the walk found; true when the trap answered retry.
  virtual bool ReportDamage(const std::string& what) = 0;
};

// Thrown when a read was skipped or damage was not retried: the list leaves.
struct ListAbandoned {};

// A place between two entries of the index: the next entry to take is entry `entry` of
// leaf `leaf` of the branch node at place `ordinal` along the chain (1 = the root).
class ChainWalker {
 public:
  // Starts before the first entry (reads the root branch node). The source must outlive
  // the walker.
  ChainWalker(ChainSource& source, std::int32_t keyCount, std::int32_t root);

  // Starts again before the first entry of the chain from `root`.
  void Restart(std::int32_t root);
  // The record number of the next entry, stepping over it; 0 when the index ends there.
  std::int32_t Take();
  // Steps back over one entry; false at the beginning of the index (where it stays, with
  // the running number 1 next).
  bool Back();
  // Whether an entry follows.
  bool HasNext() const;
  // Follows the links to the last branch node and stands before the first entry of its
  // last leaf; gives that leaf's entry count (0 when the node has no leaves).
  int ToLastLeaf();
  // Stands before entry `entry` of the current leaf, whose running number is `number`.
  void SetEntry(int entry, std::int32_t number);
  // The running number of the next entry.
  std::int32_t NextNumber() const { return next_; }

 private:
  void EnterBranch(std::size_t place, std::int32_t number);
  void LoadLeaf();
  [[noreturn]] void Damaged(const std::string& what) const;

  ChainSource* source_;
  std::int32_t keyCount_;
  std::vector<std::int32_t> chain_;  // branch node numbers met so far, in chain order
  std::size_t place_ = 0;            // 1-based place of the current branch node in chain_
  indexfile::BranchNode branch_;
  int leafIndex_ = 1;                // 1-based entry of the branch node
  int loadedLeaf_ = 0;               // leafIndex_ of the leaf held in leaf_, 0 for none
  indexfile::LeafNode leaf_;
  int entry_ = 1;
  std::int32_t next_ = 1;
};

}  // namespace browse::detail
