// File operations on configuration paths through the per-user overlay:
// existence, status, attributes and times, deleting (for this user only),
// folders, moving and copying.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/file_status.h"

// The file exists for this user: a user's or all users' copy, or a shared
// file that is neither deleted nor hidden by its folder's manifest.
bool ConfigurationFileExists(const CString& path);
// The status of the copy that counts; shared files always appear writable.
bool GetConfigurationFileStatus(const CString& path, CFileStatus& status);
// Read-only 0x01, hidden 0x02, system 0x04 and folder 0x10 of that status;
// -1 when the file is missing.
int GetFileAttributeFlags(const CString& path);
// Seconds since 1970 (the low 32 bits) of the copy that counts; each output
// is optional. False when the file is missing.
bool GetFileTimeValues(const CString& path, ULONGLONG* creation, ULONGLONG* lastAccess, ULONGLONG* lastWrite);
// Sets or clears read-only (0x01), hidden (0x02) and 0x10 on the user's copy,
// copying the shared file there first.
bool SetConfigurationFileAttributes(const CString& path, int flags);
// Each time is optional.
bool SetConfigurationFileTimes(const CString& path, const FILETIME* creation, const FILETIME* lastAccess,
                               const FILETIME* lastWrite);

// Deletes a file or folder for this user: shared copies are put on the
// deleted list, the user's copy is removed.
bool DeleteConfigurationFile(const CString& path);
// Removes a configuration folder for this user (with its content when
// recursive).
bool RemoveUserConfigurationCopy(const CString& path, bool recursive);
// Creates a configuration folder for this user; an existing folder gives
// false.
bool PrepareUserConfigurationFile(const CString& path, SECURITY_ATTRIBUTES* security);
// Moves or renames a file or folder for this user; false when the
// destination exists.
bool MoveConfigurationFile(const CString& from, const CString& to);
// Copies a configuration text file; an existing destination is replaced
// unless keepExisting (then false).
bool CopyConfigurationFile(const CString& from, const CString& to, bool keepExisting);
