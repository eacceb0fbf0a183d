// inxtool: the indexed record-file engine from the command line, for tests and for the
// suite programmer who wants to look into a table.
#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "tools/inxtool/inx_commands.h"

namespace {

// Turns one command line into one operation on an index table and an exit status. main matches the
// words against kCommands by name, --keep and exact count, converts the arguments listed as keys
// from UTF-8 to TIS-620, and only then enters Run inside platform::RunProgram. Run settles
// sharecheck, create and repair without a Table; the other commands open one first and call the
// method that prints their answer. Words that fail the match or the conversion end with 2 before
// Run is entered.
constexpr const char* kCommandsText =
    "create BASE K | add BASE KEY [RECNO] | find BASE KEY | delete [--keep] BASE KEY | change BASE OLD NEW | "
    "scan BASE LOW HIGH | check BASE | repair BASE | dump BASE | batch BASE | sharecheck DIR";

// The limits and statuses are written out by hand: 1 to 541 has to agree with kMinKeyLength and
// kMaxKeyLength, and status 4 with kEndedAtPrompt, so a change there needs one here.
constexpr const char* kHelpText =
    "inxtool: the suite's indexed record files (BASE.INX, beside BASE.DAT) from the command line\n"
    "\n"
    "  inxtool create BASE K            a new, empty index with key width K (1 to 541)\n"
    "  inxtool add BASE KEY [RECNO]     add a key (with the record number RECNO): STATUS RECNO\n"
    "  inxtool find BASE KEY            look a key up: STATUS RECNO\n"
    "  inxtool delete [--keep] BASE KEY remove a key (--keep: its record number is not reused)\n"
    "  inxtool change BASE OLD NEW      move a record to a new key: STATUS RECNO\n"
    "  inxtool scan BASE LOW HIGH       the range scan, one line per call, then END\n"
    "  inxtool check BASE               ok, or one line per broken rule of the index format\n"
    "  inxtool repair BASE              rebuild a damaged index; the old one is kept as BASE.INX.bak\n"
    "  inxtool dump BASE                the header, the branch chain, the leaves and the free lists\n"
    "  inxtool sharecheck DIR           whether a directory is fit to share between workstations\n"
    "  inxtool batch BASE               commands from standard input: add KEY, addrec RECNO KEY,\n"
    "                                   find KEY, delete KEY, keep KEY, change OLD<TAB>NEW,\n"
    "                                   scan LOW<TAB>HIGH, check; keyed commands that arrive\n"
    "                                   together run under one lock of the index\n"
    "  inxtool --help | --version       this text, or the suite's version\n"
    "\n"
    "BASE is the table's base name, with or without directory; BASE.DAT is created when\n"
    "missing for the commands that need it. Keys are UTF-8 (Thai becomes TIS-620),\n"
    "blank-filled on the right to the key width; one that is not UTF-8, or holds a character\n"
    "TIS-620 lacks, is refused.\n"
    "Exit status: 0 when the command ran, 1 for a failed check, a repair that recovered\n"
    "nothing or a directory unfit to share, 2 for bad arguments, 3 when a headless key\n"
    "script ran out, 4 when the operator ended the program at the error prompt.\n"
    "find, scan, check and dump change no file.\n"
    "\n"
    "Settings (environment variables; a malformed PAYROLL_* value is exit status 2):\n"
    "  PAYROLL_CONSOLE      headless (the default here) | terminal, where the error prompt shows\n"
    "  PAYROLL_KEYS         headless key script that answers the error prompt, e.g. \"<Esc>\"\n"
    "  PAYROLL_SCREEN_DUMP  file that receives the screen when the tool ends\n"
    "  PAYROLL_CLOCK        real | virtual (default: real; virtual is for tests)\n"
    "  PAYROLL_NOW          YYYY-MM-DD hh:mm:ss, the time the clock starts at\n"
    "  PAYROLL_FAULTS       injected failures NAME:CODE:COUNT[:SKIP],... (for tests)\n"
    "  PAYROLL_SOUND_LOG    file that every tone (\"tone FREQ TICKS\") and beep is appended to\n";

// The exit status of a run the operator ended with Esc at the library's error prompt.
constexpr int kEndedAtPrompt = 4;

struct Command {
  const char* name;
  std::size_t arguments;  // after BASE
  bool keep;              // delete --keep
  // Unused places are null, which ends the conversion loop in main. Keys must come before other
  // arguments: the longer add lists only KEY, so its RECNO stays as typed.
  std::array<const char*, 2> keys;  // the arguments that are keys, first to last, by name
};

// A command with two forms has a row for each: add differs by argument count, delete by keep. No
// two rows fit the same words, so the search in main needs no order and no early exit.
constexpr Command kCommands[] = {
    {"create", 1, false, {}},
    {"add", 1, false, {"KEY"}},
    {"add", 2, false, {"KEY"}},
    {"find", 1, false, {"KEY"}},
    {"delete", 1, false, {"KEY"}},
    {"delete", 1, true, {"KEY"}},
    {"change", 2, false, {"OLD", "NEW"}},
    {"scan", 2, false, {"LOW", "HIGH"}},
    {"check", 0, false, {}},
    {"repair", 0, false, {}},
    {"dump", 0, false, {}},
    {"batch", 0, false, {}},
    {"sharecheck", 0, false, {}},
};

// Returns the status so that a caller can report and leave in one return statement.
int BadArguments(const std::string& message) {
  std::fprintf(stderr, "inxtool: %s\n", message.c_str());
  return 2;
}

// Whether the directory is fit for several workstations to share tables in: exit 0 or 1.
int ShareCheck(const std::string& directory) {
  const platform::ShareCheck check = platform::CheckShare(directory);
  for (const std::string& finding : check.findings) std::printf("%s\n", finding.c_str());
  std::printf("%s\n", check.fit ? "fit to share" : "not fit to share");
  return check.fit ? 0 : 1;
}

int Run(const Command& command, const std::string& base, const std::vector<std::string>& args) {
  // The tool's own file steps fail the way the engine's do: the library's prompt on row 25.
  platform::TrapScope trap(indexfile::LibraryErrorHandler);
  const std::string name = command.name;
  // Comes before a path is built from base, which for this command is the directory DIR and not a
  // table name.
  if (name == "sharecheck") return ShareCheck(base);
  if (name == "create") {
    const auto k = inxtool::ParseNumber(args[0]);
    // The range is tested on the 32-bit value, before the cast below: 65542 would otherwise narrow
    // to 6 and pass for a good width.
    if (!k || *k < indexfile::kMinKeyLength || *k > indexfile::kMaxKeyLength) {
      return BadArguments("the key width must be a number from 1 to 541");
    }
    return indexfile::CreateIndexFiles(base, static_cast<std::int16_t>(*k)) ? 0 : 1;
  }
  std::optional<std::int32_t> recordNumber;
  // The assignment runs only for an add with two arguments, so recordNumber stays empty for the
  // rest. Its presence, not its value, later picks the operation: `add T KEY 0` still runs
  // OpAddWithRecord, with number 0.
  if (name == "add" && args.size() == 2 && !(recordNumber = inxtool::ParseNumber(args[1]))) {
    return BadArguments("RECNO must be a number");
  }
  const std::string path = base + ".INX";
  if (name == "repair") {
    return platform::FileExists(path) ? inxtool::Repair(base) : BadArguments(path + ": there is no such file");
  }
  inxtool::Table table;
  switch (table.Open(base)) {
    case inxtool::Table::State::Missing:
      return BadArguments(path + ": " + table.Problem());
    case inxtool::Table::State::NotAnIndex:
      // For check a bad header is a finding, not a bad argument: Check prints it on standard
      // output and the exit status is 1, where other commands end with 2.
      if (name == "check") return table.Check() ? 0 : 1;
      return BadArguments(path + ": not an index file (" + table.Problem() + ")");
    case inxtool::Table::State::Open:
    // A give-up while opening does not end the run here. The command goes on and Table reports it
    // in that command's own form, such as a StatusLockAbandoned answer; in a batch the next
    // command tries to open the table again.
    case inxtool::Table::State::GaveUp:
      break;
  }
  if (name == "add") {
    table.Keyed(recordNumber ? indexfile::OpAddWithRecord : indexfile::OpAdd, args[0], recordNumber.value_or(0));
  } else if (name == "find") {
    table.Keyed(indexfile::OpFind, args[0]);
  } else if (name == "delete") {
    table.Keyed(command.keep ? indexfile::OpDeleteKeepRecord : indexfile::OpDelete, args[0]);
  } else if (name == "change") {
    table.Change(args[0], args[1]);
  } else if (name == "scan") {
    table.Scan(args[0], args[1]);
  } else if (name == "check") {
    return table.Check() ? 0 : 1;
  } else if (name == "dump") {
    table.Dump();
  } else {
    // Only batch is left at this point, since the name came from kCommands. A new row there needs
    // its own branch above, or it would run as a batch.
    return inxtool::RunBatch(table);
  }
  // The engine's status is in the printed answer, not in the exit status, so a find that misses
  // its key ends with 0 too.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Standard input buffered by the stream itself, which can then tell whether the next
  // batch command has already arrived.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) return BadArguments(std::string("no command; the commands are ") + kCommandsText);
  // Counts only when it stands alone: `--help add` goes on to the table search, fits no row and
  // ends with 2.
  if (words.size() == 1 && words[0] == "--help") {
    std::fputs(kHelpText, stdout);
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    std::printf("inxtool %s\n", platform::SuiteVersion());
    return 0;
  }
  const bool keep = words.size() >= 2 && words[0] == "delete" && words[1] == "--keep";
  // Puts BASE back at words[1], so both forms of delete are counted alike: `delete --keep T K`
  // becomes three words, which is the row's one argument plus 2. In any other place --keep is
  // taken as an ordinary word.
  if (keep) words.erase(words.begin() + 1);
  const Command* command = nullptr;
  for (const auto& c : kCommands) {
    // The 2 stands for the command name and BASE. The count must be exact, which keeps the
    // indexing of args in Run and in the key loop within bounds.
    if (words[0] == c.name && c.keep == keep && words.size() == c.arguments + 2) command = &c;
  }
  if (command == nullptr) {
    return BadArguments("bad arguments for \"" + words[0] + "\"; the commands are " + kCommandsText);
  }
  const std::string base = words[1];
  std::vector<std::string> args(words.begin() + 2, words.end());
  // Keys from the command line are UTF-8, taken only as characters that TIS-620 has.
  for (std::size_t k = 0; k < command->keys.size() && command->keys[k] != nullptr; ++k) {
    std::optional<std::string> key = codec::StrictTis620(args[k]);
    // The message names the argument at fault, so a scan with a bad upper key reports HIGH.
    if (!key) return BadArguments(std::string(command->keys[k]) + ": " + codec::Tis620Problem(args[k]));
    // From here on the keys are in the encoding Table expects. Batch lists no keys in its row;
    // RunBatch converts its lines itself.
    args[k] = std::move(*key);
  }
  // A command-line tool: the screen stays in memory unless a console is asked for.
  if (!platform::GetEnv("PAYROLL_CONSOLE")) platform::SetEnv("PAYROLL_CONSOLE", "headless");
  return platform::RunProgram([&] {
    try {
      return Run(*command, base, args);
    } catch (const platform::ProgramEnd& end) {
      // Inside the tool only the operator's Esc at the error prompt ends the program with 0.
      if (end.status == 0) throw platform::ProgramEnd{kEndedAtPrompt};
      // Other statuses go on to RunProgram unchanged.
      throw;
    }
  });
}
