// Tests of the configuration overlay: a temporary folder mounted as the
// program's configuration folder, and temporary user and all-users data
// folders handed to the overlay as the application would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/config/file_cache.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folders() = {CString(pl::FromNative(scratch_ / "user") + u"\\"),
                 CString(pl::FromNative(scratch_ / "allusers") + u"\\")};
    configFolder_ = GetAppConfigurationFolder();
    // Nothing of an earlier test's files stays loaded.
    SaveFileCache(false);
    FreeStringTables();
    std::filesystem::create_directories(scratch_ / "program");
    std::filesystem::create_directories(scratch_ / "user");
    pl::MountFolder(MountPoint(), scratch_ / "program");
    AppNeighbours& neighbours = GetAppNeighbours();
    neighbours.isMultiUserConfiguration = [] { return Folders().multiUser; };
    neighbours.getUserDataFolder = [](CString& folder) {
      folder = Folders().user;
      return true;
    };
    neighbours.getAllUsersDataFolder = [](CString& folder) {
      folder = Folders().allUsers;
      return true;
    };
  }

  void TearDown() override {
    SaveFileCache(false);
    FreeStringTables();
    AfxSetResourceHandle(nullptr);
    GetAppNeighbours() = AppNeighbours();
    RestoreProgramMount();
  }

  // Makes the program's resource library the source of numbered texts; it
  // is found through the real configuration folder.
  void UseResourceLibrary() {
    RestoreProgramMount();
    pl::InstallStringResourceLoader();
    AfxSetResourceHandle(pl::LoadResourceLibrary((configFolder_ + u"CZResources.dll").GetString()));
    pl::MountFolder(MountPoint(), scratch_ / "program");
  }

  static void SetMultiUser(bool on) { Folders().multiUser = on; }

  // Windows-form paths of a relative path in the three copies.
  CString Shared(const char16_t* relative) const { return configFolder_ + relative; }
  CString User(const char16_t* relative) const { return Folders().user + relative; }
  CString AllUsers(const char16_t* relative) const { return Folders().allUsers + relative; }

  // Native files in the three copies ("/"-separated relative paths).
  std::string WriteShared(const std::string& relative, const std::string& content) {
    return scratch_.Write("program/" + relative, content);
  }
  std::string WriteUser(const std::string& relative, const std::string& content) {
    return scratch_.Write("user/" + relative, content);
  }
  std::string WriteAllUsers(const std::string& relative, const std::string& content) {
    return scratch_.Write("allusers/" + relative, content);
  }
  std::string Native(const std::string& relative) const { return scratch_ / relative; }
  static std::string Read(const std::string& native) { return pl::ScratchFolder::Read(native); }

  pl::ScratchFolder scratch_;
  CString configFolder_;

 private:
  struct FolderSet {
    CString user;
    CString allUsers;
    bool multiUser = true;
  };
  static FolderSet& Folders() {
    static FolderSet folders;
    return folders;
  }
  void RestoreProgramMount() const {
    const pl::ProgramLocation& program = pl::GetProgramLocation();
    pl::MountFolder(MountPoint(), program.configurationMounted ? program.configuration : std::string());
  }
  std::u16string MountPoint() const {
    std::u16string point(configFolder_.View());
    point.pop_back();
    return point;
  }
};
