// The application's profile settings in a real registry file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/document/files/corvel_doc_save_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "shell/app/corvel_app.h"

namespace {

// Gives each test a registry folder of its own and an application whose key is already named, so
// settings go to the registry and not to a profile file.
class ProfileSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before the key is named, so that everything stored under the key lands in
    // the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    app_.m_pszProfileName = u"Quillory 3";
    app_.SetRegistryKey(u"Orvanel");
  }
  void TearDown() override {
    // The profile is reached through a global accessor and outlives the fixture's application;
    // names left in it would carry over into the next test.
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Reads the stored file itself, so a test can check what reached the disk and not only what the
  // application reports.
  std::string RegistryText() const { return pl::ScratchFolder::Read(scratch_ / "registry/user.reg"); }

  // A value of any type straight into the program's key.
  void SetRaw(const char16_t* group, const char16_t* name, DWORD type, std::vector<BYTE> data) {
    HKEY key = nullptr;
    // The path must match the names given in SetUp, or the application would not see the value.
    const CString path = CString(u"Software\\Orvanel\\Quillory 3\\") + group;
    // A failed assertion here leaves only this helper; the calling test goes on and shows the
    // failure through its own checks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Declared before the application, so the folder exists first and is removed last.
  pl::ScratchFolder scratch_{"profile-settings"};
  CorvelApp app_;
};

TEST_F(ProfileSettingsTest, ANullKeyRemovesTheGroupWithEverySubkeyBelowIt) {
  ASSERT_TRUE(app_.WriteProfileString(u"Sites", u"Current", u"one"));
  ASSERT_TRUE(app_.WriteProfileString(u"Sites\\one-Site0", u"Host", u"example.org"));
  ASSERT_TRUE(app_.WriteProfileString(u"Sites\\one-Site0\\Deeper", u"Path", u"/"));
  ASSERT_TRUE(app_.WriteProfileString(u"Settings", u"Kept", u"yes"));
  // Shows that the nested key really was stored; without this the later search for "Sites" could
  // succeed for the wrong reason.
  EXPECT_NE(RegistryText().find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\Sites\\one-Site0\\Deeper]"),
            std::string::npos);

  EXPECT_TRUE(app_.WriteProfileString(u"Sites", nullptr, nullptr));
  EXPECT_EQ(app_.GetProfileString(u"Sites", u"Current", u"gone"), u"gone");
  EXPECT_EQ(app_.GetProfileString(u"Sites\\one-Site0", u"Host", u"gone"), u"gone");
  // The name must be gone from the whole file, which covers the group and both levels of subkeys
  // at once.
  EXPECT_EQ(RegistryText().find("Sites"), std::string::npos);
  EXPECT_EQ(app_.GetProfileString(u"Settings", u"Kept", u""), u"yes");
  // Reading a missing group makes no key.
  EXPECT_EQ(app_.GetProfileInt(u"Never Written", u"Value", 5), 5);
  EXPECT_EQ(RegistryText().find("Never Written"), std::string::npos);
  // Deleting a group that is not there is no failure.
  EXPECT_TRUE(app_.WriteProfileString(u"Sites", nullptr, nullptr));
}

// Each rejected value must give the caller's default of -1. The accepted negative values are -7
// and -2, so they cannot be mistaken for it.
TEST_F(ProfileSettingsTest, IntegersReadAsStoredOrFromDecimalText) {
  ASSERT_TRUE(app_.WriteProfileInt(u"General Preferences", u"Dword", 30));
  ASSERT_TRUE(app_.WriteProfileString(u"General Preferences", u"Text", u"30"));
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
    // Text is spelled out as UTF-16 bytes, low byte first, with a closing zero pair. Blanks around
    // a number are accepted, but "3x" is refused whole, unlike the profile file's reader, which
    // would give 3. Ten nines exceed the int limit of 2147483647, a two-byte DWORD is too short,
    // and the bytes FE FF FF FF are 0xFFFFFFFE, which reads as -2.
    int expected;
  } const cases[] = {
      {u"Negative", REG_SZ, {'-', 0, '7', 0, 0, 0}, -7},
      {u"Spaces", REG_SZ, {' ', 0, '4', 0, '2', 0, ' ', 0, 0, 0}, 42},
      {u"Word", REG_SZ, {'a', 0, 'b', 0, 0, 0}, -1},
      {u"Mixed", REG_SZ, {'3', 0, 'x', 0, 0, 0}, -1},
      {u"Empty", REG_SZ, {0, 0}, -1},
      {u"Huge", REG_SZ, {'9', 0, '9', 0, '9', 0, '9', 0, '9', 0, '9', 0, '9', 0, '9', 0, '9', 0, '9', 0, 0, 0}, -1},
      {u"Binary", REG_BINARY, {1, 2, 3, 4}, -1},
      {u"Short", REG_DWORD, {1, 2}, -1},
      {u"Big", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
  };
  for (const Case& c : cases) SetRaw(u"General Preferences", c.name, c.type, c.data);
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Dword", -1), 30);
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Text", -1), 30);
  EXPECT_EQ(app_.GetProfileInt(u"General Preferences", u"Missing", -1), -1);
  for (const Case& c : cases) {
    EXPECT_EQ(app_.GetProfileInt(u"General Preferences", c.name, -1), c.expected) << pl::ToUtf8(c.name);
  }
}

