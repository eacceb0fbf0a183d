// The index file as numbered records, as the engine sees it: through a channel of the
// platform, or in memory for tests and the fuzzer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace indexfile::detail {

// Read and Write use the image only during the call.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual int RecordLength() const = 0;
  // False when the failure was skipped by the error trap in force.
  virtual bool Read(std::int32_t record, std::span<std::uint8_t> image) = 0;
  virtual bool Write(std::int32_t record, std::span<const std::uint8_t> image) = 0;
  // A branch node: every key under it is on a leaf written before it, so a store may hold
  // it back until the end of a run of updates (a channel's under a kept lock does).
  virtual bool WriteBranch(std::int32_t record, std::span<const std::uint8_t> image) { return Write(record, image); }
  // An update is about to write `count` nodes other than branches (before the header): an
  // update of one node only may leave it waiting in a run of updates (a channel's under a
  // kept lock does), since every key of the index before it is on that node's image on the file.
  virtual void NodesToWrite(int count) { (void)count; }
  virtual std::int64_t Length() = 0;  // bytes
  virtual bool Lock() = 0;
  virtual bool LockShared() = 0;  // for a lookup: other lookups may read meanwhile
  virtual bool Unlock() = 0;
  // Hands a damaged index (63) to the error trap: true for retry.
  virtual bool RaiseDamage();
};

// Whether the channel keeps its lock across operations (HoldLockAcrossOperations).
bool KeepsLock(int channel);
// Makes the run the channel keeps its lock for answer as not written when it is released:
// a part of it written out earlier (before a key change) lost a leaf.
void LoseRun(int channel);

class ChannelStore final : public RecordStore {
 public:
  explicit ChannelStore(int channel);
  int RecordLength() const override { return recordLength_; }
  bool Read(std::int32_t record, std::span<std::uint8_t> image) override;
  bool Write(std::int32_t record, std::span<const std::uint8_t> image) override;
  bool WriteBranch(std::int32_t record, std::span<const std::uint8_t> image) override;
  void NodesToWrite(int count) override;
  std::int64_t Length() override;
  bool Lock() override;
  bool LockShared() override;
  bool Unlock() override;
  bool RaiseDamage() override;  // naming the channel's file

 private:
  int channel_;
  int recordLength_;
};

// A whole index file in memory; beyond its end records read as zero bytes.
class MemoryStore final : public RecordStore {
 public:
  MemoryStore(int recordLength, std::vector<std::uint8_t> bytes = {})
      : recordLength_(recordLength), bytes_(std::move(bytes)) {}
  int RecordLength() const override { return recordLength_; }
  bool Read(std::int32_t record, std::span<std::uint8_t> image) override;
  bool Write(std::int32_t record, std::span<const std::uint8_t> image) override;
  std::int64_t Length() override { return static_cast<std::int64_t>(bytes_.size()); }
  bool Lock() override { return true; }
  bool LockShared() override { return true; }
  bool Unlock() override { return true; }
  // The file's bytes, for the store's life; a Write beyond the end may move them, so a span
  // or pointer into them lasts only until the next Write.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  int reads = 0;
  int writes = 0;

 private:
  int recordLength_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace indexfile::detail
