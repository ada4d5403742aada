/*
 * Checks the key scheme, the size texts, the icon keys and the entry filters through tables of
 * inputs and expected results, then the remembered folders in one longer run. That last test
 * builds up a list of expanded keys, saves it to a scratch registry and loads it back, so each of
 * its steps depends on those before it.
 */
#include "siteviews/files/file_browser_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/fs/file_info.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/shell/shell_drives.h"
#include "siteviews/files/remembered_folders.h"

namespace {

TEST(FileBrowserKeys, KeysImplyTheirLevels) {
  struct Case {
    const char16_t* key;
    int level;
  };
  // The cases cover the different ways through KeyLevel: names after a server marker count from
  // their first character, a network path loses its leading backslash, and keys without the prefix
  // are counted whole.
  const Case cases[] = {{u"::FB::%%SERVERS%%site", 2},
                        {u"::FB::%%NETWORK%%\\host\\share", 3},
                        {u"C:\\a\\b", 4},
                        {u"::FB::%%DESKTOP%%", 0},
                        {u"::FB::%%COMPUTER%%", 1},
                        {u"::FB::C:", 2},
                        {u"::FB::%%SERVER%%site\\f", 3},
                        {u"@@NOSITEDEFINED@@", 2}};
  for (const Case& c : cases) EXPECT_EQ(KeyLevel(c.key), c.level) << c.level;
  EXPECT_TRUE(IsSpecialRootKey(u"::FB::%%DTFILES%%"));
  EXPECT_FALSE(IsSpecialRootKey(u"::FB::%%SERVER%%x"));
  CString path(u"::FB::C:\\x");
  EXPECT_TRUE(StripFileBrowserPrefix(path));
  EXPECT_EQ(path, CString(u"C:\\x"));
  // The second call finds no prefix, reports so and leaves the path alone.
  EXPECT_FALSE(StripFileBrowserPrefix(path));
  AddFileBrowserPrefix(1, path);
  EXPECT_EQ(path, CString(u"::FB::C:\\x"));
}

TEST(FileBrowserKeys, SizeTextsRoundUp) {
  struct Case {
    ULONGLONG bytes;
    const char16_t* disk;
    const char16_t* file;
  };
  const ULONGLONG mb = 1ULL << 20;
  const Case cases[] = {{1023 * mb, u"1023MB", u"1.99MB"},
                        {1023 * mb + 1, u"1.00GB", u"1.99MB"},
                        {1536 * mb, u"1.50GB", u"3.00MB"},
                        {1100 * mb, u"1.07GB", u"2.14MB"}};
  for (const Case& c : cases) EXPECT_EQ(DiskSizeText(c.bytes), CString(c.disk));
  struct FileCase {
    ULONGLONG bytes;
    const char16_t* text;
  };
  // 1049600 bytes are 1025 KB; the one left over is 0.09 hundredths and vanishes, giving "1.00MB".
  // The last case is 20 GB: it needs more than 32 bits, and file sizes never go beyond MB.
  const FileCase files[] = {{0, u"0KB"},          {1, u"1KB"},
                            {1024, u"1KB"},       {1025, u"2KB"},
                            {mb, u"1.00MB"},      {mb + mb / 2, u"1.50MB"},
                            {1049600, u"1.00MB"}, {5ULL << 32, u"20480.00MB"}};
  for (const FileCase& c : files) EXPECT_EQ(FileSizeText(c.bytes), CString(c.text));
}

TEST(FileBrowserKeys, IconKeysAndLeftOutEntries) {
  // A leading dot keeps the whole name as key, where the usual rule would give "htaccess".
  EXPECT_EQ(IconKeyForPath(u".htaccess", false, false), CString(u".htaccess"));
  EXPECT_EQ(IconKeyForPath(u"C:\\setup.EXE", false, false), CString(u"C:\\setup.EXE"));
  EXPECT_EQ(IconKeyForPath(u"C:\\a\\Makefile", false, false), CString(u"C:\\a\\Makefile"));
  EXPECT_EQ(IconKeyForPath(u"C:\\a.html", false, true), CString(u".cutfile"));
  EXPECT_EQ(IconKeyForPath(u"C:\\a.html", false, false), CString(u"html"));
  // A special path loses its first character; nothing is left of "x", so the fallback is used.
  EXPECT_EQ(IconKeyForPath(u"x", true, false), CString(u".desktop"));
  for (const char16_t* name : {u"_NOTES", u"_baks", u"_Baks", u"link.lnk", u"page.html.LCK", u".", u"", u"_qv"})
    EXPECT_TRUE(IsLeftOutOfFolderScan(name, 0)) << CString(name).GetLength();
  EXPECT_TRUE(IsLeftOutOfFolderScan(u"secret", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_FALSE(IsLeftOutOfFolderScan(u"_notes.txt", 0));
  // The last path is hidden by its name in any case, while the others match as they are written.
  for (const char16_t* path : {u"C:\\s\\a.LCK", u"C:\\s\\_notes\\x", u"C:\\s\\_qvx", u"C:\\s\\.ds_store"})
    EXPECT_TRUE(IsHiddenInSiteListing(path, CString(path).Mid(CString(path).ReverseFind(u'\\') + 1)));
  EXPECT_FALSE(IsHiddenInSiteListing(u"C:\\s\\a.html", u"a.html"));
  for (const char16_t* name : {u"..", u"a\\b", u"a/b", u"."}) EXPECT_FALSE(IsSafeEntryName(name));
  EXPECT_TRUE(IsSafeEntryName(u"a..b"));
}

// Fixed drive types, so that the result does not depend on the drives of the machine running the
// test.
UINT NetworkDriveN(const CString& drive) { return drive == u"N:" ? DRIVE_REMOTE : DRIVE_FIXED; }

TEST(RememberedFolders, KeepParentsFirstAndSaveOnlyWhatIsWorthReopening) {
  std::vector<CString> keys;
  RememberExpandedKey(keys, u"::FB::%%DESKTOP%%");
  RememberExpandedKey(keys, u"::FB::C:");
  RememberExpandedKey(keys, u"::FB::%%COMPUTER%%");
  RememberExpandedKey(keys, u"::FB::%%COMPUTER%%");
  RememberExpandedKey(keys, u"C:\\site\\folder");
  // "%%COMPUTER%%" has level 1 and moves ahead of "C:" with level 2, although it came later. Its
  // second entry adds nothing, and the path without the browser prefix is not taken.
  EXPECT_EQ(keys, (std::vector<CString>{u"::FB::%%DESKTOP%%", u"::FB::%%COMPUTER%%", u"::FB::C:"}));
  RememberExpandedKey(keys, u"::FB::%%SERVERS%%");
  RememberExpandedKey(keys, u"::FB::%%SERVERS%%ftp");
  RememberExpandedKey(keys, u"::FB::%%SERVERS%%ftp\\docs");
  RememberExpandedKey(keys, u"::FB::N:\\share");
  RememberExpandedKey(keys, u"@@NOSITEDEFINED@@");
  // Settings of a scratch registry, never the user's own.
  const pl::ScratchFolder registry("remembered-folders");
  // Set before the profile is made and unset at the end, so later tests in the same process do not
  // see it. The scratch folder is declared first and so outlives the profile.
  setenv("QUILLORY_REGISTRY_DIR", registry.path().c_str(), 1);
  pl::Profile profile;
  profile.SetRegistryKey(u"QuilloryTests", u"RememberedFolders");
  SaveRememberedFolders(profile, keys, &NetworkDriveN);
  // Five of the eight keys come back, ordered by level. The desktop root, the bare "ftp" server
  // row and the folder on the remote drive N: are not kept, while "ftp\docs" is.
  EXPECT_EQ(LoadRememberedFolders(profile),
            (std::vector<CString>{u"::FB::%%COMPUTER%%", u"::FB::%%SERVERS%%", u"::FB::C:", u"@@NOSITEDEFINED@@",
                                  u"::FB::%%SERVERS%%ftp\\docs"}));
  // Setting this one number to 0 must be enough for loading to give no folders.
  profile.WriteProfileInt(kFileBrowserSettings, u"Expanded Dirs", 0);
  EXPECT_TRUE(LoadRememberedFolders(profile).empty());
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
