// One watched folder of the file browser: its remembered key and the
// change notification that fires when the folder's entries change. The
// notification is closed with the record.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/threads/msgqueue.h"

inline constexpr UINT kCheckWatchedFoldersMessage = WM_USER + 0xDC;
// Names, folder names, attributes, sizes and write times.
inline constexpr DWORD kWatchedFolderChanges = 0x1F;

class WatchRecord {
 public:
  WatchRecord(const CString& key, HANDLE handle) : key_(key), handle_(handle) {}
  ~WatchRecord();
  WatchRecord(WatchRecord&& other) noexcept;
  WatchRecord& operator=(WatchRecord&& other) noexcept;
  WatchRecord(const WatchRecord&) = delete;
  WatchRecord& operator=(const WatchRecord&) = delete;

  const CString& Key() const { return key_; }
  // Whether a change happened since the watch was made (a zero-time poll).
  bool Fired() const;

 private:
  CString key_;
  HANDLE handle_;
};
