// The server's facts about one file (existence, size, time, permissions,
// lock file) from the site agent's listing cache, and who checked a file
// out. Sites without an agent (SFTP, WebDAV, no remote access) reach no
// server: their lookups fail at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

// No usable site, agent or connection.
constexpr int kNoTransferAgent = -1;

// 0 found, kFileNotListed, or the agent's failure. An empty folder with a
// "/" in the name looks in the name's folder. A lock file answers only;
// other files fill the outs given: the time in universal time, both halves
// all ones when the server gave no date. refresh lists the folder anew, as
// every lookup of a lock file does, so a lock made since the last listing
// is seen.
int GetRemoteFileInfo(const CString& folder, const CString& name, int64_t* sizeOut, FILETIME* timeOut,
                      int* permissionsOut, bool refresh, CSiteInfo* site);
// The lock file's owner text (before "||") of a file under the site's
// local folder: 0, kNoTransferAgent, or the agent's failure (550: none).
int GetCheckOutOwner(const CString& localPath, CString& ownerOut, CSiteInfo* site);
// The first 252 characters and ".LCK": the name every lock is written under.
CString LockFileName(const CString& name);
// The names a lock of the file may carry: the written one first, then the
// first 27 characters and ".LCK" that older check-outs used (when that
// differs). Readers, moves and deletions look at each.
std::vector<CString> LockFileNamesOf(const CString& name);
bool IsLockFileName(const CString& name);
// After the last "\".
CString FileNameOfPath(const CString& path);
// The path's folder (with its last "\") less as many leading characters as
// the site's local folder has; the slashed form has "/" for "\".
CString SiteRelativeFolder(const CString& localPath, const CSiteInfo& site);
CString SiteRelativeFolderSlashed(const CString& localPath, const CSiteInfo& site);
// The site's server folder as its agent takes it, with a closing separator.
CString RemoteRootOf(const CSiteInfo& site);
// What the FTP agent asks before it reads a text file: whether the listing
// of its folder holds it (kFileNotListed when not).
int LookUpListedFileOnServer(const CString& path, CSiteInfo* site);
