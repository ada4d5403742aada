/*
 * Moves and closes folder watches so that each notification handle has one owner and is closed
 * once; INVALID_HANDLE_VALUE marks a record that owns none.
 */
#include "siteviews/files/disk/watch_record.h"

#include <utility>

#include "platform/base/threads/handles.h"
#include "platform/fs/change_notification.h"

WatchRecord::~WatchRecord() {
  if (handle_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(handle_);
}

WatchRecord::WatchRecord(WatchRecord&& other) noexcept
    : key_(std::move(other.key_)), handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

WatchRecord& WatchRecord::operator=(WatchRecord&& other) noexcept {
  // Without this test a self-move would close the handle it keeps.
  if (this != &other) {
    if (handle_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(handle_);
    key_ = std::move(other.key_);
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

bool WatchRecord::Fired() const { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }
