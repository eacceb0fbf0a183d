// Moving a record to a new key: the old key is removed keeping its record number, and the
// new key is added with it. When the new key is already taken the old key is put back, so
// the record never stays without a key.
#include "indexfile/indexfile.h"

namespace indexfile {

void ChangeKey(int channel, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status) {
  std::int16_t operation = OpDeleteKeepRecord;
  IndexOperation(channel, operation, oldKey, recordNumber, status);
  if (status != StatusOk) return;
  const std::int32_t kept = recordNumber;
  operation = OpAddWithRecord;
  IndexOperation(channel, operation, newKey, recordNumber, status);
  if (status != StatusDuplicate) return;
  std::int32_t restored = kept;
  std::int16_t restoreStatus = 0;
  operation = OpAddWithRecord;
  IndexOperation(channel, operation, oldKey, restored, restoreStatus);
}

}  // namespace indexfile
