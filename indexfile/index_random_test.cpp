// Long seeded runs of adds, finds and deletes against a std::map model of the keys and a
// model of the record-number allocator, with the integrity check at intervals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "indexfile/index_test_support.h"

namespace indexfile {
namespace {

using testing::MemoryIndex;

// Predicts the status and record number of each operation without any nodes. Every record number
// handed out is in one of three places: with a key, among the released numbers, or reserved by a
// deletion that kept it.
class Model {
 public:
  explicit Model(int k) : k_(static_cast<std::size_t>(k)) {}

  // What an addition must answer.
  std::pair<std::int16_t, std::int32_t> Add(std::string_view key, std::int16_t code, std::int32_t passed) {
    // A key passed with K + 2 characters is stored under at most K. Find and Delete only trim the
    // blanks, so the same overlong text is not found again unless the excess is blank.
    const std::string stored(detail::TrimmedKey(detail::FitKey(key, k_)));
    // A duplicate answers with the number the key already has and leaves the allocator alone; a
    // number passed with code 5 stays reserved.
    if (auto it = keys_.find(stored); it != keys_.end()) return {StatusDuplicate, it->second};
    std::int32_t number = passed;
    // The very first addition takes a number from the allocator even with code 5. Deleting all
    // keys does not bring that state back, since everAdded_ is not reset.
    if (code == OpAdd || !everAdded_) {
      if (freeNumbers_.empty()) {
        number = nextNumber_++;
      } else {
        // Newest first: after releasing 4 and then 7, the next additions get 7 and then 4.
        number = freeNumbers_.back();
        freeNumbers_.pop_back();
      }
    } else {
      reserved_.erase(number);
    }
    everAdded_ = true;
    keys_[stored] = number;
    return {StatusOk, number};
  }

  std::pair<std::int16_t, std::int32_t> Find(std::string_view key) const {
    if (keys_.empty()) return {StatusEmpty, 0};
    const auto it = keys_.find(std::string(detail::TrimmedKey(key)));
    return it == keys_.end() ? std::pair<std::int16_t, std::int32_t>{StatusNotFound, 0} : std::pair{StatusOk, it->second};
  }

  std::pair<std::int16_t, std::int32_t> Delete(std::string_view key, std::int16_t code) {
    const auto found = Find(key);
    // A refused deletion returns here, before the keys or the numbers change.
    if (found.first != StatusOk) return found;
    keys_.erase(std::string(detail::TrimmedKey(key)));
    if (code == OpDelete) {
      freeNumbers_.push_back(found.second);
    } else {
      reserved_.insert(found.second);
    }
    return found;
  }

  const std::map<std::string, std::int32_t>& Keys() const { return keys_; }
  // Ascending, because the set is ordered; the comparison with the check's list of unaccounted
  // numbers relies on that.
  std::vector<std::int32_t> Reserved() const { return {reserved_.begin(), reserved_.end()}; }

 private:
  std::size_t k_;
  std::map<std::string, std::int32_t> keys_;
  std::vector<std::int32_t> freeNumbers_;
  std::set<std::int32_t> reserved_;
  std::int32_t nextNumber_ = 1;
  bool everAdded_ = false;
};

struct RandomRun {
  int k;
  int operations;
  unsigned seed;
  int alphabetSize;  // how varied the keys are
  int phase;         // operations per phase of growth or shrinking
  std::size_t chain; // branch nodes the run must reach at its largest
};

std::size_t ChainLength(MemoryIndex& index) {
  std::size_t length = 0;
  // The limit of 1000 ends the walk if the next links run in a circle.
  for (std::int32_t b = index.Header().rootNode; b > 0 && length < 1000; b = index.NodeAt(b).View().NextLink()) ++length;
  return length;
}

// Whether the bytes that carry no meaning for a node are zero: entries beyond the count,
// the links of leaves, everything of a free node but its next link, the rest of record 1.
bool ZeroBeyond(const std::vector<std::uint8_t>& image, std::size_t from, std::size_t to) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(from), image.begin() + static_cast<std::ptrdiff_t>(to),
                     [](std::uint8_t b) { return b == 0; });
}

