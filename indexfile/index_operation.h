// The keyed operations on any record store, as IndexOperation runs them on a channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "indexfile/index_session.h"
#include "indexfile/record_store.h"

namespace indexfile::detail {

// The error number a damaged index is reported with.
inline constexpr int kIndexDamaged = 63;

void RunOperation(RecordStore& store, std::int16_t& operation, std::string_view key, std::int32_t& recordNumber,
                  std::int16_t& status);

// The key change, one update of the file under one lock: the old key removed keeping its
// record number, then the new key added with it; when the new key is taken the old key is
// put back. Each half reads and writes as the single operation (code 4, then code 5) does;
// from the removal's first write to the addition's last the index carries the mark and the
// change's note, so that repair can finish a change cut short.
void RunChange(RecordStore& store, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status);

// What the last damaged index looked like, for diagnostics; the text lasts until the next
// NoteDamage.
const std::string& LastDamage();
void NoteDamage(const std::string& what);

// Runs the body on a fresh session (header read, then the body, then the collected writes)
// until it completes; the caller holds a lock of the whole index. A damaged index goes to the error trap as 63, and a retry runs the
// body again from the start. False when the operation was given up; the body must change
// nothing of its caller's before it has completed.
template <typename Body>
bool RunSession(RecordStore& store, Body body, ChangeStage stage = ChangeStage::None) {
  for (;;) {
    try {
      Session s(store, stage);
      s.ReadHeader();
      body(s);
      return s.Commit();
    } catch (const IndexDamaged& damage) {
      NoteDamage(damage.what);
      if (!store.RaiseDamage()) return false;
    } catch (const IndexAbandoned&) {
      return false;
    }
  }
}

}  // namespace indexfile::detail
