#include "tools/inxtool/inx_commands.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace inxtool {
namespace {

constexpr int kIndexChannel = 1;
constexpr const char* kLockedElsewhere = "the index is locked by another workstation and the operator gave up";

// Runs `look` under a shared lock of the index, so that another workstation's update is
// not seen half done; nullopt when the operator gave up waiting for it.
template <typename Look>
auto WhileLocked(int channel, Look look) -> std::optional<decltype(look())> {
  platform::TrapScope trap(indexfile::LibraryErrorHandler);
  indexfile::LockRetryCount() = 0;
  if (!platform::LockFileShared(channel)) return std::nullopt;
  auto result = look();
  platform::UnlockFile(channel);
  return result;
}

}  // namespace

void Table::Answer(std::int16_t status, std::int32_t recordNumber) {
  if (holding_) {
    waiting_.push_back({status, recordNumber});
    return;
  }
  std::printf("%d %d\n", status, recordNumber);
  std::fflush(stdout);
}

void Table::GiveAnswers(bool written) {
  for (const Answered& a : waiting_) {
    if (written) {
      std::printf("%d %d\n", a.status, a.recordNumber);
    } else {  // the leaf that holds what the command did never reached the file
      std::printf("%d %d\n", indexfile::StatusLockAbandoned, 0);
    }
  }
  waiting_.clear();
  std::fflush(stdout);
}

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Table::State Table::Open(const std::string& base) {
  base_ = base;
  const std::string path = base + ".INX";
  if (!platform::FileExists(path)) {
    problem_ = "there is no such file";
    return state_ = State::Missing;
  }
  // The key width decides the record length, so the header is read first.
  indexfile::LockRetryCount() = 0;
  if (!platform::OpenFile(kIndexChannel, path, indexfile::kIndexHeaderLength)) return state_ = State::GaveUp;
  const std::int64_t length = platform::FileLength(kIndexChannel);
  indexfile::IndexHeader header;
  const bool read = length == 0 || indexfile::ReadIndexHeader(kIndexChannel, header);
  platform::CloseFile(kIndexChannel);
  if (!read) return state_ = State::GaveUp;
  problem_ = indexfile::HeaderProblem(length, header);
  if (!problem_.empty()) return state_ = State::NotAnIndex;
  keyLength_ = header.keyLength;
  if (!platform::OpenFile(kIndexChannel, path, indexfile::IndexRecordLength(keyLength_))) return state_ = State::GaveUp;
  index_ = kIndexChannel;
  return state_ = State::Open;
}

bool Table::Ready() {
  if (state_ == State::GaveUp && answeredGiveUp_) Open(base_);
  answeredGiveUp_ = state_ == State::GaveUp;
  return state_ == State::Open;
}

std::string Table::Key(std::string_view text) const {
  std::string key(text);
  if (key.size() < static_cast<std::size_t>(keyLength_)) key.resize(static_cast<std::size_t>(keyLength_), ' ');
  return key;
}

void Table::Keyed(std::int16_t operation, std::string_view key, std::int32_t recordNumber) {
  std::int16_t status = indexfile::StatusLockAbandoned;
  if (Ready()) indexfile::IndexOperation(index_, operation, Key(key), recordNumber, status);
  Answer(status, recordNumber);
}

void Table::HoldLocks() {
  if (index_ == 0 || !platform::IsOpen(index_)) return;
  indexfile::HoldLockAcrossOperations(index_);
  holding_ = true;
}

void Table::ReleaseLocks() {
  if (index_ == 0) return;
  platform::TrapScope trap(indexfile::LibraryErrorHandler);
  const bool written = indexfile::ReleaseHeldLock(index_);
  holding_ = false;
  GiveAnswers(written);
}

void Table::Change(std::string_view oldKey, std::string_view newKey) {
  std::int16_t status = indexfile::StatusLockAbandoned;
  std::int32_t recordNumber = 0;
  if (Ready()) indexfile::ChangeKey(index_, Key(oldKey), Key(newKey), recordNumber, status);
  Answer(status, recordNumber);
}

void Table::Scan(std::string_view low, std::string_view high) {
  // The scan tests the data file for another workstation's lock; a table whose data file
  // was never made has none to test, and a read-only command makes none.
  const std::string data = base_ + ".DAT";
  const bool ready = Ready();
  if (ready && data_ == 0 && platform::FileExists(data) && platform::OpenFile(index_ + 1, data, 1)) data_ = index_ + 1;
  std::array<std::int32_t, 60> records{};
  std::int32_t branch = 0;
  std::int16_t entry = 1;
  std::int16_t count = 0;
  do {
    if (ready) indexfile::ScanKeyRange(index_, Key(low), Key(high), branch, entry, records, count);
    std::printf("%d %d %d", count, branch, entry);
    for (int i = 0; i < count; ++i) std::printf(" %d", records[static_cast<std::size_t>(i)]);
    std::printf("\n");
  } while (count > 0 && branch != 0);
  std::puts("END");
  std::fflush(stdout);
}

