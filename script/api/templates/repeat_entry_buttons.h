// The buttons of a repeating region's tab in the editing view: each runs the
// page's repeat-entry command for the entry, through the configuration's
// command files.
#pragma once

class CorvelDoc;
struct Run;

// Button 0 inserts an entry, 1 deletes it, 2 moves it down, 3 up; false for
// another index, without an entry, or when the page has no script scope.
bool RunRepeatEntryButton(int button, Run* entry, CorvelDoc* page);

// The editing view's gestures reach the buttons while the script API runs.
void InstallRepeatEntryButtons();
void RemoveRepeatEntryButtons();
