// The user's settings as the running program leaves them: the preferences,
// the panel arrangement and the other values saved on the way out reach the
// settings file a group at a time, not in one write of it for each value.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/config/config_overlay.h"
#include "foundation/config/file_cache.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace settings_at_exit_program_test {

class SettingsAtExitProgramTest : public RunningProgramTest {};

// A whole write of the settings file ends by moving the finished copy over
// it: the moves seen by the watch.
int WritesOfTheUserSettings(int watch) {
  alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
  int writes = 0;
  ssize_t got = 0;
  while ((got = ::read(watch, events, sizeof events)) > 0) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_MOVED_TO) && event->len && std::strcmp(event->name, "user.reg") == 0) ++writes;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return writes;
}

TEST_F(SettingsAtExitProgramTest, ExitWritesTheSettingsFileAGroupAtATime) {
  const std::filesystem::path folder = scratch_ / "registry";
  ASSERT_TRUE(std::filesystem::exists(folder / "user.reg"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Watched as well, the moves out of the temporary names keep the kernel
  // from merging the moves over the file into one event.
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);

  StopProgram();
  const int writes = WritesOfTheUserSettings(watch);
  ::close(watch);

  // Written one value at a time, the way out takes over two hundred writes;
  // a group at a time, under thirty.
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 60) << "one write for each value";
  const std::string settings = pl::ReadFileBytes(folder / "user.reg");
  EXPECT_NE(settings.find("PrefsRev"), std::string::npos) << "the panel arrangement";
  EXPECT_NE(settings.find("Number Open Files"), std::string::npos) << "the open pages";
  // The fixture ends the program it started.
  StartProgram();
}

// The next start reads the string files' parsed texts from the cache file
// instead of parsing every one again.
TEST_F(SettingsAtExitProgramTest, ExitKeepsTheParsedStringFilesForTheNextStart) {
  CString cacheName;
  GetFileCacheName(cacheName, true);
  CString userCopy;
  ASSERT_TRUE(GetUserConfigurationPath(cacheName, userCopy, false));
  std::string cacheFile;
  ASSERT_EQ(pl::ToNative(userCopy.View(), pl::PathLookup::kCreate, cacheFile), 0u);
  std::filesystem::remove(cacheFile);

  StopProgram();
  ASSERT_TRUE(std::filesystem::exists(cacheFile));
  const std::string cache = pl::ReadFileBytes(cacheFile);
  // Keys are kept as UTF-16 below the configuration folder.
  const std::u16string key = u"Strings\\editing_view.xml";
  const std::string keyBytes(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(char16_t));
  EXPECT_NE(cache.find(keyBytes), std::string::npos) << "the parsed string file";
  StartProgram();
}

}  // namespace settings_at_exit_program_test
