// Lower layers register idle work through their own seams (the script
// runtime's IdleRecipient, the selection manager's idle handler, the editing
// view's services); these put that work into the application's idle
// scheduler.
#pragma once

class CorvelApp;
class CorvelSelectionManager;

// The program's one selection manager, which the editing views report to and
// the listeners of the active page join.
CorvelSelectionManager* ProgramSelectionManager();

// Points the seams at the application's scheduler.
void InstallIdleBridges();
// Clears the seams again.
void RemoveIdleBridges();
