// Moving a record to a new key: the old key is removed keeping its record number, and the
// new key is added with it. When the new key is already taken the old key is put back, so
// the record never stays without a key; a change cut short on the way is finished by
// repair from the note it leaves beside the in-progress mark.
#include "indexfile/index_operation.h"
#include "indexfile/indexfile.h"
#include "platform/machine/machine.h"

namespace indexfile {

void ChangeKey(int channel, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status) {
  LockRetryCount() = 0;
  platform::TrapScope trap(LibraryErrorHandler);
  // The change is an update of its own on the file, with its note beside the mark: a run
  // under a kept lock is written out before it and goes on after it, and when the part
  // written out lost a leaf the run's answers do not stand when it is released.
  const bool keeping = detail::KeepsLock(channel);
  const bool written = !keeping || ReleaseHeldLock(channel);
  detail::ChannelStore store(channel);
  detail::RunChange(store, oldKey, newKey, recordNumber, status);
  if (keeping) HoldLockAcrossOperations(channel);
  if (!written) detail::LoseRun(channel);
}

}  // namespace indexfile
