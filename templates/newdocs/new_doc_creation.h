// Making new documents: a blank page of a document type and the default
// type.
#pragma once

#include "platform/base/strings/cstring.h"
#include "shell/app/prefs/store/new_document_type.h"

class CorvelDoc;

// An empty id stands for the default type. useNewFileCommand: the
// application's new-file command makes the page (in the shown page's window)
// rather than a new window. False when a listener cancelled or nothing was
// made.
bool CreateNewDocumentOfType(CString typeId, bool useNewFileCommand, bool xhtml);
// Whether the general preferences keep new pages in the shown window.
bool UseNewFileCommand();
// What a new page's type asks of its content: XHTML (when asked) and the
// dynamic form of its type for markup pages; for an XML file its structure
// found again, with its charset declaration in the encoding that gives.
void FinishNewDocument(CorvelDoc& page, bool xhtml);
