// The folder the file dialogs last showed, kept with the editing
// preferences so that the next run's dialogs start there.
#pragma once

#include "platform/base/strings/cstring.h"

void GetLastFolder(CString& out);
// Stores the folder and writes the editing preferences.
void SetLastFolder(const CString& folder);
// The editing preferences' run-only number beside the folder, which the
// file dialogs may read; it starts 0 and is never stored.
int GetFileDialogOption();
