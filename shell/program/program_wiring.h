// The program's services, installed library by library from the bottom up
// as the program starts, and taken away again in the reverse order. Every
// slot a library asks its upper neighbours for is filled here, but for the
// seams a later subsystem fills.
#pragma once

#include "foundation/markup_lexing/config_problem_report.h"

// Reports configuration files that could not be read into problems.
void InstallProgramServices(IConfigProblemReport& problems);
void RemoveProgramServices();