// Slots are the values path00, path01 and so on. The test follows one slot from filled to emptied
// to filled again.
TEST_F(ProfileSettingsTest, TheTemporaryFileListKeepsOneEntryPerFileAndReusesFreedSlots) {
  const CString first = u"C:\\Temp\\TMP0001.htm";
  const CString second = u"C:\\Temp\\TMP0002.htm";
  const CString third = u"C:\\Temp\\TMP0003.htm";
  app_.AddTempFile(first);
  app_.AddTempFile(u"c:\\temp\\tmp0001.HTM");  // the same file
  app_.AddTempFile(second);
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path00"), first);
  // The second spelling of the first file took no slot, so the next file lands in path01 and
  // path02 stays missing.
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path01"), second);
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path02", u"end"), u"end");

  app_.RemoveTempFile(first);
  // An emptied slot keeps its value name with empty text. A missing value would have returned
  // "end".
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path00", u"end"), u"");
  EXPECT_FALSE(app_.IsTempFile(first));
  app_.AddTempFile(third);
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path00"), third);
  // The third file went into the freed path00, so the list did not grow.
  EXPECT_EQ(app_.GetProfileString(u"Temp File List", u"path02", u"end"), u"end");

  struct Case {
    const char16_t* path;
    BOOL temporary;
  } const cases[] = {
      {u"C:\\Temp\\TMP0002.htm", TRUE},
      {u"c:\\temp\\TMP0002.HTM", TRUE},   // any case, but for the marker
      {u"C:\\Temp\\tmp0002.htm", FALSE},  // no capital "TMP": never one
      {u"C:\\Temp\\TMP0009.htm", FALSE},  // not listed
      {u"", FALSE},
  };
  // Case aside this is the second file, which is already listed. The query with the small "tmp"
  // must still answer FALSE, so the marker is checked apart from the list.
  app_.AddTempFile(u"C:\\Temp\\tmp0002.htm");
  // The documents ask the application through their save services.
  const auto isTemporaryFile = GetDocumentSaveServices().isTemporaryFile;
  // The service is a plain function pointer, so it is checked before the loop calls it.
  ASSERT_NE(isTemporaryFile, nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(app_.IsTempFile(c.path), c.temporary) << pl::ToUtf8(c.path);
    // The service answers with a bool and the application with a BOOL, hence the comparison with
    // FALSE.
    EXPECT_EQ(isTemporaryFile(c.path), c.temporary != FALSE) << pl::ToUtf8(c.path);
  }
}

TEST_F(ProfileSettingsTest, RemovingATemporaryFileDeletesItEvenWhenReadOnly) {
  // The name carries the capital "TMP" that IsTempFile asks for, so the last check turns on the
  // list and not on the name. The file is created by its native path and handed to the application
  // in the converted form.
  const std::string native = scratch_.Write("TMP1234.htm", "<p>draft</p>");
  const CString path = pl::FromNative(native);
  app_.AddTempFile(path);
  ASSERT_TRUE(::SetFileAttributes(path, FILE_ATTRIBUTE_READONLY));
  app_.RemoveTempFile(path);
  EXPECT_FALSE(std::filesystem::exists(native));
  EXPECT_FALSE(app_.IsTempFile(path));
}

