// Local files that a get replaces: the server copy is got into a free name
// beside the target and renamed over it only once whole, so a failed or
// cancelled get leaves the old local file as it was and removes only what
// it wrote itself.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;
class CTransferAgent;

// A name of eight random hexadecimal digits (and the suffix) not in use in
// the folder (ending in "\"), as a whole path.
CString FreeRandomPath(const CString& folder, const CString& suffix);

// The agent's result; 0 when the target was replaced.
int GetFileIntoPlace(CTransferAgent& agent, const CString& serverPath, const CString& localPath, int64_t size, int mode,
                     CSiteInfo* site);

// Up to and including the last "\".
CString FolderOfPath(const CString& path);
bool LocalPathExists(const CString& path);
bool IsLocalFileReadOnly(const CString& path);
void ClearReadOnly(const CString& path);
void SetReadOnly(const CString& path);
// The last write time; false when the file cannot be read.
bool LocalWriteTime(const CString& path, FILETIME& time);
void SetLocalFileTimes(const CString& path, const FILETIME& time);
// Both halves all ones: the server gave no time.
bool IsKnownTime(const FILETIME& time);
