// Whether the program runs a recorded test: dialogs that may be switched
// off then answer without showing. The application says so when it starts.
#pragma once

bool IsAutomatedTestRun();
void SetAutomatedTestRun(bool on);
