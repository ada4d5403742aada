// Tests of extension libraries: a script test whose configuration folder is
// a temporary folder, with temporary user and all-users data folders, and
// the test extension library copied in (a fresh copy is a fresh instance).
#pragma once

#include <filesystem>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "script/runtime/script_test_fixture.h"

namespace script_test {

// Mounts the scratch program folder where the configuration folder is expected, so code under test
// finds the temporary files through its usual paths. SetUp and TearDown change process-wide state,
// and TearDown has to undo it for later tests.
class ExtensionTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    configFolder_ = GetAppConfigurationFolder();
    std::filesystem::create_directories(scratch_ / "program/Extensions");
    std::filesystem::create_directories(scratch_ / "user");
    // Leaves access to the owner alone, since a folder that others can write to would make the
    // loader refuse the library.
    std::filesystem::permissions(scratch_ / "program/Extensions", std::filesystem::perms::owner_all);
    pl::MountFolder(MountPoint(), scratch_ / "program");
    userFolder() = CString(pl::FromNative(scratch_ / "user") + u"\\");
    allUsersFolder() = CString(pl::FromNative(scratch_ / "allusers") + u"\\");
    AppNeighbours& neighbours = GetAppNeighbours();
    // These replacements capture nothing, which is why the folders they return are static.
    neighbours.isMultiUserConfiguration = [] { return true; };
    neighbours.getUserDataFolder = [](CString& folder) {
      folder = userFolder();
      return true;
    };
    neighbours.getAllUsersDataFolder = [](CString& folder) {
      folder = allUsersFolder();
      return true;
    };
  }

  void TearDown() override {
    // The script environment goes first, while the folders and neighbours it was set up with are
    // still in place.
    ScriptTest::TearDown();
    GetAppNeighbours() = AppNeighbours();
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    // Puts back the program's own configuration folder if one was mounted, otherwise passes an
    // empty target.
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }

  // Copies the test library into the extension folder under the name.
  std::string InstallLibrary(const std::string& fileName) {
    const std::string target = scratch_ / ("program/Extensions/" + fileName);
    // Throws when the target already exists, so each name can be installed once per test.
    std::filesystem::copy_file(pl::BuiltFile(QV_TEST_EXTENSION_PATH), target);
    return target;
  }

  // Takes a path with forward slashes relative to the scratch folder; Shared and User take
  // backslash paths as the program sees them.
  std::string Native(const std::string& relative) const { return scratch_ / relative; }
  CString Shared(const char16_t* relative) const { return configFolder_ + relative; }
  CString User(const char16_t* relative) const { return userFolder() + relative; }

  static CString& userFolder() {
    static CString folder;
    return folder;
  }
  static CString& allUsersFolder() {
    static CString folder;
    return folder;
  }

  pl::ScratchFolder scratch_;
  CString configFolder_;

 private:
  // The configuration folder ends in a separator, which the mount point must not have; the folder
  // must not be empty here.
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    point.pop_back();
    return point;
  }
};

}  // namespace script_test
