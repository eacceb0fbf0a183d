/*
 * Keeps employee records under their codes by pairing a keyed index with a data file. The index
 * turns a code into a record number, and that number is the record's place in the data file, so a
 * lookup goes from Find to Read, and a new record from Add to Write. Both channels are set in
 * Open, which must succeed before the other methods are used. Add and Move touch the index alone,
 * which leaves writing the data record to the caller.
 */
#include "tools/suitedemo/employee_table.h"

#include <array>

#include "console/console.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "tools/suitedemo/employee_sample.h"

namespace suitedemo {
namespace {

constexpr const char* kBaseName = "SUITEDEM";
constexpr float kBusyRow = 12;

// Pads or cuts the code with KeyOf first, so that Find, Add and Remove all meet the index with
// keys of the same eight bytes.
std::int16_t Keyed(int channel, std::int16_t operation, const std::string& code, std::int32_t& recordNumber) {
  std::int16_t status = 0;
  indexfile::IndexOperation(channel, operation, KeyOf(code), recordNumber, status);
  return status;
}

}  // namespace

bool EmployeeTable::Open(std::string& error) {
  const std::string base = kBaseName;
  index_ = platform::FreeChannel();
  data_ = index_ + 1;
  const int indexLength = indexfile::IndexRecordLength(kKeyLength);
  if (!platform::OpenFile(index_, base + ".INX", indexLength)) {
    error = base + ".INX cannot be opened";
    return false;
  }
  // A length of zero after opening is taken as a table not yet made. The channel is closed before
  // the index files are created, then opened again under the same number.
  const bool missing = platform::FileLength(index_) == 0;
  if (missing) {
    platform::CloseFile(index_);
    console::PleaseWait(kBusyRow);
    if (!indexfile::CreateIndexFiles(base, kKeyLength) || !platform::OpenFile(index_, base + ".INX", indexLength)) {
      error = base + ".INX cannot be created";
      return false;
    }
  }
  indexfile::IndexHeader header;
  if (!indexfile::ReadIndexHeader(index_, header)) {
    platform::CloseFile(index_);
    error = base + ".INX cannot be read";
    return false;
  }
  if (header.keyLength != kKeyLength) {
    platform::CloseFile(index_);
    error = base + ".INX is not an index of " + std::to_string(kKeyLength) + "-byte employee codes";
    return false;
  }
  // The data channel is derived from the index channel, not asked for, so it may be in use: with
  // index channel 3 it has to be 4. IsOpen is tested first so that OpenFile is not tried on an
  // occupied channel.
  if (platform::IsOpen(data_) || !platform::OpenFile(data_, base + ".DAT", static_cast<int>(RecordLength()))) {
    platform::CloseFile(index_);
    error = base + ".DAT cannot be opened";
    return false;
  }
  // Filling waits until both channels are open, since each sample record needs an Add in the index
  // and a Write in the data file.
  if (missing) Fill();
  return true;
}

void EmployeeTable::Close() {
  platform::CloseFile(data_);
  platform::CloseFile(index_);
}

void EmployeeTable::Fill() const {
  for (const auto& record : SampleEmployees()) {
    std::int32_t recordNumber = 0;
    // The engine picks the record number, so Write must follow Add; a sample whose code is refused
    // is left out of the data file too.
    if (Add(record[kCode], recordNumber) == indexfile::StatusOk) Write(recordNumber, record);
  }
}

std::int32_t EmployeeTable::Find(const std::string& code) const {
  std::int32_t recordNumber = 0;
  return Keyed(index_, indexfile::OpFind, code, recordNumber) == indexfile::StatusOk ? recordNumber : 0;
}

EmployeeRecord EmployeeTable::Read(std::int32_t recordNumber) const {
  std::vector<std::uint8_t> image(RecordLength());
  // Numbers below 1 are turned away before the file is touched, so the 0 that Find gives for an
  // unknown code reads as a blank record.
  if (recordNumber < 1 || !platform::ReadRecord(data_, recordNumber, image)) return BlankRecord();
  return RecordFromImage(image);
}

bool EmployeeTable::Write(std::int32_t recordNumber, const EmployeeRecord& record) const {
  return recordNumber >= 1 && platform::WriteRecord(data_, recordNumber, ImageOfRecord(record));
}

std::int16_t EmployeeTable::Add(const std::string& code, std::int32_t& recordNumber) const {
  recordNumber = 0;
  return Keyed(index_, indexfile::OpAdd, code, recordNumber);
}

std::int16_t EmployeeTable::Move(const std::string& oldCode, const std::string& newCode,
                                 std::int32_t& recordNumber) const {
  std::int16_t status = 0;
  indexfile::ChangeKey(index_, KeyOf(oldCode), KeyOf(newCode), recordNumber, status);
  return status;
}

std::int16_t EmployeeTable::Remove(const std::string& code, std::int32_t& recordNumber) const {
  recordNumber = 0;
  const std::int16_t status = Keyed(index_, indexfile::OpDelete, code, recordNumber);
  // Blanks the data record only once the key is gone, using the number the engine returned; after
  // any other status the data file stays as it was.
  if (status == indexfile::StatusOk) Write(recordNumber, BlankRecord());
  return status;
}

std::vector<std::int32_t> EmployeeTable::RecordsInKeyOrder() const {
  std::vector<std::int32_t> records;
  std::array<std::int32_t, 60> found{};
  // The scan's position lives in branch and entry, which must keep their values from one call to
  // the next; resetting them inside the loop would start the scan over.
  std::int32_t branch = 0;
  std::int16_t entry = 1;
  std::int16_t count = 0;
  do {
    indexfile::ScanKeyRange(index_, "", std::string(kKeyLength, '\xFF'), branch, entry, found, count);
    // A batch holds up to 60 numbers and only the first count are current: with a count of 10, the
    // other 50 places are not taken.
    records.insert(records.end(), found.begin(), found.begin() + count);
  } while (count > 0 && branch != 0);
  return records;
}

}  // namespace suitedemo