bool Table::Check() {
  if (state_ == State::NotAnIndex) {
    std::printf("header: %s\n", problem_.c_str());
    std::fflush(stdout);
    return false;
  }
  const auto problems = Ready() ? WhileLocked(index_, [&] { return indexfile::CheckIndex(index_); }) : std::nullopt;
  if (!problems) std::printf("not checked: %s\n", kLockedElsewhere);
  if (problems && problems->empty()) std::puts("ok");
  for (const auto& line : problems.value_or(std::vector<std::string>{})) std::puts(line.c_str());
  std::fflush(stdout);
  return problems && problems->empty();
}

void Table::Dump() {
  const auto listing = Ready() ? WhileLocked(index_, [&] { return indexfile::DumpIndex(index_); }) : std::nullopt;
  if (listing) {
    std::fputs(listing->c_str(), stdout);
  } else {
    std::printf("not listed: %s\n", kLockedElsewhere);
  }
  std::fflush(stdout);
}

namespace {

// Keyed commands that arrive together run under one lock of the index: the first takes it
// and it is kept while the next command is already waiting, for at most this many commands
// and this long, so that the run locks and reads the table once and another workstation
// waits no longer than for a few single operations. A command typed or sent one at a time
// locks for itself, as a single command does.
constexpr int kMostHeldCommands = 100;
constexpr double kLongestHoldSeconds = 0.05;

// The batch's standard input, line by line, with a look at whether the whole of the next
// line has already arrived: part of a line does not count, so that a batch never waits for
// the rest of a line with the lock kept and the answers of its run held back.
class BatchInput {
 public:
  bool NextLine(std::string& line) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    std::string rest;
    if (!std::getline(std::cin, rest) && pending_.empty()) return false;
    line = std::exchange(pending_, std::string()) + rest;
    return true;
  }

  // With failures injected every command locks for itself, so that the operations counted
  // are those of the single commands, whatever arrives together.
  bool CommandWaiting() {
    if (!platform::ActiveSettings().faults.empty()) return false;
    char chunk[4096];
    for (std::streamsize n; (n = std::cin.readsome(chunk, sizeof chunk)) > 0;) {
      pending_.append(chunk, static_cast<std::size_t>(n));
    }
    return pending_.find('\n') != std::string::npos;
  }

 private:
  std::string pending_;  // read ahead and not yet given out
};

bool Keyed(std::string_view word) {
  return word == "add" || word == "find" || word == "delete" || word == "keep" || word == "addrec" ||
         word == "change";
}

double SecondsSince(double start) {
  const double elapsed = platform::Timer() - start;
  return elapsed < 0 ? elapsed + 86400 : elapsed;  // the timer starts again at midnight
}

}  // namespace

int RunBatch(Table& table) {
  int result = 0;
  std::string line;
  int held = 0;  // commands run under the kept lock
  double heldSince = 0;
  BatchInput input;
  for (int number = 1; input.NextLine(line); ++number) {
    std::string_view given(line);
    if (!given.empty() && given.back() == '\r') given.remove_suffix(1);
    // The words and numbers are ASCII, so the line converted whole gives the keys in
    // TIS-620; a line that is not UTF-8 of characters TIS-620 has is refused, never
    // taken as another key.
    const std::optional<std::string> converted = codec::StrictTis620(given);
    if (!converted) {
      table.ReleaseLocks();  // the answers before it come first
      std::fprintf(stderr, "inxtool: batch line %d: %s\n", number, codec::Tis620Problem(given).c_str());
      result = 2;
      break;
    }
    const std::string_view text(*converted);
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::size_t tab = rest.find('\t');
    const std::size_t gap = rest.find(' ');
    bool ok = true;
    if (!Keyed(word) && held > 0) {
      table.ReleaseLocks();
      held = 0;
    } else if (Keyed(word) && held == 0 && input.CommandWaiting()) {
      table.HoldLocks();
      heldSince = platform::Timer();
      held = 1;
    }
    if (word == "add") {
      table.Keyed(indexfile::OpAdd, rest);
    } else if (word == "find") {
      table.Keyed(indexfile::OpFind, rest);
    } else if (word == "delete") {
      table.Keyed(indexfile::OpDelete, rest);
    } else if (word == "keep") {
      table.Keyed(indexfile::OpDeleteKeepRecord, rest);
    } else if (word == "addrec" && gap != std::string_view::npos && ParseNumber(rest.substr(0, gap))) {
      table.Keyed(indexfile::OpAddWithRecord, rest.substr(gap + 1), *ParseNumber(rest.substr(0, gap)));
    } else if (word == "change" && tab != std::string_view::npos) {
      table.Change(rest.substr(0, tab), rest.substr(tab + 1));
    } else if (word == "scan" && tab != std::string_view::npos) {
      table.Scan(rest.substr(0, tab), rest.substr(tab + 1));
    } else if (text == "check") {
      if (!table.Check()) result = 1;
    } else {
      ok = false;
    }
    if (!ok) {
      table.ReleaseLocks();
      std::fprintf(stderr, "inxtool: batch line not understood: %.*s\n", static_cast<int>(given.size()), given.data());
      result = 2;
      break;
    }
    if (held > 0 && (++held > kMostHeldCommands || SecondsSince(heldSince) > kLongestHoldSeconds ||
                     !input.CommandWaiting())) {
      table.ReleaseLocks();
      held = 0;
    }
  }
  table.ReleaseLocks();
  return result;
}

}  // namespace inxtool
