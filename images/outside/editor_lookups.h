// Where the outside bitmap and animation editors are installed, as their
// installers record it in the machine's registry: a subkey per installed
// version under the maker's key, and the program's path under App Paths.
#pragma once

#include "platform/base/strings/cstring.h"

bool IsTindralVersionAtLeast(double version);
bool IsVyrelVersionAtLeast(double version);
// The "Path" value (any case) of the editor's App Paths key, or the last
// value read when there is none; false when the key is missing.
bool GetTindralPath(CString& path);
bool GetVyrelPath(CString& path);
// Whether the path is the registered editor's, of at least that version.
bool IsTindralFolder(const CString& path);
bool IsTindral6Folder(const CString& path);
bool IsTindralFolderOfVersion(const CString& path, const CString& version);
bool IsVyrelFolder(const CString& path);
