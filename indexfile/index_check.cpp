// The integrity check: every rule of the index format (index_layout.h), each broken one
// named once by its label with its first occurrence. It looks at the file as it is and
// follows nothing blindly.
#include <algorithm>
#include <map>
#include <string>

#include "indexfile/index_image.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

// Walks an index image from its header through the branch chain, the leaves and the two free
// lists, and returns one line per broken rule. Each walk claims the records it reaches in a shared
// table of uses, which exposes records reached twice and also stops a walk caught in a loop. The
// chain and the free-record list both add to one list of record numbers, which is examined last
// for repeats and gaps. The order of the passes matters, since the later ones judge what the
// earlier ones gathered.
std::string N(std::int64_t n) { return std::to_string(n); }

// What a walk has found a record to be. None means that no walk has reached it yet.
enum class Use { None, Branch, Leaf, Free, FreeRecord };

const char* UseName(Use use) {
  switch (use) {
    case Use::None: return "unused";
    case Use::Branch: return "a branch node";
    case Use::Leaf: return "a leaf";
    case Use::Free: return "on the free-node list";
    case Use::FreeRecord: return "a free-record node";
  }
  return "";
}

class Checker {
 public:
  explicit Checker(IndexImage& image) : image_(image), h_(image.header) {}

  // The interrupted mark is noted first, so it is reported even when the key width fits no layout.
  // In that case no node can be decoded, and the run ends with the unaccounted list untouched.
  // Otherwise the walks must precede CheckEveryRecord, which looks for unclaimed records, and
  // CheckRecordNumbers, which needs the numbers they gathered.
  std::vector<std::string> Run(std::vector<std::int32_t>* unaccounted) {
    if (h_.updateInProgress) Note(kRuleMark, "an update was interrupted");
    if (!image_.layout) {
      Note(kRuleHeader, "the key width " + N(h_.keyLength) + " does not fit the record length " + N(image_.recordLength));
      return Lines();
    }
    CheckHeader();
    // Indexed directly by record number: a limit of 7 gives entries 0 to 7. The lower bound keeps
    // the size at two or more when a damaged header makes the limit zero or negative.
    uses_.assign(static_cast<std::size_t>(std::max<std::int64_t>(Limit(), 1) + 1), Use::None);
    WalkChain();
    WalkFreeNodes();
    WalkFreeRecords();
    CheckEveryRecord();
    CheckRecordNumbers(unaccounted);
    return Lines();
  }

 private:
  // Keeps only the first detail for a rule but counts each occurrence, so three breaches print as
  // the first one "(and 2 more)".
  void Note(std::string_view rule, std::string detail) {
    const std::string label(rule);
    auto& list = problems_[label];
    if (list.empty()) list.push_back(std::move(detail));
    ++counts_[label];
  }