// Names the first record with a stray byte, or returns an empty text. These walks have no step
// limit, so the integrity check must have passed first.
std::string MeaninglessBytesNotZero(MemoryIndex& index) {
  const detail::NodeLayout& l = index.Layout();
  const IndexHeader h = index.Header();
  if (!ZeroBeyond(index.Record(1), detail::kHeaderBytes, l.recordLength)) return "record 1";
  for (std::int32_t b = h.rootNode; b > 0;) {
    auto branch = index.NodeAt(b);
    const int n = branch.View().Count();
    // For a full node the range is empty: entry 61 would start at 2 + 60 (K + 4) = 60 K + 242,
    // which is the next link.
    if (!ZeroBeyond(branch.image, l.EntryOffset(n + 1), l.NextLinkOffset())) return "branch node " + std::to_string(b);
    for (int i = 1; i <= n; ++i) {
      auto leaf = index.NodeAt(branch.View().Pointer(i));
      // Runs to the end of the record, because a leaf's two links must be zero as well.
      if (!ZeroBeyond(leaf.image, l.EntryOffset(leaf.View().Count() + 1), l.recordLength)) {
        return "leaf " + std::to_string(branch.View().Pointer(i));
      }
    }
    b = branch.View().NextLink();
  }
  for (std::int32_t f = h.freeNodeHead; f > 0;) {
    auto node = index.NodeAt(f);
    if (!ZeroBeyond(node.image, 0, l.NextLinkOffset()) || node.View().PrevLink() != 0) return "free node " + std::to_string(f);
    f = node.View().NextLink();
  }
  for (std::int32_t f = h.freeRecordListHead; f > 0;) {
    auto node = index.NodeAt(f);
    // Includes the unused next link. With 75 numbers the range starts at byte 302, which for K = 1
    // is exactly that link.
    if (!ZeroBeyond(node.image, detail::NodeLayout::ReleasedOffset(node.View().Count() + 1), l.PrevLinkOffset())) {
      return "free-record node " + std::to_string(f);
    }
    f = node.View().PrevLink();
  }
  return "";
}

std::string RandomKey(std::mt19937& random, int k, int alphabetSize) {
  // Twenty characters, so alphabetSize may be at most 20. The last four lie above ASCII and are
  // negative where char is signed, which would expose a signed comparison of keys.
  static const char kAlphabet[] = "0A1B2C3D4E5F6G7H\xA1\xB5\xE0\xFF";
  std::string key;
  // From the empty key to two characters beyond the key width.
  const int length = std::uniform_int_distribution<int>(0, k + 2)(random);
  for (int i = 0; i < length; ++i) {
    const int c = std::uniform_int_distribution<int>(0, alphabetSize)(random);
    // The value alphabetSize stands for a blank: one character in 21 for size 20, one in 4 for
    // size 3.
    key += c == alphabetSize ? ' ' : kAlphabet[c];
  }
  return key;
}

