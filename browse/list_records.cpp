// ListRecords: the suite's pick list over an indexed table. It tests the data file, holds
// the index's whole-file lock while it is open, so the chain cannot change under it, and
// puts the screen back when it returns.
#include <optional>

#include "browse/browse.h"
#include "browse/list_session.h"
#include "browse/list_window.h"
#include "codec/codec.h"
#include "console/console.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace browse {
namespace {

using detail::ListGeometry;
using detail::RecordLayout;

// Given up waiting for, the list works without the lock.
class IndexLock {
 public:
  explicit IndexLock(int channel) : channel_(channel), held_(platform::LockFile(channel)) {}
  ~IndexLock() {
    if (!held_) return;
    // Also on the way out of an ended program, whose files are already closed.
    platform::TrapScope quiet([](int) { return platform::TrapAnswer::Skip; });
    platform::UnlockFile(channel_);
  }
  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

 private:
  int channel_;
  bool held_;
};

// The notice of a table without keys, in the middle of where the list would stand, for
// the length of the alert.
void FlashNoData(int top, int rows, std::int16_t language) {
  const std::string text = language == 0 ? codec::Tis(u8"*********      ไม่มีข้อมูล  *********")
                                         : std::string("*********      No DATA      *********");
  constexpr std::int16_t kColumn = 22;
  console::FlashNotice(static_cast<std::int16_t>(rows / 2 + top), kColumn, text);
}

// The record layout, when the arguments describe a list that can stand on the screen.
std::optional<RecordLayout> UsableLayout(int top, int left, int rows, std::span<const std::int32_t> widths,
                                         int fieldCount) {
  const bool usable = rows >= 1 && top >= 1 && top + rows + 4 <= platform::kRows && left >= 1 && fieldCount >= 1 &&
                      static_cast<std::size_t>(fieldCount) <= widths.size();
  if (!usable) return std::nullopt;
  return RecordLayout::Of(widths.first(static_cast<std::size_t>(fieldCount)));
}

}  // namespace

std::string ListRecords(std::int16_t channel, std::int16_t top, std::int16_t left, std::int16_t rows,
                        std::int16_t language, std::string_view heading,
                        std::span<const std::int32_t> widths, std::int16_t fieldCount,
                        std::int16_t keyLength, std::int16_t mode, editor::FieldTable& fields) {
  const std::optional<RecordLayout> layout = UsableLayout(top, left, rows, widths, fieldCount);
  if (!layout) {
    platform::RaiseError(platform::kIllegalFunctionCall);
    return {};
  }
  if (!indexfile::DataFileFree(channel + 1, 10, 12)) return {};
  indexfile::LockRetryCount() = 0;
  platform::TrapScope trap(indexfile::LibraryErrorHandler);
  const IndexLock lock(channel);
  indexfile::IndexHeader header;
  if (!indexfile::ReadChainHeader(channel, keyLength, header)) return {};
  if (header.keyCount < 1) {
    FlashNoData(top, rows, language);
    return std::string(static_cast<std::size_t>(keyLength), ' ');
  }
  const ListGeometry geometry(top, left, rows, header.keyCount, *layout);
  if (!geometry.OnScreen()) {
    platform::RaiseError(platform::kIllegalFunctionCall);
    return {};
  }
  if (!detail::OpenListWindow(geometry, heading)) {
    platform::RaiseError(platform::kIllegalFunctionCall);
    return {};
  }
  // An ended program (the operator's Esc at an error prompt) leaves the screen as it is.
  std::string result;
  try {
    detail::ListSession session(channel, keyLength, language, header, geometry, *layout, mode == 1, fields);
    result = session.Run();
  } catch (const detail::ListAbandoned&) {
    result.clear();
  }
  detail::CloseListWindow();
  return result;
}

}  // namespace browse
