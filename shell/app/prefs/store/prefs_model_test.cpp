// The preference groups and the preferences model over a real registry file:
// stored texts read back as the program reads them, what the model writes
// at exit, and the one-time migration from older versions' keys.
#include "shell/app/prefs/store/prefs_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/desktop/desktop_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/store/prefs_neighbours.h"
#include "shell/app/prefs/store/site_list_prefs_neighbours.h"
#include "shell/app/program_test_fixture.h"

namespace {

// Stands in for the site list and the Office page. It logs calls into one string, together with
// the profile name selected at that moment, so a test can check both their order and the key they
// ran under.
class RecordingPrefsNeighbours : public PrefsNeighbours {
 public:
  // Follows the site count, so a test switches the model between its own spacer picture and the
  // sites' by setting one number.
  bool HasSiteList() override { return sites > 0; }
  int SiteCount() override { return sites; }
  CString GetSiteSpacerImage(const CString& path) override { return u"spacer of " + path; }
  void SetSiteSpacerImage(int index, const CString& path) override {
    events += "spacer " + std::to_string(index) + " " + pl::ToUtf8(path.View()) + ";";
  }
  // Conversion makes the chosen number of sites appear, which is what the model's later SiteCount
  // call sees when it decides on the notice.
  void ConvertOlderSiteList(bool unnumbered) override {
    events +=
        "convert under " + pl::ToUtf8(pl::AppProfile().ProfileName().View()) + (unnumbered ? " (first)" : "") + ";";
    sites = sitesToConvert;
  }
  void SaveSiteList() override {
    events += "save sites under " + pl::ToUtf8(pl::AppProfile().ProfileName().View()) + ";";
  }
  // Leaves the count alone; the log entry is all that shows the release.
  void ReleaseSiteList() override { events += "release sites;"; }
  void PrepareOfficePage() override { events += "office read;"; }
  void ApplyOfficePage() override { events += "office written;"; }

  // The count reported now, against the count that a conversion will produce. Both start at 0, so
  // by default no notice is due.
  int sites = 0;
  int sitesToConvert = 0;
  std::string events;
};

// Gives each test a scratch registry with "Quillory 3" as the current product, and a model wired
// to the recording neighbours.
class PrefsModelTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the scratch directory used below belongs to it.
    ConfigurationTest::SetUp();
    CopyShippedConfiguration(scratch_ / "program");
    WriteShared("Strings/preferences.xml", Read(pl::SourceDir() + "/config/Strings/preferences.xml"));
    UseResourceLibrary();
    LoadStringTables();
    // Registry contents now live in a file under the scratch directory, the one that RegistryText
    // reads.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    model_.SetNeighbours(&neighbours_);
  }
  // The profile key, the environment variable and the desktop services are process-wide, so they
  // are reset here or the next test would inherit them.
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    GetDesktopServices() = DesktopServices{};
    ConfigurationTest::TearDown();
  }

  // The whole file as text. Comparing two of these shows that nothing at all was written in
  // between, whichever group it might have been.
  std::string RegistryText() const { return Read(scratch_ / "registry/user.reg"); }
  static void Write(const char16_t* group, const char16_t* name, const char16_t* value) {
    pl::AppProfile().WriteProfileString(group, name, value);
  }
  // The "(none)" default tells a value that was never stored from one stored as an empty text.
  static CString Stored(const char16_t* group, const char16_t* name) {
    return pl::AppProfile().GetProfileString(group, name, u"(none)");
  }
  // Values written straight under an older product key.
  static void WriteUnder(const char16_t* product, const char16_t* group, const char16_t* name, const char16_t* value) {
    // A separate profile object does the writing, so the key selected in the application's profile
    // stays as it is.
    pl::Profile older;
    older.SetRegistryKey(u"Orvanel", product);
    older.WriteProfileString(group, name, value);
  }

  // Declared before the model, and therefore destroyed after it, because the model holds a plain
  // pointer to it.
  RecordingPrefsNeighbours neighbours_;
  PrefsModel model_;
};

