// The preferences that application natives read and change, kept apart
// because the preferences model's record names clash with the markup
// writer's in a shared translation unit.
#pragma once

#include "platform/base/strings/cstring.h"

bool TranslatesServerSideIncludes();
// Stored and written; the caller refreshes the views.
void SetTranslateServerSideIncludes(bool translate);
void SetShowLastOpenDocuments(bool show);
// Turns on the show flag of the invisible-elements preferences, stored and
// written.
void ShowInvisibleElements();
// The folder the file choosers remember, as a file URL.
void SetLastChosenFolder(const CString& folderURL);
CString LastChosenFolder();
