// Making new documents: a blank page of a document type, the default type,
// and the encoding a new page starts with.
#pragma once

#include "platform/base/strings/cstring.h"
#include "shell/app/prefs/new_document_type.h"

class CorvelDoc;

// An empty id stands for the default type. useNewFileCommand: the
// application's new-file command makes the page (in the shown page's window)
// rather than a new window. False when a listener cancelled or nothing was
// made.
bool CreateNewDocumentOfType(CString typeId, bool useNewFileCommand, bool xhtml);
// Whether the general preferences keep new pages in the shown window.
bool UseNewFileCommand();

// The new page (null: the active one) takes the default encoding of new
// documents.
void SetNewDocumentEncoding(CorvelDoc* document);
