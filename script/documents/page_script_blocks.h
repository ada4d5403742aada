// The script blocks of a page as behaviors edit them: a function removed
// from the block that defines it, a script text added to the head, and the
// event handlers asked whether they mention a text. Changes are recorded as
// edits of the document; nothing inside a locked region is changed.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// The run's markup as the document writes it, right-trimmed.
void GetRunSourceText(Run* run, CorvelDoc* document, CString& output);

// Some element's attribute whose name begins "on" (any case) holds the text
// (case counts).
bool IsTextUsedByEventHandlers(CorvelDoc* document, const CString& text);

// Removes the function from the client script block that defines it, as one
// edit: a block left empty goes (one with SRC keeps its empty tags).
void RemoveFunctionFromDocument(CorvelDoc* document, const CString& functionName);

// Adds the script text to the first JavaScript block of the head, or a new
// block at the head's end: 1 when added, 0 when a locked region stood in the
// way.
int AddScriptToHead(CorvelDoc* document, const CString& scriptText);
