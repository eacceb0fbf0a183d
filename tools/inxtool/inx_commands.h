// The commands of inxtool on a table; each writes its answer to standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inxtool {

// A table opened the way an application of the suite opens it, after the header told the
// key width. Nothing is created, changed or deleted to open it.
class Table {
 public:
  enum class State { Open, Missing, NotAnIndex, GaveUp };

  State Open(const std::string& base);
  // Why BASE.INX is missing or no index.
  const std::string& Problem() const { return problem_; }

  // A key (TIS-620) blank-filled to the key width when shorter.
  std::string Key(std::string_view text) const;

  // Keys are TIS-620 (the caller converts them from the command line). Each command first
  // opens the table again when the operator gave up at the first read before, and answers
  // a give-up there as the engine answers one.
  void Keyed(std::int16_t operation, std::string_view key, std::int32_t recordNumber = 0);
  void Change(std::string_view oldKey, std::string_view newKey);
  // One line per call of the range scan, then END.
  void Scan(std::string_view low, std::string_view high);
  bool Check();  // false when a rule is broken or the check could not be made
  void Dump();

  // The index's lock kept from one keyed command to the next, and given back. Meanwhile
  // the answers wait until the leaves the commands changed are written (an update of one
  // leaf may leave it for the next to change again), which the release makes sure of.
  void HoldLocks();
  void ReleaseLocks();

 private:
  // Whether the table is open; after a give-up at the first read the next command opens it
  // again, the one that met it answers it.
  bool Ready();
  void Answer(std::int16_t status, std::int32_t recordNumber);
  // The answers given once the waiting leaf is written, or as failures when it was not.
  void GiveAnswers(bool written);

  std::string base_;
  std::string problem_;
  State state_ = State::Missing;
  bool answeredGiveUp_ = false;
  int index_ = 0;
  int data_ = 0;
  int keyLength_ = 0;
  bool holding_ = false;
  struct Answered {
    std::int16_t status;
    std::int32_t recordNumber;
  };
  std::vector<Answered> waiting_;
};

// Runs the batch commands read from standard input, keys converted from UTF-8. The exit
// status: 0, 1 when a check failed, 2 for a malformed line (with a message on standard
// error; no later line is run).
int RunBatch(Table& table);

// `inxtool repair BASE`: the lines of what was dropped, then the summary. The exit status.
int Repair(const std::string& base);

// A decimal 32-bit number, all of the text.
std::optional<std::int32_t> ParseNumber(std::string_view text);

}  // namespace inxtool
