// The last failure and whether the operator gave up on it, and the words for it.
#include "platform/machine/failure.h"
#include "platform/machine/machine.h"

#include <cstring>
#include <utility>

namespace platform::detail {
namespace {

struct Kept {
  std::string operation;
  std::string path;
  Failure failure;
};

struct Failures {
  Kept last;
  bool any = false;
  bool givenUp = false;   // the trap answered skip or end to the last one
  bool endsOnIt = false;  // the program ends normally right after giving up on it
};

Failures& FailureState() {
  static Failures failures;
  return failures;
}

struct DosReason {
  int dosError;
  const char* text;
};

// The suite's own words for the DOS error numbers the platform hands out.
constexpr DosReason kDosReasons[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {7, "Out of memory"},
    {24, "Device timeout"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kBadFileNumber, "Bad file number"},
    {kFileNotFound, "File not found"},
    {55, "File already open"},
    {kDeviceIoError, "Device I/O error"},
    {kFileAlreadyExists, "File already exists"},
    {kDiskFull, "Disk full"},
    {kBadRecordNumber, "Bad record number"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {68, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccess, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

const char* Reason(const Failure& failure) {
  if (*failure.reason != 0) return failure.reason;
  if (failure.systemError != 0) return std::strerror(failure.systemError);
  for (const DosReason& r : kDosReasons) {
    if (r.dosError == failure.dosError) return r.text;
  }
  return "Unprintable error";
}

}  // namespace

Failure SystemFailure(int err, bool forDirectory) {
  return Failure(DosErrorFromErrno(err, forDirectory), err);
}

bool RaiseFailure(std::string_view operation, std::string_view path, const Failure& failure) {
  Failures& f = FailureState();
  // A copy: the path may be a channel's, and the trap may close the channel.
  Kept kept{std::string(operation), std::string(path), failure};
  f.last = kept;
  f.any = true;
  f.givenUp = false;
  const TrapAnswer answer = AskTrap(failure.dosError);
  if (answer == TrapAnswer::Retry) return true;
  f.last = std::move(kept);  // also when the trap met failures of its own
  f.givenUp = true;
  if (answer == TrapAnswer::End) EndProgram(0);
  return false;
}

void Succeeded() { FailureState().givenUp = false; }

std::string LastFailureText() {
  const Failures& f = FailureState();
  if (!f.any) return "";
  std::string text = f.last.operation;
  if (!f.last.path.empty()) text += " " + f.last.path;
  text += text.empty() ? "failed: " : " failed: ";
  text += Reason(f.last.failure);
  text += " (DOS error " + std::to_string(f.last.failure.dosError) + ")";
  return text;
}

void NoteProgramEnd(int status) { FailureState().endsOnIt = status == 0 && FailureState().givenUp; }

bool EndsOnFailure() { return FailureState().endsOnIt; }

void ResetFailures() { FailureState() = Failures{}; }

}  // namespace platform::detail
