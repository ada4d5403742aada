// One hive kept in a settings file that several processes share.
//
// Every access first looks whether the file changed (another process's
// write) and reloads it. Every change is written through at once: a
// temporary file beside it, fsync, rename over the old one, under an
// exclusive flock on "<file>.lock", so that a crash or a second process
// never loses or mixes settings. A file that cannot be read or parsed is
// reported (see SetSettingsProblemHandler), renamed aside to
// "<file>.bad-<date>-<time>" and never overwritten while it stays in place;
// the keys and values read before the damage become the new file.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"
#include "platform/reg/reg_tree.h"

namespace pl {

struct SettingsProblem {
  std::string file;        // the settings file
  std::string reason;      // what is wrong with it
  std::string keptAs;      // where it was moved; empty when it could not be moved
  bool recovered = false;  // the settings read before the damage are the new file
  bool unsaved = false;    // a change could not be written (the file is kept as it was)
};
using SettingsProblemHandler = void (*)(const SettingsProblem& problem);
// Null restores the default, one line on stderr per problem.
void SetSettingsProblemHandler(SettingsProblemHandler handler);

// Replaces rename(2) for every rename of a settings file (the last step of a
// write, moving a bad file aside); null restores it.
using SettingsRenameHook = int (*)(const char* from, const char* to);
void SetSettingsRenameHookForTesting(SettingsRenameHook hook);

class Hive {
 public:
  // rootName is the name the file's keys start with ("HKEY_CURRENT_USER").
  Hive(std::u16string rootName, std::string path);

  const std::string& Path() const { return path_; }

  // Calls read(const RegKeyNode& root) on the current settings and answers
  // its result.
  template <typename F>
  DWORD Read(F&& read) {
    std::lock_guard lock(mutex_);
    // Within a batch the file lock is held: no one else can have changed it.
    if (batchLockFd_ < 0) Refresh(-1);
    return read(static_cast<const RegKeyNode&>(*root_));
  }

  // Calls change(RegKeyNode& root, bool& changed) on the current settings
  // under the file lock; when it reports a change the file is written
  // through, and a failed write undoes the change. Answers change's result,
  // or the write's error.
  template <typename F>
  DWORD Change(F&& change) {
    std::lock_guard lock(mutex_);
    if (batchLockFd_ >= 0) {
      bool changed = false;
      const DWORD result = change(*root_, changed);
      batchChanged_ = batchChanged_ || changed;
      return result;
    }
    int lockFd = -1;
    if (DWORD error = BeginChange(lockFd)) return error;
    bool changed = false;
    DWORD result = change(*root_, changed);
    if (DWORD error = EndChange(lockFd, changed)) return error;
    return result;
  }

  // The time of the file's last change (zero before the first).
  FILETIME LastWriteTime();

  // Gathers the changes made until the matching EndBatch into one write of
  // the file, under its lock held all the while, so that a run of many
  // values costs one write. Batches nest; the outermost EndBatch writes and
  // answers the write's error, and a failed write undoes the whole batch.
  // A batch that cannot take the lock leaves every change to write itself.
  void BeginBatch();
  DWORD EndBatch();

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified = {};
    timespec changed = {};
    bool operator==(const Identity& other) const;
  };

  // Reloads when the file changed; lockFd >= 0 when the caller holds the lock.
  void Refresh(int lockFd);
  void Load(int lockFd);
  // Moves the file aside; the settings readable from it, if any, are
  // written as the new file.
  void SetAside(const std::string& reason, std::unique_ptr<RegKeyNode> readable = nullptr);
  DWORD BeginChange(int& lockFd);
  DWORD EndChange(int lockFd, bool changed);
  DWORD WriteFile();

  const std::u16string rootName_;
  const std::string path_;
  std::mutex mutex_;
  std::unique_ptr<RegKeyNode> root_;
  bool loaded_ = false;
  Identity identity_;
  bool writeFailureTold_ = false;  // until a write succeeds again
  bool blocked_ = false;           // a bad file could not be moved aside
  Identity blockedIdentity_;
  int batchDepth_ = 0;
  int batchLockFd_ = -1;
  bool batchChanged_ = false;
};

// A batch of the user's settings for the object's lifetime.
class UserSettingsBatch {
 public:
  UserSettingsBatch();
  ~UserSettingsBatch();
  UserSettingsBatch(const UserSettingsBatch&) = delete;
  UserSettingsBatch& operator=(const UserSettingsBatch&) = delete;

 private:
  Hive& hive_;
};

// The hives at the places the environment names now (see registry.h).
Hive& UserHive();
Hive& MachineHive();

}  // namespace pl