// Apart from the migration flag nothing is stored, so the values checked here come from the
// built-in defaults.
TEST_F(PrefsModelTest, AFreshRegistryGivesTheDefaults) {
  model_.LoadAll();
  EXPECT_EQ(model_.tagColors.Find(u"Attribute")->text.text, u"#000099");
  EXPECT_EQ(model_.tagColors.Find(u"Default tag color")->text.text, u"#000099");
  EXPECT_EQ(model_.tagColors.Find(u"Comment")->text.text, u"#999999");
  for (const TPETagColors::Item& item : model_.tagColors.Items()) {
    // Text is the one item with a background of its own; the others must report theirs as unset.
    if (item.name != CString(u"Text")) {
      EXPECT_EQ(item.background.color.unset, 1) << pl::ToUtf8(item.name);
    }
  }
  EXPECT_EQ(model_.tagColors.Find(u"Text")->background.text, u"#FFFFFF");
  EXPECT_EQ(model_.grids.resolution, 50.0);
  EXPECT_EQ(model_.grids.color.color.red, 0xCC);
  EXPECT_EQ(model_.sourceFormat.lineBreakType, 3338);
  EXPECT_EQ(model_.invisibles.show, 0x405001);
  EXPECT_EQ(model_.GetInvisiblesMask(true), 0x80405001u);
  // Two separate ways to get 0: the caller does not want the mask, or the run-time switch
  // suppresses it although the caller does.
  EXPECT_EQ(model_.GetInvisiblesMask(false), 0u);
  model_.SetInvisiblesSuppressed(true);
  EXPECT_EQ(model_.GetInvisiblesMask(true), 0u);
  EXPECT_EQ(model_.GetLayoutBoxColor(), 0x02FF9900u);
  EXPECT_EQ(model_.GetLayoutBackgroundColor(), 0x02DDDDDDu);
  EXPECT_EQ(model_.general.normalizationForm, kNormalizationNone);
  CString lexicon;
  // The expected text is loaded from the string resources, because the default lexicon and size
  // descriptions are resource texts and not literals.
  lexicon.LoadString(11548);
  EXPECT_EQ(model_.spelling.lexicons[0], lexicon);
  EXPECT_TRUE(model_.spelling.lexicons[3].IsEmpty());
  ASSERT_EQ(model_.windowSizes.entries.size(), 7u);
  EXPECT_EQ(model_.windowSizes.entries[0].height, -1);
  EXPECT_TRUE(model_.windowSizes.entries[0].description.IsEmpty());
  CString description;
  description.LoadString(11566);
  EXPECT_EQ(model_.windowSizes.entries[1].description, description);
}

