// Reloading a page from its file with a selection given as offsets into its
// source, and reverting a page to its saved file.
#pragma once

class CorvelDoc;

// Reloads the page from its file; the source offsets (-1 for none) become
// the selection in the new tree, else a caret at the start of BODY. FALSE
// when the file could not be read (the page keeps its content).
int ReloadFromFile(CorvelDoc& doc, int sourceStart, int sourceEnd);

// Reloads without asking when the page is unmodified, else after a Yes to
// the revert question; 0 when it reverted, 1 when not.
int RevertWithPrompt(CorvelDoc& doc);
// A page never saved has nothing to revert to: a message, and 1.
int RevertToSaved(CorvelDoc& doc);
// Asks whatever the modified state; on Yes reloads and runs the translators
// again. Whether it reloaded.
bool RevertAndRefresh(CorvelDoc& doc);
