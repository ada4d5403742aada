/*
 * Checks path parsing, the current folder, look-up by case, drives and mounts, and name mapping
 * against real scratch folders. The drive table and the current folder belong to the whole
 * process, so the tests that change them put them back before they end. Expectations written with
 * Z: rely on that letter being the POSIX root.
 */
#include "platform/fs/native_path.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/name_mapping.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

// Gives the full Windows form, or an empty string on error, so one comparison covers both
// outcomes.
std::u16string Full(std::u16string_view text, DWORD* error = nullptr) {
  WinPath path;
  DWORD e = GetFullPath(text, path);
  if (error) *error = e;
  return e ? std::u16string() : path.ToString();
}

TEST(PathModel, ParsesWindowsAndPosixForms) {
  // The rows cover dots, doubled and forward slashes, the long-path prefixes and a kept trailing
  // separator. Surplus ".." stops at the drive root, so C:\..\..\x is C:\x.
  struct Case {
    std::u16string_view in;
    std::u16string_view out;
  } cases[] = {
      {u"C:\\a\\.\\b\\..\\c", u"C:\\a\\c"},
      {u"c:/a//b/", u"C:\\a\\b\\"},
      {u"C:\\..\\..\\x", u"C:\\x"},
      {u"C:\\", u"C:\\"},
      {u"\\\\Server\\Share\\dir\\f.htm", u"\\\\Server\\Share\\dir\\f.htm"},
      {u"\\\\?\\C:\\long\\name", u"C:\\long\\name"},
      {u"\\\\?\\UNC\\srv\\sh\\x", u"\\\\srv\\sh\\x"},
      {u"/usr/lib", u"Z:\\usr\\lib"},
      {u"/usr/lib/", u"Z:\\usr\\lib\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.in), c.out) << ToUtf8(c.in);

  DWORD error = 0;
  // A colon is accepted after the drive letter but refused inside a name.
  for (std::u16string_view bad : {u"C:\\a*b", u"C:\\a\\b?c", u"C:\\x\\a:b", u"C:\\x\\a|b", u"C:\\x\\a\"b"}) {
    EXPECT_EQ(Full(bad, &error), u"") << ToUtf8(bad);
    EXPECT_EQ(error, ERROR_INVALID_NAME);
  }
  WinPath pattern;
  // Wildcards pass in the last name when asked for, but not in a folder name.
  EXPECT_EQ(GetFullPath(u"C:\\dir\\*.h?m", pattern, true), ERROR_SUCCESS);
  EXPECT_EQ(GetFullPath(u"C:\\d*r\\*.htm", pattern, true), ERROR_INVALID_NAME);
}

TEST(PathModel, RelativePathsFollowTheCurrentFolder) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "sub");
  const WinPath saved = GetCurrentFolder();
  const std::u16string base = FromNative(scratch.path());
  // The later lines expect "sub", which shows that the spelling on disk is stored and not the
  // caller's.
  ASSERT_EQ(SetCurrentFolder(base + u"\\SUB"), ERROR_SUCCESS);  // looked up ignoring case
  EXPECT_EQ(Full(u"x\\y.txt"), base + u"\\sub\\x\\y.txt");
  EXPECT_EQ(Full(u"..\\z"), base + u"\\z");
  // A leading backslash keeps the current drive and drops its folder, while "Z:rel" continues from
  // the current folder on that drive.
  EXPECT_EQ(Full(u"\\top"), u"Z:\\top");
  EXPECT_EQ(Full(u"Z:rel"), base + u"\\sub\\rel");
  EXPECT_EQ(SetCurrentFolder(base + u"\\missing"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(SetCurrentFolder(saved.ToString()), ERROR_SUCCESS);
}

TEST(PathModel, LooksUpExactThenIgnoringCaseButNeverOnCreate) {
  ScratchFolder scratch;
  scratch.Write("x/a.txt", "lower");
  const std::u16string folder = FromNative(scratch.path());
  std::string native;
  // Neither name exists as written, so both X and A.TXT are found by the search that ignores case.
  ASSERT_EQ(ToNative(folder + u"\\X\\A.TXT", PathLookup::kExisting, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "x/a.txt");

  scratch.Write("x/A.TXT", "upper");
  // Both spellings now exist, and the exact one is taken without a search.
  ASSERT_EQ(ToNative(folder + u"\\x\\A.TXT", PathLookup::kExisting, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "x/A.TXT");
  ASSERT_EQ(ToNative(folder + u"\\x\\a.TxT", PathLookup::kExisting, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "x/A.TXT");  // the smaller of two inexact matches, every time

  // The parent X is corrected to x, but the new name keeps its own case.
  ASSERT_EQ(ToNative(folder + u"\\X\\New.Txt", PathLookup::kCreate, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "x/New.Txt");
  // The walk ends at Missing; what follows is appended as given, and the call still succeeds.
  ASSERT_EQ(ToNative(folder + u"\\X\\Missing\\b.txt", PathLookup::kExisting, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "x/Missing/b.txt");
}

TEST(PathModel, DrivesAndMountsMapBothWays) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "share/docs");
  MapDrive(u'C', scratch.path());
  std::string native;
  ASSERT_EQ(ToNative(u"C:\\site\\index.htm", PathLookup::kLexical, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "site/index.htm");
  EXPECT_EQ(FromNative(scratch / "site/index.htm"), u"C:\\site\\index.htm");
  // Z: covers this folder too, but C: matches more components and so wins.
  EXPECT_EQ(FromNative(scratch.path()), u"C:\\");
  EXPECT_EQ(FromNative("/etc/hosts"), u"Z:\\etc\\hosts");

  // A share has no drive to fall back on, so it fails until it is mounted.
  EXPECT_EQ(ToNative(u"\\\\server\\share\\docs", PathLookup::kExisting, native), ERROR_BAD_NETPATH);
  MountFolder(u"\\\\server\\share", scratch / "share");
  ASSERT_EQ(ToNative(u"\\\\SERVER\\Share\\Docs\\a.htm", PathLookup::kExisting, native), ERROR_SUCCESS);
  EXPECT_EQ(native, scratch / "share/docs/a.htm");
  // C: also holds this folder; the share is one component deeper, so its name is used.
  EXPECT_EQ(FromNative(scratch / "share/docs"), u"\\\\server\\share\\docs");
  // Takes the mount away again; the two refused calls after it must leave Z:\etc pointing at /etc.
  MountFolder(u"\\\\server\\share", "");
  MountFolder(u"relative\\folder", scratch.path());  // refused: not a full path
  MountFolder(u"Z:\\etc", "relative");               // refused: not an absolute folder
  ASSERT_EQ(ToNative(u"Z:\\etc\\hosts", PathLookup::kLexical, native), ERROR_SUCCESS);
  EXPECT_EQ(native, "/etc/hosts");
  MapDrive(u'C', "");
  EXPECT_EQ(ToNative(u"C:\\x", PathLookup::kLexical, native), ERROR_PATH_NOT_FOUND);
}

TEST(PathModel, ReservedCharactersTravelAsPrivateUse) {
  // The private form is 0xF000 plus the character: ':' is 0x3A and becomes U+F03A.
  EXPECT_EQ(NativeNameToWindows("a:b*c?.txt"), u"a\uF03Ab\uF02Ac\uF03F.txt");
  EXPECT_EQ(WindowsNameToNative(u"a\uF03Ab\uF02Ac\uF03F.txt"), "a:b*c?.txt");
  // U+F041 would stand for 'A', which Windows allows in names, so it is left alone.
  EXPECT_EQ(WindowsNameToNative(u"\uF041"), ToUtf8(u"\uF041"));  // not a reserved character
  EXPECT_EQ(FromNative("/tmp/what?/x|y"), u"Z:\\tmp\\what\uF03F\\x\uF07Cy");
  std::string native;
  ASSERT_EQ(ToNative(u"Z:\\tmp\\what\uF03F\\x\uF07Cy", PathLookup::kLexical, native), ERROR_SUCCESS);
  EXPECT_EQ(native, "/tmp/what?/x|y");
  // The sharp s has no single upper-case letter in the simple mapping and equals just itself, not
  // "SS".
  EXPECT_TRUE(NamesEqualNoCase(u"Stra\u00DFe.HTM", u"STRA\u00DFE.htm"));
  EXPECT_TRUE(NamesEqualNoCase(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
  EXPECT_FALSE(NamesEqualNoCase(u"a.htm", u"a.html"));
}

TEST(PathModel, NamesOrderByTheirUpperCaseWhicheverMixOfCharactersTheyHold) {
  struct Case {
    std::u16string_view a;
    std::u16string_view b;
    int order;
  } const cases[] = {
      {u"Software", u"SOFTWARE", 0},
      {u"abc", u"ABD", -1},
      {u"ab", u"ABC", -1},
      {u"_", u"a", 1},
      {u"Z", u"\u00E9", -1},
      {u"\u00E9a", u"\u00C9B", -1},
      {u"x\u00E9", u"X\u00C9", 0},
      {u"a\U0001F600", u"A\uFFFF", 1},
      {u"\u017F", u"s", 0},
      {u"stra\u00DFe", u"STRA\u00DFE", 0},
      {u"", u"a", -1},
      {u"", u"", 0},
  };
  for (const Case& c : cases) {
    // Reduces the result to -1, 0 or 1, as callers are promised its sign and not its size.
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    EXPECT_EQ(sign(CompareNamesNoCase(c.a, c.b)), c.order) << ToUtf8(c.a) << " " << ToUtf8(c.b);
    // Swapping the names must turn the order round.
    EXPECT_EQ(sign(CompareNamesNoCase(c.b, c.a)), -c.order) << ToUtf8(c.a) << " " << ToUtf8(c.b);
  }
}

TEST(PathModel, ANativeNameMatchesAsItsWindowsFormWould) {
  struct Case {
    const char* native;
    std::u16string_view name;
    bool equal;
  } const cases[] = {
      {"Index.HTM", u"index.htm", true},   {"index.htm", u"index.html", false}, {"a?b", u"a?b", false},
      {"a?b", u"A\uF03FB", true},          {"\xC5\xBFite", u"SITE", true},      {"SITE", u"\u017Fite", true},
      {"caf\xC3\xA9", u"CAF\u00C9", true}, {"caf\xC3\xA9", u"cafe", false},     {"", u"", true},
      {"[x]_~", u"[X]_~", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NativeNameEqualsNoCase(c.native, c.name), c.equal) << c.native;
    // Holds the ASCII shortcut to the answer of the full conversion, so the two ways cannot drift
    // apart.
    EXPECT_EQ(NativeNameEqualsNoCase(c.native, c.name), NamesEqualNoCase(NativeNameToWindows(c.native), c.name))
        << c.native;
  }
}

TEST(PathModel, DisplayPathsArePosix) {
  // The trailing separator survives, and the private form of ':' is shown as the plain character.
  EXPECT_EQ(ToDisplayPath(u"Z:\\home\\me\\site\\"), u"/home/me/site/");
  EXPECT_EQ(ToDisplayPath(u"Z:\\a\uF03Ab"), u"/a:b");
}

}  // namespace
}  // namespace pl
