// Benchmark, not a test: the employee walk with the computation on sample companies of
// 1,000 and 10,000 employees, headless. Prints the time and the peak heap of each run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/platform.h"
#include "report/report.h"
#include "tools/mkpayroll/company_dates.h"
#include "tools/mkpayroll/company_directories.h"
#include "tools/mkpayroll/sample_company.h"

namespace {

// Heap in use and its peak, counted by the replaced global allocation functions below.
std::size_t gHeapInUse = 0;
std::size_t gHeapPeak = 0;

void* Allocate(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  gHeapInUse += size;
  if (gHeapInUse > gHeapPeak) gHeapPeak = gHeapInUse;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
  gHeapInUse -= *block;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }

int main(int argc, char** argv) {
  const std::string work = argc > 1 ? argv[1] : "walk-bench";
  platform::Settings settings;  // headless, virtual clock
  if (!platform::Start(settings)) return 1;
  std::printf("%10s %10s %9s %14s %16s\n", "employees", "visited", "seconds", "peak heap KB",
              "December wages");
  for (const int employees : {1000, 10000}) {
    mkpayroll::CompanyOptions options;
    options.employees = employees;
    const std::string dir = work + "/" + std::to_string(employees);
    if (!mkpayroll::MakeCompanyDirectories(dir, options)) return 1;
    mkpayroll::WriteSampleCompany(dir + "/", options);

    report::RunContext context;
    context.masterDir = dir + "/MASTER/";
    context.dataDir = dir + "/Y2554M12/";
    context.closingDate = mkpayroll::DateText(mkpayroll::LastDayOf(2554, 12));

    const std::size_t heapBefore = gHeapInUse;
    gHeapPeak = gHeapInUse;
    const auto start = std::chrono::steady_clock::now();
    report::ReportRun run(context);
    report::OpenEmployeeFiles(run);
    report::ClearMonthTotals(run.totals);
    int visited = 0;
    report::WalkEmployees(run, [&](const report::Employee& employee) {
      ++visited;
      report::KeepAccount(run,
                          report::AccumulateEmployee(context, run.files, employee, run.payGroup));
    });
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    platform::CloseAllFiles();
    std::printf("%10d %10d %9.3f %14.1f %16.2f\n", employees, visited, seconds.count(),
                static_cast<double>(gHeapPeak - heapBefore) / 1024, run.totals[12].Wages);
  }
  platform::Stop();
  return 0;
}
