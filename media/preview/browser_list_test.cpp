// The browser list over a private registry and private XDG folders: the
// default browser found from the open commands or the desktop's http
// handler, adding, sorting and the program kinds.
#include "media/preview/browser_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/preview/open_command.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/registry.h"
#include "platform/shell/testing/private_xdg.h"

namespace {

// A global because listChanged is a plain function pointer, and a lambda that captures cannot be
// stored in one.
int g_listChanges = 0;

class BrowserListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the registry into this test's scratch folder, so lookups of open commands see what
    // the test itself registered.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    g_listChanges = 0;
    GetBrowserListHooks().listChanged = [] { ++g_listChanges; };
  }
  void TearDown() override {
    // The hooks live in one static object shared by the whole process, so they are reset before
    // the next test.
    GetBrowserListHooks() = BrowserListHooks();
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // An executable in the scratch folder, in Windows form.
  CString Program(const std::string& relative) {
    // The file is made executable after writing, and its path is returned in the Windows form that
    // the list stores and compares.
    const std::string path = scratch_.Write(relative, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return CString(pl::FromNative(path).c_str());
  }
  // Writes the default value of a key below the classes root, creating the key when needed. A
  // failed ASSERT leaves just this helper; the calling test goes on.
  static void SetClassDefault(const CString& subKey, const CString& value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating zero: a value of 2 characters takes (2 +
    // 1) * 2 = 6.
    const auto bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
    ASSERT_EQ(::RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  pl::ScratchFolder scratch_{"browser-list"};
  pl::PrivateXdg xdg_;
};

TEST_F(BrowserListTest, TheDefaultHttpCommandGivesTheBareProgram) {
  const CString spaced = Program("Lumen Browser/lumen.exe");
  const CString plain = Program("bin/vesper");
  // Covers a quoted program with a blank in its path, an unquoted one after leading blanks, one
  // without arguments, and one that does not exist, for which the lookup must fail and leave the
  // program empty.
  const struct {
    CString command;
    CString program;
  } cases[] = {
      {u"\"" + spaced + u"\" -new-window -- \"%1\"", spaced},
      {u" \t" + plain + u" %1", plain},
      {u"\"" + plain + u"\"", plain},
      {u"\"C:\\nowhere\\gone.exe\" \"%1\"", CString()},
  };
  for (const auto& c : cases) {
    SetClassDefault(u"http\\shell\\open\\command", c.command);
    CString program;
    EXPECT_EQ(GetOpenCommandProgram(program, u"http"), !c.program.IsEmpty()) << pl::ToUtf8(c.command.GetString());
    EXPECT_EQ(program, c.program) << pl::ToUtf8(c.command.GetString());
  }
  BrowserList list;
  // Registered again because the last case left a command whose program does not exist.
  SetClassDefault(u"http\\shell\\open\\command", u"\"" + spaced + u"\" -new-window -- \"%1\"");
  ASSERT_TRUE(list.EnsurePrimaryBrowser());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).programPath, spaced);
  EXPECT_EQ(list.At(0).name, u"lumen") << "named after the file, its extension cut";
  EXPECT_EQ(list.primaryIndex, 0);
  EXPECT_EQ(g_listChanges, 1);
  // Returns at the check of primaryIndex, before any lookup, so nothing is added.
  EXPECT_TRUE(list.EnsurePrimaryBrowser());
  EXPECT_EQ(list.Count(), 1) << "a primary browser is kept";
}

TEST_F(BrowserListTest, AnEditorForHtmIsSkippedForTheNextCandidate) {
  const CString editor = Program("tools/scribe");
  const CString opera = Program("Opera/opera.exe");
  // The extension names a class, and the open command is found under that class.
  SetClassDefault(u".htm", u"scribe.htm");
  SetClassDefault(u"scribe.htm\\shell\\open\\command", u"\"" + editor + u"\" \"%1\"");
  BrowserList list;
  // The lookup for .htm does find the editor, but "scribe" is not among the known browser
  // programs, so the search moves on and ends without a result.
  EXPECT_FALSE(list.EnsurePrimaryBrowser()) << "no http handler and only an editor for .htm";
  EXPECT_EQ(list.Count(), 0);

  SetClassDefault(u".html", u"opera.html");
  // The .htm editor is still registered, so this succeeds because the loop goes on to .html.
  SetClassDefault(u"opera.html\\shell\\open\\command", opera + u" \"%1\"");
  ASSERT_TRUE(list.EnsurePrimaryBrowser());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).programPath, opera);
  EXPECT_EQ(list.At(0).role, kBrowserRolePrimary);
}

TEST_F(BrowserListTest, TheDesktopsHttpHandlerStandsInForTheClassesRoot) {
  const CString program = Program("bin/lumen-browser");
  std::string native;
  ASSERT_EQ(pl::ToNative(std::u16string_view(program.GetString()), pl::PathLookup::kExisting, native), 0u);
  // No http class is registered at this point, so the program must come from this desktop entry,
  // with its arguments dropped.
  xdg_.AddEntry("lumen.desktop", "[Desktop Entry]\nName=Lumen\nExec=" + native + " --private %u\n");
  xdg_.SetDefault("x-scheme-handler/http", "lumen.desktop");
  BrowserList list;
  ASSERT_TRUE(list.EnsurePrimaryBrowser());
  EXPECT_EQ(list.At(0).programPath, program);
  EXPECT_EQ(list.At(0).name, u"lumen-browser");

  const CString registered = Program("bin/registered");
  // Registered while the desktop entry is still the default, which shows which of the two wins.
  SetClassDefault(u"http\\shell\\open\\command", registered);
  CString found;
  ASSERT_TRUE(GetOpenCommandProgram(found, u"http"));
  EXPECT_EQ(found, registered) << "a registered command comes first";
}

