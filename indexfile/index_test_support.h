// Helpers for the engine's tests: an index in memory, built empty or laid out from a plan
// of branch nodes and leaf sizes, and the operations and checks on it.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "indexfile/index_engine.h"
#include "indexfile/index_image.h"
#include "indexfile/index_keys.h"
#include "indexfile/index_layout.h"
#include "indexfile/index_operation.h"
#include "indexfile/record_store.h"

namespace indexfile::testing {

using detail::MemoryStore;
using detail::NodeView;

struct Result {
  std::int16_t status;
  std::int32_t recordNumber;
  std::int16_t operation;
};

// The key of number n in a laid-out index: gaps of ten leave room between keys.
inline std::string KeyOf(int n, int width = 6) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, n);
  return text;
}

class MemoryIndex {
 public:
  explicit MemoryIndex(int keyLength) : k_(keyLength), layout_(keyLength), store_(IndexRecordLength(keyLength)) {
    IndexHeader h;
    h.fileTitle = "TEST";
    h.keyLength = static_cast<std::int16_t>(keyLength);
    WriteHeader(h);
  }

  // Lays out branch nodes in chain order, each a list of leaf sizes; the keys are
  // KeyOf(10), KeyOf(20), ... in order and key i has record number i.
  MemoryIndex(int keyLength, const std::vector<std::vector<int>>& plan) : MemoryIndex(keyLength) {
    IndexHeader h = Header();
    std::int32_t next = 2, previous = 0, key = 0;
    for (std::size_t b = 0; b < plan.size(); ++b) {
      const std::int32_t branch = next++;
      if (b == 0) h.rootNode = branch;
      std::vector<std::uint8_t> bi(layout_.recordLength);
      NodeView bv(layout_, bi);
      bv.SetCount(static_cast<int>(plan[b].size()));
      bv.SetPrevLink(previous);
      for (std::size_t l = 0; l < plan[b].size(); ++l) {
        const std::int32_t leaf = next++;
        std::vector<std::uint8_t> li(layout_.recordLength);
        NodeView lv(layout_, li);
        lv.SetCount(plan[b][l]);
        for (int j = 1; j <= plan[b][l]; ++j) {
          ++key;
          lv.SetKey(j, KeyOf(10 * key));
          lv.SetPointer(j, key);
        }
        store_.Write(leaf, li);
        bv.SetKey(static_cast<int>(l) + 1, lv.Key(plan[b][l]));
        bv.SetPointer(static_cast<int>(l) + 1, leaf);
      }
      if (b + 1 < plan.size()) bv.SetNextLink(next);
      store_.Write(branch, bi);
      previous = branch;
    }
    h.nextNodeNumber = next;
    h.keyCount = key;
    h.nextRecordNumber = key + 1;
    WriteHeader(h);
    store_.writes = 0;
  }

  Result Run(std::int16_t operation, std::string_view key, std::int32_t recordNumber = 0) {
    Result r{-1, recordNumber, operation};
    detail::RunOperation(store_, r.operation, key, r.recordNumber, r.status);
    return r;
  }
  Result Change(std::string_view from, std::string_view to) {
    Result r{-1, 0, 0};
    detail::RunChange(store_, from, to, r.recordNumber, r.status);
    return r;
  }
  // The record numbers of every key from `low` to `high` through the range scan; nullopt
  // when a call was given up.
  std::optional<std::vector<std::int32_t>> Scan(std::string_view low, std::string_view high) {
    std::vector<std::int32_t> found;
    detail::ScanState state{0, 1, {}, 0};
    do {
      if (!detail::RunSession(store_, [&](detail::Session& s) { detail::ScanKeys(s, low, high, state); })) {
        return std::nullopt;
      }
      found.insert(found.end(), state.records.begin(), state.records.begin() + state.count);
    } while (state.count > 0 && state.branch != 0);
    return found;
  }
  Result Add(std::string_view key) { return Run(OpAdd, key); }
  Result Find(std::string_view key) { return Run(OpFind, key); }
  Result Delete(std::string_view key) { return Run(OpDelete, key); }
  Result Keep(std::string_view key) { return Run(OpDeleteKeepRecord, key); }

  IndexHeader Header() {
    IndexHeader h;
    std::uint8_t image[kIndexHeaderLength];
    store_.Read(1, image);
    detail::DecodeHeader(image, h);
    return h;
  }

  // A copy of record r.
  std::vector<std::uint8_t> Record(std::int32_t r) {
    std::vector<std::uint8_t> image(layout_.recordLength);
    store_.Read(r, image);
    return image;
  }

  struct NodeCopy {
    std::vector<std::uint8_t> image;
    const detail::NodeLayout* layout;
    NodeView View() { return NodeView(*layout, image); }
  };
  NodeCopy NodeAt(std::int32_t r) { return {Record(r), &layout_}; }

  std::vector<std::string> Check(std::vector<std::int32_t>* unaccounted = nullptr) {
    detail::IndexImage image;
    detail::LoadIndexImage(store_, image);
    return detail::CheckImage(image, unaccounted);
  }

  std::string Dump() {
    detail::IndexImage image;
    detail::LoadIndexImage(store_, image);
    return detail::DumpImage(image);
  }

  MemoryStore& Store() { return store_; }
  const detail::NodeLayout& Layout() const { return layout_; }
  int K() const { return k_; }

 private:
  void WriteHeader(const IndexHeader& h) {
    std::vector<std::uint8_t> image(layout_.recordLength);
    detail::EncodeHeader(h, image);
    store_.Write(1, image);
  }

  int k_;
  detail::NodeLayout layout_;
  MemoryStore store_;
};

// A store in front of an index in memory that lets only the first `limit` writes through,
// as a program ended in the middle of an update would, and notes every write asked for.
class CutStore final : public detail::RecordStore {
 public:
  CutStore(MemoryStore& store, int limit) : store_(store), limit_(limit) {}
  int RecordLength() const override { return store_.RecordLength(); }
  bool Read(std::int32_t record, std::span<std::uint8_t> image) override { return store_.Read(record, image); }
  bool Write(std::int32_t record, std::span<const std::uint8_t> image) override {
    IndexHeader h;
    if (record == 1) detail::DecodeHeader(image, h);
    written.push_back({record, h.updateInProgress});
    return static_cast<int>(written.size()) <= limit_ && store_.Write(record, image);
  }
  std::int64_t Length() override { return store_.Length(); }
  bool Lock() override { return true; }
  bool LockShared() override { return true; }
  bool Unlock() override { return true; }

  struct Written {
    std::int32_t record;
    bool marked;  // record 1 with the in-progress mark
    bool operator==(const Written&) const = default;
  };
  std::vector<Written> written;

 private:
  MemoryStore& store_;
  int limit_;
};

// Rebuilds the index in memory as repair does, and gives what the rebuild kept and named.
inline detail::Rebuilt Repair(MemoryIndex& index) {
  detail::IndexImage image;
  detail::LoadIndexImage(index.Store(), image);
  detail::Rebuilt rebuilt = detail::RebuildImage(image);
  index.Store() = detail::MemoryStore(index.Store().RecordLength(), rebuilt.bytes);
  return rebuilt;
}

// Changes the header record of the index in memory, as a damaged file would have it.
inline void EditHeader(MemoryIndex& index, const std::function<void(IndexHeader&)>& edit) {
  IndexHeader h = index.Header();
  edit(h);
  auto record = index.Record(1);
  detail::EncodeHeader(h, record);
  index.Store().Write(1, record);
}

}  // namespace indexfile::testing