// Covers odd stored texts: a default marker, other letter cases, unknown words, numbers out of
// range and empty strings. Each has to end as a usable value.
TEST_F(PrefsModelTest, StoredTextsReadAsTheProgramReadsThem) {
  // The marker is not a number and has to give the built-in resolution, 50.
  Write(u"Grids Preferences", u"Visible Grid Resolution", u"_DEFAULT_");
  Write(u"Grids Preferences", u"Visible Grid", u"true");
  // "true" in lower case turns the grid on, while "yes" is not accepted and leaves the setting
  // off.
  Write(u"Grids Preferences", u"Snap Grid", u"yes");
  Write(u"Unicode Preferences", u"Unicode Normalization Form", u"KC");
  // This stored value is ignored on load: it says TRUE and the model must still report false.
  Write(u"General Preferences", u"Open Files in New Window", u"TRUE");
  // Numbers outside the range do not survive the load. Here 5 reads as 2, and so does the -1
  // stored for the synch type below.
  pl::AppProfile().WriteProfileInt(u"External Editor", u"Save on Launch", 5);
  // The editor is recognised by its file name: the digit 5 satisfies "3 or later", and the capital
  // extension does no harm.
  Write(u"External Editor", u"Path", u"C:\\Tools\\lodgeline5.EXE");
  pl::AppProfile().WriteProfileInt(u"External File Synchronization", u"Synch Type", -1);
  Write(u"Tag Colors", u"Comment", u"");
  // Storing a background is what clears the unset mark that this item has by default.
  Write(u"Tag Colors", u"String Background", u"#FFFF00");
  Write(u"Invisibles Defaults", u"Show", u"5");
  model_.LoadAll();
  EXPECT_EQ(model_.grids.resolution, 50.0);
  EXPECT_TRUE(model_.grids.visible);
  EXPECT_FALSE(model_.grids.snap);
  EXPECT_EQ(model_.general.normalizationForm, kNormalizationKC);
  EXPECT_FALSE(model_.general.openFilesInNewWindow);
  EXPECT_EQ(model_.externalEditor.saveOnLaunch, 2);
  EXPECT_TRUE(model_.externalEditor.isLodgeline);
  EXPECT_EQ(model_.externalSync.synchType, 2);
  EXPECT_EQ(model_.tagColors.Find(u"Comment")->text.text, u"#999999") << "an empty text takes the default";
  EXPECT_EQ(model_.tagColors.Find(u"String")->background.color.unset, 0);
  EXPECT_EQ(model_.invisibles.show, 5);

  // An unknown form falls back to none. Loading the one group again is enough, as groups are read
  // independently.
  Write(u"Unicode Preferences", u"Unicode Normalization Form", u"Q");
  model_.general.Load();
  EXPECT_EQ(model_.general.normalizationForm, kNormalizationNone);

  // The general group written at exit rewrites the ignored value as FALSE.
  model_.general.changed = 1;
  // This save can write because LoadAll has run. The fallback reaches the registry too, where "Q"
  // becomes "None".
  model_.SaveAll();
  EXPECT_EQ(Stored(u"General Preferences", u"Open Files in New Window"), u"FALSE");
  EXPECT_EQ(Stored(u"Unicode Preferences", u"Unicode Normalization Form"), u"None");
}

// High contrast replaces the colours of the Text item at load time, even though the user has
// stored others.
TEST_F(PrefsModelTest, InHighContrastTheCodeTextFollowsTheSystemColours) {
  Write(u"Tag Colors", u"Text", u"#112233");
  Write(u"Tag Colors", u"Background Color", u"#445566");
  GetDesktopServices().appHighContrast = [] { return true; };
  // Any index but the window text gives the dark blue, so the background check passes only if some
  // other system colour was asked for.
  GetDesktopServices().systemColor = [](int index) -> COLORREF {
    return index == kColorWindowText ? RGB(0xFF, 0xFF, 0x00) : RGB(0x00, 0x00, 0x80);
  };
  model_.tagColors.Load();
  EXPECT_EQ(model_.tagColors.Find(u"Text")->text.text, u"#FFFF00");
  EXPECT_EQ(model_.tagColors.Find(u"Text")->background.text, u"#000080");
  // With the default services back, a second load returns the stored #112233, so the replacement
  // was held in memory and did not overwrite the user's colour.
  GetDesktopServices() = DesktopServices{};
  model_.tagColors.Load();
  EXPECT_EQ(model_.tagColors.Find(u"Text")->text.text, u"#112233");
}

// The stored count decides how many entries there are, and gaps within an entry are filled field
// by field.
TEST_F(PrefsModelTest, WindowSizesComeFromTheStoredCountWithDefaultsForMissingEntries) {
  struct Case {
    int count;
    size_t entries;
  };
  // The count is taken as it stands for 3 and 0, but 25 is cut to 20.
  const Case cases[] = {{3, 3}, {0, 0}, {25, 20}};
  for (const Case& c : cases) {
    pl::AppProfile().WriteProfileInt(u"Window Sizes", u"Count", c.count);
    // The entries are left incomplete on purpose: the first has just a width, the second a height
    // and a description, the third nothing. The missing parts must come out as 200 by 300 with no
    // description.
    pl::AppProfile().WriteProfileInt(u"Window Sizes\\-Size0", u"Width", 640);
    pl::AppProfile().WriteProfileInt(u"Window Sizes\\-Size1", u"Height", 480);
    Write(u"Window Sizes\\-Size1", u"Description", u"small");
    model_.windowSizes.Load();
    ASSERT_EQ(model_.windowSizes.entries.size(), c.entries);
    // The other two counts check the number of entries alone; with 0 there would be no entry to
    // look at.
    if (c.count != 3) continue;
    EXPECT_EQ(model_.windowSizes.entries[0].width, 640);
    EXPECT_EQ(model_.windowSizes.entries[0].height, 300);
    EXPECT_EQ(model_.windowSizes.entries[1].height, 480);
    EXPECT_EQ(model_.windowSizes.entries[1].description, u"small");
    EXPECT_EQ(model_.windowSizes.entries[2].width, 200);
    EXPECT_EQ(model_.windowSizes.entries[2].height, 300);
    EXPECT_TRUE(model_.windowSizes.entries[2].description.IsEmpty());
  }
}

