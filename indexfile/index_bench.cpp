// Speed of the index engine against SQLite on the same work: random keys of width 10
// added, then looked up, then deleted, one operation at a time. SQLite runs with the key
// as primary key, prepared statements, every statement its own transaction, WAL and
// synchronous=OFF. Not a test: it prints operations per second and the ratio, each the
// median of five runs, since a run of a few thousand operations is easily disturbed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace fs = std::filesystem;

namespace {

// Times the same adds, finds and deletes on an EngineTable and on a SqliteTable, both fed from one
// cached Work. The benchmark functions build a fresh table per iteration with the clock paused,
// and load it first when the phase needs keys to be there. Size and phase travel as benchmark
// arguments, come back in the run's name, and let RateReporter pair the two medians. An operation
// that does not give the expected result aborts the program, so failed work never enters a rate.
constexpr int kKeyWidth = 10;
// The values 0, 1 and 2 are passed as the second benchmark argument and index kPhaseNames, so both
// must keep the same order.
enum Phase { kAdd, kFind, kDelete };
const char* const kPhaseNames[] = {"add", "find", "delete"};

// The fixed seed gives both tables the same keys. Values 0 to 9 become digits and 10 to 35 become
// letters: 10 gives 'A', 35 gives 'Z'. A repeated key is dropped and drawn again, since a second
// insert under the primary key would fail and abort the run.
std::vector<std::string> RandomKeys(int n) {
  std::mt19937 random(20110101);
  std::uniform_int_distribution<int> letter(0, 35);
  std::vector<std::string> keys;
  std::map<std::string, bool> seen;
  while (static_cast<int>(keys.size()) < n) {
    std::string key;
    for (int i = 0; i < kKeyWidth; ++i) {
      const int c = letter(random);
      key += static_cast<char>(c < 10 ? '0' + c : 'A' + c - 10);
    }
    if (seen.emplace(key, true).second) keys.push_back(key);
  }
  return keys;
}

// The keys in insertion order and in a shuffled order for lookups and deletions.
struct Work {
  explicit Work(int n) : keys(RandomKeys(n)), shuffled(keys) {
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  }
  // Members are initialised in the order declared, and shuffled starts as a copy of keys, so keys
  // must stay first.
  std::vector<std::string> keys, shuffled;
};

// Builds the keys for a size once and returns the same object afterwards. The reference stays
// valid when other sizes are added, because a std::map does not move its elements.
const Work& WorkFor(int n) {
  static std::map<int, Work> works;
  return works.try_emplace(n, n).first->second;
}

// The process id keeps two benchmark runs apart, and a directory left under the same name is
// emptied first.
fs::path FreshDirectory(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("index-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

class EngineTable {
 public:
  EngineTable() : dir_(FreshDirectory("engine")) {
    platform::Settings settings;
    settings.console = platform::ConsoleKind::Headless;
    platform::Start(settings);
    const std::string base = (dir_ / "BENCH").string();
    indexfile::CreateIndexFiles(base, kKeyWidth);
    platform::OpenFile(kChannel, base + ".INX", indexfile::IndexRecordLength(kKeyWidth));
  }
  // The platform is stopped before the directory goes, as the index file is still open on the
  // channel until then.
  ~EngineTable() {
    platform::Stop();
    fs::remove_all(dir_);
  }
  void Run(std::int16_t code, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
      std::int16_t operation = code;
      std::int32_t recordNumber = 0;
      std::int16_t status = 0;
      indexfile::IndexOperation(kChannel, operation, key, recordNumber, status);
      if (status != indexfile::StatusOk) std::abort();
    }
  }

 private:
  static constexpr int kChannel = 1;
  fs::path dir_;
};

class SqliteTable {
 public:
  SqliteTable() : dir_(FreshDirectory("sqlite")) {
    if (sqlite3_open((dir_ / "bench.db").c_str(), &db_) != SQLITE_OK) std::abort();
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=OFF");
    Exec("CREATE TABLE t (k TEXT PRIMARY KEY, r INTEGER)");
    // Statements are prepared after the table exists, since SQLite resolves the table's name while
    // preparing.
    Prepare("INSERT INTO t VALUES (?1, ?2)", insert_);
    Prepare("SELECT r FROM t WHERE k = ?1", select_);
    Prepare("DELETE FROM t WHERE k = ?1", delete_);
  }
  ~SqliteTable() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so they
    // go first.
    for (sqlite3_stmt* s : {insert_, select_, delete_}) sqlite3_finalize(s);
    sqlite3_close(db_);
    fs::remove_all(dir_);
  }
  void Add(const std::vector<std::string>& keys) {
    std::int64_t number = 0;
    for (const auto& key : keys) {
      // SQLITE_STATIC makes SQLite use the key's own bytes without a copy, so the string must stay
      // unchanged until the step is done.
      sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert_, 2, ++number);
      Step(insert_, SQLITE_DONE);
    }
  }
  void Find(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
      sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      Step(select_, SQLITE_ROW);
      benchmark::DoNotOptimize(sqlite3_column_int64(select_, 0));
      // Step leaves a statement that gave a row where it is, so that the column can be read. The
      // reset must come after that read and before the next bind.
      sqlite3_reset(select_);
    }
  }
  void Delete(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
      sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      Step(delete_, SQLITE_DONE);
    }
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  void Prepare(const char* sql, sqlite3_stmt*& statement) {
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
  }
  // A finished statement is reset here, because SQLite rejects a bind on one that has been stepped
  // and not reset.
  static void Step(sqlite3_stmt* statement, int expected) {
    if (sqlite3_step(statement) != expected) std::abort();
    if (expected == SQLITE_DONE) sqlite3_reset(statement);
  }

  fs::path dir_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *select_ = nullptr, *delete_ = nullptr;
};

