/*
 * Checks the configuration services against real files in a scratch folder that has a shared
 * "program" side and a "user" side. Some tests call the entries directly, others go through the
 * natives of a test library from an evaluated script. The direct file reads show which side a call
 * changed, and the shared side must stay as it was written.
 */
#include "script/extensions/extension_config_slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/encodings/text_conversion.h"
#include "foundation/files/file_url_paths.h"
#include "script/extensions/extension_test_fixture.h"
#include "script/testing/utf8_text.h"

namespace script_test {
namespace {

using script_testing::Text;

// The rows cover a retry after a false start (acbc with a*bc), stars that match nothing, a "?"
// that must have a character, and the empty pattern, which matches no name.
TEST(ConfigNamePatternTest, StarBacktracksAndCaseIsIgnored) {
  const struct {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
  } cases[] = {
      {u"ABC", u"a*c", true},     {u"abbc", u"a*c", true},      {u"abcx", u"a*c", false},  {u"a.b.htm", u"*.htm", true},
      {u"a.htm", u"*.HTM", true}, {u"a.html", u"*.htm", false}, {u"anything", u"*", true}, {u"abc", u"", false},
      {u"abc", u"a?c", true},     {u"ac", u"a?c", false},       {u"acbc", u"a*bc", true},  {u"abc", u"abc*", true},
      {u"", u"*", true},          {u"x", u"**x", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchConfigNamePattern(c.name, c.pattern), c.matches) << Text(c.name) << " " << Text(c.pattern);
  }
}

class ConfigSlotsTest : public ExtensionTest {
 protected:
  // The charset names of written texts are looked up as the program does.
  void SetUp() override {
    // The language service starts after the base fixture and is released before it, so it lives
    // wholly inside the fixture's lifetime.
    ExtensionTest::SetUp();
    InitMultiLanguageService();
  }
  void TearDown() override {
    ReleaseMultiLanguageService();
    ExtensionTest::TearDown();
  }

  CString URL(const CString& path) {
    CString url;
    PathToFileURL(path.GetString(), url);
    return url;
  }
  // Evaluates with the test library's natives.
  std::string Run(const CString& script) {
    // Made on first use, so tests that only call the entries do without a document. The library
    // goes in first because the extension folder is scanned once per engine.
    if (!document_) {
      InstallLibrary("QVTest.so");
      document_ = NewDocument();
    }
    return Text(EvaluateToText(document_, script));
  }
  // A script string literal of the URL of a configuration path.
  CString Quoted(const CString& path) {
    CString url = URL(path);
    // A single backslash would be read as the start of an escape inside the script literal.
    url.Replace(u"\\", u"\\\\");
    return u"'" + url + u"'";
  }

  TestDocument* document_ = nullptr;
};

TEST_F(ConfigSlotsTest, WritesChooseTheCodePageFromTheMetaCharsetAndGoToTheUserCopy) {
  const CString meta = u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\u00e9";
  QVValue written = 0;
  // The empty charset leaves the choice to the meta declaration. The second text has none and is
  // written as UTF-8.
  QV_WriteConfigText(URL(Shared(u"Ext\\latin.htm")).GetString(), u"w", meta.GetString(), u"", &written);
  EXPECT_EQ(written, kQVTrue);
  QV_WriteConfigText(URL(Shared(u"Ext\\utf8.htm")).GetString(), u"w", u"\u00e9", u"", &written);
  EXPECT_EQ(written, kQVTrue);
  // Only the last three bytes are compared: the accented letter as the single byte E9, then the
  // line break. UTF-8 would have given C3 A9.
  const std::string latin = pl::ScratchFolder::Read(Native("user/Ext/latin.htm"));
  // Each written text ends its line.
  EXPECT_EQ(latin.substr(latin.size() - 3), "\xE9\r\n");
  EXPECT_EQ(pl::ScratchFolder::Read(Native("user/Ext/utf8.htm")), "\xC3\xA9\r\n");
  EXPECT_FALSE(std::filesystem::exists(Native("program/Ext/latin.htm")));
}

TEST_F(ConfigSlotsTest, AppendModeAppendsAndWriteModeTruncates) {
  const CString url = URL(Shared(u"Ext\\log.txt"));
  QVValue written = 0;
  QV_WriteConfigText(url.GetString(), u"w", u"one", u"", &written);
  // "Append" and "a" must do the same, since only the first letter of a mode counts.
  QV_WriteConfigText(url.GetString(), u"Append", u"two", u"", &written);
  QV_WriteConfigText(url.GetString(), u"a", u"three", u"", &written);
  EXPECT_EQ(pl::ScratchFolder::Read(Native("user/Ext/log.txt")), "one\r\ntwo\r\nthree\r\n");
  QV_WriteConfigText(url.GetString(), u"Write", u"four", u"", &written);
  EXPECT_EQ(pl::ScratchFolder::Read(Native("user/Ext/log.txt")), "four\r\n");
  // Opening alone must empty the file, which still holds "four" at this point.
  const std::intptr_t fd = QV_OpenConfigFile(url.GetString(), u"Write");
  ASSERT_GE(fd, 0);
  ::close(static_cast<int>(fd));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("user/Ext/log.txt")), "");
  // A file that cannot be opened gives -1, a null url gives 0.
  EXPECT_EQ(QV_OpenConfigFile(URL(Shared(u"Ext\\missing.txt")).GetString(), u"r"), -1);
  EXPECT_EQ(QV_OpenConfigFile(nullptr, u"r"), 0);
}