void RunAgainstModel(const RandomRun& run) {
  std::mt19937 random(run.seed);
  MemoryIndex index(run.k);
  Model model(run.k);
  const std::string where = "K=" + std::to_string(run.k) + " seed=" + std::to_string(run.seed);
  std::size_t peak = 0;
  std::size_t longestChain = 0;
  for (int step = 1; step <= run.operations; ++step) {
    // Phases of growth and shrinking, so that splits, overflows and merges all happen.
    const bool growing = (step / run.phase) % 2 == 0;
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    // Growth is 75% additions, 10% lookups and 15% deletions; shrinking is 15%, 10% and 75%.
    const int addShare = growing ? 75 : 15;
    const bool adding = roll < addShare;
    std::string key = RandomKey(random, run.k, run.alphabetSize);
    if (!model.Keys().empty() && roll % 10 < (adding ? 1 : 7)) {  // a stored key, maybe with blanks
      // Takes the first stored key at or after the random one and wraps round to the lowest, so
      // the choice spreads over the whole index.
      auto it = model.Keys().lower_bound(key);
      if (it == model.Keys().end()) it = model.Keys().begin();
      key = it->first + std::string(static_cast<std::size_t>(roll % 3), ' ');
    }
    const std::string context = where + " step " + std::to_string(step) + " key \"" + key + "\"";
    if (adding) {
      // Code 5 needs a number that an earlier deletion kept, so without one the step is a plain
      // addition.
      const std::int16_t code = roll < 5 && !model.Reserved().empty() ? OpAddWithRecord : OpAdd;
      const std::int32_t passed = code == OpAddWithRecord ? model.Reserved().front() : 0;
      const auto expected = model.Add(key, code, passed);
      const auto got = index.Run(code, key, passed);
      ASSERT_EQ(got.status, expected.first) << context;
      ASSERT_EQ(got.recordNumber, expected.second) << context;
    } else if (roll < addShare + 10) {
      const auto expected = model.Find(key);
      const auto got = index.Find(key);
      ASSERT_EQ(got.status, expected.first) << context;
      ASSERT_EQ(got.recordNumber, expected.second) << context;
    } else {
      // One deletion in five keeps its record number for a later addition with code 5.
      const std::int16_t code = roll % 5 == 0 ? OpDeleteKeepRecord : OpDelete;
      const auto expected = model.Delete(key, code);
      const auto got = index.Run(code, key);
      ASSERT_EQ(got.status, expected.first) << context;
      ASSERT_EQ(got.recordNumber, expected.second) << context;
    }
    peak = std::max(peak, model.Keys().size());
    // Sampled, since each measurement reads the whole chain; a longer chain between two samples
    // goes unnoticed.
    if (step % 100 == 0) longestChain = std::max(longestChain, ChainLength(index));
    if (step % 500 == 0 || step == run.operations) {
      std::vector<std::int32_t> unaccounted;
      ASSERT_EQ(index.Check(&unaccounted), std::vector<std::string>{}) << context;
      // Numbers found neither on a leaf nor in a free-record node must be exactly the reserved
      // ones. Any other number here has been lost by the index.
      ASSERT_EQ(unaccounted, model.Reserved()) << context;
      ASSERT_EQ(index.Header().keyCount, static_cast<std::int32_t>(model.Keys().size())) << context;
      ASSERT_EQ(MeaninglessBytesNotZero(index), "") << context;
    }
  }
  for (const auto& [key, number] : model.Keys()) {
    const auto got = index.Find(key);
    ASSERT_EQ(got.status, StatusOk) << where << " key \"" << key << "\"";
    ASSERT_EQ(got.recordNumber, number) << where << " key \"" << key << "\"";
  }
  // Guards the test itself: a run whose chain stayed too short would pass without having exercised
  // the branch nodes it is meant for.
  EXPECT_GE(longestChain, run.chain) << where << " reached " << peak << " keys at most";
}

TEST(IndexRandom, MatchesAMapAcrossKeyWidths) {
  // With K = 1 at most 21 different keys exist, and with K = 4 and three characters plus the blank
  // at most 4 x 4 x 4 x 4 = 256.
  const RandomRun runs[] = {
      {1, 4000, 11, 20, 500, 1},      // few distinct keys: the index fills and empties often
      {3, 30000, 12, 20, 6000, 1},    // a few thousand keys
      {10, 40000, 13, 20, 10000, 3},  // several branch nodes
      {6, 60000, 16, 20, 20000, 4},   // a longer chain
      {4, 20000, 14, 3, 2000, 1},     // short keys with many blanks and duplicates
      {541, 6000, 15, 20, 1500, 1},   // the widest key
  };
  for (const auto& run : runs) {
    SCOPED_TRACE("K=" + std::to_string(run.k));
    RunAgainstModel(run);
    // A fatal assertion only leaves RunAgainstModel, so the loop has to stop here by itself.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace indexfile
