// `inxtool repair BASE`: the engine's repair, with what it dropped and kept.
#include <cstdio>

#include "indexfile/indexfile.h"
#include "tools/inxtool/inx_commands.h"

namespace inxtool {

// Leaves the whole rebuild to the engine and turns its report into printed lines and an exit
// status: 2 when an earlier backup stands in the way, 1 when the index was not repaired or nothing
// was recovered, otherwise 0.
int Repair(const std::string& base) {
  using Outcome = indexfile::RepairReport::Outcome;
  const indexfile::RepairReport report = indexfile::RepairIndexFiles(base);
  switch (report.outcome) {
    case Outcome::BackupExists:
      std::fprintf(stderr, "inxtool: %s.INX.bak exists; move it away first\n", base.c_str());
      return 2;
    case Outcome::NotAnIndex:
      std::printf("nothing could be recovered: %s\n", report.problem.c_str());
      return 1;
    case Outcome::GaveUp:
      std::puts("not repaired: the index is locked by another workstation and the operator gave up");
      return 1;
    case Outcome::Repaired:
      break;
  }
  for (const auto& note : report.notes) std::puts(note.c_str());
  std::printf("repaired: %d keys kept, %d dropped\n", report.kept, report.dropped);
  // The summary is printed either way, so a rebuild that recovered nothing shows its counts and
  // still ends with 1.
  return report.nothingRecovered ? 1 : 0;
}

}  // namespace inxtool
