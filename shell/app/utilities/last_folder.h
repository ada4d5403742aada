// The folder the file dialogs last showed, kept with the editing
// preferences so that the next run's dialogs start there.
#pragma once

#include "platform/base/strings/cstring.h"

void GetLastFolder(CString& out);
// Stores the folder and writes the editing preferences.
void SetLastFolder(const CString& folder);
