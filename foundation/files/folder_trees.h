// Making, copying and deleting folder trees. Symbolic links met on the way
// are never followed: a copy leaves them out and a delete removes the link
// itself.
#pragma once

#include "platform/base/strings/cstring.h"

// Creates every missing folder up to the path's last backslash (the rest is
// taken to be a file name; the server part of a network path is never
// created). False when a folder cannot be made, or the path has no
// backslash.
bool CreateFolderPath(const CString& path);
// Copies a file's content in 100000-byte chunks, creating the target's
// folders first. False when either file cannot be opened; read and write
// errors throw the framework's file exception.
bool CopyFileCreatingFolders(const CString& source, const CString& target);
// Copies a folder tree. An existing target is refused unless allowExisting
// (subfolders always need a new target); with updateOnly an existing
// target file is replaced only when it is older than its source (in whole
// seconds), otherwise existing files stop the copy. Stops at the first
// entry that fails.
bool CopyFolderTree(const CString& source, const CString& target, bool allowExisting, bool updateOnly);
// Deletes everything in the folder (read-only files too) and the folder;
// stops at the first entry that cannot be deleted.
bool DeleteFolderTree(const CString& folder);
// Deletes a file, or a folder with everything in it (going on past entries
// that fail); true only when everything went.
bool DeleteFileOrFolder(const CString& path);
// The user's copy of a shipped content folder made afresh from the
// program's, unless already done or both are the same folder (case
// ignored); whether the user's folder exists then.
bool PrepareContentFolder(const CString& programFolder, const CString& userFolder, bool alreadyDone);
