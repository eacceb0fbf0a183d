/*
 * Keeps the tables in one function-local static built on first use, so a reset assigns over the
 * same object instead of replacing it.
 */
#include "console/shared_tables.h"

namespace console {
namespace {

struct SharedTables {
  SharedLongTable numbers{};
  SharedTextTable texts[2];
};

SharedTables& Tables() {
  static SharedTables tables;
  return tables;
}

}  // namespace

void AllocateSharedTables() { Tables() = SharedTables{}; }

SharedLongTable& SharedLong() { return Tables().numbers; }

SharedTextTable& SharedTexts(int which) { return Tables().texts[which == 2 ? 1 : 0]; }

}  // namespace console