TEST_F(BrowserListTest, AddingAListedProgramMakesItPrimaryWithoutADuplicate) {
  BrowserList list;
  list.Append(u"Lumen", u"C:\\Browsers\\lumen.exe", kBrowserRolePrimary);
  list.Append(u"Vesper", u"C:\\Browsers\\vesper.exe", 0);
  list.SortAndIndex();
  // Set by hand so that the clearing in AddBrowser can be seen.
  list.changed = true;
  // The case differs from the listed path, so a match here depends on FindByPath ignoring it.
  list.AddBrowser(u"c:\\browsers\\VESPER.exe");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.primaryIndex, 1);
  EXPECT_EQ(list.At(1).role, kBrowserRolePrimary);
  EXPECT_EQ(list.At(0).role, kBrowserRolePrimary) << "the former primary keeps its role until the next sort";
  EXPECT_FALSE(list.changed);
  EXPECT_EQ(g_listChanges, 1);

  list.AddBrowser(u"C:\\Browsers\\aster.exe");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0).name, u"aster") << "a new entry is sorted in";
  EXPECT_EQ(list.At(0).role, kBrowserRolePrimary);
  EXPECT_EQ(g_listChanges, 2);
}

TEST_F(BrowserListTest, EntriesSortByNameIgnoringCaseAndTheIndicesFollow) {
  BrowserList list;
  // Added out of order and in mixed case: a sort by character code would put "Bramble" and "Lumen"
  // before "aster".
  list.Append(u"vesper", u"/opt/vesper", kBrowserRoleSecondary);
  list.Append(u"Lumen", u"/opt/lumen", 0);
  list.Append(u"aster", u"/opt/aster", kBrowserRolePrimary);
  list.Append(u"Bramble", u"/opt/bramble", 0);
  list.SortAndIndex();
  const char16_t* order[] = {u"aster", u"Bramble", u"Lumen", u"vesper"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.At(i).name, order[i]);
  EXPECT_EQ(list.primaryIndex, 0);
  EXPECT_EQ(list.secondaryIndex, 3);
  EXPECT_EQ(list.FindByPath(u"/OPT/LUMEN"), 2);
  EXPECT_EQ(list.FindByPath(u"/opt/none"), -1);
  // The slot still points to its own entry after the sort, since sorting moves the owning pointers
  // and not the items.
  EXPECT_EQ(list.GetPreviewJob(2, 4)->entry, &list.At(2));
  // Index 4 equals the count, the first value out of range.
  EXPECT_EQ(list.GetPreviewJob(4, 0), nullptr);

  // Entry 0 is the primary, so its index becomes -1, while the secondary moves from 3 to 2.
  list.Remove(0);
  EXPECT_EQ(list.primaryIndex, -1);
  EXPECT_EQ(list.secondaryIndex, 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.secondaryIndex, -1);
}

TEST_F(BrowserListTest, KindsKnownProgramsAndVersionNumbers) {
  // The two lookups differ on purpose. "emosaic.exe" gets its kind by its ending, "opera.exe" is
  // known but has kind 0, and the ".bak" name fails both because the program name is not at its
  // end.
  const struct {
    const char16_t* path;
    int kind;
    bool known;
  } programs[] = {
      {u"C:\\Program Files\\Netscape\\NETSCAPE.EXE", 1, true},
      {u"D:\\n6\\netscp6.exe", 1, true},
      {u"C:\\ie\\iexplore.exe", 2, true},
      {u"C:\\m\\emosaic.exe", 3, true},
      {u"C:\\o\\opera.exe", 0, true},
      {u"Z:\\usr\\bin\\lumen", 0, false},
      {u"C:\\x\\notiexplore.exe.bak", 0, false},
  };
  for (const auto& p : programs) {
    EXPECT_EQ(BrowserMenuItem::DetectKind(p.path), p.kind) << pl::ToUtf8(p.path);
    EXPECT_EQ(IsKnownBrowserProgram(p.path), p.known) << pl::ToUtf8(p.path);
  }
  EXPECT_EQ(ParseVersionNumbers(u"5.00.2919.6307"), (std::vector<int>{5, 0, 2919, 6307}));
  // "2b1" drops the letter and gives 21, "x" has no digits and gives 0, and the fifth part, 9, is
  // beyond the limit of four.
  EXPECT_EQ(ParseVersionNumbers(u"6.2b1.x.7.9"), (std::vector<int>{6, 21, 0, 7}));
  BrowserList list;
  // This entry has kind 0, so the fallback by file date is not tried and both strings stay empty.
  BrowserMenuItem& item = list.Append(u"Lumen", Program("bin/lumen"), 0);
  EXPECT_TRUE(item.GetProductVersion().IsEmpty()) << "programs here carry no version resource";
  EXPECT_TRUE(item.versionRead);
}

}  // namespace
