/*
 * Tests the registry lookups, the temporary file functions and the memory check. The fixture
 * points the registry at a scratch folder, so each test starts without any editor keys and adds
 * those it needs through MakeKey and SetValue. The file tests then look at the real files and
 * folders by their native paths. The memory test needs none of this and uses no fixture.
 */
#include "images/outside/editor_lookups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "images/outside/editor_temp_files.h"
#include "images/store/memory_check.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"

namespace {

class EditorLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1); }
  // The variable belongs to the whole process, so it is removed before other tests run.
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }

  static void MakeKey(const char16_t* path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void SetValue(const char16_t* path, const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the end mark: a text of 8 characters is stored as 18
    // bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }

  pl::ScratchFolder scratch_{"editor-lookups"};
};

constexpr const char16_t* kBitmapAppPaths = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tindral.exe";

TEST_F(EditorLookupsTest, VersionsAreTheMakersSubkeysReadAsNumbers) {
  // The maker's key does not exist yet, which must give a plain false.
  EXPECT_FALSE(IsTindralVersionAtLeast(2.0));
  MakeKey(u"Software\\Orvanel\\Tindral\\3.0");
  // This subkey is no version; it reads as 0 and must not disturb the search.
  MakeKey(u"Software\\Orvanel\\Tindral\\Settings");
  // With 3.0 registered, 2.0 and 3.0 are met and 4.0 is not, so the limit itself is included.
  const std::pair<double, bool> cases[] = {{2.0, true}, {3.0, true}, {4.0, false}};
  for (const auto& [version, expected] : cases) EXPECT_EQ(IsTindralVersionAtLeast(version), expected) << version;
  MakeKey(u"Software\\Orvanel\\Vyrel\\6.5");
  EXPECT_TRUE(IsVyrelVersionAtLeast(6.0));
  EXPECT_FALSE(IsVyrelVersionAtLeast(7.0));
}

TEST_F(EditorLookupsTest, ThePathValueIsFoundWhateverItsCase) {
  CString path;
  EXPECT_FALSE(GetTindralPath(path));
  SetValue(kBitmapAppPaths, u"Other", u"C:\\Other.exe");
  // The value stands between two others, so neither taking the first nor taking the last would
  // give the right path.
  SetValue(kBitmapAppPaths, u"PATH", u"C:\\Editors\\Tindral");
  SetValue(kBitmapAppPaths, u"Later", u"C:\\Later");
  ASSERT_TRUE(GetTindralPath(path));
  EXPECT_EQ(path, u"C:\\Editors\\Tindral");

  MakeKey(u"Software\\Orvanel\\Tindral\\6.0");
  // Here the path differs from the registered one in case only.
  EXPECT_TRUE(IsTindralFolder(u"c:\\editors\\TINDRAL"));
  EXPECT_TRUE(IsTindral6Folder(u"C:\\Editors\\Tindral"));
  // The path matches but 6.0 is below 7; in the next check the version is enough and the path is
  // wrong.
  EXPECT_FALSE(IsTindralFolderOfVersion(u"C:\\Editors\\Tindral", u"7"));
  EXPECT_FALSE(IsTindralFolder(u"C:\\Elsewhere"));
  // No Vyrel version is registered, so this fails before any path is compared.
  EXPECT_FALSE(IsVyrelFolder(u"C:\\Editors\\Tindral"));
}

TEST_F(EditorLookupsTest, WithoutAPathValueTheLastValueCounts) {
  SetValue(kBitmapAppPaths, u"First", u"C:\\First");
  SetValue(kBitmapAppPaths, u"Second", u"C:\\Second");
  CString path;
  ASSERT_TRUE(GetTindralPath(path));
  // Each value read replaces the one before, so Second is what remains.
  EXPECT_EQ(path, u"C:\\Second");
}

std::string NativeOf(const CString& path) {
  std::string native;
  pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kExisting, native);
  return native;
}

TEST_F(EditorLookupsTest, TemporaryFilesAreMadeInAPrivateFolder) {
  // PrivateTempFolder reads TMPDIR on each call, so the change takes effect at once.
  setenv("TMPDIR", scratch_.path().c_str(), 1);
  CString first, second;
  ASSERT_TRUE(CreateTempFile(first, u"tlkq"));
  ASSERT_TRUE(CreateTempFile(second, u"tlkqTmp", u".htm"));
  unsetenv("TMPDIR");
  EXPECT_NE(first, second);
  const std::string native = NativeOf(second);
  // Position 0 means the path begins with the scratch folder, followed by the private folder's
  // name.
  EXPECT_EQ(native.rfind(scratch_.path() + "/quillory-", 0), 0u) << native;
  EXPECT_TRUE(native.ends_with(".htm"));
  EXPECT_NE(native.find("/tlkqTmp"), std::string::npos);
  struct stat folder {};
  ASSERT_EQ(stat(native.substr(0, native.rfind('/')).c_str(), &folder), 0);
  // The mask drops the file type bits, leaving the permissions: all for the owner and none for
  // others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_empty(NativeOf(first)));

  // A folder of that name that is a link elsewhere is refused.
  const std::string planted = scratch_ / "planted";
  // The link will lead to a real folder of the same user, so only the check of the link itself can
  // refuse it.
  std::filesystem::create_directories(planted + "/tmp");
  std::filesystem::create_directory_symlink(planted + "/tmp",
                                            planted + "/quillory-" + std::to_string(static_cast<unsigned>(getuid())));
  setenv("TMPDIR", planted.c_str(), 1);
  CString refused;
  EXPECT_FALSE(CreateTempFile(refused, u"tlkq"));
  unsetenv("TMPDIR");
}

TEST_F(EditorLookupsTest, APageCopyNeverTakesTheNameOfAnExistingFile) {
  const std::string page = scratch_.Write("site/page.htm", "<p>");
  const std::string users = scratch_.Write("site/page.htm.TMP", "the user's own file");
  scratch_.Write("site/page.htm1.TMP", "another");
  CString copy;
  ASSERT_TRUE(CreateFreshSibling(CString(pl::FromNative(page).c_str()), copy));
  // page.htm.TMP and page.htm1.TMP are taken, so the third attempt, numbered 2, is the first to
  // succeed.
  EXPECT_EQ(NativeOf(copy), page + "2.TMP");
  EXPECT_EQ(pl::ReadFileBytes(users), "the user's own file");
}

// This is a global so that the warning callbacks can count without capturing anything.
int gLowMemoryWarnings = 0;

TEST(MemoryCheckTest, ASmallLoadFitsAndAnImpossibleOneWarns) {
  gLowMemoryWarnings = 0;
  EXPECT_TRUE(HasEnoughMemory(1024, [] { ++gLowMemoryWarnings; }));
  EXPECT_EQ(gLowMemoryWarnings, 0);
  // No machine can provide this many bytes, so the result does not depend on where the test runs.
  EXPECT_FALSE(HasEnoughMemory(UINT64_MAX, [] { ++gLowMemoryWarnings; }));
  EXPECT_EQ(gLowMemoryWarnings, 1);
}

}  // namespace
