/*
 * Turns inotify events into counters per folder and kind of change; a handle is signalled while a
 * counter it asked for differs from the value it last saw. The shared ChangeInstance owns the
 * descriptor and the counters, and a handle's object holds just a watch descriptor, a filter and
 * its own snapshot. Events are read when a watch is added or a handle is polled or rearmed, with
 * no thread in the background.
 */
#include "platform/fs/change_notification.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/native_errors.h"
#include "platform/fs/native_path.h"

namespace {

constexpr size_t kChangeKinds = 5;
using ChangeCounts = std::array<unsigned long long, kChangeKinds>;

// Kind index i stands for filter bit 1 << i.
uint32_t InotifyMaskOf(DWORD filter) {
  uint32_t mask = 0;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (filter & FILE_NOTIFY_CHANGE_ATTRIBUTES) mask |= IN_ATTRIB;
  if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  // A folder's own removal or move is asked for whatever the filter, so that a handle with a
  // narrow filter learns of it too.
  return mask | IN_DELETE_SELF | IN_MOVE_SELF;
}

// The filter bits an event answers; a folder gone or moved away answers all.
DWORD FilterBitsOf(uint32_t mask) {
  // An overflow means that the kernel dropped events, so a change of any kind may have been
  // missed; 0x1F sets all five bits.
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) return 0x1F;
  DWORD bits = 0;
  // A new sub-folder arrives as IN_CREATE | IN_ISDIR and gives 0x2, which raises counts[1]; a new
  // file gives 0x1 and raises counts[0].
  if (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
    bits |= (mask & IN_ISDIR) ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME;
  if (mask & IN_ATTRIB) bits |= FILE_NOTIFY_CHANGE_ATTRIBUTES;
  if (mask & IN_MODIFY) bits |= FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
  if (mask & IN_CLOSE_WRITE) bits |= FILE_NOTIFY_CHANGE_LAST_WRITE;
  return bits;
}

// Handles on one folder share one entry, because inotify returns the same descriptor for the same
// folder. The counts only grow, so each handle can compare them with its own snapshot.
struct FolderWatch {
  int users = 0;
  ChangeCounts counts{};
};

// The process's one inotify instance, opened on the first watch and kept.
class ChangeInstance {
 public:
  static ChangeInstance& Get() {
    // Never deleted, so a handle object destroyed during process exit can still call RemoveWatch.
    static ChangeInstance* instance = new ChangeInstance;
    return *instance;
  }

  // The watch descriptor (-1 with the last error set) and the counts so far.
  int AddWatch(const std::string& native, DWORD filter, ChangeCounts& seen) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
      fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd_ < 0) {
        pl::FailWith(pl::FileErrorFromErrno(errno, native));
        return -1;
      }
      ++instances_;
    }
    // IN_MASK_ADD keeps the kinds that earlier handles on the folder asked for; without it a
    // second handle's filter would replace theirs. IN_ONLYDIR makes a plain file fail with
    // ENOTDIR.
    const int wd = inotify_add_watch(fd_, native.c_str(), InotifyMaskOf(filter) | IN_ONLYDIR | IN_MASK_ADD);
    if (wd < 0) {
      pl::FailWith(errno == ENOTDIR ? ERROR_DIRECTORY : pl::FileErrorFromErrno(errno, native));
      return -1;
    }
    // Events already queued happened before this handle existed, so they are counted before the
    // snapshot is taken and don't signal it.
    DrainLocked();
    FolderWatch& watch = watches_[wd];
    ++watch.users;
    seen = watch.counts;
    return wd;
  }

  void RemoveWatch(int wd) {
    std::lock_guard lock(mutex_);
    auto found = watches_.find(wd);
    if (found == watches_.end() || --found->second.users > 0) return;
    inotify_rm_watch(fd_, wd);
    watches_.erase(found);
  }

  ChangeCounts Counts(int wd) {
    std::lock_guard lock(mutex_);
    DrainLocked();
    auto found = watches_.find(wd);
    return found == watches_.end() ? ChangeCounts{} : found->second.counts;
  }

  int Instances() {
    std::lock_guard lock(mutex_);
    return instances_;
  }

 private:
  // The caller holds mutex_. The descriptor is non-blocking, so an empty queue ends the loop with
  // -1 instead of a wait.
  void DrainLocked() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // The name behind the fixed part has a variable length: with a 16-byte header and a len of
        // 16 the next event starts 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const DWORD bits = FilterBitsOf(event->mask);
        // An overflow event carries no folder's descriptor, so it is charged to every watch.
        if (event->mask & IN_Q_OVERFLOW) {
          for (auto& [wd, watch] : watches_) Count(watch, bits);
          continue;
        }
        // Late events of a removed watch, such as the IN_IGNORED that inotify_rm_watch queues,
        // find no entry and are skipped.
        auto found = watches_.find(event->wd);
        if (found != watches_.end()) Count(found->second, bits);
      }
    }
  }
  static void Count(FolderWatch& watch, DWORD bits) {
    for (size_t i = 0; i < kChangeKinds; ++i)
      if (bits & (1u << i)) ++watch.counts[i];
  }

  std::mutex mutex_;
  int fd_ = -1;
  int instances_ = 0;
  std::map<int, FolderWatch> watches_;
};

