// Getting and checking out server files and folders: a server file copied
// into the site's local folder at the same relative path (or into any local
// folder), with its lock files when checked out, its dependent files and
// their design notes; and whole server folders walked into local ones.
// The remembered answers of one command are shared by every file and
// folder it gets, so each question is asked once for the tree. A site
// without an agent (SFTP, WebDAV, none) or no site answers -1 at once.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CSiteInfo;

constexpr int kGetSkipped = -2;

// The answers of the yes-to-all questions, kept for a whole command (0:
// not asked yet).
struct GetAnswers {
  int overwrite = 0;
  int lock = 0;
};

struct GetFileRequest {
  // GetServerFile: relative to the local root, empty or ending in "\";
  // GetServerFileToFolder: absolute, "%%DTFILES%%" standing for the
  // desktop files folder.
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  // -1: unknown.
  int64_t size = -1;
  // Passed on to nested gets.
  CString reserved;
  bool checkOut = false;
  // The command's; null: this get's own.
  GetAnswers* answers = nullptr;
  // Both halves all ones: unknown.
  FILETIME serverTime{0xFFFFFFFF, 0xFFFFFFFF};
  // An over-long path is skipped without a word.
  bool quiet = false;
  // The caller lets the page's dependent files be got.
  bool dependents = false;
  CSiteInfo* site = nullptr;
};

// 0 done (up to date, or skipped after a lost connection), -1 stopped,
// kGetSkipped, -260, the failing step's or transfer's error, or 421 when a
// dependent lost the connection.
int GetServerFile(GetFileRequest request);
int GetServerFileToFolder(GetFileRequest request);

struct GetFolderRequest {
  // GetServerFolder: relative to the local root; GetServerFolderToFolder:
  // absolute. Empty or ending in "\".
  CString localParent;
  // Relative to the remote root, empty or ending in "/".
  CString remoteParent;
  // Empty for the site root.
  CString folderName;
  CString reserved;
  bool checkOut = false;
  GetAnswers* answers = nullptr;
  bool dependents = false;
  CSiteInfo* site = nullptr;
};

// 0 when the walk completed (whatever single files gave), -1 cancelled or
// stopped, 421 a lost connection, or the agent's error for a folder that
// could not be entered or listed.
int GetServerFolder(GetFolderRequest request);
int GetServerFolderToFolder(GetFolderRequest request);
