/*
 * Opens payroll files on channels and reads, counts and repairs their fixed-length records.
 * Channel 0 marks a file that did not open: reads then yield zeros and closing does nothing. A
 * record may be repaired only after its read succeeded, since a zeroed image has no marker and,
 * with write-back on, its reset image would replace the record in the file.
 */
#include "report/record_file.h"

#include <algorithm>

#include "platform/files/files.h"

namespace report {
namespace {

template <class R, class Reset>
void Repair(const RecordFile& file, std::int32_t recNo, R& record, bool writeBack, Reset reset) {
  if (IsWritten(record.bytes)) return;
  reset(record);
  if (writeBack) file.Write(recNo, record);
}

}  // namespace

std::string FilePath(const RunContext& context, Directory directory, std::string_view name) {
  const std::string& dir = directory == Directory::Master ? context.masterDir : context.dataDir;
  return dir + std::string(name);
}

bool ReadImage(int channel, std::int32_t recNo, std::span<std::uint8_t> image) {
  if (channel != 0 && platform::ReadRecord(channel, recNo, image)) return true;
  // Clears what an earlier record left in a reused image.
  std::fill(image.begin(), image.end(), std::uint8_t{0});
  return false;
}

int OpenOnFreeChannel(const RunContext& context, const PayrollFile& file) {
  const int channel = platform::FreeChannel();
  const std::string path = FilePath(context, file.directory, file.name);
  return platform::OpenFile(channel, path, file.recordLength) ? channel : 0;
}

std::int32_t RecordCount(int channel, int recordLength) {
  // The division drops an incomplete last record: 1500 bytes at length 718 count as 2.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(platform::FileLength(channel) / recordLength, INT32_MAX));
}

int KeptFiles::Channel(Directory directory, std::string_view name, int recordLength) {
  for (const Kept& k : kept_) {
    // The length is not compared: a kept file stays open with the length first asked for.
    if (k.directory == directory && k.name == name) return k.channel;
  }
  const int channel = OpenOnFreeChannel(context_, PayrollFile{name, directory, recordLength});
  if (channel != 0) kept_.push_back({directory, std::string(name), channel});
  return channel;
}

void RecordFile::Close() {
  if (channel_ != 0) platform::CloseFile(channel_);
  // Makes a second Close, such as the destructor's, do nothing; the number may by then belong to
  // another file.
  channel_ = 0;
}

void RepairIfBlank(const RecordFile& file, std::int32_t recNo, PayRecord& pay, bool writeBack) {
  Repair(file, recNo, pay, writeBack, ResetPayRecord);
}
void RepairIfBlank(const RecordFile& file, std::int32_t recNo, MonthRunsRecord& runs,
                   bool writeBack) {
  // A lambda, since the overloaded name alone would not tell the template which function to take.
  Repair(file, recNo, runs, writeBack, [](MonthRunsRecord& r) { ResetSlotRecord(r); });
}
void RepairIfBlank(const RecordFile& file, std::int32_t recNo, YearRecord& year, bool writeBack) {
  Repair(file, recNo, year, writeBack, [](YearRecord& r) { ResetSlotRecord(r); });
}

}  // namespace report
