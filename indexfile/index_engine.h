// The key operations of the engine on one Session: allocation of index records and data
// record numbers, the walk to a leaf, lookup, insertion and deletion. The callers hold the
// whole-file lock for every operation that writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "indexfile/index_session.h"

namespace indexfile::detail {

// Index records and data record numbers.
std::int32_t AllocateNode(Session& s);
std::int32_t AllocateRecordNumber(Session& s);
void ReleaseRecordNumber(Session& s, std::int32_t recordNumber);

// The leaf covering a key: the branch node (a node of the session, which lasts as long
// as it), the entry number in it and the leaf's number.
struct LeafPlace {
  Node* branch;
  int entry;
  std::int32_t leaf;
};

// The walk along the branch chain; nullopt when the key lies beyond the last key.
std::optional<LeafPlace> LocateLeaf(Session& s, std::string_view key);
// The walk for an insertion: an emptied root takes a new, empty leaf, and a key above every
// key goes to the last leaf.
std::optional<LeafPlace> LocateForInsert(Session& s, std::string_view key);
void FindKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status);

// `key` is the K bytes to store, blank-filled.
void AddKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status,
            std::int16_t operation);
void InsertIntoLeaf(Session& s, std::string_view key, const LeafPlace& place, std::int32_t& recordNumber,
                    std::int16_t& status, std::int16_t operation);

void DeleteKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status,
               std::int16_t operation);

// The position of a range scan between calls and the record numbers of one call.
struct ScanState {
  std::int32_t branch;  // 0 or 1: start at the root; 0 on return: finished
  std::int16_t entry;
  std::array<std::int32_t, 60> records;
  std::int16_t count;
};
// One call of the range scan: the in-range keys of at most one leaf.
void ScanKeys(Session& s, std::string_view low, std::string_view high, ScanState& state);

}  // namespace indexfile::detail
