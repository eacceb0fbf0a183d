// Benchmark, not a test: the employee walk with the computation on sample companies of
// 1,000 and 10,000 employees, headless (walk_bench [DIR], the companies made under DIR,
// "walk-bench" by default). Reports the time of each walk, the employees it visited and
// the peak heap it used, the median of five runs, and the December wages it summed, the
// same in every run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "report/report.h"
#include "tools/mkpayroll/company_dates.h"
#include "tools/mkpayroll/company_directories.h"
#include "tools/mkpayroll/sample_company.h"

namespace {

// Heap in use and its peak, counted by the replaced global allocation functions below:
// every form of new and delete but the aligned ones, which stay the library's own on both
// sides. The nothrow forms are replaced too: a sanitizer's nothrow new does not go through
// the plain one, and its blocks (a stable sort's buffer) would come to our delete.
std::size_t gHeapInUse = 0;
std::size_t gHeapPeak = 0;

// Null when the heap is exhausted.
void* Allocate(std::size_t size) noexcept {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) return nullptr;
  *block = size;
  gHeapInUse += size;
  if (gHeapInUse > gHeapPeak) gHeapPeak = gHeapInUse;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* pointer = Allocate(size)) return pointer;
  throw std::bad_alloc();
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
  gHeapInUse -= *block;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }

namespace {

std::string gWork = "walk-bench";

// The directory of the sample company of that size, made the first time it is asked for;
// empty when it could not be made.
const std::string& CompanyFor(int employees) {
  static std::map<int, std::string> made;
  const auto [at, fresh] = made.try_emplace(employees, gWork + "/" + std::to_string(employees));
  if (fresh) {
    mkpayroll::CompanyOptions options;
    options.employees = employees;
    if (mkpayroll::MakeCompanyDirectories(at->second, options)) {
      mkpayroll::WriteSampleCompany(at->second + "/", options);
    } else {
      at->second.clear();
    }
  }
  return at->second;
}

// One walk per iteration: the run set up, every employee visited and accumulated. Closing
// the files and taking the run down are not timed.
void Walk(benchmark::State& state) {
  const std::string& dir = CompanyFor(static_cast<int>(state.range(0)));
  if (dir.empty()) {
    state.SkipWithError("the sample company could not be made");
    return;
  }
  report::RunContext context;
  context.masterDir = dir + "/MASTER/";
  context.dataDir = dir + "/Y2554M12/";
  context.closingDate = mkpayroll::DateText(mkpayroll::LastDayOf(2554, 12));

  int visited = 0;
  std::size_t peak = 0;
  double wages = 0;
  for (auto _ : state) {
    {
      const std::size_t heapBefore = gHeapInUse;
      gHeapPeak = gHeapInUse;
      report::ReportRun run(context);
      report::OpenEmployeeFiles(run);
      report::ClearMonthTotals(run.totals);
      visited = 0;
      report::WalkEmployees(run, [&](const report::Employee& employee) {
        ++visited;
        report::KeepAccount(run, report::AccumulateEmployee(context, run.files, employee, run.payGroup));
      });
      state.PauseTiming();
      peak = std::max(peak, gHeapPeak - heapBefore);
      wages = run.totals[12].Wages;
      platform::CloseAllFiles();
    }
    state.ResumeTiming();
  }
  state.counters["visited"] = visited;
  state.counters["peak_heap"] =
      benchmark::Counter(static_cast<double>(peak), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  char label[48];
  std::snprintf(label, sizeof label, "December wages %.2f", wages);
  state.SetLabel(label);
}

BENCHMARK(Walk)->Arg(1000)->Arg(10000)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) gWork = argv[1];
  platform::Settings settings;  // headless, virtual clock
  if (!platform::Start(settings)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  platform::Stop();
  benchmark::Shutdown();
  return 0;
}
