/*
 * Walks an index's entries in both directions as a cursor standing between two entries. Take and
 * Back move it within a leaf, then across leaves, then across linked branch nodes, while a running
 * number moves in step. Nodes are read only when the cursor reaches them, and skipped reads or
 * unretried damage end the walk by exception.
 */
#include "browse/list_chain.h"

#include <algorithm>

namespace browse::detail {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }

}  // namespace

ChainWalker::ChainWalker(ChainSource& source, std::int32_t keyCount, std::int32_t root)
    : source_(&source), keyCount_(keyCount) {
  Restart(root);
}

void ChainWalker::Damaged(const std::string& what) const {
  while (source_->ReportDamage(what)) {
    // The lock keeps the index as it is, so another look finds the same.
  }
  throw ListAbandoned{};
}

// The chain must be emptied first, or a new root would be compared with the old one at place 1.
void ChainWalker::Restart(std::int32_t root) {
  chain_.clear();
  EnterBranch(1, root);
  leafIndex_ = 1;
  entry_ = 1;
  next_ = 1;
}

// Every branch node has one place along the chain: reached again at another place, the
// links run in a circle.
void ChainWalker::EnterBranch(std::size_t place, std::int32_t number) {
  // With chain 4, 9, entering place 2 again must give 9, while 4 at place 3 is a circle.
  if (place <= chain_.size()) {
    if (chain_[place - 1] != number) Damaged("the chain links to branch node " + N(number) + " at two places");
  } else {
    if (std::find(chain_.begin(), chain_.end(), number) != chain_.end()) {
      Damaged("the chain comes back to branch node " + N(number));
    }
    chain_.push_back(number);
  }
  if (!source_->ReadBranch(number, branch_)) throw ListAbandoned{};
  place_ = place;
  // Leaf indexes restart in each branch node, so an equal index no longer means the same leaf.
  loadedLeaf_ = 0;
}

void ChainWalker::LoadLeaf() {
  if (loadedLeaf_ == leafIndex_) return;
  if (!source_->ReadLeaf(branch_.leaves[static_cast<std::size_t>(leafIndex_ - 1)], leaf_)) throw ListAbandoned{};
  loadedLeaf_ = leafIndex_;
}

std::int32_t ChainWalker::Take() {
  for (;;) {
    if (leafIndex_ <= branch_.count) {
      LoadLeaf();
      if (entry_ <= leaf_.count) {
        // With 30 keys the thirtieth entry passes and leaves 31 as next; one more entry is damage.
        if (next_ > keyCount_) Damaged("the chain holds more keys than the " + N(keyCount_) + " the header counts");
        ++next_;
        return leaf_.records[static_cast<std::size_t>(entry_++ - 1)];
      }
      ++leafIndex_;
      entry_ = 1;
      continue;
    }
    if (branch_.nextLink == 0) return 0;
    EnterBranch(place_ + 1, branch_.nextLink);
    leafIndex_ = 1;
    entry_ = 1;
  }
}

bool ChainWalker::Back() {
  while (entry_ == 1) {
    if (leafIndex_ > 1) {
      --leafIndex_;
      LoadLeaf();
      // An empty leaf gives 1 here, so the loop moves on to the one before.
      entry_ = leaf_.count + 1;
      continue;
    }
    if (place_ == 1) {
      next_ = 1;
      return false;
    }
    const std::int32_t previous = chain_[place_ - 2];
    if (branch_.prevLink != previous) {
      Damaged("branch node " + N(chain_[place_ - 1]) + " links back to " + N(branch_.prevLink) + " but follows " +
              N(previous));
    }
    EnterBranch(place_ - 1, previous);
    leafIndex_ = branch_.count + 1;
  }
  --entry_;
  if (--next_ < 1) Damaged("the chain holds more keys than the " + N(keyCount_) + " the header counts");
  return true;
}

bool ChainWalker::HasNext() const {
  // The copy takes the step, so this walker's place and number stay put, though the source may be
  // read.
  ChainWalker probe = *this;
  return probe.Take() != 0;
}

int ChainWalker::ToLastLeaf() {
  while (branch_.nextLink != 0) EnterBranch(place_ + 1, branch_.nextLink);
  entry_ = 1;
  leafIndex_ = std::max<int>(branch_.count, 1);
  if (branch_.count < 1) return 0;
  LoadLeaf();
  return leaf_.count;
}

// ToLastLeaf leaves the running number stale, so it must be set here: with 30 keys and 4 entries
// in the last leaf, entry 1 is number 27.
void ChainWalker::SetEntry(int entry, std::int32_t number) {
  entry_ = entry;
  next_ = number;
}

}  // namespace browse::detail
