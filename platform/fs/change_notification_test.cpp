/*
 * Checks the notifications against real scratch folders: a test opens handles, changes the disk
 * and then polls with a zero time limit. A signal lasts until the handle is rearmed, so the order
 * of changes, polls and rearms within a test matters. The inotify instance is shared by the whole
 * process and outlives the single tests, whereas the folders are made anew for each one.
 */
#include "platform/fs/change_notification.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/base/threads/handles.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

constexpr DWORD kAllChanges = 0x1F;

class ChangeNotification : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(scratch_ / "watched/sub");
    std::filesystem::create_directories(scratch_ / "other");
    scratch_.Write("watched/file.txt", "x");
  }
  // A failed watch is recorded with EXPECT and the test goes on, since gtest's ASSERT macros can't
  // be used in a function that returns a value.
  HANDLE Watch(const std::string& folder, DWORD filter = kAllChanges) {
    HANDLE handle = FindFirstChangeNotificationW(FromNative(scratch_ / folder).c_str(), FALSE, filter);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << folder;
    return handle;
  }
  // A wait that fails also gives false, as any result but WAIT_OBJECT_0 does.
  static bool Signalled(HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

  ScratchFolder scratch_{"ql-change-notes"};
};

TEST_F(ChangeNotification, EachKindOfChangeSignalsOnlyItsFolder) {
  // The lambdas below capture nothing and so convert to this plain function pointer; each gets its
  // folder as the argument.
  struct Case {
    const char* what;
    DWORD filter;
    void (*change)(const ScratchFolder&);
    bool signalled;
  };
  // The names-only row rewrites an existing file: its filter asks inotify for no write events, so
  // nothing is counted. The last two rows change folders that the handle doesn't watch, so even
  // the full filter stays silent.
  const Case cases[] = {
      {"a new file", FILE_NOTIFY_CHANGE_FILE_NAME, [](const ScratchFolder& s) { s.Write("watched/new.txt", ""); },
       true},
      {"a renamed folder", FILE_NOTIFY_CHANGE_DIR_NAME,
       [](const ScratchFolder& s) { std::filesystem::rename(s / "watched/sub", s / "watched/moved"); }, true},
      {"a removed file", kAllChanges, [](const ScratchFolder& s) { std::filesystem::remove(s / "watched/file.txt"); },
       true},
      {"an attribute", FILE_NOTIFY_CHANGE_ATTRIBUTES,
       [](const ScratchFolder& s) { ::chmod((s / "watched/file.txt").c_str(), 0444); }, true},
      {"a write", FILE_NOTIFY_CHANGE_LAST_WRITE, [](const ScratchFolder& s) { s.Write("watched/file.txt", "yy"); },
       true},
      {"a write, names only", FILE_NOTIFY_CHANGE_FILE_NAME,
       [](const ScratchFolder& s) { s.Write("watched/file.txt", "yy"); }, false},
      {"a file in a sub-folder", kAllChanges, [](const ScratchFolder& s) { s.Write("watched/sub/deep.txt", ""); },
       false},
      {"another folder", kAllChanges, [](const ScratchFolder& s) { s.Write("other/new.txt", ""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows rename and remove what later rows need, such as file.txt for the chmod, so each row
    // gets a folder of its own.
    ScratchFolder fresh{"ql-change-case"};
    std::filesystem::create_directories(fresh / "watched/sub");
    std::filesystem::create_directories(fresh / "other");
    fresh.Write("watched/file.txt", "x");
    HANDLE handle = FindFirstChangeNotificationW(FromNative(fresh / "watched").c_str(), FALSE, c.filter);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The folder was filled before the watch began, so none of that may show up as a change.
    EXPECT_FALSE(Signalled(handle)) << "nothing changed yet";
    c.change(fresh);
    EXPECT_EQ(Signalled(handle), c.signalled);
    EXPECT_TRUE(FindCloseChangeNotification(handle));
  }
}

TEST_F(ChangeNotification, StaysSignalledUntilRearmedAndServesEveryWatchFromOneInstance) {
  HANDLE watched = Watch("watched");
  HANDLE again = Watch("watched");
  HANDLE other = Watch("other");
  // The count is process-wide and doesn't go down, so it is 1 whether or not an earlier test
  // opened the instance.
  EXPECT_EQ(ChangeNotificationInstances(), 1);
  scratch_.Write("watched/new.txt", "");
  EXPECT_TRUE(Signalled(watched));
  EXPECT_TRUE(Signalled(watched)) << "a poll does not clear the signal";
  EXPECT_TRUE(Signalled(again)) << "two handles on one folder both see the change";
  EXPECT_FALSE(Signalled(other));
  // Takes a new snapshot for this handle alone; the next file has to raise the count again before
  // it signals.
  EXPECT_TRUE(FindNextChangeNotification(watched));
  EXPECT_FALSE(Signalled(watched));
  // The folder's users go from 2 to 1, so the inotify watch remains for the handle that is left.
  EXPECT_TRUE(FindCloseChangeNotification(again));
  scratch_.Write("watched/second.txt", "");
  EXPECT_TRUE(Signalled(watched)) << "closing the other handle keeps the folder's watch";
  EXPECT_TRUE(FindCloseChangeNotification(watched));
  EXPECT_TRUE(FindCloseChangeNotification(other));
  EXPECT_FALSE(FindCloseChangeNotification(other));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(ChangeNotificationInstances(), 1);
}

TEST_F(ChangeNotification, AFolderRemovedSignalsItsWatch) {
  HANDLE handle = Watch("watched/sub");
  // The folder's own removal gives IN_DELETE_SELF, which counts for all five kinds.
  std::filesystem::remove(scratch_ / "watched/sub");
  EXPECT_TRUE(Signalled(handle));
  // The kernel has already dropped the watch by now; the result of inotify_rm_watch is ignored, so
  // closing still succeeds.
  EXPECT_TRUE(FindCloseChangeNotification(handle));
}

TEST_F(ChangeNotification, RefusesWhatItCannotWatch) {
  struct Case {
    std::string path;
    BOOL subtree;
    DWORD filter;
    DWORD error;
  };
  // Each row has a single fault, so the expected error can come from one check only. The plain
  // file gets as far as inotify_add_watch, which refuses it because of IN_ONLYDIR.
  const Case cases[] = {
      {scratch_ / "watched/file.txt", FALSE, kAllChanges, ERROR_DIRECTORY},
      {scratch_ / "missing", FALSE, kAllChanges, ERROR_FILE_NOT_FOUND},
      {scratch_ / "watched", TRUE, kAllChanges, ERROR_NOT_SUPPORTED},
      {scratch_ / "watched", FALSE, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FindFirstChangeNotificationW(FromNative(c.path).c_str(), c.subtree, c.filter), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
}  // namespace pl
