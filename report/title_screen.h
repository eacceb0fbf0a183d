// The program's one screen: the suite's title frame and the printer prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "report/run_context.h"

namespace report {

// Draws the title frame with the given screen title (TIS-620) and the context's period
// directory, labels and company name; leaves the colour 7 on 0.
void ShowTitleScreen(const RunContext& context, const std::string& title);

// Shows the screen, asks the operator to ready the printer, and runs `printReport` on Y.
void ConfirmAndPrint(const RunContext& context, std::int32_t programNumber,
                     const std::function<void()>& printReport);

}  // namespace report
