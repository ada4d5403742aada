// The framework's Save As question, asked through whatever the program
// installed: the file dialog is a window a program that only opens and
// saves pages does not load (InstallSaveAsFileDialog, save_as_file_dialog.h).
#pragma once

#include "platform/base/strings/cstring.h"

class BlankDocumentProfile;

// TRUE with the chosen path (as a POSIX path, like the documents' own)
// when the user confirmed a name; FALSE when the question was cancelled.
using SaveAsNameAsker = BOOL (*)(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                                 CString& chosen);

// Null removes the installed one.
void SetSaveAsNameAsker(SaveAsNameAsker asker);

// The installed asker's answer; without one the question is cancelled, so
// an unnamed page stays unsaved rather than written under a guessed name.
BOOL PromptForSaveAsName(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                         CString& chosen);