  // Lines come out sorted by rule label, since the map orders them, and not in the order of
  // discovery.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& [rule, details] : problems_) {
      std::string line = rule + ": " + details.front();
      const int more = counts_.at(rule) - 1;
      if (more > 0) line += " (and " + N(more) + " more)";
      lines.push_back(line);
    }
    return lines;
  }

  // Index records that may be in use: below the next node number and inside the file.
  std::int64_t Limit() const { return std::min<std::int64_t>(h_.nextNodeNumber - 1, image_.records); }

  void CheckHeader() {
    if (image_.length % static_cast<std::int64_t>(image_.layout->recordLength) != 0) {
      Note(kRuleHeader, "the file length " + N(image_.length) + " is not a whole number of records");
    }
    // Record 1 is the header, so the first node is 2. A file of 10 records allows 2 to 11, where
    // 11 means that no record is left unused at the end.
    if (h_.nextNodeNumber < 2 || h_.nextNodeNumber > image_.records + 1) {
      Note(kRuleHeader, "the next node number " + N(h_.nextNodeNumber) + " does not fit a file of " +
                         N(image_.records) + " records");
    }
    if (h_.nextRecordNumber < 1) Note(kRuleHeader, "the next record number " + N(h_.nextRecordNumber) + " is below 1");
    if (h_.keyCount < 0) Note(kRuleHeader, "the key count " + N(h_.keyCount) + " is negative");
  }

  // Takes record r for a use; false (with the problem noted) when r cannot be used so.
  bool Claim(std::int32_t r, Use use, const std::string& from) {
    // This bound comes before the table lookup below and before the callers decode the record, so
    // a bad link reaches neither.
    if (r < 2 || r > Limit()) {
      Note(kInvariantOneUse, from + " leads to record " + N(r) + ", which is not a node of the index");
      return false;
    }
    Use& current = uses_[static_cast<std::size_t>(r)];
    // Also the end of a circular list: a walk moves on only after claiming a new record, so it
    // cannot take more steps than there are records.
    if (current == use) {
      Note(kInvariantOneUse, "record " + N(r) + " is reached twice as " + UseName(use) + " (via " + from + ")");
      return false;
    }
    if (current != Use::None) {
      Note(kInvariantOneUse, "record " + N(r) + " is " + UseName(current) + " and also " + UseName(use) + " (via " + from + ")");
      return false;
    }
    current = use;
    return true;
  }

  // Must pass before a caller loops over a node's entries, because the count read from the file is
  // the bound of those loops.
  bool CountFits(NodeView v, int limit, const std::string& what) {
    if (v.Count() >= 0 && v.Count() <= limit) return true;
    Note(kRuleCounts, what + " counts " + N(v.Count()) + " entries");
    return false;
  }

  // Equal neighbours break the rule too. Only the first bad pair of a node is noted, so one
  // disordered node counts once.
  void CheckAscending(NodeView v, const std::string& what) {
    for (int i = 2; i <= v.Count(); ++i) {
      if (CompareKeys(v.Key(i - 1), v.Key(i)) >= 0) {
        Note(kInvariantAscending, "entries " + N(i - 1) + " and " + N(i) + " of " + what + " are not in ascending order");
        return;
      }
    }
  }

  void WalkChain() {
    if (h_.rootNode == 0) {
      if (h_.keyCount != 0) Note(kInvariantKeyCount, "the key count is " + N(h_.keyCount) + " but there is no root");
      return;
    }
    std::int64_t keys = 0;
    // The highest key of the last branch node and of the last leaf that had entries. Empty ones
    // leave them as they are, so the next comparison reaches back past the gap.
    std::optional<std::string> lastBranchKey, lastLeafKey;
    std::int32_t previous = 0;
    std::string from = "the root";
    for (std::int32_t b = h_.rootNode; b != 0;) {
      if (!Claim(b, Use::Branch, from)) break;
      NodeView v = image_.Node(b);
      const std::string what = "branch node " + N(b);
      if (v.PrevLink() != previous) {
        Note(kRuleLinks, what + " links back to " + N(v.PrevLink()) + " but follows " + N(previous));
      }
      // A branch node that cannot be claimed or counted ends the walk, whereas a bad leaf is only
      // passed over. What lay beyond is then not counted, so one damaged node can also raise the
      // key count rule and the unlisted record rule.
      if (!CountFits(v, NodeCapacity, what)) break;
      const int n = v.Count();
      // An empty node is accepted only as a root with nothing after it.
      if (n == 0 && (b != h_.rootNode || v.NextLink() != 0)) {
        Note(kInvariantNoEmptyBranch, what + " has no entries but is in the chain");
      }
      CheckAscending(v, what);
      if (n > 0 && lastBranchKey && CompareKeys(*lastBranchKey, v.Key(1)) >= 0) {
        Note(kInvariantChainOrder, what + " starts at or below the keys of the branch node before it");
      }
      for (int i = 1; i <= n; ++i) {
        const std::int32_t leaf = v.Pointer(i);
        if (!Claim(leaf, Use::Leaf, what + " entry " + N(i))) continue;
        NodeView lv = image_.Node(leaf);
        const std::string leafName = "leaf " + N(leaf);
        if (!CountFits(lv, NodeCapacity, leafName)) continue;
        CheckAscending(lv, leafName);
        const int m = lv.Count();
        if (m == 0) {
          Note(kInvariantBranchKey, leafName + " holds no keys but " + what + " points to it");
        } else if (!KeysEqual(v.Key(i), lv.Key(m))) {
          Note(kInvariantBranchKey, "entry " + N(i) + " of " + what + " does not carry the highest key of " + leafName);
        }
        // The last leaf key is kept across branch nodes, so the first leaf of one node is also
        // held against the last leaf of the node before.
        if (m > 0 && lastLeafKey && CompareKeys(*lastLeafKey, lv.Key(1)) >= 0) {
          Note(kInvariantChainOrder, leafName + " does not follow the keys of the leaf before it");
        }
        if (m > 0) lastLeafKey = std::string(lv.Key(m));
        for (int j = 1; j <= m; ++j) numbers_.push_back({lv.Pointer(j), leafName});
        keys += m;
      }
      if (n > 0) lastBranchKey = std::string(v.Key(n));
      if (v.NextLink() < 0) Note(kRuleLinks, what + " has the negative next link " + N(v.NextLink()));
      previous = b;
      from = what + "'s next link";
      // A negative link, already noted above, is turned into 0 to end the chain. Following it
      // would make Claim report the same fault again under another rule.
      b = std::max(v.NextLink(), 0);
    }
    if (keys != h_.keyCount) Note(kInvariantKeyCount, "the key count is " + N(h_.keyCount) + " but the leaves hold " + N(keys));
  }

  void WalkFreeNodes() {
    std::string from = "the free-node head";
    for (std::int32_t f = h_.freeNodeHead; f != 0;) {
      if (!Claim(f, Use::Free, from)) break;
      from = "free node " + N(f);
      // Free nodes are chained by their next link, while free-record nodes below use the previous
      // link. Their entries are not examined.
      f = image_.Node(f).NextLink();
    }
  }

  void WalkFreeRecords() {
    std::string from = "the free-record head";
    for (std::int32_t f = h_.freeRecordListHead; f != 0;) {
      if (!Claim(f, Use::FreeRecord, from)) break;
      NodeView v = image_.Node(f);
      from = "free-record node " + N(f);
      // A free-record node must hold at least one number. One with a bad count adds no numbers,
      // but its link is still followed.
      if (v.Count() < 1 || v.Count() > FreeRecordCapacity) {
        Note(kRuleCounts, from + " counts " + N(v.Count()) + " record numbers");
      } else {
        for (int j = 1; j <= v.Count(); ++j) numbers_.push_back({v.Released(j), from});
      }
      f = v.PrevLink();
    }
  }

  // Records that no list reaches must be branch nodes detached from the chain, which the
  // deletion leaves without entries.
  void CheckEveryRecord() {
    for (std::int64_t r = 2; r <= Limit(); ++r) {
      // A record no walk has claimed is accepted when its count is 0 and noted otherwise.
      if (uses_[static_cast<std::size_t>(r)] == Use::None && image_.Node(static_cast<std::int32_t>(r)).Count() != 0) {
        Note(kInvariantOneUse, "record " + N(r) + " holds entries but belongs to no list");
      }
    }
  }

  void CheckRecordNumbers(std::vector<std::int32_t>* unaccounted) {
    // Sorting puts equal numbers side by side, so comparing neighbours finds the repeats. A number
    // in three places is noted twice.
    std::sort(numbers_.begin(), numbers_.end());
    // A number in two places is one too many whatever its value, a caller's own (stored
    // with code 5 at or above the next record number) included: repair keeps one of them.
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
      const auto& [number, where] = numbers_[i];
      if (i > 0 && numbers_[i - 1].first == number) {
        Note(kInvariantRecordOnce, "record number " + N(number) + " is in " + numbers_[i - 1].second + " and in " + where);
      }
    }
    if (unaccounted == nullptr) return;
    constexpr std::size_t kMostListed = 10000;
    unaccounted->clear();
    std::size_t i = 0;
    // Steps through the issued numbers and the sorted list together. With next record number 6 and
    // the numbers 1, 2, 2, 5, the loop lists 3 and 4. The list stops at 10000 entries.
    for (std::int64_t r = 1; r < h_.nextRecordNumber && unaccounted->size() < kMostListed; ++r) {
      while (i < numbers_.size() && numbers_[i].first < r) ++i;
      if (i < numbers_.size() && numbers_[i].first == r) continue;
      unaccounted->push_back(static_cast<std::int32_t>(r));
    }
  }

  IndexImage& image_;
  const IndexHeader& h_;
  std::vector<Use> uses_;
  // Each record number with the leaf or free-record node that holds it, so that a repeat can name
  // both places.
  std::vector<std::pair<std::int32_t, std::string>> numbers_;
  std::map<std::string, std::vector<std::string>> problems_;
  std::map<std::string, int> counts_;
};

}  // namespace

// Passing null for unaccounted skips the search for gaps, while repeated numbers are still
// reported.
std::vector<std::string> CheckImage(IndexImage& image, std::vector<std::int32_t>* unaccounted) {
  return Checker(image).Run(unaccounted);
}

}  // namespace indexfile::detail
