// The error-trap model: failures go to the trap in force, which retries, skips or ends.
#include <cerrno>
#include <utility>

#include "platform/machine/failure.h"
#include "platform/machine/machine.h"

namespace platform {
namespace {

ErrorTrap& TrapInForce() {
  static ErrorTrap trap;
  return trap;
}

struct ErrnoMapping {
  int err;
  int dosError;
};

// How the Linux errors read in the suite's numbering.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},  {EACCES, kPathFileAccess},
    {EPERM, kPathFileAccess},    {EROFS, kPathFileAccess},  {EISDIR, kPathFileAccess},
    {EEXIST, kPathFileAccess},   {ENAMETOOLONG, kPathNotFound}, {ELOOP, kPathNotFound},
    {EMFILE, kTooManyFiles},     {ENFILE, kTooManyFiles},   {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},        {EIO, kDeviceIoError},
    {EAGAIN, kPermissionDenied}, {EDEADLK, kPermissionDenied}, {ENOLCK, kPermissionDenied},
    {EPIPE, kDeviceFault},       {ENXIO, 68 /* device unavailable */},
    {ENODEV, 68},                {ETIMEDOUT, 24 /* device timeout */},
    {ENOMEM, 7 /* out of memory */},
};

}  // namespace

TrapScope::TrapScope(ErrorTrap trap) : previous_(std::exchange(TrapInForce(), std::move(trap))) {}

TrapScope::~TrapScope() { TrapInForce() = std::move(previous_); }

bool RaiseError(int dosError) { return detail::RaiseFailure("", "", dosError); }

TrapAnswer detail::AskTrap(int dosError) {
  const ErrorTrap trap = TrapInForce();  // a copy: the trap may install traps of its own
  return trap ? trap(dosError) : TrapAnswer::End;
}

int DosErrorFromErrno(int err, bool forDirectory) {
  if (err == ENOENT && forDirectory) return kPathNotFound;
  for (const auto& m : kErrnoTable) {
    if (m.err == err) return m.dosError;
  }
  return kDeviceIoError;
}

}  // namespace platform
