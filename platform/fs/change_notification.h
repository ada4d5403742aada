// Folder change notifications: a handle per watched folder that becomes
// signalled once a change of the kinds asked for happened in the folder
// itself (not in its sub-folders). All handles share one non-blocking
// inotify instance with one watch per folder; a wait on a handle drains
// the instance's pending events without blocking, so the handles are meant
// to be polled with a zero time limit.
#pragma once

#include "platform/base/system/windef.h"

constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x1;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x2;
constexpr DWORD FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x4;
constexpr DWORD FILE_NOTIFY_CHANGE_SIZE = 0x8;
constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10;

// INVALID_HANDLE_VALUE on failure: ERROR_DIRECTORY for a path that is not
// a folder, ERROR_NOT_SUPPORTED when sub-folders are asked for (the
// instance watches single folders), ERROR_INVALID_PARAMETER without a kind
// of change.
HANDLE FindFirstChangeNotificationW(LPCWSTR lpPathName, BOOL bWatchSubtree, DWORD dwNotifyFilter);
// Clears the signal; later changes signal the handle again.
BOOL FindNextChangeNotification(HANDLE hChangeHandle);
BOOL FindCloseChangeNotification(HANDLE hChangeHandle);

namespace pl {
// How many inotify instances the process has opened for change
// notifications (one at most; for tests).
int ChangeNotificationInstances();
}  // namespace pl

inline HANDLE FindFirstChangeNotification(LPCTSTR p, BOOL s, DWORD f) { return FindFirstChangeNotificationW(p, s, f); }
