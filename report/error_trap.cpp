/*
 * Turns an error number into a message and a decision: try again, skip the operation or end the
 * program. A file in use is first retried without asking, with a short flash each time; other
 * errors, and a file still in use after that, sound an alarm and wait for a key on the bottom
 * line. The retry count outlives each call, which is how the trap knows when to stop retrying by
 * itself.
 */
#include "report/error_trap.h"

#include "codec/codec.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace report {
namespace {

struct ErrorEntry {
  int code;
  const char8_t* message;
  bool retry;
};

constexpr ErrorEntry kErrors[] = {
    {5, u8" Illegal Function Call ", false},
    {7, u8" Out Of Memory ", false},
    {14, u8" Out Of String Space ", false},
    {24, u8" Device Timeout ", true},
    {25, u8" Divice Fault ", true},
    {27, u8" Out Of Paper ", true},
    {53, u8" File Not Found ", true},
    {57, u8" Device I/O Error ", true},
    {61, u8" Disk Full ", true},
    {63, u8" Bad Record Number ", false},
    {67, u8" Too Many Files ", false},
    {68, u8" Device Unavailable ", true},
    {70, u8" ระบบแฟ้มงานถูกใช้อยู่ ", true},
    {71, u8" Disk Not Ready ", true},
    {72, u8" Disk-Media Error ", true},
    {75, u8" Path/File access error ", true},
};

constexpr int kFileInUse = 70;
constexpr int kAutomaticRetries = 4;

const ErrorEntry* Find(int code) {
  for (const auto& e : kErrors) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

void Write(std::int16_t foreground, std::int16_t background, std::string_view text) {
  console::SetColour(foreground, background);
  platform::Print(text);
}

// The "Please Wait !" flash with its two tones, over columns 5 to 20 of the bottom line.
void FlashPleaseWait() {
  std::string saved;
  // Keeps the 15 characters the flash covers, so that the last call can put them back.
  console::ScreenRun(25, 5, 15, 0, saved);
  console::SetColour(9, 2);
  platform::Locate(25, 5);
  platform::Print(" Please Wait ! ");
  console::SetColour(7, 0);
  console::ToneSignal(1);
  console::ScreenRun(25, 5, 15, 1, saved);
}

void Alarm() {
  platform::Sound(3000, 2);
  platform::Sound(2000, 1);
  platform::Sound(0, 5);
  platform::Sound(3000, 2);
}

}  // namespace

std::int16_t& RetryCount() {
  // Static, so the count carries over from one failure to the next.
  static std::int16_t count = 0;
  return count;
}

std::string ErrorMessage(int code) {
  if (const ErrorEntry* e = Find(code)) return codec::Tis(e->message);
  // A number missing from the table is shown as itself, so 99 ends the text with "99 ".
  std::string message = " Some Error Happen !!!   ";
  message += std::to_string(code);
  message += ' ';
  return message;
}

platform::TrapAnswer ReportErrorTrap(int code) {
  const ErrorEntry* entry = Find(code);
  // An unlisted error still offers R; only a table entry can withhold it.
  const bool retryOffered = entry == nullptr || entry->retry;
  const std::string retryKey = retryOffered ? "R" : "";

  if (code == kFileInUse) {
    FlashPleaseWait();
    ++RetryCount();
    // Counting from 0, failures 1 to 4 retry at once and the fifth goes on to the prompt.
    if (RetryCount() <= kAutomaticRetries) return platform::TrapAnswer::Retry;
  }
  Alarm();
  RetryCount() = 0;

  std::string saved;
  console::ScreenRun(25, 1, 45, 0, saved);
  platform::Locate(25, 1);
  Write(10, 12, ErrorMessage(code));
  if (retryOffered) {
    Write(10, 12, codec::Tis(u8": กด ["));
    Write(15, 12, "R");
    Write(10, 12, "]etry");
  }
  console::SetColour(7, 0);

  float position = 0;
  std::string key;
  console::ChooseKey(retryKey, position, key);
  console::ScreenRun(25, 1, 45, 1, saved);

  if (key == "\x1b") {
    // Above the automatic limit, so the next file-in-use failure goes straight to the prompt,
    // which sets the count back to 0.
    RetryCount() = 99;
    // Giving up on a busy file abandons just that operation; giving up on another error ends the
    // program.
    return code == kFileInUse ? platform::TrapAnswer::Skip : platform::TrapAnswer::End;
  }
  return platform::TrapAnswer::Retry;
}

}  // namespace report
