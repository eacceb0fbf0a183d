// libFuzzer target: the engine's operations, the check and the listing on index files of
// arbitrary bytes, and on sound indexes with a few bytes changed. Whatever the file holds,
// nothing may crash, hang or write into a damaged index; a sound index must stay sound.
#include <cstdlib>
#include <string>
#include <vector>

#include "indexfile/index_engine.h"
#include "indexfile/index_image.h"
#include "indexfile/index_operation.h"
#include "platform/platform.h"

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

bool Sound(MemoryStore& store) {
  detail::IndexImage image;
  detail::LoadIndexImage(store, image);
  return detail::CheckImage(image, nullptr).empty();
}

std::string KeyFrom(int seed, std::uint8_t shape) {
  std::string key = std::to_string(seed * 7919 % 1009);
  if (shape & 1) key += "  ";
  if (shape & 2) key = " " + key;
  if (shape & 4) key += "LONGER_THAN_ANY_KEY";
  return key;
}

// One call of the range scan from any position: it reads only.
void Scan(MemoryStore& store, std::uint8_t seed, std::uint8_t shape) {
  const std::vector<std::uint8_t> before = store.Bytes();
  detail::ScanState state{shape % 8, static_cast<std::int16_t>(shape / 8 - 4), {}, 0};
  for (int call = 0; call < 4 && state.branch >= 0; ++call) {
    detail::RunSession(store, [&](detail::Session& s) {
      detail::ScanKeys(s, KeyFrom(seed, 0), KeyFrom(seed + shape, 0), state);
    });
    if (state.count < 0 || state.count > 60 || state.branch == 0) break;
  }
  if (store.Bytes() != before) std::abort();
}

// One operation; a damaged index must come back untouched, a sound one sound.
void Operate(MemoryStore& store, std::uint8_t code, std::uint8_t seed, std::uint8_t shape) {
  if (code % 8 == 7) return Scan(store, seed, shape);
  const bool soundBefore = Sound(store);
  const std::vector<std::uint8_t> before = store.Bytes();
  std::int16_t operation = static_cast<std::int16_t>(code % 7);
  std::int32_t recordNumber = seed;
  std::int16_t status = 0;
  detail::RunOperation(store, operation, KeyFrom(seed, shape), recordNumber, status);
  if (status == StatusLockAbandoned && store.Bytes() != before) std::abort();
  if (soundBefore && status == StatusLockAbandoned) std::abort();
  // A record number passed with code 5 may be any number; the rest must stay sound.
  if (soundBefore && operation != OpAddWithRecord && !Sound(store)) std::abort();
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
