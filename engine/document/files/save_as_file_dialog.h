// The Save As question as the file dialog asks it: opened on the document's
// file (or its title in the current folder), filtered to the document
// type's extensions with the type's own as the default.
#pragma once

#include "platform/base/strings/cstring.h"

class BlankDocumentProfile;

BOOL AskSaveAsNameInFileDialog(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                               CString& chosen);

// Makes the file dialog the program's Save As question.
void InstallSaveAsFileDialog();