// Follows the changed flag through its cases: a save before loading, equal values, new values kept
// for exit, new values saved at once, and a flag taken from the source.
TEST_F(PrefsModelTest, AnUnchangedAssignWritesNothingAndAChangedOneOnlyItsGroup) {
  // Before the load nothing is written: the defaults would replace what is
  // stored.
  Write(u"Source Format", u"Use Tabs", u"TRUE");
  // A stored helper list with its image editor known: defaults made on a
  // first start would be written at exit.
  for (const char16_t* name : {u"Number of Groups", u"Tindral Installed", u"Most Recent Tindral Installed"})
    pl::AppProfile().WriteProfileInt(u"Helper Applications Preferences", name, 1);
  // Returns at the loaded check without touching any group.
  model_.SaveAll();
  EXPECT_EQ(Stored(u"Source Format", u"Use Tabs"), u"TRUE");
  model_.LoadAll();
  EXPECT_TRUE(model_.sourceFormat.useTabs);
  // Taken after LoadAll, because the migration step in it has already written its flag.
  const std::string loaded = RegistryText();
  // Each group is assigned to itself, so source and target are equal and the changed flag must
  // stay clear.
  model_.AssignSourceFormat(model_.sourceFormat, false);
  model_.AssignGrids(model_.grids, false);
  model_.AssignEditingPrefs(model_.general, false);
  // Asking for a save makes no difference here, since the write still obeys the flag.
  model_.AssignInvisibles(model_.invisibles, true);
  model_.AssignExternalEditor(model_.externalEditor, false);
  model_.SaveAll();
  EXPECT_EQ(RegistryText(), loaded);

  // A plain copy of the values, edited outside the model, the way a dialog would hand them in.
  GridValues grids = model_.grids;
  grids.resolution = 0.5;
  grids.color.Set(u"#FF0000");
  model_.AssignGrids(grids, false);
  EXPECT_EQ(model_.grids.color.color.red, 0xFF);
  EXPECT_EQ(Stored(u"Grids Preferences", u"Visible Grid Resolution"), u"(none)") << "not saved yet";
  model_.SaveAll();
  EXPECT_EQ(Stored(u"Grids Preferences", u"Visible Grid Resolution"), u"0.5");
  EXPECT_EQ(Stored(u"Grids Preferences", u"Visible Grid Color"), u"#FF0000");
  // Saving the grids must not pull in the source format group, whose only assignment so far was an
  // equal one.
  EXPECT_EQ(Stored(u"Source Format", u"Indent Size"), u"(none)");

  SourceFormatPrefValues format = model_.sourceFormat;
  format.indentSize = 50;
  // This time the save is part of the assignment, so the registry holds 50 without a SaveAll.
  model_.AssignSourceFormat(format, true);
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Source Format", u"Indent Size", 0), 50u);
  // The write clears the flag, so the group is not written a second time at exit.
  EXPECT_EQ(model_.sourceFormat.changed, 0u);

  // The external editor's name is looked at again on assign.
  ExternalEditorValues editor = model_.externalEditor;
  editor.path = u"C:\\Lodgeline+ Pro.exe";
  model_.AssignExternalEditor(editor, true);
  EXPECT_TRUE(model_.externalEditor.isLodgeline);
  EXPECT_EQ(Stored(u"External Editor", u"Path"), u"C:\\Lodgeline+ Pro.exe");

  // Security takes the source's own changed flag.
  SecurityPrefs security = model_.security;
  // A real change paired with a cleared flag. The flag is copied along, so SaveAll skips the
  // group. The 7 read back is the default passed in, which shows that the value is absent.
  security.requirePassword = 1;
  security.changed = 0;
  model_.AssignSecurity(security, false);
  model_.SaveAll();
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Security Preferences", u"Require PWD", 7), 7u);
}

