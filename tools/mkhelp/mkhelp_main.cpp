// mkhelp: builds a help file from its UTF-8 source, or shows a help file readably.
//   mkhelp SOURCE FILE      FILE ends in .THp (Thai) or .EHp (English)
//   mkhelp --dump FILE
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "tools/mkhelp/mkhelp.h"

namespace {

constexpr const char* kUsage = "usage: mkhelp SOURCE FILE.THp|FILE.EHp, or mkhelp --dump FILE\n";
constexpr const char* kHelp =
    "Usage: mkhelp SOURCE FILE     builds the help file FILE (ending in .THp for Thai or .EHp\n"
    "                              for English) from the UTF-8 source SOURCE\n"
    "       mkhelp --dump FILE     shows the help file FILE as the source that builds it\n"
    "       mkhelp --help | --version\n"
    "\n"
    "The source: a first line \"window T L B R\" (the help window's rows and columns), then\n"
    "\"topic 1\", \"topic 2\" ... in order, each starting a topic whose text runs to the line\n"
    "ending in \"/E\". In the text \"[\" and \"]\" switch the highlight on and off, \"{text,N}\"\n"
    "is a link to topic N, a line ending in \"/P\" ends a screen page; every other byte is\n"
    "shown. Lines starting with \"#\" before and between topics are comments.\n"
    "A source that breaks a rule is refused with \"SOURCE:LINE: reason\": a window that does\n"
    "not fit the screen, a topic without its end, a link to a topic that does not exist, more\n"
    "than 20 pages in a topic or 20 links on a page (wrapping included), text that is not\n"
    "UTF-8 or a character that TIS-620 lacks.\n"
    "\n"
    "Exit status: 0 built or shown, 1 FILE could not be written or --dump found it damaged,\n"
    "2 bad arguments, a source or file that cannot be read, or a refused source.\n"
    "It reads none of the suite's PAYROLL_* settings.\n";
// Record length for reading and writing alike. Records are numbered from 1 and the last may be
// short: a 5000-byte file is record 1 with 4096 bytes and record 2 with 904.
constexpr int kChunk = 4096;

// The DOS error number of the last file step that failed.
int lastError = 0;

// The number comes from the trap set in main. While nothing has been trapped lastError is 0 and
// the message stands without a number.
std::string Failure(const std::string& what) {
  return what + (lastError != 0 ? " (DOS error " + std::to_string(lastError) + ")" : "");
}

// Returns the exit status so that callers can end with it. Unreadable files come here too, so the
// usage line follows their message as well.
int BadArguments(const std::string& message) {
  std::fprintf(stderr, "mkhelp: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Upper and lower case count as the same. The last four characters are copied because strcasecmp
// needs a terminated string, which a string_view does not promise.
bool HasHelpExtension(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string ending(name.substr(name.size() - 4));
  return ::strcasecmp(ending.c_str(), ".THp") == 0 || ::strcasecmp(ending.c_str(), ".EHp") == 0;
}

// The whole file through the platform's channels; none when it is missing or unreadable.
std::optional<std::string> ReadWhole(const std::string& path) {
  // Asked before opening, so a missing file ends here and no channel is taken for it.
  if (!platform::FileExists(path)) return std::nullopt;
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, path, kChunk)) return std::nullopt;
  const std::int64_t length = platform::FileLength(channel);
  std::string data(static_cast<std::size_t>(length), '\0');
  bool read = true;
  // Each record goes straight to its place in data, and the first failing read ends the loop. An
  // empty file reads no record and gives an empty string, which is not the same as none.
  for (std::int64_t at = 0; read && at < length; at += kChunk) {
    const auto size = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, length - at));
    auto* into = reinterpret_cast<std::uint8_t*>(data.data() + at);
    read = platform::ReadRecord(channel, static_cast<std::int32_t>(at / kChunk + 1), {into, size});
  }
  // Closed before the result is looked at, so a failed read gives its channel back too.
  platform::CloseFile(channel);
  if (!read) return std::nullopt;
  return data;
}

bool WriteWhole(const std::string& path, const std::string& data) {
  // An older file must go first: records written over a longer one would leave its tail behind the
  // new image.
  if (platform::FileExists(path) && !platform::DeleteFile(path)) return false;
  const int channel = platform::FreeChannel();
  if (!platform::OpenFile(channel, path, kChunk)) return false;
  bool written = true;
  for (std::size_t at = 0; written && at < data.size(); at += kChunk) {
    const std::size_t size = std::min<std::size_t>(kChunk, data.size() - at);
    const auto* from = reinterpret_cast<const std::uint8_t*>(data.data() + at);
    written =
        platform::WriteRecord(channel, static_cast<std::int32_t>(at / kChunk + 1), {from, size});
  }
  platform::CloseFile(channel);
  return written;
}

// A damaged file is still shown as far as possible; only the exit status tells it apart.
int Dump(const std::string& file) {
  const auto image = ReadWhole(file);
  if (!image) return BadArguments(Failure("cannot read " + file));
  bool damaged = false;
  std::fputs(mkhelp::DumpHelpFile(*image, file, damaged).c_str(), stdout);
  return damaged ? 1 : 0;
}

// The name is checked before anything is read, and the file is touched only once the source has
// been accepted. A refused source therefore leaves an existing FILE as it was.
int Build(const std::string& sourceName, const std::string& file) {
  if (!HasHelpExtension(file)) return BadArguments(file + " does not end in .THp or .EHp");
  const auto source = ReadWhole(sourceName);
  if (!source) return BadArguments(Failure("cannot read " + sourceName));
  const mkhelp::Built built = mkhelp::BuildHelpFile(*source);
  if (built.refusal) {
    std::fprintf(stderr, "%s:%d: %s\n", sourceName.c_str(), built.refusal->line,
                 built.refusal->message.c_str());
    return 2;
  }
  if (!WriteWhole(file, built.image)) {
    std::fprintf(stderr, "mkhelp: %s\n", Failure("cannot write " + file).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped. Without arguments the list is empty and ends at the usage message
  // below.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("mkhelp %s\n", platform::SuiteVersion());
    return 0;
  }
  platform::Settings settings;
  settings.console = platform::ConsoleKind::Headless;
  if (!platform::Start(settings)) return 1;
  // A failing file step is reported by the step itself; the tool goes on to say so.
  platform::TrapScope trap([](int code) {
    // Keeps the code for Failure. Skip lets the failing call return to ReadWhole or WriteWhole,
    // which turn its false into none or false.
    lastError = code;
    return platform::TrapAnswer::Skip;
  });
  int status = 0;
  // Words starting with "--" are never taken for a source name, so a mistyped option gets the
  // usage message. The branches set status and do not return, so that platform::Stop always
  // follows.
  if (args.size() == 2 && args[0] == "--dump") {
    status = Dump(args[1]);
  } else if (args.size() == 2 && !args[0].starts_with("--")) {
    status = Build(args[0], args[1]);
  } else {
    status = BadArguments("expected SOURCE FILE or --dump FILE");
  }
  platform::Stop();
  return status;
}