TEST_F(ConfigSlotsTest, ReadsTextThroughTheOverlay) {
  scratch_.Write("program/Ext/shared.txt", "shared \xC3\xA9");
  // The length is given because a string built from the bare literal would end at the first zero
  // byte.
  scratch_.Write("program/Ext/wide.txt", std::string("a\0b\0", 4));
  scratch_.Write("program/Ext/latin.txt", "\xE9");
  EXPECT_EQ(Run(u"QVTest.readText(" + Quoted(Shared(u"Ext\\shared.txt")) + u", '')"), "shared \xC3\xA9");
  // The same URL is read again after a user's copy appears, and that copy must now hide the shared
  // file.
  scratch_.Write("user/Ext/shared.txt", "mine");
  EXPECT_EQ(Run(u"QVTest.readText(" + Quoted(Shared(u"Ext\\shared.txt")) + u", '')"), "mine");
  // Strict comparison keeps the two cases apart: a file with zero bytes reads as an empty string,
  // a missing one as null.
  EXPECT_EQ(Run(u"QVTest.readText(" + Quoted(Shared(u"Ext\\wide.txt")) + u", '') === ''"), "true");
  EXPECT_EQ(Run(u"QVTest.readText(" + Quoted(Shared(u"Ext\\missing.txt")) + u", '') === null"), "true");
  // The lone byte E9 is 233 in iso-8859-1, so the charset argument must have decided how it was
  // read.
  EXPECT_EQ(Run(u"QVTest.readText(" + Quoted(Shared(u"Ext\\latin.txt")) + u", 'iso-8859-1').charCodeAt(0)"), "233");
}

TEST_F(ConfigSlotsTest, ListsTheMergedFolderByPatternAndConstraint) {
  scratch_.Write("program/Cmd/a.htm", "a");
  scratch_.Write("program/Cmd/b.txt", "b");
  // Writing x inside it makes sub.htm a folder whose name fits the file pattern, so only the
  // constraint can tell it from the files.
  scratch_.Write("program/Cmd/sub.htm/x", "x");
  scratch_.Write("user/Cmd/c.HTM", "c");
  const CString folder = Quoted(Shared(u"Cmd\\*.htm"));
  // Sorted, because the entries keep the order of the walk, which the test does not rely on.
  EXPECT_EQ(Run(u"QVTest.list(" + folder + u", 'files').sort().join()"), "a.htm,c.HTM");
  EXPECT_EQ(Run(u"QVTest.list(" + folder + u", 'Dirs').join()"), "sub.htm");
  EXPECT_EQ(Run(u"QVTest.list(" + folder + u", null).sort().join()"), "a.htm,c.HTM,sub.htm");
  // Nothing follows the last backslash, so the pattern is empty: the list has no entries, but it
  // is still an array.
  EXPECT_EQ(Run(u"QVTest.list(" + Quoted(Shared(u"Cmd\\")) + u", '').length"), "0");
}

