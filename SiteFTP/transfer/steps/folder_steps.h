// Folder chains made on the server and on the local disk, from the deepest
// missing folder up, and the notices that announce what was made. Local
// paths are Windows-form paths; a path longer than 260 characters never
// reaches the disk.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

constexpr int kLocalPathLimit = 260;
constexpr int kPathTooLong = -260;
// A local folder could not be made and a listener had asked to be told.
constexpr int kLocalFolderReported = -1000;

// 0 or the agent's error (521, a folder there already, counts as made).
// With notify, each folder made below the remote root is announced (event
// 50), parents first.
int CreateRemoteFolderPath(CString remotePath, bool notify, CSiteInfo* site);

// 0, -1 or kPathTooLong.
int CreateLocalFolderPath(CString localPath, bool flag, CSiteInfo* site, CString displayPath);
// The same for a path whose "." and ".." are resolved first; each level
// made below the site's local root is offered to the listeners (event 70),
// and when one asked, a made level is announced (event 49) and a failure
// becomes kLocalFolderReported.
int CreateLocalFolderPathNotify(CString localPath, bool notify, CSiteInfo* site, CString displayPath);
// Event 49 with the path, only with notify.
void NotifyLocalItemCreated(CString path, bool notify, CSiteInfo* site);

// Resolves "." and ".." segments of a backslash path; a leading ".." that
// cannot be resolved stays. True when something changed.
bool NormalizeLocalPath(CString& path);
