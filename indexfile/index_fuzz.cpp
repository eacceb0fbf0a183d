// libFuzzer target: the engine's operations, the range scan, the key change, repair, the
// check and the listing on index files of arbitrary bytes, and on sound indexes with a few
// bytes changed. Whatever the file holds, nothing may crash, hang or write into a damaged
// index; a sound index must stay sound, and repair must make any index sound.
#include <cstdlib>
#include <string>
#include <vector>

#include "indexfile/index_engine.h"
#include "indexfile/index_image.h"
#include "indexfile/index_layout.h"
#include "indexfile/index_keys.h"
#include "indexfile/index_operation.h"
#include "platform/machine/machine.h"

namespace {

using namespace indexfile;
using indexfile::detail::MemoryStore;

constexpr int kKeyWidths[] = {1, 2, 3, 4, 6, 10};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<std::uint8_t> Rest() { return {data_ + std::min(at_, size_), data_ + size_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The keys on the leaves of an index the check calls sound, in chain order, each with its
// record number.
std::vector<std::pair<std::string, std::int32_t>> ChainEntries(detail::IndexImage& image) {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  for (std::int32_t b = image.header.rootNode; b > 0; b = image.Node(b).NextLink()) {
    const detail::NodeView branch = image.Node(b);
    for (int i = 1; i <= branch.Count(); ++i) {
      const detail::NodeView leaf = image.Node(branch.Pointer(i));
      for (int j = 1; j <= leaf.Count(); ++j) entries.emplace_back(detail::TrimmedKey(leaf.Key(j)), leaf.Pointer(j));
    }
  }
  return entries;
}

// Whether every record number in an index the check calls sound is below the next record
// number, as for numbers the engine handed out. The check allows others (a caller's own
// numbers stored with code 5), so a damaged header whose next number fell to one in use
// passes it, and the next add hands that number out again: such a file is no sound index
// for the properties below.
bool NumbersBelowNext(detail::IndexImage& image) {
  const std::int32_t next = image.header.nextRecordNumber;
  for (const auto& [key, number] : ChainEntries(image)) {
    if (number >= next) return false;
  }
  for (std::int32_t f = image.header.freeRecordListHead; f > 0; f = image.Node(f).PrevLink()) {
    const detail::NodeView v = image.Node(f);
    for (int j = 1; j <= v.Count(); ++j) {
      if (v.Released(j) >= next) return false;
    }
  }
  return true;
}

// `reserved` receives the record numbers handed out that no key holds and no list frees.
bool Sound(MemoryStore& store, std::vector<std::int32_t>* reserved = nullptr) {
  detail::IndexImage image;
  detail::LoadIndexImage(store, image);
  return detail::CheckImage(image, reserved).empty() && NumbersBelowNext(image);
}

std::string KeyFrom(int seed, std::uint8_t shape) {
  std::string key = std::to_string(seed * 7919 % 1009);
  if (shape & 1) key += "  ";
  if (shape & 2) key = " " + key;
  if (shape & 4) key += "LONGER_THAN_ANY_KEY";
  return key;
}

// The record numbers of the keys from low to high of a sound index, read off the chain.
std::vector<std::int32_t> InRange(MemoryStore& store, std::string_view low, std::string_view high) {
  detail::IndexImage image;
  detail::LoadIndexImage(store, image);
  std::vector<std::int32_t> numbers;
  for (const auto& [key, number] : ChainEntries(image)) {
    if (detail::CompareKeys(low, key) <= 0 && detail::CompareKeys(key, high) <= 0) numbers.push_back(number);
  }
  return numbers;
}

// The range scan from a position, called as a caller calls it: it reads only, it ends
// (a scan can go on no longer than one call per leaf the file could hold), and on a sound
// index from the start it gives the keys of the range in order.
void Scan(MemoryStore& store, std::uint8_t seed, std::uint8_t shape) {
  const std::vector<std::uint8_t> before = store.Bytes();
  const bool fromStart = shape & 1;
  detail::ScanState state{fromStart ? 0 : shape % 8, static_cast<std::int16_t>(fromStart ? 1 : shape / 8 - 4), {}, 0};
  const std::string low = KeyFrom(seed, 0), high = KeyFrom(seed + shape, 0);
  std::vector<std::int32_t> found;
  const std::int64_t mostCalls = store.Length() / store.RecordLength() * 60 + 2;
  bool complete = true;
  for (std::int64_t call = 0;; ++call) {
    if (call > mostCalls) std::abort();
    if (!detail::RunSession(store, [&](detail::Session& s) { detail::ScanKeys(s, low, high, state); })) {
      complete = false;
      break;
    }
    if (state.count < 0 || state.count > 60) std::abort();
    found.insert(found.end(), state.records.begin(), state.records.begin() + state.count);
    if (state.count == 0 || state.branch == 0) break;
  }
  if (store.Bytes() != before) std::abort();
  if (fromStart && Sound(store) && (!complete || found != InRange(store, low, high))) std::abort();
}

// A key change; a sound index stays sound, and the record stays under a key: the new one,
// or the old one where the new key was taken.
void Change(MemoryStore& store, std::uint8_t seed, std::uint8_t shape) {
  const bool soundBefore = Sound(store);
  const std::string from = KeyFrom(seed, shape), to = KeyFrom(seed + shape, 0);
  std::int32_t recordNumber = 0;
  std::int16_t status = 0;
  detail::RunChange(store, from, to, recordNumber, status);
  if (!soundBefore) return;
  if (status == StatusLockAbandoned || !Sound(store)) std::abort();
  if (status != StatusOk && status != StatusDuplicate) return;
  // The new key was stored cut to the key width.
  const std::size_t k = static_cast<std::size_t>((store.RecordLength() - 250) / 60);
  std::int16_t operation = OpFind, found = 0;
  std::int32_t number = 0;
  detail::RunOperation(store, operation, status == StatusOk ? to.substr(0, k) : from, number, found);
  if (found != StatusOk || (status == StatusOk && number != recordNumber)) std::abort();
}

// Repair makes a sound index of any file with a usable key width, and of one the check
// calls sound an index of exactly the same keys with the same record numbers.
void Repair(MemoryStore& store) {
  detail::IndexImage image;
  detail::LoadIndexImage(store, image);
  if (!image.layout) return;
  const bool checked = detail::CheckImage(image, nullptr).empty();
  const auto before = checked ? ChainEntries(image) : std::vector<std::pair<std::string, std::int32_t>>{};
  const detail::Rebuilt rebuilt = detail::RebuildImage(image);
  MemoryStore repaired(store.RecordLength(), rebuilt.bytes);
  if (!Sound(repaired)) std::abort();
  if (!checked) return;
  detail::IndexImage after;
  detail::LoadIndexImage(repaired, after);
  if (rebuilt.dropped != 0 || !rebuilt.notes.empty() || ChainEntries(after) != before) std::abort();
}

// One operation; a damaged index must come back untouched, a sound one sound.
void Operate(MemoryStore& store, std::uint8_t code, std::uint8_t seed, std::uint8_t shape) {
  switch (code % 10) {
    case 7: return Scan(store, seed, shape);
    case 8: return Change(store, seed, shape);
    case 9: return Repair(store);
    default: break;
  }
  std::vector<std::int32_t> reserved;
  const bool soundBefore = Sound(store, &reserved);
  const std::vector<std::uint8_t> before = store.Bytes();
  std::int16_t operation = static_cast<std::int16_t>(code % 10);
  std::int32_t recordNumber = seed;
  // Code 5 on a sound index takes a number a caller holds, as the key change does: any
  // other number could be handed out again later, which is the caller's fault.
  if (soundBefore && operation == OpAddWithRecord) {
    if (reserved.empty()) return;
    recordNumber = reserved[seed % reserved.size()];
  }
  std::int16_t status = 0;
  detail::RunOperation(store, operation, KeyFrom(seed, shape), recordNumber, status);
  if (status == StatusLockAbandoned && store.Bytes() != before) std::abort();
  if (soundBefore && (status == StatusLockAbandoned || !Sound(store))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TrapScope trap([](int) { return platform::TrapAnswer::Skip; });
  Input in(data, size);
  const std::uint8_t mode = in.Byte();
  const int k = kKeyWidths[mode % std::size(kKeyWidths)];
  const int length = IndexRecordLength(k);

  if (mode & 0x80) {  // the rest is the file itself
    const std::uint8_t operations = in.Byte() % 16;
    std::vector<std::uint8_t> program;
    for (int i = 0; i < 3 * operations; ++i) program.push_back(in.Byte());
    MemoryStore store(length, in.Rest());
    for (int i = 0; i < operations; ++i) Operate(store, program[3 * i], program[3 * i + 1], program[3 * i + 2]);
    detail::IndexImage image;
    detail::LoadIndexImage(store, image);
    detail::CheckImage(image, nullptr);
    detail::DumpImage(image);
    return 0;
  }

  // A sound index grown by the operations of the input, then bytes changed, then more.
  MemoryStore store(length);
  {
    std::vector<std::uint8_t> header(static_cast<std::size_t>(length));
    IndexHeader h;
    h.keyLength = static_cast<std::int16_t>(k);
    detail::EncodeHeader(h, header);
    store.Write(1, header);
  }
  const int grow = 20 * (in.Byte() % 16);
  for (int i = 0; i < grow; ++i) {
    std::int16_t operation = i % 5 == 4 ? OpDelete : OpAdd;
    std::int32_t recordNumber = 0;
    std::int16_t status = 0;
    detail::RunOperation(store, operation, KeyFrom(i * 37 + mode, 0), recordNumber, status);
  }
  while (!in.Empty()) {
    const std::uint8_t what = in.Byte();
    if (what < 64) {  // change one byte of the file
      const std::size_t offset = (static_cast<std::size_t>(in.Byte()) << 8 | in.Byte()) % (store.Bytes().size() + 1);
      const std::uint8_t value = in.Byte();
      std::vector<std::uint8_t> bytes = store.Bytes();
      if (offset < bytes.size()) bytes[offset] ^= value;
      store = MemoryStore(length, std::move(bytes));
    } else {
      const std::uint8_t seed = in.Byte();
      Operate(store, what, seed, in.Byte());
    }
  }
  return 0;
}