void Engine(benchmark::State& state) {
  const Work& work = WorkFor(static_cast<int>(state.range(0)));
  const auto phase = static_cast<Phase>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    EngineTable table;
    // Finds and deletes need their keys in place. They are loaded in insertion order with the
    // clock stopped, and the timed pass then takes them in shuffled order.
    if (phase != kAdd) table.Run(indexfile::OpAdd, work.keys);
    state.ResumeTiming();
    const std::int16_t code = phase == kAdd ? indexfile::OpAdd : phase == kDelete ? indexfile::OpDelete : indexfile::OpFind;
    table.Run(code, phase == kAdd ? work.keys : work.shuffled);
  }
  // This makes the library compute items_per_second, the counter that RateReporter looks up.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sqlite(benchmark::State& state) {
  const Work& work = WorkFor(static_cast<int>(state.range(0)));
  const auto phase = static_cast<Phase>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    SqliteTable table;
    if (phase != kAdd) table.Add(work.keys);
    state.ResumeTiming();
    if (phase == kAdd) table.Add(work.keys);
    if (phase == kFind) table.Find(work.shuffled);
    if (phase == kDelete) table.Delete(work.shuffled);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registers each size with each phase. The arguments go in as size, then phase, the order that
// state.range and the parsing in ReportRuns both rely on. One iteration handles a whole key set,
// and five repetitions supply the median.
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<Phase> phases) {
  for (const int n : {5000, 100000}) {
    for (const Phase p : phases) b->Args({n, p});
  }
  b->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Engine)->Apply([](auto* b) { Sizes(b, {kAdd, kFind, kDelete}); });
BENCHMARK(Sqlite)->Apply([](auto* b) { Sizes(b, {kAdd, kFind, kDelete}); });

// Collects the rates so that the ratio can be printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();  // e.g. Engine/5000/1/iterations:1_median
      const auto it = run.counters.find("items_per_second");
      if (it == run.counters.end()) continue;
      int n = 0, phase = 0;
      // Reads from the first slash: "/5000/1/iterations:1_median" gives 5000 keys and phase 1, a
      // find.
      std::sscanf(name.c_str() + name.find('/'), "/%d/%d", &n, &phase);
      (name.rfind("Engine", 0) == 0 ? engine_ : sqlite_)[{n, phase}] = it->second.value;
    }
  }
  // Rows follow the engine's results, by size and then phase. A ratio of 2.00 means the engine did
  // twice as many operations per second. Where SQLite has no matching run, its rate and the ratio
  // print as 0.
  void Summary() const {
    std::printf("\n%8s  %-16s %14s %14s %8s\n", "keys", "operation", "engine ops/s", "sqlite ops/s", "ratio");
    for (const auto& [what, rate] : engine_) {
      const auto other = sqlite_.find(what);
      const double sqlite = other == sqlite_.end() ? 0 : other->second;
      std::printf("%8d  %-16s %14.0f %14.0f %8.2f\n", what.first, kPhaseNames[what.second], rate, sqlite,
                  sqlite > 0 ? rate / sqlite : 0.0);
    }
  }

 private:
  std::map<std::pair<int, int>, double> engine_, sqlite_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The reporter outlives the run because Summary reads the rates it collected.
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