TEST_F(ProfileSettingsTest, CustomColoursRoundTripAsHtmlColoursAndABadOneReadsWhite) {
  // Every channel varies with the index, so swapped channels or mixed-up slots would show. Index 0
  // gives 0, 255, 10, which is #00FF0A; index 15 gives 240, 240, 25, which is #F0F019.
  for (int i = 0; i < 16; ++i) app_.customColors[i] = RGB(i * 16, 255 - i, 0x0A + i);
  app_.SaveCustomColors();
  EXPECT_EQ(app_.GetProfileString(u"Custom Colors", u"Color00"), u"#00FF0A");
  // The slot number in the name is hexadecimal: index 15 is Color0F.
  EXPECT_EQ(app_.GetProfileString(u"Custom Colors", u"Color0F"), u"#F0F019");
  EXPECT_NE(RegistryText().find("\"Color0F\"=\"#F0F019\""), std::string::npos);

  // A second application under the same key has none of these colours in memory, so a match must
  // come from the store.
  CorvelApp reader;
  reader.m_pszProfileName = u"Quillory 3";
  reader.SetRegistryKey(u"Orvanel");
  reader.LoadCustomColors();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(reader.customColors[i], app_.customColors[i]) << i;

  ASSERT_TRUE(app_.WriteProfileString(u"Custom Colors", u"Color03", u"#GG0000"));
  ASSERT_TRUE(app_.WriteProfileString(u"Custom Colors", u"Color04", u"navy"));
  ASSERT_TRUE(app_.WriteProfileString(u"Custom Colors", u"Color05", nullptr));
  // The reader already holds valid colours in slots 3 and 5. White afterwards shows that a
  // malformed or missing value replaces the old colour and does not leave it standing.
  reader.LoadCustomColors();
  EXPECT_EQ(reader.customColors[3], RGB(255, 255, 255));
  // A colour name is accepted as well as the # form; navy is 0, 0, 128.
  EXPECT_EQ(reader.customColors[4], RGB(0, 0, 0x80));
  EXPECT_EQ(reader.customColors[5], RGB(255, 255, 255));
}

TEST_F(ProfileSettingsTest, StandardSettingsReadTheRecentFilesUnlessThePolicyForbidsThem) {
  ASSERT_TRUE(app_.WriteProfileString(u"Recent File List", u"File1", u"C:\\site\\index.htm"));
  ASSERT_TRUE(app_.WriteProfileString(u"Settings", u"PreviewPages", u"2"));
  app_.LoadStdProfileSettings(10);
  ASSERT_NE(app_.m_pRecentFileList, nullptr);
  // The size is the number asked for, not the number stored: one file is on record and the list
  // still has ten places.
  EXPECT_EQ(app_.m_pRecentFileList->GetSize(), 10);
  EXPECT_EQ((*app_.m_pRecentFileList)[0], u"C:\\site\\index.htm");
  EXPECT_EQ(app_.m_pRecentFileList->MaxDisplayLength(), 30);
  EXPECT_EQ(app_.m_nNumPreviewPages, 2u);

  HKEY policy = nullptr;
  // The policy lies outside the application's own key, so it is written through the registry calls
  // directly.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &policy, nullptr),
            ERROR_SUCCESS);
  const DWORD on = 1;
  ASSERT_EQ(RegSetValueExW(policy, u"NoRecentDocsHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), 4),
            ERROR_SUCCESS);
  RegCloseKey(policy);
  app_.LoadStdProfileSettings(10);
  // The list built by the first load must be gone, not merely left unfilled.
  EXPECT_EQ(app_.m_pRecentFileList, nullptr);
}

}  // namespace

namespace {

// Uses no fixture, because the fixture names a registry key and this test needs an application
// without one.
TEST(PrivateProfileSettingsTest, WithoutARegistryKeySettingsLiveInTheProfileFile) {
  pl::ScratchFolder scratch("private-profile");
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  {
    CorvelApp app(u"Quillory");
    // Everything below depends on this: with a key set, the writes would go to the registry and no
    // INI file would appear.
    ASSERT_FALSE(app.HasRegistryKey());
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"PreviewPages", u"2"));
    EXPECT_TRUE(app.WriteProfileInt(u"Settings", u"Count", -12));
    EXPECT_TRUE(app.WriteProfileString(u"Old", u"Gone", u"soon"));
    // Both names are given in another case than they were written in, and the number was stored as
    // text.
    EXPECT_EQ(app.GetProfileInt(u"settings", u"previewpages", 0), 2);
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Count", 0), -12);
    EXPECT_EQ(app.GetProfileString(u"Settings", u"Missing", u"fallback"), u"fallback");
    EXPECT_TRUE(app.WriteProfileString(u"Old", nullptr, nullptr));
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"Count", nullptr));
    EXPECT_EQ(app.GetProfileString(u"Old", u"Gone", u"-"), u"-");
    // Comparing the whole file shows that a deleted group leaves no header and a deleted value no
    // line behind.
    EXPECT_EQ(pl::ScratchFolder::Read(scratch / "registry/Quillory.INI"), "[Settings]\nPreviewPages=2\n");
  }
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
