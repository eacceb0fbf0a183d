// The annual wage report program (form กท.20): the payroll record layouts it shares with
// the rest of the suite, the employee walk and the computation of the monthly totals.
#pragma once

#include "report/computation.h"
#include "report/employment.h"
#include "report/month_totals.h"
#include "report/records.h"
#include "report/report_run.h"
#include "report/run_context.h"
#include "report/walk.h"
