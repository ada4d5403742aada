// Lower layers register idle work through their own seams (the script
// runtime's IdleRecipient, the selection manager's idle handler, the editing
// view's services); these put that work into the application's idle
// scheduler.
#pragma once

class CorvelApp;

// Points the seams at the application's scheduler.
void InstallIdleBridges();
// Clears the seams again.
void RemoveIdleBridges();