TEST_F(PrefsModelTest, WithoutAnOlderKeyTheFirstStartWritesOnlyTheMigratedFlag) {
  model_.Migrate();
  // Probing for older versions must not create their keys.
  EXPECT_EQ(RegistryText().find("Quillory 2"), std::string::npos);
  const std::string text = RegistryText();
  // Each stored value puts one equals sign into the file, so a count of 1 means that the flag is
  // the only value written.
  const size_t values = std::count(text.begin(), text.end(), '=');
  EXPECT_EQ(values, 1u) << text;
  EXPECT_NE(
      text.find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\General Preferences]\n\"Migrated Prefs\"=\"TRUE\""),
      std::string::npos)
      << text;
  // With no older key the neighbours are not called at all: no Office page, no conversion, no
  // release.
  EXPECT_TRUE(neighbours_.events.empty());
}

// Both older keys exist and hold opposite values, so each check also shows which of them was read.
TEST_F(PrefsModelTest, TheNewestOlderKeyIsMigratedOnceAndSitesAreAnnounced) {
  WriteUnder(u"Quillory 2", u"General Preferences", u"Show Start Page", u"FALSE");
  WriteUnder(u"Quillory 2", u"Spelling Preferences", u"Lexicon4", u"mine.lex");
  // Source format is not among the groups that the migration reads, so this value has to stay
  // behind.
  WriteUnder(u"Quillory 2", u"Source Format", u"Indent Size", u"8");
  // WriteUnder takes texts only, so the number is written through a profile of its own.
  pl::Profile older;
  older.SetRegistryKey(u"Orvanel", u"Quillory 2");
  older.WriteProfileInt(u"Security Preferences", u"Require PWD", 1);
  WriteUnder(u"Quillory", u"General Preferences", u"Show Start Page", u"TRUE");
  WriteUnder(u"Quillory", u"Spelling Preferences", u"Lexicon4", u"oldest.lex");
  neighbours_.sitesToConvert = 2;
  // Catches the notice, so that the test can inspect it instead of waiting on a real box.
  pl::ScriptedMessageBoxes boxes;

  model_.LoadAll();
  // The order is the point: reading and converting happen under the older key, saving under the
  // current one, and the release comes last because the site count is needed before it.
  EXPECT_EQ(neighbours_.events,
            "office read;convert under Quillory 2;save sites under Quillory 3;office written;release sites;");
  EXPECT_EQ(pl::AppProfile().ProfileName(), u"Quillory 3");
  EXPECT_EQ(Stored(u"General Preferences", u"Show Start Page"), u"FALSE");
  EXPECT_EQ(Stored(u"Spelling Preferences", u"Lexicon4"), u"mine.lex");
  EXPECT_EQ(Stored(u"Source Format", u"Indent Size"), u"(none)") << "only the migrated groups come along";
  // The older key never stored this value; it is derived from the required password written above.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Security Preferences", u"Always Prompt For StUpPWD", 0), 1u);
  EXPECT_EQ(Stored(u"General Preferences", u"Migrated Prefs"), u"TRUE");
  // Besides being stored, the migrated value must be in memory, as LoadAll reads the groups after
  // migrating.
  EXPECT_FALSE(model_.general.showStartPage);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  CString notice;
  GetLocalizedString(notice, u"app/migrateSiteInfo");
  // Without this check a missing string could make both sides of the comparison below empty and
  // equal.
  EXPECT_FALSE(notice.IsEmpty());
  EXPECT_EQ(boxes.Shown()[0].text, notice.View());
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONINFORMATION);

  // Never twice: the older key's changes are not taken again.
  WriteUnder(u"Quillory 2", u"General Preferences", u"Show Start Page", u"TRUE");
  neighbours_.events.clear();
  // A new model over the same registry behaves like the next start. It finds the flag, skips the
  // older key and keeps FALSE, although that key now says TRUE.
  PrefsModel again;
  again.SetNeighbours(&neighbours_);
  again.LoadAll();
  EXPECT_TRUE(neighbours_.events.empty());
  EXPECT_FALSE(again.general.showStartPage);
}

