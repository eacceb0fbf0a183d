// Updates for the tests of interrupted writes: one of each path of addition, deletion and
// key change through the engine (splits, overflow, merges, refills, node and record
// allocation), each on an index laid out for it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "indexfile/index_test_support.h"

namespace indexfile::testing {

inline constexpr std::int16_t kChange = -1;  // a key change rather than one operation

struct Update {
  const char* name;
  std::vector<std::vector<int>> plan;  // empty: a new index
  std::function<void(MemoryIndex&)> setup;
  std::int16_t code;
  std::string key;
  std::string newKey = {};  // for the key change
};

inline std::vector<int> Times(int count, int size) { return std::vector<int>(static_cast<std::size_t>(count), size); }

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Deletes (code 3) the keys first .. last of a laid-out index.
inline std::function<void(MemoryIndex&)> Deleting(int first, int last) {
  return [=](MemoryIndex& index) {
    for (int i = first; i <= last; ++i) index.Delete(KeyOf(10 * i));
  };
}

inline const std::vector<Update>& Updates() {
  static const std::vector<Update> updates = {
      {"add into a leaf with room", {{20, 31}}, {}, OpAdd, KeyOf(15)},
      {"add above every key", {{20, 31}}, {}, OpAdd, KeyOf(9999)},
      {"add starting a leaf after the full last leaf", {{60}}, {}, OpAdd, KeyOf(9999)},
      {"add splitting a leaf", {{60, 30}}, {}, OpAdd, KeyOf(15)},
      {"split overflowing the only branch node into a new one", {Times(60, 60)}, {}, OpAdd, KeyOf(15)},
      {"split passing entries along three full branch nodes", {Times(60, 60), Times(60, 60), Times(60, 60)}, {},
       OpAddWithRecord, KeyOf(15)},
      {"the first key of a new index", {}, {}, OpAdd, "FIRST"},
      {"add to a root whose keys were all deleted", {{30}}, Deleting(1, 30), OpAdd, "AGAIN"},
      {"split into the node a used-up free-record node left", {{60, 30}}, Deleting(61, 61), OpAdd, KeyOf(15)},
      {"delete a key", {{30, 30, 30}}, {}, OpDelete, KeyOf(50)},
      {"delete the highest key of a leaf", {{30, 30, 30}}, {}, OpDeleteKeepRecord, KeyOf(300)},
      {"delete merging two leaves", {{20, 31, 40}}, {}, OpDelete, KeyOf(10)},
      {"delete refilling a leaf", {{20, 32, 40}}, {}, OpDelete, KeyOf(10)},
      {"delete merging two branch nodes", {Times(20, 20), Times(25, 30), Times(5, 30)}, {}, OpDelete, KeyOf(10)},
      {"delete refilling a branch node", {Times(20, 20), Times(40, 30), Times(5, 30)}, {}, OpDelete, KeyOf(10)},
      {"delete emptying the next branch node", {Join({Times(9, 30), {20}}), {31}, {30}}, {}, OpDelete,
       KeyOf(2710)},
      {"delete freeing the last leaf and its branch node", {{30, 30}, {1}}, {}, OpDelete, KeyOf(610)},
      {"delete into a full free-record node", {{60, 60}}, Deleting(1, 75), OpDelete, KeyOf(800)},
      {"key change", {{20, 31}}, {}, kChange, KeyOf(10), KeyOf(9999)},
      {"key change to a key that is taken", {{20, 31}}, {}, kChange, KeyOf(10), KeyOf(20)},
  };
  return updates;
}

// The index an update starts from.
inline MemoryIndex Prepared(const Update& u) {
  MemoryIndex index = u.plan.empty() ? MemoryIndex(6) : MemoryIndex(6, u.plan);
  if (u.setup) u.setup(index);
  return index;
}

// Runs the update on a store in memory, as the engine's operations run there.
inline void Apply(const Update& u, detail::RecordStore& store) {
  std::int32_t recordNumber = u.code == OpAddWithRecord ? 20000 : 0;
  std::int16_t status = 0;
  if (u.code == kChange) return detail::RunChange(store, u.key, u.newKey, recordNumber, status);
  std::int16_t operation = u.code;
  detail::RunOperation(store, operation, u.key, recordNumber, status);
}

// Runs the update on the index open on the channel, through the public entries.
inline void Apply(const Update& u, int channel) {
  std::int32_t recordNumber = u.code == OpAddWithRecord ? 20000 : 0;
  std::int16_t status = 0;
  if (u.code == kChange) return ChangeKey(channel, u.key, u.newKey, recordNumber, status);
  std::int16_t operation = u.code;
  IndexOperation(channel, operation, u.key, recordNumber, status);
}

// Every key on a leaf that the chain reaches, with its record numbers; the walk stops at
// anything outside the file or reached before.
inline std::map<std::string, std::set<std::int32_t>> ReachableKeys(MemoryIndex& index) {
  std::map<std::string, std::set<std::int32_t>> keys;
  const auto records = index.Store().Length() / index.Store().RecordLength();
  std::set<std::int32_t> seen;
  auto usable = [&](std::int32_t r) { return r >= 2 && r <= records && seen.insert(r).second; };
  for (std::int32_t b = index.Header().rootNode; usable(b); b = index.NodeAt(b).View().NextLink()) {
    auto branch = index.NodeAt(b);
    for (int i = 1; i <= std::clamp<int>(branch.View().Count(), 0, 60); ++i) {
      const std::int32_t leaf = branch.View().Pointer(i);
      if (leaf < 2 || leaf > records || leaf == b) continue;
      auto l = index.NodeAt(leaf);
      for (int j = 1; j <= std::clamp<int>(l.View().Count(), 0, 60); ++j) {
        keys[std::string(detail::TrimmedKey(l.View().Key(j)))].insert(l.View().Pointer(j));
      }
    }
  }
  return keys;
}

// The keys of an update that it may take away or bring.
inline std::set<std::string> KeysOf(const Update& u) {
  return {std::string(detail::TrimmedKey(u.key)), std::string(detail::TrimmedKey(u.newKey))};
}

// Whether a key change, whatever became of it, left its record under one of its keys: the
// old one, or the new one where that was free; a new key that was taken keeps its own
// record. `oldNow` and `newNow` are the record numbers the keys have afterwards.
inline bool ChangeLeftTheRecordAKey(const Update& u, const std::map<std::string, std::set<std::int32_t>>& before,
                                    std::optional<std::int32_t> oldNow, std::optional<std::int32_t> newNow) {
  const std::int32_t moved = *before.at(std::string(detail::TrimmedKey(u.key))).begin();
  const auto taken = before.find(std::string(detail::TrimmedKey(u.newKey)));
  if (taken != before.end()) return oldNow == moved && newNow == *taken->second.begin();
  return (oldNow == moved && !newNow) || (!oldNow && newNow == moved);
}

// The same with the keys afterwards as ReachableKeys gives them.
inline bool ChangeLeftTheRecordAKey(const Update& u, const std::map<std::string, std::set<std::int32_t>>& before,
                                    const std::map<std::string, std::set<std::int32_t>>& after) {
  auto numberOf = [&](const std::string& key) -> std::optional<std::int32_t> {
    const auto found = after.find(std::string(detail::TrimmedKey(key)));
    if (found == after.end()) return std::nullopt;
    return *found->second.begin();
  };
  return ChangeLeftTheRecordAKey(u, before, numberOf(u.key), numberOf(u.newKey));
}

}  // namespace indexfile::testing
