// The lock files of a check-out: one beside the local file, one beside the
// server file, both holding "check-out name||e-mail address" in UTF-8. The
// server lock is made only when there is none (unless the user took the
// check-out over) and read back, so that of two users racing for a file
// exactly one holds it.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

constexpr int kLockNotCreated = -3;
constexpr int kLockNotWritten = -4;
// Another user holds the server lock; no check-out.
constexpr int kLockHeldByOther = 521;

struct LockFilesRequest {
  // Relative to the local root, empty or ending in "\".
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  // An existing server lock may be replaced: it is the user's own, or he
  // agreed to take the check-out over.
  bool replaceExisting = false;
  bool quiet = false;
  CSiteInfo* site = nullptr;
};

// 0, -1 (cancelled), kLockNotCreated, kLockNotWritten, -260,
// kLockHeldByOther (event 1 names the holder, the local lock removed) or
// the agent's error.
int WriteCheckOutLockFiles(LockFilesRequest request);
// The two lock paths of a file.
CString LocalLockPath(const CSiteInfo& site, const CString& localFolder, const CString& fileName);
CString RemoteLockPath(const CSiteInfo& site, const CString& remoteFolder, const CString& fileName);
// The server lock's text read from a fresh listing of its folder: 0 (text
// set), kFileNotListed when there is none, or the agent's error.
int ReadServerLock(const CString& remoteLockPath, CString& text, CSiteInfo* site);
// "name||mail" split; the mail part may be missing.
void SplitLockText(const CString& text, CString& name, CString& mail);
// The text the user's lock files hold.
CString UserLockText(const CSiteInfo& site);
