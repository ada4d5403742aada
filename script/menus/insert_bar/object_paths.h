// Paths of the objects folder and of the files in it: object files,
// their icons and their header comments.
#pragma once

#include "platform/base/strings/cstring.h"

// The configuration's objects folder (no trailing backslash).
CString GetObjectsFolder();
// folder + "\" + relative, with forward slashes turned into backslashes.
CString JoinObjectPath(const CString& folder, const CString& relative);
// ".htm", ".html" or ".vyc", in any case.
bool IsObjectFileName(const CString& path);
bool IsPackageFileName(const CString& path);
// The path up to its extension (the whole path without one).
CString WithoutExtension(const CString& path);
// What follows the last backslash.
CString LastComponent(const CString& path);
// The folder part, without its trailing backslash.
CString FolderOf(const CString& path);
// The value of "menu-location" (followed by ':' or '=', ending at the next
// ',') in the comment that opens an object file before its <html tag;
// empty without one. Read through the file cache.
CString GetMenuLocation(const CString& path);
