// The extension groups of the helper applications: extension texts read
// into extensions, the names editors are listed under (from real program
// files, with and without a desktop entry), the primary editor's rules and
// the texts the page shows and checks.
#include "shell/app/prefs/helpers/helper_extension_group.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/shell/testing/private_xdg.h"
#include "shell/app/prefs/helpers/helper_apps_checks.h"

namespace {

std::vector<std::string> ExtensionsOf(const char16_t* text) {
  HelperExtensionGroup group;
  // The group starts with .old, so each comparison also shows that SetExtensionsText drops what
  // was there before.
  group.extensions = {u".old"};
  group.SetExtensionsText(text);
  std::vector<std::string> out;
  for (const CString& extension : group.extensions) out.push_back(pl::ToUtf8(extension.View()));
  return out;
}

TEST(HelperExtensionGroupTest, ExtensionTextsBecomeDottedExtensionsInOrder) {
  // In the first text a comma and a space follow each other, and the empty token between them is
  // dropped. In the second a space ends a token that is only a dot, which is kept as an extension.
  // The last one shows that extensions differing only in case are both kept.
  const struct {
    const char16_t* text;
    std::vector<std::string> extensions;
  } cases[] = {
      {u".gif;jpg, .png.bmp", {".gif", ".jpg", ".png", ".bmp"}},
      {u". .gif", {".", ".gif"}},
      {u"HTM", {".HTM"}},
      {u"", {}},
      {u"   \t ", {}},
      {u"  .png .PNG  ", {".png", ".PNG"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionsOf(c.text), c.extensions) << pl::ToUtf8(c.text);

  HelperExtensionGroup group;
  group.SetExtensionsText(u".gif");
  group.AddExtensionsFromText(u"jpg");
  EXPECT_EQ(group.GetExtensionsText(), u".gif .jpg") << "adding keeps what was there";
  EXPECT_EQ(HelperExtensionGroup().GetExtensionsText(), u"");
}

TEST(HelperExtensionGroupTest, EditorsWithoutDesktopEntriesAreNamedByTheirFileNames) {
  pl::PrivateXdg xdg;
  const std::string listed = xdg.AddProgram("bin/painter");
  // The blanks around the name must be gone from the display name, which is expected as "Painter
  // Pro".
  xdg.AddEntry("painter.desktop", "[Desktop Entry]\nName=  Painter Pro  \nExec=" + listed + " %F\n");
  // Only the last extension goes, so edit.v2.exe keeps its ".v2", and a name that is nothing but a
  // leading dot and letters stays whole.
  const struct {
    std::string native;
    const char* name;
  } cases[] = {
      {xdg.AddProgram("bin/edit.v2.exe"), "edit.v2"},
      {xdg.AddProgram("bin/.hidden"), ".hidden"},
      {xdg.AddProgram("bin/plain"), "plain"},
      {listed, "Painter Pro"},
  };
  for (const auto& c : cases) {
    EditorItem item;
    // The fallback cuts the file name at the last backslash, so the native path is converted to
    // the program's own form first.
    item.SetPath(CString(pl::FromNative(c.native)));
    EXPECT_FALSE(item.nameKnown);
    EXPECT_EQ(pl::ToUtf8(item.GetDisplayName().View()), c.name) << c.native;
    EXPECT_TRUE(item.nameKnown);
    // EditorNameForPath stores the path directly, without expansion, and builds a new item per
    // call, so this is a second lookup and not the name cached above.
    EXPECT_EQ(pl::ToUtf8(EditorNameForPath(item.path).View()), c.name) << "the name the page lists it under";
  }
  EditorItem named;
  named.name = u"kept";
  named.nameKnown = true;
  // The path belongs to the program listed as Painter Pro; a lookup would replace "kept" with that
  // name. Setting the field directly avoids SetPath, which would clear nameKnown.
  named.path = CString(pl::FromNative(listed));
  EXPECT_EQ(named.GetDisplayName(), u"kept") << "a known name is not worked out again";
}

TEST(HelperExtensionGroupTest, PathsExpandTheirVariablesUnlessTheResultIsTooLong) {
  setenv("HELPER_GROUP_TOOLS", "C:\\Tools", 1);
  // With "\paint.exe" the expansion has 310 characters, over the limit of 259, so the typed text
  // is kept whole instead of being cut.
  setenv("HELPER_GROUP_LONG", std::string(300, 'x').c_str(), 1);
  // In the third text the '%' after 100 must stay, and the one that follows the backslash must
  // still open the variable.
  const struct {
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {
      {u"%HELPER_GROUP_TOOLS%\\paint.exe", u"C:\\Tools\\paint.exe"},
      {u"%HELPER_GROUP_UNSET_NAME%\\paint.exe", u"%HELPER_GROUP_UNSET_NAME%\\paint.exe"},
      {u"100%\\%HELPER_GROUP_TOOLS%", u"100%\\C:\\Tools"},
      {u"%HELPER_GROUP_LONG%\\paint.exe", u"%HELPER_GROUP_LONG%\\paint.exe"},
  };
  for (const auto& c : cases) {
    HelperExtensionGroup group;
    group.AddEditor(c.typed, u"Paint");
    EXPECT_EQ(group.editors[0].path, c.kept) << pl::ToUtf8(c.typed);
    EXPECT_EQ(group.editors[0].name, u"Paint");
    EXPECT_TRUE(group.editors[0].nameKnown) << "a given name is taken as known";
  }
  // The environment belongs to the whole process, so the variables would otherwise be visible to
  // tests that run later.
  unsetenv("HELPER_GROUP_TOOLS");
  unsetenv("HELPER_GROUP_LONG");
}

TEST(HelperExtensionGroupTest, ThePrimaryIndexAndTheEditorsKeepToTheirRules) {
  HelperExtensionGroup group;
  EXPECT_EQ(group.GetPrimaryEditor(), -1);
  EXPECT_EQ(group.defaultType, 1);
  EXPECT_FALSE(group.isDefault);
  group.SetPrimaryEditor(0);
  EXPECT_EQ(group.GetPrimaryEditor(), 0) << "a group without editors keeps any index from 0";
  group.SetPrimaryEditor(-2);
  EXPECT_EQ(group.GetPrimaryEditor(), -1);
  // An empty shown name leaves nameKnown false, so no name is looked up while the editors are
  // added.
  for (const char16_t* path : {u"C:\\a.exe", u"C:\\b.exe", u"C:\\c.exe"}) group.AddEditor(path, CString());
  group.SetPrimaryEditor(3);
  EXPECT_EQ(group.GetPrimaryEditor(), -1) << "past the editors";
  group.SetPrimaryEditor(2);
  EXPECT_EQ(group.GetPrimaryEditor(), 2);

  EditorItem item;
  EXPECT_TRUE(group.GetEditor(1, item));
  EXPECT_EQ(item.path, u"C:\\b.exe");
  EXPECT_FALSE(group.GetEditor(3, item));
  EXPECT_FALSE(group.GetEditor(-1, item));
  group.RemoveEditor(7);
  EXPECT_EQ(group.GetEditors().size(), 3u) << "an index outside removes nothing";
  group.RemoveEditor(0);
  ASSERT_EQ(group.GetEditors().size(), 2u);
  EXPECT_EQ(group.GetEditors()[0].path, u"C:\\b.exe");
  // Two editors remain, so the kept index 2 is now past the end, and GetEditor would return false
  // for it.
  EXPECT_EQ(group.GetPrimaryEditor(), 2) << "the primary is the caller's to mend";

  const HelperExtensionGroup copy = group;
  EXPECT_EQ(copy, group) << "a copy carries every field";
  const HelperExtensionGroup own(true, 0);
  EXPECT_TRUE(own.isDefault);
  EXPECT_EQ(own.defaultType, 0);
}

TEST(HelperAppsChecksTest, ExtensionTextsAreCheckedExtensionByExtensionWithoutRegardToCase) {
  std::vector<HelperExtensionGroup> groups(3);
  groups[0].SetExtensionsText(u".PNG");
  // .pn and .jp are beginnings of .png and .jpg: a comparison by substring would wrongly find
  // "held" for ".jpg .pngx", which has to be accepted.
  groups[1].SetExtensionsText(u".pn .jp");
  groups[2].SetExtensionsText(u".txt");
  const auto isPageType = [](const CString& extension) {
    return extension.CompareNoCase(u".htm") == 0 || extension.CompareNoCase(u".html") == 0;
  };
  // Index 3 lies outside the three groups, so all of them are compared. With 0 the group that
  // holds .PNG is left out, and the same ".png" is accepted. The text "x .htm" shows that a bad
  // extension is found behind a good one.
  const struct {
    const char16_t* text;
    int ownGroup;
    ExtensionTextVerdict verdict;
  } cases[] = {
      {u".png", 3, ExtensionTextVerdict::kHeldByOtherGroup},    {u".png", 0, ExtensionTextVerdict::kAccepted},
      {u".jpg .pngx", 3, ExtensionTextVerdict::kAccepted},      {u"x .htm", 3, ExtensionTextVerdict::kBadExtension},
      {u".HTML", 3, ExtensionTextVerdict::kBadExtension},       {u".htmx", 3, ExtensionTextVerdict::kAccepted},
      {u".EXE", 3, ExtensionTextVerdict::kBadExtension},        {u".exec", 3, ExtensionTextVerdict::kAccepted},
      {u"gif TXT", 3, ExtensionTextVerdict::kHeldByOtherGroup},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckExtensionsText(c.text, groups, c.ownGroup, isPageType), c.verdict) << pl::ToUtf8(c.text);
}

}  // namespace
