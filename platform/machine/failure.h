// A failed attempt at an operation: the DOS error number the error trap is handed, and what
// lies behind it, kept so that a program that ends on a failure the operator gave up on can
// say which operation on which file failed and why. Nothing outside platform/ includes this.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/machine/machine.h"

namespace platform::detail {

struct Failure {
  int dosError = 0;         // 0: the attempt succeeded
  int systemError = 0;      // errno of the system call that failed; 0 when none did
  const char* reason = "";  // said instead of the system's or the DOS text when not empty

  Failure() = default;
  // A DOS reason of the platform's own, without a system call behind it; not explicit, so
  // that an attempt returns its DOS error number as it stands.
  Failure(int dos) : dosError(dos) {}
  Failure(int dos, int err, const char* why = "") : dosError(dos), systemError(err), reason(why) {}
  explicit operator bool() const { return dosError != 0; }
};

// A system call failed with `err`: its DOS number (DosErrorFromErrno) and the errno kept.
Failure SystemFailure(int err, bool forDirectory = false);

// The error trap's answer (TrapScope): what a failure with that number is to do.
TrapAnswer AskTrap(int dosError);

// Hands the failure of `operation` ("open", "read", ...) on `path` (the DOS path as the
// program gave it; empty when it names none) to the trap in force, as RaiseError does, and
// keeps it as the last failure: true for retry, false for skip; "end" does not return.
bool RaiseFailure(std::string_view operation, std::string_view path, const Failure& failure);
// An operation succeeded: a failure given up on before it no longer ends the program.
void Succeeded();

// Runs `attempt` (which returns a Failure) until it succeeds or the trap answers skip; true
// on success. `path` is the DOS path, or something callable that gives it, asked only when
// an attempt failed (a channel's file may be another after the trap).
template <typename Path, typename Attempt>
bool Guarded(std::string_view operation, const Path& path, Attempt attempt) {
  for (;;) {
    const Failure failure = attempt();
    if (!failure) {
      Succeeded();
      return true;
    }
    bool retry = false;
    if constexpr (std::is_invocable_v<const Path&>) {
      retry = RaiseFailure(operation, path(), failure);
    } else {
      retry = RaiseFailure(operation, path, failure);
    }
    if (!retry) return false;
  }
}

// The last failure as one line: "open ..\MASTER\P!MperY.DAT failed: No such file or
// directory (DOS error 76)"; empty when nothing failed since the start.
std::string LastFailureText();

// The program ends with `status` (EndProgram). A normal end (0) while the last failure is
// one given up on (the trap answered skip or end, and nothing succeeded after it) is an end
// on that failure.
void NoteProgramEnd(int status);
// Whether the program is ending on a failure given up on.
bool EndsOnFailure();
// Forgets every failure, as at the start.
void ResetFailures();

}  // namespace platform::detail