// The probe for "Quillory 2" fails and the unnumbered key is taken, which the log marks with
// "(first)". No sites are set to be converted, so no notice appears and no box has to be caught.
TEST_F(PrefsModelTest, TheFirstVersionsKeyIsMigratedWhenItIsTheOnlyOne) {
  WriteUnder(u"Quillory", u"Spelling Preferences", u"Lexicon4", u"oldest.lex");
  model_.Migrate();
  EXPECT_EQ(neighbours_.events,
            "office read;convert under Quillory (first);save sites under Quillory 3;office written;release sites;");
  EXPECT_EQ(Stored(u"Spelling Preferences", u"Lexicon4"), u"oldest.lex");
}

TEST_F(PrefsModelTest, SpacerImagesAndLayerDefaults) {
  // With no sites both calls use the model's own picture; the index 0 and the path passed below
  // are ignored.
  model_.SetSpacerImage(0, u"images\\spacer.gif");
  EXPECT_EQ(model_.GetSpacerImage(u"C:\\site\\a.htm"), u"images\\spacer.gif");
  // From here on the same two calls go to the neighbours.
  neighbours_.sites = 1;
  model_.SetSpacerImage(0, u"x.gif");
  EXPECT_EQ(neighbours_.events, "spacer 0 x.gif;");
  EXPECT_EQ(model_.GetSpacerImage(u"C:\\site\\a.htm"), u"spacer of C:\\site\\a.htm");

  Write(u"Layers Defaults", u"Width", u"640");
  Write(u"Layers Defaults", u"Always Nest", u"TRUE");
  LayerDefaultPrefs layer;
  // A width already filled in wins over the stored 640. The empty height and tag take their
  // defaults, and the nesting flag comes from the registry.
  layer.width = u"300";
  GetLayerDefaultPrefs(layer);
  EXPECT_EQ(layer.width, u"300");
  EXPECT_EQ(layer.height, u"115");
  EXPECT_EQ(layer.tag, u"DIV");
  EXPECT_TRUE(layer.alwaysNest);
  EXPECT_TRUE(layer.resizeFix);
}

// The stored site list as the site definitions will keep it: the migration
// reads an older list into the site list and writes it under the current key.
class SiteListRegistryDouble : public SiteListRegistry {
 public:
  // Adds one site to the program's real list, as a true conversion would, so the model counts at
  // least one and shows the notice.
  void LoadConverted(bool firstVersion) override {
    events +=
        "load under " + pl::ToUtf8(pl::AppProfile().ProfileName().View()) + (firstVersion ? " (first)" : "") + ";";
    CSiteInfo site;
    site.m_SiteName = u"carried over";
    site.m_LocalDirectory = u"C:\\sites\\old\\";
    CSites::Get().Add(std::move(site));
  }
  void Save() override { events += "save under " + pl::ToUtf8(pl::AppProfile().ProfileName().View()) + ";"; }
  std::string events;
};

