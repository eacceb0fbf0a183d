// The file steps of a repair: the damaged index read whole under its lock, the rebuilt one
// written beside it and moved into place, the old one kept as the backup.
#include "indexfile/index_image.h"
#include "indexfile/index_layout.h"
#include "indexfile/record_store.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using Outcome = RepairReport::Outcome;

// Writes the image as a new file of records of length l; false when a write was skipped.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t l) {
  if (platform::FileExists(path) && !platform::DeleteFile(path)) return false;
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, path, static_cast<int>(l))) return false;
  bool written = true;
  for (std::size_t r = 0; written && r * l < bytes.size(); ++r) {
    written = platform::WriteRecord(channel, static_cast<std::int32_t>(r + 1), std::span(bytes).subspan(r * l, l));
  }
  platform::CloseFile(channel);
  return written;
}

// The key width from the header, or what makes the file no index.
Outcome ReadKeyWidth(const std::string& path, RepairReport& report, int& keyLength) {
  if (!platform::FileExists(path)) {
    report.problem = "there is no such file";
    return Outcome::NotAnIndex;
  }
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, path, kIndexHeaderLength)) return Outcome::GaveUp;
  IndexHeader header;
  const std::int64_t length = platform::FileLength(channel);
  const bool read = length == 0 || ReadIndexHeader(channel, header);
  platform::CloseFile(channel);
  if (!read) return Outcome::GaveUp;
  report.problem = HeaderProblem(length, header);
  keyLength = header.keyLength;
  return report.problem.empty() ? Outcome::Repaired : Outcome::NotAnIndex;
}

// With the index open and locked on `channel`.
Outcome Rebuild(int channel, const std::string& path, RepairReport& report) {
  detail::ChannelStore store(channel);
  detail::IndexImage image;
  if (!detail::LoadIndexImage(store, image)) return Outcome::GaveUp;
  detail::Rebuilt rebuilt = detail::RebuildImage(image);
  const std::string fresh = path + ".new";
  if (!WriteFile(fresh, rebuilt.bytes, image.layout->recordLength)) return Outcome::GaveUp;
  if (!platform::RenameFile(path, path + ".bak") || !platform::RenameFile(fresh, path)) return Outcome::GaveUp;
  // The channel still reaches the old file, now the backup.
  std::vector<std::uint8_t> header(image.bytes.begin(), image.bytes.begin() + kIndexHeaderLength);
  detail::SetUpdateMark(header, true);
  platform::WriteRecord(channel, 1, header);
  report.notes = std::move(rebuilt.notes);
  report.kept = rebuilt.kept;
  report.dropped = rebuilt.dropped;
  report.nothingRecovered = rebuilt.nothingRecovered;
  return Outcome::Repaired;
}

}  // namespace

RepairReport RepairIndexFiles(std::string_view baseName) {
  LockRetryCount() = 0;
  platform::TrapScope trap(LibraryErrorHandler);
  RepairReport report;
  const std::string path = std::string(baseName) + ".INX";
  if (platform::FileExists(path + ".bak")) {
    report.outcome = Outcome::BackupExists;
    return report;
  }
  int keyLength = 0;
  report.outcome = ReadKeyWidth(path, report, keyLength);
  if (report.outcome != Outcome::Repaired) return report;
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, path, IndexRecordLength(keyLength))) {
    report.outcome = Outcome::GaveUp;
    return report;
  }
  if (platform::LockFile(channel)) {
    report.outcome = Rebuild(channel, path, report);
    platform::UnlockFile(channel);
  } else {
    report.outcome = Outcome::GaveUp;
  }
  platform::CloseFile(channel);
  return report;
}

}  // namespace indexfile
