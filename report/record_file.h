// A payroll file opened for one step of the run on the lowest free channel, and the record
// reads and writes that go to the error trap in force when they fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "report/records.h"
#include "report/run_context.h"

namespace report {

// The file's DOS path: the directory text of the run context followed by the name.
std::string FilePath(const RunContext& context, Directory directory, std::string_view name);

// Reads record `recNo` of the file on `channel` (0: not open) into the image. When the
// read was skipped, or the file is not open, the image is all zero and the answer false:
// the record is then left out and must not be written back.
bool ReadImage(int channel, std::int32_t recNo, std::span<std::uint8_t> image);
// Opens the file on the lowest free channel; 0 when the open was skipped.
int OpenOnFreeChannel(const RunContext& context, const PayrollFile& file);

// Whole records in the file on `channel`.
std::int32_t RecordCount(int channel, int recordLength);

// The files a run reads for every employee: each is opened when first needed and stays
// open to the end of the program, which closes every file, also after this goes; an open
// that was skipped is tried again the next time the file is needed. It refers to the run
// context, which must outlive it.
class KeptFiles {
 public:
  explicit KeptFiles(const RunContext& context) : context_(context) {}
  // The file's channel; 0 when its open was skipped. The name is copied.
  int Channel(Directory directory, std::string_view name, int recordLength);

 private:
  struct Kept {
    Directory directory;
    std::string name;
    int channel;
  };
  const RunContext& context_;
  std::vector<Kept> kept_;
};

// A file on a channel: one of its own, opened from the run context and closed when this
// goes, or one of the run's kept files. It holds only the channel: neither the context nor
// the name need outlive the construction.
class RecordFile {
 public:
  RecordFile(const RunContext& context, const PayrollFile& file)
      : channel_(OpenOnFreeChannel(context, file)), owned_(true) {}
  RecordFile(const RunContext& context, Directory directory, std::string_view name,
             int recordLength)
      : RecordFile(context, PayrollFile{name, directory, recordLength}) {}
  // One of the run's files, which stays open when this goes.
  RecordFile(KeptFiles& files, Directory directory, std::string_view name, int recordLength)
      : channel_(files.Channel(directory, name, recordLength)), owned_(false) {}
  RecordFile(KeptFiles& files, const PayrollFile& file)
      : RecordFile(files, file.directory, file.name, file.recordLength) {}
  ~RecordFile() {
    if (owned_) Close();
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // 0 when the open was skipped.
  int Channel() const { return channel_; }
  void Close();

  template <class R>
  bool Read(std::int32_t recNo, R& record) const {
    return ReadImage(channel_, recNo, record.bytes);
  }
  template <class R>
  void Write(std::int32_t recNo, const R& record) const {
    if (channel_ != 0) platform::WriteRecord(channel_, recNo, record.bytes);
  }

 private:
  int channel_ = 0;
  bool owned_;
};

// The marker check: a record that was read but never written by the suite is replaced by
// its reset image, which is written back at once to the same record number unless
// `writeBack` is false.
void RepairIfBlank(const RecordFile& file, std::int32_t recNo, PayRecord& pay, bool writeBack);
void RepairIfBlank(const RecordFile& file, std::int32_t recNo, MonthRunsRecord& runs,
                   bool writeBack);
void RepairIfBlank(const RecordFile& file, std::int32_t recNo, YearRecord& year, bool writeBack);

}  // namespace report
