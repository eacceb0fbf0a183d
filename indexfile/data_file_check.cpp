// The test of a table's data file before the index is walked: a lock held by another
// workstation is shown, not waited for.
#include "codec/codec.h"
#include "indexfile/indexfile.h"
#include "indexfile/notice_line.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {

bool DataFileFree(int channel, std::int16_t foreground, std::int16_t background) {
  bool busy = false;
  {
    platform::TrapScope trap([&](int error) {
      if (error != platform::kPermissionDenied) return LibraryErrorHandler(error);
      busy = true;
      return platform::TrapAnswer::Skip;
    });
    if (platform::LockFile(channel)) platform::UnlockFile(channel);
  }
  if (busy) {
    detail::OverRow25(5, 50, {{5, codec::Tis(u8" ระบบแฟ้มงานถูกใช้อยู่ "), foreground, background}},
                      [] { console::ToneSignal(1); });
  }
  return !busy;
}

}  // namespace indexfile
