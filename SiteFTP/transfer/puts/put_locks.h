// The lock questions of a put: whether another user has the file checked
// out (read from a fresh listing of its folder, so a lock taken a moment ago
// counts), and the check-out that follows a plain put on a check-in site.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// WarnIfCheckedOutByOther's ways on.
constexpr int kLockCheckFree = 1;
constexpr int kLockCheckOwn = 2;
constexpr int kLockCheckOverwrite = 3;

struct LockCheckRequest {
  CString fileName;
  // Whole server folder, without a closing "/".
  CString serverFolder;
  CString serverLockPath;
  bool remoteFolderReady = false;
  // The command's remembered answer.
  int* lockAnswer = nullptr;
  CSiteInfo* site = nullptr;
};

// -1 stopped, -3 skip the file, or one of the ways on. lockExists tells
// whether a check-in site's file has a server lock.
int WarnIfCheckedOutByOther(const LockCheckRequest& request, bool& lockExists);

struct CheckOutAfterPutRequest {
  // Relative to the local root, empty or ending in "\".
  CString localFolder;
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString fileName;
  int listenerValue = 0;
  CString reserved;
  // Empty: read from the server.
  CString knownOwner;
  int* lockAnswer = nullptr;
  // Take the lock only when nobody holds it: a holder found now (or who
  // wins the race for the lock file) keeps it, unasked, and is told of.
  bool onlyWhenFree = false;
  CSiteInfo* site = nullptr;
};

// 0, -1 stopped, or -2 when another user keeps the lock.
int CheckOutAfterPut(const CheckOutAfterPutRequest& request);
