// Helper applications and preview browsers over a real registry file and a
// private set of XDG folders: editors found through the desktop's
// associations, the default groups, stored groups, and the browser values.
#include "shell/app/prefs/helpers/helper_app_prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/files/site_file_endings.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/shell/testing/private_xdg.h"
#include "shell/app/prefs/helpers/shell_editors.h"
#include "shell/app/prefs/store/browser_launch_prefs.h"

namespace {

class HelperAppPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry folder is chosen before the key is set, so that the profile works in this
    // test's scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  }
  void TearDown() override {
    // The profile is shared by the whole test program, so the key is taken back here, in the
    // reverse order of SetUp.
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Uses the real association lookup but judges a recent image editor by "Tindral 9" in its path,
  // so a test chooses the answer by the folder it puts the program in. The page extensions differ
  // in case to show that they are lowered.
  static HelperAppsEnvironment Environment() {
    HelperAppsEnvironment env;
    env.findShellEditor = FindShellEditor;
    env.isRecentImageEditor = [](const CString& path) { return path.Find(u"Tindral 9") >= 0; };
    env.editableExtensions = {u"HTM", u"php"};
    return env;
  }
  // Editors are stored with Windows paths, so the expected native paths are converted before
  // comparing.
  static CString Windows(const std::string& native) { return CString(pl::FromNative(native)); }
  static std::vector<CString> Editors(const HelperAppPrefs& prefs, size_t group) {
    std::vector<CString> paths;
    for (const EditorItem& editor : prefs.groups[group].editors) paths.push_back(editor.path);
    return paths;
  }

  // Members are built before SetUp and destroyed after TearDown, so the folder exists for as long
  // as the profile points to it.
  pl::ScratchFolder scratch_{"helper-prefs"};
  pl::PrivateXdg xdg_;
};

TEST_F(HelperAppPrefsTest, EditorsComeFromTheDesktopsAssociations) {
  // Two commands in one entry, both quoted and with spaces in their folder, so the test shows
  // which one is chosen and that the quotes and arguments are dropped.
  xdg_.AddEntry("viewer.desktop",
                "[Desktop Entry]\nName=Viewer\nExec=\"/opt/pic tools/view er\" --new %F\nActions=Edit;\n\n"
                "[Desktop Action Edit]\nName=Edit\nExec=\"/opt/pic tools/edit\" %f\n");
  xdg_.AddEntry("writer.desktop", "[Desktop Entry]\nName=Writer\nExec=\"/opt/write/writer\" --open %U\n");
  xdg_.SetDefault("image/jpeg", "viewer.desktop");
  xdg_.SetDefault("text/plain", "writer.desktop");

  CString path;
  EXPECT_TRUE(GetAssociatedEditor(u"a.b.jpg", path)) << "the extension runs from the last dot";
  EXPECT_EQ(path, Windows("/opt/pic tools/edit")) << "the edit action wins over the entry's command";
  EXPECT_TRUE(FindShellEditor(u".txt", path));
  EXPECT_EQ(path, Windows("/opt/write/writer")) << "the bare program, without quotes or arguments";
  EXPECT_FALSE(GetAssociatedEditor(u"noextension", path));
  // No default was set for GIF images, so there is nothing to find.
  EXPECT_FALSE(FindShellEditor(u".gif", path));

  const std::string program = xdg_.AddProgram("bin/painter");
  // The spaces around the name check that the display name comes back trimmed.
  xdg_.AddEntry("painter.desktop", "[Desktop Entry]\nName=  Painter  \nExec=" + program + " %F\n");
  CString name;
  EXPECT_TRUE(GetExecutableDisplayName(Windows(program), name));
  EXPECT_EQ(name, u"Painter");
  EXPECT_FALSE(GetExecutableDisplayName(u"C:\\nowhere\\tool.exe", name));

  // Filled beforehand, so that the check below shows both texts being emptied when no editor is
  // found.
  CString professional = u"x", light = u"y";
  FindOutsideCSSEditor(professional, light);
  EXPECT_TRUE(professional.IsEmpty() && light.IsEmpty());
}

TEST_F(HelperAppPrefsTest, DefaultGroupsWithAndWithoutEditors) {
  HelperAppPrefs empty;
  // No associations and no stored groups exist yet, so the default groups are built without a
  // single editor.
  empty.LoadWith(Environment(), false);
  ASSERT_EQ(empty.groups.size(), 10u);
  for (const HelperExtensionGroup& group : empty.groups) {
    EXPECT_TRUE(group.editors.empty());
    EXPECT_EQ(group.primaryEditor, -1);
  }
  EXPECT_EQ(empty.groups[2].extensions, (std::vector<CString>{u".jpg", u".jpe", u".jpeg"}));
  EXPECT_EQ(empty.groups[9].extensions, (std::vector<CString>{u".htm", u".php"}));
  EXPECT_EQ(empty.openAsText, u".js .asa .css .cs .config .inc .txt .as .asc .asr .vb");
  EXPECT_EQ(empty.numberOfGroups, 10);
  // Defaults count as a change because they are not in the profile yet.
  EXPECT_EQ(empty.changed, 1u);
  EXPECT_EQ(empty.imageEditorInstalled, 0);

  // The folder name meets two conditions at once: the path bears the image editor's mark, and
  // Environment() takes it for the recent version.
  const std::string tindral = xdg_.AddProgram("Tindral 9/tindral");
  xdg_.AddEntry("tindral.desktop", "[Desktop Entry]\nName=Tindral\nExec=\"" + tindral + "\" %F\n");
  // GIF gets a program of its own while JPEG and BMP get none, which covers both ways the image
  // editor can enter a group.
  xdg_.AddEntry("gifs.desktop", "[Desktop Entry]\nName=Gifs\nExec=/opt/gifs/gif %F\n");
  xdg_.AddEntry("writer.desktop", "[Desktop Entry]\nName=Writer\nExec=/opt/write/writer %F\n");
  xdg_.SetDefault("image/png", "tindral.desktop");
  xdg_.SetDefault("image/gif", "gifs.desktop");
  xdg_.SetDefault("text/plain", "writer.desktop");
  HelperAppPrefs found;
  found.LoadWith(Environment(), false);
  const CString image = Windows(tindral);
  EXPECT_EQ(Editors(found, 0), std::vector<CString>{image});
  // The associated program stays at index 0 and the image editor is appended at index 1.
  EXPECT_EQ(Editors(found, 1), (std::vector<CString>{Windows("/opt/gifs/gif"), image}));
  EXPECT_EQ(found.groups[1].primaryEditor, 1) << "the image editor becomes the primary one";
  // This group had no editor, so the image editor is its first and gets index 0.
  EXPECT_EQ(Editors(found, 2), std::vector<CString>{image});
  EXPECT_EQ(found.groups[2].primaryEditor, 0);
  EXPECT_EQ(Editors(found, 5), std::vector<CString>{Windows("/opt/write/writer")}) << ".xml takes the text editor";
  EXPECT_EQ(Editors(found, 9), std::vector<CString>{Windows("/opt/write/writer")});
  EXPECT_EQ(found.imageEditorInstalled, 1);
  EXPECT_EQ(found.recentImageEditorInstalled, 1);

  CString path;
  // The group holds ".jpeg"; the lookup ignores case.
  EXPECT_TRUE(found.FindEditorForExtension(u".JPEG", path));
  EXPECT_EQ(path, image);
  // Group 6 holds ".doc", but its primary index is -1; ".zip" below fails for the other reason,
  // that no group holds it.
  EXPECT_FALSE(found.FindEditorForExtension(u".doc", path)) << "a group without editors";
  EXPECT_FALSE(found.FindEditorForExtension(u".zip", path));
  std::vector<CString> extensions;
  EXPECT_TRUE(found.CollectHelperExtensions(extensions, true));
  EXPECT_EQ(extensions.front(), u"png");
  // Eight groups of one extension, three in the JPEG group and two in the page group.
  EXPECT_EQ(extensions.size(), 13u);
}

TEST_F(HelperAppPrefsTest, ThePageGroupTakesTheEditorOfTemplateFiles) {
  HelperAppsEnvironment env = Environment();
  // Answers differently for template files and for ".txt", so the result shows which of the two
  // the page group asked for. The text editor would be used only if the first lookup failed.
  env.findShellEditor = [](const CString& extension, CString& path) {
    if (extension == TemplateFileExtension())
      path = u"C:\\pages\\editor.exe";
    else if (extension == u".txt")
      path = u"C:\\text\\notes.exe";
    else
      return false;
    return true;
  };
  HelperAppPrefs prefs;
  prefs.LoadWith(env, false);
  ASSERT_EQ(prefs.groups.size(), 10u);
  EXPECT_EQ(Editors(prefs, 9), std::vector<CString>{u"C:\\pages\\editor.exe"});
  EXPECT_EQ(Editors(prefs, 4), std::vector<CString>{u"C:\\text\\notes.exe"});
}

TEST_F(HelperAppPrefsTest, StoredGroupsLoadAsWrittenAndMigrationAddsTheTextGroups) {
  HelperAppPrefs prefs;
  HelperExtensionGroup stored(true, 3);
  stored.extensions = {u".psd", u".PNG"};
  stored.AddEditor(u"C:\\a.exe", CString());
  stored.AddEditor(u"C:\\b.exe", CString());
  // The second editor is primary, so the index has to survive the round trip and not just fall
  // back to the first.
  stored.primaryEditor = 1;
  prefs.groups = {stored};
  prefs.openAsText = u".txt";
  // With both flags set, loading does not look for an installed image editor, so the reread below
  // can stay unchanged.
  prefs.imageEditorInstalled = 1;
  prefs.recentImageEditorInstalled = 1;
  ASSERT_TRUE(prefs.Save(true));
  const pl::Profile& profile = pl::AppProfile();
  // Reads the raw values to hold the stored layout: the number after "Group" is the group's, the
  // one after the value name is the entry's, both from 0.
  EXPECT_EQ(profile.GetProfileString(u"Helper Applications Preferences\\Extension Group0", u"File Extension1", u""),
            u".PNG");
  EXPECT_EQ(profile.GetProfileString(u"Helper Applications Preferences\\Editor Group0", u"Editor Path1", u""),
            u"C:\\b.exe");

  HelperAppPrefs reread;
  reread.LoadWith(Environment(), false);
  ASSERT_EQ(reread.groups.size(), 1u);
  EXPECT_EQ(reread.groups[0], prefs.groups[0]);
  EXPECT_EQ(reread.openAsText, u".txt");
  // Reading stored groups alone must not cause a write.
  EXPECT_EQ(reread.changed, 0u);

  HelperAppPrefs migrated;
  migrated.LoadWith(Environment(), true);
  // The stored group stays first and three are added: text, XML and pages.
  ASSERT_EQ(migrated.groups.size(), 4u);
  EXPECT_EQ(migrated.groups[1].extensions, std::vector<CString>{u".txt"});
  EXPECT_EQ(migrated.groups[2].extensions, std::vector<CString>{u".xml"});
  EXPECT_EQ(migrated.groups[3].extensions, (std::vector<CString>{u".htm", u".php"}));
  EXPECT_EQ(migrated.changed, 1u);

  // The migrated groups were never saved, so the profile still holds the one stored group.
  // Clearing this flag is enough to start the search for an image editor, although the recent one
  // is still recorded as 1.
  profile.WriteProfileInt(u"Helper Applications Preferences", u"Tindral Installed", 0);
  const std::string tindral = xdg_.AddProgram("Tindral 9/tindral");
  xdg_.AddEntry("tindral.desktop", "[Desktop Entry]\nName=Tindral\nExec=\"" + tindral + "\" %F\n");
  xdg_.SetDefault("image/png", "tindral.desktop");
  HelperAppPrefs adopted;
  adopted.LoadWith(Environment(), false);
  EXPECT_EQ(adopted.groups[0].editors.back().path, Windows(tindral)) << "a found image editor joins the .png group";
  // The stored ".PNG" matches ".png" in spite of its case. Two editors were stored, so the new one
  // gets index 2.
  EXPECT_EQ(adopted.groups[0].primaryEditor, 2);
  EXPECT_EQ(adopted.imageEditorInstalled, 1);
  EXPECT_EQ(adopted.changed, 1u);
}

TEST_F(HelperAppPrefsTest, BrowsersAreSavedWithEmptySlotsAndReadBack) {
  // Two entries share a program that exists, which leaves "Gone" as the only one whose program
  // cannot be found.
  const std::string browser = xdg_.AddProgram("bin/browser");
  BrowserList list;
  list.Append(u"Browser", Windows(browser), 0);
  list.Append(u"Gone", u"C:\\gone\\viewer.exe", 0);
  list.Append(u"Again", Windows(browser), 0);
  // The primary browser comes after the secondary one, so mixing up the two indexes would show.
  list.SetRole(2, kBrowserRolePrimary);
  list.SetRole(0, kBrowserRoleSecondary);
  list.useTemporaryFile = true;
  BrowserLaunchPrefs prefs;
  prefs.SetList(&list);
  prefs.browseDirectory = u"C:\\Browsers\\";
  ASSERT_TRUE(prefs.Save(false));

  const pl::Profile& profile = pl::AppProfile();
  const char16_t* group = u"Browser Launch Menus";
  EXPECT_EQ(profile.GetProfileString(group, u"Name02", u"(none)"), u"Again");
  // Slots are numbered with two hexadecimal digits: 0A is slot 10 and 13 is slot 19. Unused slots
  // are written as empty texts, so the "(none)" fallback must not appear.
  for (const char16_t* empty : {u"Name03", u"Path03", u"Name0A", u"Name13", u"Path13"})
    EXPECT_EQ(profile.GetProfileString(group, empty, u"(none)"), u"") << pl::ToUtf8(empty);
  // Slot 20 is past the last of the twenty slots, so nothing was written and the fallback comes
  // back.
  EXPECT_EQ(profile.GetProfileString(group, u"Name14", u"(none)"), u"(none)");
  // The fallback -5 cannot be taken for a stored index, so a missing value would fail the check.
  EXPECT_EQ(profile.GetProfileInt(group, u"Primary", -5), 2u);
  EXPECT_EQ(profile.GetProfileInt(group, u"Secondary", -5), 0u);
  EXPECT_EQ(profile.GetProfileInt(group, u"UseTemp", -5), 1u);

  BrowserList reread;
  BrowserLaunchPrefs loader;
  loader.SetList(&reread);
  loader.Load();
  // The entry with the missing program is kept and still counts, so the indexes of the two roles
  // stay right.
  ASSERT_EQ(reread.Count(), 3);
  EXPECT_TRUE(reread.changed) << "an entry whose program is gone";
  EXPECT_EQ(reread.At(1).name, u"Gone");
  EXPECT_EQ(reread.primaryIndex, 2);
  EXPECT_EQ(reread.secondaryIndex, 0);
  // The entries' roles are restored along with the two indexes.
  EXPECT_EQ(reread.At(2).role, kBrowserRolePrimary);
  EXPECT_EQ(reread.At(0).role, kBrowserRoleSecondary);
  EXPECT_TRUE(reread.useTemporaryFile);
  EXPECT_EQ(loader.browseDirectory, u"C:\\Browsers\\");
}

}  // namespace
