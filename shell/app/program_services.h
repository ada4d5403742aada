// The program-wide services every document relies on, started once before the
// first document opens and stopped after the last one closes.
#pragma once

#include "foundation/markup_lexing/config_problem_report.h"

// Reports configuration files that could not be read into problems.
void StartProgramServices(IConfigProblemReport& problems);
void StopProgramServices();
