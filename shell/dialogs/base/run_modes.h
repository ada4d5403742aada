// How the program was started, as far as dialogs care: a recorded test run
// (dialogs that may be switched off answer without showing) and the
// administer-only run started with a connection key (its dialogs stay on
// top, having no main window to sit on). The application says so when it
// starts.
#pragma once

bool IsAutomatedTestRun();
void SetAutomatedTestRun(bool on);
bool IsLaunchAndAdministerRun();
void SetLaunchAndAdministerRun(bool on);
