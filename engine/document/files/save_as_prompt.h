// The framework's Save As question: the file dialog opened on the
// document's file (or its title in the current folder), filtered to the
// document type's extensions with the type's own as the default.
#pragma once

#include "platform/base/strings/cstring.h"

class BlankDocumentProfile;

// TRUE with the chosen path (as a POSIX path, like the documents' own)
// when the user confirmed a name; FALSE when the dialog was cancelled.
BOOL PromptForSaveAsName(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                         CString& chosen);
