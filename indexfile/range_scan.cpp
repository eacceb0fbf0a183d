// Collecting the record numbers of the keys between two bounds, one leaf per call, in key
// order, under the whole-file lock. The caller keeps the position between calls.
#include <optional>
#include <string>

#include "indexfile/index_engine.h"
#include "indexfile/index_keys.h"
#include "indexfile/index_operation.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace detail {

void ScanKeys(Session& s, std::string_view low, std::string_view high, ScanState& state) {
  state.count = 0;
  if (s.header.keyCount < 1 || s.header.rootNode <= 0) {
    state.branch = 0;
    return;
  }
  if (state.branch == 0 || state.branch == 1) state.branch = s.header.rootNode;
  if (state.entry < 1) state.entry = 1;
  // Each call reads the branch node it goes on to after the one it finished, so a chain
  // that comes back to an earlier node, which would keep a caller scanning for ever, shows
  // as keys out of order there.
  std::optional<std::string> passed;  // the last key of the branch node finished in this call
  while (state.branch != 0) {
    const NodeView& b = s.Follow(state.branch, NodeKind::Branch).view;
    const int n = b.Count();
    if (passed && n > 0 && CompareKeys(b.Key(1), *passed) <= 0) {
      Session::Damaged("branch node " + std::to_string(state.branch) +
                       " does not follow the keys of the branch node before it");
    }
    for (int t = state.entry; t <= n; ++t) {
      const NodeView& leaf = s.Follow(b.Pointer(t), NodeKind::Leaf).view;
      const int m = leaf.Count();
      bool over = false;
      for (int j = 1; j <= m; ++j) {
        const std::string_view k = leaf.Key(j);
        if (CompareKeys(low, k) <= 0 && CompareKeys(k, high) <= 0) {
          state.records[static_cast<std::size_t>(state.count++)] = leaf.Pointer(j);
        } else if (CompareKeys(leaf.Key(m), low) < 0) {
          break;  // the whole leaf lies below the range
        } else if (CompareKeys(k, high) > 0) {
          over = true;
          break;
        }
      }
      if (over) state.branch = 0;
      if (state.count > 0) {
        state.entry = static_cast<std::int16_t>(t + 1);
        return;
      }
      if (over) return;
    }
    if (n > 0) passed = std::string(b.Key(n));
    state.branch = b.NextLink() > 0 ? b.NextLink() : 0;
    state.entry = 1;
  }
}

}  // namespace detail

void ScanKeyRange(int channel, std::string_view low, std::string_view high, std::int32_t& branchPosition,
                  std::int16_t& entryPosition, std::array<std::int32_t, 60>& recordNumbers, std::int16_t& count) {
  count = 0;
  // With no file open on the next channel there is no data file anyone could hold.
  if (platform::IsOpen(channel + 1) && !DataFileFree(channel + 1, 9, 2)) return;
  LockRetryCount() = 0;
  platform::TrapScope trap(LibraryErrorHandler);
  detail::ChannelStore store(channel);
  if (!store.Lock()) {
    branchPosition = 0;
    return;
  }
  detail::ScanState state{branchPosition, entryPosition, {}, 0};
  const bool done = detail::RunSession(store, [&](detail::Session& s) {
    state = {branchPosition, entryPosition, {}, 0};
    detail::ScanKeys(s, low, high, state);
  });
  store.Unlock();
  if (!done) {
    branchPosition = 0;
    return;
  }
  branchPosition = state.branch;
  entryPosition = state.entry;
  recordNumbers = state.records;
  count = state.count;
}

}  // namespace indexfile
