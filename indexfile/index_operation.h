// The keyed operations on any record store, as IndexOperation runs them on a channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "indexfile/record_store.h"

namespace indexfile::detail {

// The error number a damaged index is reported with.
inline constexpr int kIndexDamaged = 63;

void RunOperation(RecordStore& store, std::int16_t& operation, std::string_view key, std::int32_t& recordNumber,
                  std::int16_t& status);

// What the last damaged index looked like, for diagnostics.
const std::string& LastDamage();

}  // namespace indexfile::detail
