// The busy cursor that scripts set (setBusyCursor) and take back
// (restoreCursor): a count of the busy cursors scripts have begun, each one
// wait cursor of the user interface, shown through a handler the interface
// installs.
#pragma once

int GetScriptBusyCursorCount();
void BeginScriptBusyCursor();
// Nothing when no busy cursor is counted.
void EndScriptBusyCursor();

// Called with true for every wait cursor begun and false for every one
// ended (none: nothing is shown).
void SetWaitCursorHandler(void (*handler)(bool begin));
