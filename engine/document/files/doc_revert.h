// Reloading a page from its file with a selection given as offsets into its
// source, and reverting a page to its saved file.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Reloads the page from its file; the source offsets (-1 for none) become
// the selection in the new tree, else a caret at the start of BODY. FALSE
// when the file could not be read (the page keeps its content).
int ReloadFromFile(CorvelDoc& doc, int sourceStart, int sourceEnd);

// The options of LoadOtherFile.
enum LoadOtherFileOption : int {
  kLoadTakesPathName = 1,  // the file's path becomes the document's name
  kLoadKeepsMarkup = 2,    // read with no fix-ups
  kLoadNotRecent = 4,      // no recent-file entry for the new name
  kLoadKeepsNameCase = 8,  // names keep their case
};
// Reads another file into this document, labelled as opening it, with the
// selection as ReloadFromFile gives it. FALSE when the file could not be
// read (the page keeps its content and name).
int LoadOtherFile(CorvelDoc& doc, const CString& path, int sourceStart, int sourceEnd, int options);

// Reloads without asking when the page is unmodified, else after a Yes to
// the revert question; 0 when it reverted, 1 when not.
int RevertWithPrompt(CorvelDoc& doc);
// A page never saved has nothing to revert to: a message, and 1.
int RevertToSaved(CorvelDoc& doc);
// Asks whatever the modified state; on Yes reloads and runs the translators
// again. Whether it reloaded.
bool RevertAndRefresh(CorvelDoc& doc);
