// The user's deleted list: relative configuration paths (lower case) of
// shared files and folders the user deleted for himself, so that they count
// as absent; a folder's entry covers everything under it. It lives in
// "qv_deleted_files.xml" in the user's data folder, is loaded once and
// written back after every change.
#pragma once

#include "platform/base/strings/cstring.h"

// The application turns the list off while it starts and on once start-up
// has loaded it; while off no path counts as deleted.
void SetDeletedListEnabled(bool enabled);
bool IsDeletedListEnabled();

// Loads the list once (only with the overlay on and a known user folder).
void LoadDeletedList();

// The path or one of its parent folders is on the list.
bool IsDeletedConfigurationFile(const CString& relative);
void MarkConfigurationFileDeleted(const CString& relative);
// Removes the path and its parent folders from the list.
void UndeleteConfigurationFile(const CString& relative);

constexpr const char16_t* kDeletedListFileName = u"qv_deleted_files.xml";
