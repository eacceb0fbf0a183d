// Creating a new, empty index for a table, with the two creation lines on the screen.
#include <string>

#include "console/console.h"
#include "indexfile/index_layout.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace indexfile {
namespace {

constexpr int kScratchChannel = 99;
constexpr std::int16_t kFirstRow = 17;
constexpr std::int16_t kColumn = 25;
constexpr float kRunLength = 54;

// Opens and closes the file so that it exists before it is deleted.
void Touch(const std::string& path) {
  // The channel is closed only when the open succeeded.
  if (platform::OpenFile(kScratchChannel, path, 1)) platform::CloseFile(kScratchChannel);
}

}  // namespace

// Replaces whatever index and data file exist under the base name. A key length out of range
// raises the error before the screen or the disk is touched; true comes back only when the header
// was written.
bool CreateIndexFiles(std::string_view baseName, std::int16_t keyLength) {
  if (keyLength < kMinKeyLength || keyLength > kMaxKeyLength) {
    platform::RaiseError(platform::kIllegalFunctionCall);
    return false;
  }
  const std::string base(baseName);
  const std::string indexPath = base + ".INX";
  const std::string dataPath = base + ".DAT";

  std::string saved[2];
  // Has to run before the two lines are printed over these rows: the same strings go back to
  // ScreenRun at the end.
  for (int i = 0; i < 2; ++i) console::ScreenRun(static_cast<std::int16_t>(kFirstRow + i), kColumn, kRunLength, 0, saved[i]);
  platform::Locate(kFirstRow, kColumn);
  platform::Print("Name ID           :   " + indexPath, true);
  platform::Locate(kFirstRow + 1, kColumn);
  platform::Print("Length ID         :    " + std::to_string(keyLength) + " ", true);

  Touch(dataPath);
  Touch(indexPath);
  // The data file is not made again here; only the index file is.
  platform::DeleteFile(dataPath);
  platform::DeleteFile(indexPath);

  bool written = false;
  const int recordLength = IndexRecordLength(keyLength);
  // If the open fails, the old files are already gone, written stays false and the rows are still
  // put back.
  if (platform::OpenFile(kScratchChannel, indexPath, recordLength)) {
    IndexHeader header;
    header.fileTitle = base.substr(0, detail::kFileTitleWidth);
    header.keyLength = keyLength;
    written = WriteIndexHeader(kScratchChannel, header);
    platform::CloseFile(kScratchChannel);
  }

  for (int i = 0; i < 2; ++i) console::ScreenRun(static_cast<std::int16_t>(kFirstRow + i), kColumn, kRunLength, 1, saved[i]);
  return written;
}

}  // namespace indexfile
