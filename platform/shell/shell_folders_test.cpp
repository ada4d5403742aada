/*
 * Exercises the folder mapping and the item identifiers in a scratch home, so the user's own
 * folders are neither read nor created. The fixture saves and clears the variables the mapping
 * depends on, points HOME at the scratch folder, and puts the old values back afterwards. The
 * first test builds up state as it goes: folders created by one check are relied on by later ones,
 * so its order matters. The last test looks at the program's real configuration folder instead.
 */
#include "platform/shell/shell_folders.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

// A temporary home with its XDG variables, restored afterwards.
class ShellFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The value is copied into a string before unsetenv, after which the pointer from getenv may
      // no longer be valid. An unset variable is kept as nullopt, distinct from one set to
      // nothing.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", (scratch_ / "home").c_str(), 1);
    std::filesystem::create_directories(scratch_ / "home");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  std::u16string Path(int csidl, HRESULT* result = nullptr) {
    TCHAR path[MAX_PATH];
    HRESULT r = SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    if (result) *result = r;
    return r == S_OK ? std::u16string(path) : std::u16string();
  }

  // A variable that a test sets has to be listed here, or its value would leak into the tests that
  // run after it.
  static constexpr const char* kVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "XDG_CACHE_HOME", "XDG_CONFIG_DIRS", "XDG_DOCUMENTS_DIR",
                                               "XDG_DESKTOP_DIR"};
  ScratchFolder scratch_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(ShellFolders, MapToXdgFoldersInWindowsForm) {
  const std::u16string home = FromNative(scratch_ / "home");
  HRESULT result = S_OK;
  EXPECT_EQ(Path(CSIDL_APPDATA, &result), u"");
  EXPECT_EQ(result, E_FAIL);  // ~/.config does not exist yet
  // The path is given without creating the folder; the next line creates it, and the later checks
  // need it.
  EXPECT_EQ(Path(CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY), home + u"\\.config");
  EXPECT_EQ(Path(CSIDL_APPDATA | CSIDL_FLAG_CREATE), home + u"\\.config");
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "home/.config"));
  // Two levels are missing here, .local and share, so the parent has to be made first.
  EXPECT_EQ(Path(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE), home + u"\\.local\\share");
  EXPECT_EQ(Path(CSIDL_PROFILE), home);

  setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
  EXPECT_EQ(Path(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY), FromNative(scratch_ / "data"));
  // The file goes into the .config folder made above. Its comment line must be skipped and $HOME
  // expanded.
  scratch_.Write("home/.config/user-dirs.dirs",
                 "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
  EXPECT_EQ(Path(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), home + u"\\Papiers");
  // The environment now has to win over the entry just read from the file.
  setenv("XDG_DOCUMENTS_DIR", (scratch_ / "docs").c_str(), 1);
  EXPECT_EQ(Path(CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY), FromNative(scratch_ / "docs"));
  // Neither the environment nor the file names a desktop folder, so the usual name is used.
  EXPECT_EQ(Path(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_DONT_VERIFY), home + u"\\Desktop");
  setenv("XDG_CONFIG_DIRS", (scratch_.path() + ":/etc/xdg").c_str(), 1);
  // Only the part before the colon counts, and since that folder exists no flag is needed.
  EXPECT_EQ(Path(CSIDL_COMMON_APPDATA), FromNative(scratch_.path()));

  // A known folder with no equivalent and a virtual one both answer E_FAIL; only an id outside the
  // list is an invalid argument.
  EXPECT_EQ(Path(CSIDL_FAVORITES, &result), u"");
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(Path(CSIDL_DRIVES, &result), u"");
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(Path(0x77, &result), u"");
  EXPECT_EQ(result, E_INVALIDARG);

  TCHAR path[MAX_PATH];
  EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_APPDATA, FALSE));
  // Pictures does not exist yet, so the call fails until fCreate is TRUE.
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYPICTURES, FALSE));
  EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYPICTURES, TRUE));
  EXPECT_EQ(std::u16string(path), home + u"\\Pictures");
}

TEST_F(ShellFolders, ItemIdentifiersCarryPathsAndCompareByContent) {
  LPITEMIDLIST drives = nullptr;
  LPITEMIDLIST again = nullptr;
  LPITEMIDLIST profile = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &again), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &profile), S_OK);
  // Two separate allocations for the same folder are equal because their bytes are compared, not
  // their addresses.
  EXPECT_TRUE(ILIsEqual(drives, again));
  EXPECT_FALSE(ILIsEqual(drives, profile));
  TCHAR path[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDList(drives, path));
  ASSERT_TRUE(SHGetPathFromIDList(profile, path));
  EXPECT_EQ(std::u16string(path), FromNative(scratch_ / "home"));
  // Both items have the same fixed part; the difference is the path, which is empty for the
  // drives.
  EXPECT_GT(ILGetSize(profile), ILGetSize(drives));
  ILFree(drives);
  ILFree(again);
  ILFree(profile);
  // The freed pointer is not reused: the call sets it to null before failing, so there is nothing
  // more to free.
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &drives), E_FAIL);
}

TEST_F(ShellFolders, TheConfigurationFolderIsReachableFromTheProgramFolder) {
  const std::u16string configuration = GetConfigurationFolderPath();
  EXPECT_EQ(configuration.substr(0, GetProgramFolderPath().size()), GetProgramFolderPath());
  // 15 is the length of "\Configuration\", 13 letters and two backslashes.
  EXPECT_EQ(configuration.substr(configuration.size() - 15), u"\\Configuration\\");
  std::string native;
  ASSERT_EQ(ToNative(configuration, PathLookup::kExisting, native), ERROR_SUCCESS);
  // Compared in canonical form, since the two may spell the same folder differently, through a
  // link or a trailing slash.
  EXPECT_EQ(std::filesystem::canonical(native), std::filesystem::canonical(GetProgramLocation().configuration));
  EXPECT_TRUE(std::filesystem::is_directory(native));
}

}  // namespace
}  // namespace pl
