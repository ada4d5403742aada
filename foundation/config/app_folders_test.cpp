/*
 * Runs the folder functions against real scratch folders, with environment variables, a mapped
 * drive and symbolic links standing in for the user's system. Expected paths are built from the
 * same scratch folder and converted to Windows form, so the tests do not depend on where it lies.
 */
#include "foundation/config/app_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/shell/shell_folders.h"

namespace {

CString Windows(const std::string& native) { return CString(pl::FromNative(native)); }

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The name is kept as a pointer and must outlive the object; the literals used here do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
    // tells an unset variable from one set to an empty string.
    if (const char* old = getenv(name)) saved_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, saved_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(AppFolders, ConfigurationFoldersAreBesideTheProgram) {
  const CString folder = GetAppConfigurationFolder();
  EXPECT_EQ(folder, CString(pl::GetProgramFolderPath()) + u"Configuration\\");
  EXPECT_EQ(GetAppConfigurationFolder(), folder) << "computed once, the same every time";
  EXPECT_EQ(GetConfigurationSubfolder(u"Strings"), folder + u"Strings\\");
  EXPECT_EQ(GetTempFolder(), folder + u"Temp\\");
}

TEST(AppFolders, DesignNotesFiles) {
  EXPECT_EQ(GetDesignNotesFilePath(u"C:\\site\\about.html"), u"C:\\site\\_notes\\about.html.qno");
  EXPECT_EQ(GetDesignNotesFilePath(u"C:\\site\\images\\"), u"C:\\site\\_notes\\images.qno");
  // The cut counts the whole name with its extension: 26 letters and the "0" make 27, so ".htm" is
  // lost as well.
  EXPECT_EQ(GetDesignNotesFilePath(u"C:\\site\\abcdefghijklmnopqrstuvwxyz0123456789.htm"),
            u"C:\\site\\_notes\\abcdefghijklmnopqrstuvwxyz0.qno");
}

TEST(AppFolders, ShellFolders) {
  pl::ScratchFolder scratch;
  const ScopedEnv documents("XDG_DOCUMENTS_DIR", scratch / "docs");
  const ScopedEnv desktop("XDG_DESKTOP_DIR", scratch / "desk");

  char16_t path[MAX_PATH] = {};
  // The folder is not on disk yet. The next call makes it, and the document checks further down
  // rely on that.
  EXPECT_EQ(GetShellSpecialFolder(nullptr, path, CSIDL_PERSONAL, false), E_FAIL) << "missing and not made";
  EXPECT_EQ(GetShellSpecialFolder(nullptr, path, CSIDL_PERSONAL, true), S_OK);
  EXPECT_EQ(CString(path), Windows(scratch / "docs"));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "docs"));
  EXPECT_EQ(GetShellSpecialFolder(nullptr, path, CSIDL_DRIVES, false), E_FAIL) << "a folder without a path";

  EXPECT_EQ(GetStandardFolder(kDocumentsFolder, false), Windows(scratch / "docs"));
  EXPECT_EQ(GetStandardFolder(kDesktopFolder, false), u"") << "the desktop folder does not exist";
  EXPECT_FALSE(GetStandardFolder(kProgramFilesFolder, false).IsEmpty());
  EXPECT_EQ(GetMyDocumentsFolderURL(), u"file:///Z|" + CString(pl::FromUtf8(scratch / "docs")) + u"/");

  CStringList desktops;
  // The desktop folder is made only after this call, so the list must still be empty for the count
  // of 1 below.
  EXPECT_FALSE(GetDesktopFolders(desktops));
  std::filesystem::create_directory(scratch / "desk");
  EXPECT_TRUE(GetDesktopFolders(desktops));
  ASSERT_EQ(desktops.GetCount(), 1) << "no all-users desktop here";
  EXPECT_EQ(desktops.GetHead(), Windows(scratch / "desk"));
}

TEST(AppFolders, DriveRoots) {
  pl::ScratchFolder scratch;
  pl::MapDrive(u'C', scratch.path());
  char16_t buffer[32];
  const int count = GetDriveRootStrings(32, buffer);
  // Two roots of four units each, their NULs included; the final NUL is not counted.
  EXPECT_EQ(count, 8);
  EXPECT_EQ(std::u16string(buffer, 9), std::u16string(u"C:\\\0Z:\\\0", 9));
  char16_t small[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  // One unit is held back for the final NUL, which leaves five and cuts the second root after its
  // letter.
  EXPECT_EQ(GetDriveRootStrings(6, small), 5);
  EXPECT_EQ(std::u16string(small, 6), std::u16string(u"C:\\\0Z\0", 6)) << "never past the capacity";
  pl::MapDrive(u'C', "");
}

TEST(AppFolders, ShortcutsAreLinks) {
  pl::ScratchFolder scratch;
  scratch.Write("target/page.htm", "x");
  ASSERT_EQ(symlink((scratch / "target/page.htm").c_str(), (scratch / "page.lnk").c_str()), 0);
  // A relative target, which must be resolved against the folder that holds the link.
  ASSERT_EQ(symlink("target", (scratch / "folder.lnk").c_str()), 0);
  // "Page" is lowered and given ".lnk" before the lookup, so it finds page.lnk.
  EXPECT_EQ(ResolveShortcutPath(Windows(scratch / "Page")), Windows(scratch / "target/page.htm"));
  EXPECT_EQ(ResolveShortcutPath(Windows(scratch / "page.lnk")), Windows(scratch / "target/page.htm"));
  EXPECT_EQ(ResolveShortcutPath(Windows(scratch / "folder")), Windows(scratch / "target"));
  // The name looked up is "page.htm.lnk", since "htm" is not the shortcut extension.
  EXPECT_EQ(ResolveShortcutPath(Windows(scratch / "target/page.htm")), u"") << "no shortcut beside it";
}

}  // namespace
