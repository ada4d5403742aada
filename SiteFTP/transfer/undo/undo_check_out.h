// Giving up the user's check-out of server files without putting them: the
// server and local lock files removed and the local copy made read-only
// again; a copy changed since it was got may be replaced by the server copy
// (discarding the changes), and another user's check-out is undone only
// when the user confirms. Folders are walked by their server listing. A
// site without an agent (SFTP, WebDAV, none) or no site answers -1 at once.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

// No server lock file to undo (the read error of a missing file).
constexpr int kNoServerLock = 550;

// The remembered answers of one command (0: not asked yet).
struct UndoAnswers {
  // Replace a changed local copy with the server copy.
  int replace = 0;
  // Another user's check-out.
  int lock = 0;
};

struct UndoFileRequest {
  // Relative to the local root, empty or ending in "\".
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  // The server file's size; -1 unknown.
  int64_t size = -1;
  CString reserved;
  // The lock owner the caller knows; empty: read from the server.
  CString knownOwner;
  UndoAnswers* answers = nullptr;
  // Both halves all ones: unknown.
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  CSiteInfo* site = nullptr;
};

// 0 done, -1 stopped, -2 skipped (by an answer, or no server time), 421 a
// lost connection while reading the lock, the agent's error of a failed
// lock read (kNoServerLock: none) or removal, or the get's failure.
int UndoCheckOutFile(UndoFileRequest request);

struct UndoFolderRequest {
  // Relative to the local root, empty or ending in "\".
  CString localParent;
  // Relative to the remote root, empty or ending in "/".
  CString remoteParent;
  // Empty for the site root.
  CString folderName;
  CString reserved;
  UndoAnswers* answers = nullptr;
  CSiteInfo* site = nullptr;
};

// 0 when the walk completed (whatever single files gave), -1 cancelled or
// stopped, 421 a lost connection, or the agent's error for a folder that
// could not be entered or listed.
int UndoCheckOutFolder(UndoFolderRequest request);
