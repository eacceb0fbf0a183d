// Moving a record to a new key: the old key is removed keeping its record number, and the
// new key is added with it. When the new key is already taken the old key is put back, so
// the record never stays without a key.
#include "indexfile/index_operation.h"
#include "indexfile/indexfile.h"

namespace indexfile {

void ChangeKey(int channel, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status) {
  detail::ChangeKeyWith(
      [&](std::int16_t& operation, std::string_view key, std::int32_t& number, std::int16_t& result) {
        IndexOperation(channel, operation, key, number, result);
      },
      oldKey, newKey, recordNumber, status);
}

}  // namespace indexfile