// Uses a model of its own without SetNeighbours, so the default neighbours and the program's real
// site list are tested together.
TEST_F(PrefsModelTest, TheProgramsSitesKeepTheirSpacerPicturesOnceThereAreAny) {
  PrefsModel model;
  model.SetSpacerImage(0, u"images\\spacer.gif");
  EXPECT_EQ(model.GetSpacerImage(u"C:\\sites\\one\\a.htm"), u"images\\spacer.gif") << "no sites yet";

  // The second folder begins with the same letters as the first, which would trip a match made
  // without the closing backslash.
  CSiteInfo one, longer;
  one.m_LocalDirectory = u"C:\\sites\\one\\";
  one.m_SpacerFilePath = u"one.gif";
  longer.m_LocalDirectory = u"C:\\sites\\one more\\";
  CSites::Get().Add(std::move(one));
  CSites::Get().Add(std::move(longer));
  model.SetSpacerImage(1, u"more.gif");
  // There are two sites, so index 5 names none and the call must change nothing.
  model.SetSpacerImage(5, u"nowhere.gif");
  EXPECT_EQ(CSites::Get().GetAt(1)->m_SpacerFilePath, u"more.gif");
  // Setting a picture marks just the site concerned as modified.
  EXPECT_TRUE(CSites::Get().GetAt(1)->m_Modified);
  EXPECT_FALSE(CSites::Get().GetAt(0)->m_Modified);
  struct Case {
    const char16_t* path;
    const char16_t* spacer;
  };
  // Covers a plain match, a match in different letter case, and a path outside both folders, which
  // gives an empty text instead of the model's own picture.
  const Case cases[] = {
      {u"C:\\sites\\one\\a.htm", u"one.gif"},
      {u"c:\\SITES\\one more\\b\\c.htm", u"more.gif"},
      {u"C:\\elsewhere\\a.htm", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(model.GetSpacerImage(c.path), c.spacer) << pl::ToUtf8(c.path);
  EXPECT_EQ(model.layoutMode.spacerImage, u"images\\spacer.gif") << "the model's own is kept";
  // The site list is shared by the whole process, so it is emptied for the tests that follow.
  CSites::Get().RemoveAll();
}

// Runs the full migration with the default neighbours; only the stored site list is replaced by a
// double.
TEST_F(PrefsModelTest, TheMigrationCarriesTheStoredSitesAndTheOfficePageOver) {
  struct Case {
    const char16_t* stored;
    const char16_t* written;
  };
  // Two of the stored actions come over unchanged, while "Content" is written as "prompt".
  const Case cases[] = {{u"link", u"link"}, {u"skellion", u"skellion"}, {u"Content", u"prompt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.stored));
    WriteUnder(u"Quillory 2", u"General Preferences", u"Drop Office Action", c.stored);
    // The previous round left the flag at TRUE, which would make this one skip the migration.
    Write(u"General Preferences", u"Migrated Prefs", u"FALSE");
    SiteListRegistryDouble stored;
    SetSiteListRegistry(&stored);
    pl::ScriptedMessageBoxes boxes;
    PrefsModel model;
    model.LoadAll();
    EXPECT_EQ(stored.events, "load under Quillory 2;save under Quillory 3;");
    EXPECT_EQ(Stored(u"General Preferences", u"Drop Office Action"), c.written);
    EXPECT_EQ(CSites::Get().GetCount(), 0) << "the list read for the migration is released";
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the carried-over sites are announced";
    // The double lives inside the loop body, so it is detached before it goes out of scope.
    SetSiteListRegistry(nullptr);
    CSites::Get().RemoveAll();
  }
}

// The same carry-over without the double: a list really stored under the older key has to turn up
// under the current one.
TEST_F(PrefsModelTest, TheMigrationMovesAnOlderStoredSiteListUnderTheCurrentKey) {
  // An earlier version's list, stored under its own key.
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 2");
  CSites& sites = CSites::Get();
  sites.LoadFromRegistry();
  CSiteInfo shop;
  shop.m_SiteName = u"Shop";
  shop.m_LocalDirectory = u"C:\\Docs\\Quillory 2\\Shop\\";
  sites.Add(std::move(shop));
  sites.SaveToRegistry(0, false);
  // Emptied so that the site found later can have come only from the registry.
  sites.RemoveAll();
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  Write(u"General Preferences", u"Migrated Prefs", u"FALSE");

  pl::ScriptedMessageBoxes boxes;
  PrefsModel model;
  model.LoadAll();
  EXPECT_EQ(sites.GetCount(), 0) << "released once saved";
  // Read again from the registry, since the migration has already released the list in memory.
  EXPECT_TRUE(sites.LoadFromRegistry()) << "written under the current key";
  ASSERT_EQ(sites.GetCount(), 1);
  EXPECT_EQ(sites.GetAt(0)->m_SiteName, u"Shop");
  EXPECT_EQ(sites.GetAt(0)->m_LocalDirectory, u"C:\\Docs\\Quillory 3\\Shop\\") << "folders move to this version's";
  EXPECT_EQ(boxes.Shown().size(), 1u);
  sites.RemoveAll();
}

}  // namespace
