// The whole index file in memory, for the integrity check and the listing, which look at
// every record whatever state the file is in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "indexfile/index_layout.h"
#include "indexfile/record_store.h"

namespace indexfile::detail {

struct IndexImage {
  IndexHeader header;
  std::int64_t records = 0;  // records in the file, a partial last one included
  std::int64_t length = 0;   // bytes
  int recordLength = 0;
  std::optional<NodeLayout> layout;  // none when the key width does not fit the record length
  std::vector<std::uint8_t> bytes;

  bool HasRecord(std::int64_t r) const { return r >= 2 && r <= records; }
  // A view of record r's bytes (r must be HasRecord): it lasts while the image does and is
  // not loaded again, since LoadIndexImage replaces the bytes.
  NodeView Node(std::int32_t r);
};

// False when a read was skipped.
bool LoadIndexImage(RecordStore& store, IndexImage& image);

// Check of the rules of the index format over the image; see CheckIndex.
std::vector<std::string> CheckImage(IndexImage& image, std::vector<std::int32_t>* unaccounted);
std::string DumpImage(IndexImage& image);

// What repair makes of an image: the bytes of a sound index file holding every key it could
// keep, and a note for every key it dropped or conflict it resolved.
struct Rebuilt {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> notes;
  std::int32_t kept = 0;
  std::int32_t dropped = 0;
  bool nothingRecovered = false;  // no key kept of an index that held some
};
// The image must have a layout.
Rebuilt RebuildImage(IndexImage& image);

}  // namespace indexfile::detail