class ChangeNotificationObject : public pl::Waitable {
 public:
  ChangeNotificationObject(int wd, DWORD filter, const ChangeCounts& seen) : wd_(wd), filter_(filter), seen_(seen) {}
  ~ChangeNotificationObject() override { ChangeInstance::Get().RemoveWatch(wd_); }
  ChangeNotificationObject(const ChangeNotificationObject&) = delete;
  ChangeNotificationObject& operator=(const ChangeNotificationObject&) = delete;

  // Polling changes no snapshot, so the signal stays set and two handles on one folder don't use
  // up each other's changes. With filter 0x1 and seen_[0] at 2, a new file makes now[0] 3 and
  // signals.
  bool IsSignaled(DWORD) const override {
    const ChangeCounts now = ChangeInstance::Get().Counts(wd_);
    for (size_t i = 0; i < kChangeKinds; ++i)
      if ((filter_ & (1u << i)) && now[i] != seen_[i]) return true;
    return false;
  }
  void Rearm() {
    auto lock = pl::WaitLock();
    seen_ = ChangeInstance::Get().Counts(wd_);
  }

 private:
  const int wd_;
  const DWORD filter_;
  ChangeCounts seen_;
};

}  // namespace

HANDLE FindFirstChangeNotificationW(LPCWSTR lpPathName, BOOL bWatchSubtree, DWORD dwNotifyFilter) {
  // Bits above 0x1F are ignored, so a filter of 0x20 alone counts as empty.
  if (lpPathName == nullptr || (dwNotifyFilter & 0x1F) == 0) {
    pl::FailWith(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (bWatchSubtree) {
    pl::FailWith(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  std::string native;
  if (DWORD error = pl::ToNative(lpPathName, pl::PathLookup::kExisting, native)) {
    pl::FailWith(error);
    return INVALID_HANDLE_VALUE;
  }
  ChangeCounts seen{};
  const int wd = ChangeInstance::Get().AddWatch(native, dwNotifyFilter & 0x1F, seen);
  if (wd < 0) return INVALID_HANDLE_VALUE;
  HANDLE handle = pl::AddHandle(std::make_shared<ChangeNotificationObject>(wd, dwNotifyFilter & 0x1F, seen));
  return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextChangeNotification(HANDLE hChangeHandle) {
  auto object = pl::ObjectFromHandleAs<ChangeNotificationObject>(hChangeHandle);
  if (!object) return pl::FailWith(ERROR_INVALID_HANDLE);
  object->Rearm();
  return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE hChangeHandle) {
  // The type check keeps a handle of another kind from being closed here.
  if (!pl::ObjectFromHandleAs<ChangeNotificationObject>(hChangeHandle)) return pl::FailWith(ERROR_INVALID_HANDLE);
  return CloseHandle(hChangeHandle);
}

namespace pl {
int ChangeNotificationInstances() { return ChangeInstance::Get().Instances(); }
}  // namespace pl