TEST_F(ConfigSlotsTest, FileOperationsWorkForThisUserOnly) {
  scratch_.Write("program/Ext/shared.txt", "shared");
  const CString url = URL(Shared(u"Ext\\shared.txt"));
  EXPECT_EQ(QV_ConfigFileExists(url.GetString()), 1);
  EXPECT_EQ(Run(u"QVTest.exists(" + Quoted(Shared(u"Ext\\shared.txt")) + u")"), "true");
  // 99 has bit 0x01 set, so an output that was never written would fail the check on 0x11 below.
  std::uint32_t attributes = 99;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  ASSERT_EQ(QV_GetConfigFileAttrs(url.GetString(), &attributes, &size, &modified, nullptr), 1);
  EXPECT_EQ(attributes & 0x11, 0u);
  EXPECT_EQ(size, 6u);
  EXPECT_GT(modified, 0);
  EXPECT_EQ(QV_GetConfigFileAttrs(u"", &attributes, nullptr, nullptr, nullptr), 0);

  // Attributes change the user's copy, made from the shared file first.
  ASSERT_EQ(QV_SetConfigFileAttrs(url.GetString(), 0x01), 1);
  ASSERT_TRUE(std::filesystem::exists(Native("user/Ext/shared.txt")));
  EXPECT_EQ(pl::ScratchFolder::Read(Native("user/Ext/shared.txt")), "shared");
  // The shared file must have kept its write permission, which shows that the read-only mark went
  // to the user's copy alone.
  struct stat info {};
  ASSERT_EQ(::stat(Native("program/Ext/shared.txt").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
  ASSERT_EQ(QV_GetConfigFileAttrs(url.GetString(), &attributes, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(attributes & 0x01, 0x01u);
  // Takes the read-only mark off again, so that the delete below meets a writable copy.
  QV_SetConfigFileAttrs(url.GetString(), 0);

  // After the delete the file is gone for this user although the shared one is still on disk, so
  // removing the user's copy alone would not be enough.
  EXPECT_EQ(QV_DeleteConfigFile(url.GetString()), 1);
  EXPECT_EQ(QV_ConfigFileExists(url.GetString()), 0);
  EXPECT_TRUE(std::filesystem::exists(Native("program/Ext/shared.txt")));

  const CString folder = URL(Shared(u"Made\\Deep"));
  EXPECT_EQ(QV_MakeConfigFolderNarrow(pl::ToUtf8(folder.View()).c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(Native("user/Made/Deep")));
  // A second request for the same folder reports 0, as it is already there.
  EXPECT_EQ(QV_MakeConfigFolder(folder.GetString()), 0);
  // Removing the outer folder takes Deep with it.
  EXPECT_EQ(QV_RemoveConfigFolder(URL(Shared(u"Made")).GetString()), 1);
  EXPECT_FALSE(std::filesystem::exists(Native("user/Made")));
  EXPECT_EQ(QV_ConfigFileExistsNarrow(nullptr), 0);
}

TEST_F(ConfigSlotsTest, UserConfigPathIsCutToTheBuffer) {
  const CString user = User(u"Ext\\a.htm");
  // The native expects a path and not a URL, so the script turns the URL back: the file prefix
  // goes, slashes become backslashes and "|" becomes ":". A buffer of 10 then holds 9 characters
  // and the terminator.
  EXPECT_EQ(Run(u"QVTest.userPath(" + Quoted(Shared(u"Ext\\a.htm")).Mid(0) +
                u".replace(/^file:\\/\\/\\//, '')"
                u".replace(/\\//g, '\\\\').replace('|', ':'), 10)"),
            Text(user.Left(9)));
  char16_t buffer[260];
  ASSERT_EQ(QV_GetUserConfigPath(Shared(u"Ext\\a.htm").GetString(), buffer, 260), 1);
  EXPECT_EQ(Text(CString(buffer)), Text(user));
  // A path outside the configuration folder has no user's counterpart.
  EXPECT_EQ(QV_GetUserConfigPath(u"/elsewhere/a.htm", buffer, 260), 0);
}

}  // namespace
}  // namespace script_test
