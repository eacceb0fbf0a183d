// One keyed operation: the header read, the lock around it (shared for a lookup, the
// whole-file lock for every update), and the handling of a damaged index, which is
// reported and left untouched.
#include "indexfile/index_operation.h"

#include "indexfile/index_engine.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

std::string& Damage() {
  static std::string what;
  return what;
}

struct Outcome {
  std::int16_t operation;
  std::int32_t recordNumber;
  std::int16_t status;
};

// The operation's results reach the caller only when it completed.
template <typename Body>
void Attempt(RecordStore& store, Outcome& outcome, Body body, ChangeStage stage = ChangeStage::None) {
  Outcome result = outcome;
  if (RunSession(
          store,
          [&](Session& s) {
            result = outcome;
            body(s, result);
          },
          stage)) {
    outcome = result;
  } else {
    outcome.status = StatusLockAbandoned;
  }
}

bool HasKeys(const Session& s) { return s.header.rootNode > 0 && s.header.keyCount > 0; }

void Empty(Outcome& result) {
  result.status = StatusEmpty;
  result.operation = 0;
}

}  // namespace

const std::string& LastDamage() { return Damage(); }
void NoteDamage(const std::string& what) { Damage() = what; }

void RunOperation(RecordStore& store, std::int16_t& operation, std::string_view key, std::int32_t& recordNumber,
                  std::int16_t& status) {
  const std::int16_t code = operation;
  Outcome outcome{operation, recordNumber, status};
  switch (code) {
    case OpFind:  // one shared lock for the whole walk rather than one around each read
      if (!store.LockShared()) {
        outcome.status = StatusLockAbandoned;
        break;
      }
      Attempt(store, outcome, [&](Session& s, Outcome& r) {
        if (!HasKeys(s)) return Empty(r);
        FindKey(s, key, r.recordNumber, r.status);
      });
      store.Unlock();
      break;
    case OpAdd:
    case OpAddWithRecord:
    case OpDelete:
    case OpDeleteKeepRecord:
      if (!store.Lock()) {
        outcome.status = StatusLockAbandoned;
        break;
      }
      Attempt(store, outcome, [&](Session& s, Outcome& r) {
        if (code == OpAdd || code == OpAddWithRecord) {
          return AddKey(s, FitKey(key, s.Layout().keyWidth), r.recordNumber, r.status, code);
        }
        if (!HasKeys(s)) return Empty(r);
        DeleteKey(s, key, r.recordNumber, r.status, code);
      });
      store.Unlock();
      break;
    default:
      return;
  }
  operation = outcome.operation;
  recordNumber = outcome.recordNumber;
  status = outcome.status;
}

void RunChange(RecordStore& store, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status) {
  if (!store.Lock()) {
    status = StatusLockAbandoned;
    return;
  }
  Outcome removed{OpDeleteKeepRecord, recordNumber, status};
  Attempt(
      store, removed,
      [&](Session& s, Outcome& r) {
        if (!HasKeys(s)) return Empty(r);
        DeleteKey(s, oldKey, r.recordNumber, r.status, OpDeleteKeepRecord);
        const std::size_t k = s.Layout().keyWidth;
        if (r.status == StatusOk) s.LeaveChangeNote({r.recordNumber, FitKey(oldKey, k), FitKey(newKey, k)});
      },
      ChangeStage::Removal);
  Outcome result = removed;
  if (removed.status == StatusOk) {
    // The addition, and where the new key is taken the old key put back, each with the
    // record number the removal gave.
    auto add = [&](std::string_view key, Outcome& outcome) {
      outcome = {OpAddWithRecord, removed.recordNumber, removed.status};
      Attempt(
          store, outcome,
          [&](Session& s, Outcome& r) {
            AddKey(s, FitKey(key, s.Layout().keyWidth), r.recordNumber, r.status, OpAddWithRecord);
          },
          ChangeStage::Completion);
    };
    add(newKey, result);
    if (result.status == StatusDuplicate) {
      Outcome restored;
      add(oldKey, restored);
    }
  }
  store.Unlock();
  recordNumber = result.recordNumber;
  status = result.status;
}

}  // namespace indexfile::detail
