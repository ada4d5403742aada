// The application natives over the program's own answers: the outside-editor
// preferences, the preview browsers, the file chooser, and help topics
// through the program's help-topic map (a program folder of the test's own
// names the help and its maps, and an opener notes the pages it was asked
// to show).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/readers/help_topic_map.h"
#include "foundation/neighbours/neighbour_services.h"
#include "media/preview/browser_list.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/shell/testing/private_xdg.h"
#include "platform/win/system/message_box.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/browser_preview.h"
#include "script/runtime/script_messages.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

using api_test::ScriptApiTest;

// Runs script functions over the program's own help, outside-editor and editing preferences, file
// chooser, browser list and site list. Each fixture or test fills one of these shared stores,
// evaluates a script in a scratch page and compares the text it gives, then puts the store back or
// empties it for the next test. The help slots are plain functions that cannot hold the fixture,
// so they reach its run factory through this pointer, which SetUp sets before installing them.
RunFactory* g_helpSlotFactory = nullptr;
// Counts the reads so that a test can tell a map that was kept from one read again; SetUp sets it
// back to zero.
int g_helpSlotBookMapReads = 0;

// The book map as the temporary document of its file gives it.
::Run* HelpSlotBookMap(const CString&) {
  // The path is ignored: the map file named in the help texts is never written, and this tree
  // stands for its content. It holds one book whose id and folder are both "other", matching the
  // Help/other folder that SetUp writes.
  ++g_helpSlotBookMapReads;
  ::Run* root = g_helpSlotFactory->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  ::Run* list = g_helpSlotFactory->CreateElement(TagNameToId(u"books", false), nullptr, nullptr);
  root->AppendChild(list);
  ::Run* book = g_helpSlotFactory->CreateEmptyTag(TagNameToId(u"book-id", false), nullptr, nullptr, false);
  book->SetAttribute(AttrNameToIdAdding(u"id", false), u"other", nullptr);
  book->SetAttribute(AttrNameToIdAdding(u"win-mapping", false), u"other", nullptr);
  list->AppendChild(book);
  // The tree goes to the caller, which hands it back through closeTemporaryDocument, where the
  // same factory frees it.
  return root;
}

class ProgramHelpTopicsTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_helpSlotFactory = &factory_;
    g_helpSlotBookMapReads = 0;
    scratch_.Write("Help/other/page.htm", "<html></html>");
    scratch_.Write("Help/contextmap.txt", "x0      index.htm\n");
    const std::u16string root = pl::FromNative(scratch_.path());
    std::ostringstream rc;
    rc << "STRINGTABLE\nBEGIN\n";
    auto entry = [&](int id, const std::u16string& text) {
      std::string escaped;
      // Backslashes are doubled because a resource script reads a pair as one: \Help is written as
      // \\Help and loads as \Help again.
      for (char c : pl::ToUtf8(text)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
      rc << "    " << id << " \"" << escaped << "\"\n";
    };
    entry(kHelpFolderText, root + u"\\Help\\index.htm");
    entry(kHelpPathText, root + u"\\Help\\index.htm");
    entry(kHelpContextMapText, root + u"\\Help\\contextmap.txt");
    entry(kHelpBookMapText, root + u"\\Help\\bookmap.xml");
    rc << "END\n";
    helpTexts_ = pl::LoadResourceLibrary(pl::FromUtf8(scratch_.Write("help.rc", rc.str())).c_str());
    // The opener appends its first argument to a log beside itself, opener.log, so the addresses
    // of several starts are all kept.
    const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod(opener.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener.c_str(), 1);
    FoundationNeighbourServices& s = GetFoundationNeighbourServices();
    // A copy taken before the slots are replaced; TearDown writes it back, so no slot is left
    // using this fixture's factory.
    savedServices_ = s;
    s.openTemporaryDocument = HelpSlotBookMap;
    s.closeTemporaryDocument = [](::Run* root) { g_helpSlotFactory->Free(root); };
    page_ = OpenPage("help.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    GetFoundationNeighbourServices() = savedServices_;
    unsetenv("QUILLORY_OPENER");
    ScriptApiTest::TearDown();
  }

  // Runs the script with the help's numbered texts loaded.
  std::string RunWithHelpTexts(const char16_t* script) {
    // The resource handle is shared by the whole program, so it is swapped for this one evaluation
    // only and other texts load as usual before and after.
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(helpTexts_);
    const std::string result = Evaluate(page_, script);
    AfxSetResourceHandle(saved);
    return result;
  }

  // The addresses the opener was given, once it has written them.
  std::vector<std::string> Opened(size_t expected) {
    std::vector<std::string> lines;
    // The opener runs as a process of its own and may write late. The log is looked at up to 500
    // times, 10 milliseconds apart, so about five seconds at most; after that the lines found so
    // far are returned and the caller's count check fails instead of hanging.
    for (int wait = 0; wait < 500; ++wait) {
      // Each round reads the log from its beginning, so lines of the round before must go or they
      // would be counted twice.
      lines.clear();
      std::ifstream in(scratch_ / "opener.log");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  RunFactory factory_{4096};
  FoundationNeighbourServices savedServices_;
  HINSTANCE helpTexts_ = nullptr;
  CorvelDoc* page_ = nullptr;
};

TEST_F(ProgramHelpTopicsTest, OpenHelpURLShowsTheTopicsPageOnceThroughTheProgramsMap) {
  EXPECT_EQ(RunWithHelpTexts(u"tl.openHelpURL('')"), "true");
  EXPECT_EQ(g_helpSlotBookMapReads, 0);  // an empty topic asks nothing of the help
  // The book's name is written with a capital although the map has "other", so the match must
  // ignore case, and the part after # must reach the opened address.
  EXPECT_EQ(RunWithHelpTexts(u"tl.openHelpURL('Other:page.htm#tables')"), "true");
  EXPECT_EQ(RunWithHelpTexts(u"tl.openHelpURL('other:page.htm')"), "true");
  EXPECT_EQ(g_helpSlotBookMapReads, 1);  // the map is read once, then kept
  const std::string page = pl::ToUtf8(pl::PathToNativeFileURL(pl::FromNative(scratch_ / "Help/other/page.htm")));
  const std::vector<std::string> opened = Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  // The two openers run independently and may write in either order, so both orders pass.
  EXPECT_TRUE((opened[0] == page + "#tables" && opened[1] == page) ||
              (opened[1] == page + "#tables" && opened[0] == page));
}

}  // namespace

namespace {

class ProgramEditorPrefsTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // The preferences are one model shared by the whole process, so the tests change the live one
    // and TearDown restores it from this copy.
    saved_.AssignFrom(GetPrefsModel().helperApps);
    page_ = OpenPage("editors.htm", "<html><body><p>x</p></body></html>");
  }
  void TearDown() override {
    GetPrefsModel().helperApps.AssignFrom(saved_);
    ScriptApiTest::TearDown();
  }

  HelperAppPrefs saved_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(ProgramEditorPrefsTest, PrimaryEditorsComeFromThePreferencesUnlessTheExtensionOpensAsCode) {
  HelperAppPrefs& prefs = GetPrefsModel().helperApps;
  // Two blanks, a tab and mixed case on purpose: the list splits into .js, .CSS and .inc, and
  // a.css still finds its entry because case is ignored.
  prefs.openAsText = u".js  .CSS\t.inc";
  HelperExtensionGroup pictures;
  // The group also holds .css, so the empty answer for a.css can only come from the code list. The
  // extension .jsx checks that .js is compared as a whole word, not as a beginning.
  pictures.extensions = {u".png", u".css", u".jsx"};
  pictures.AddEditor(u"C:\\Tools\\Pixel Studio.exe", CString());
  pictures.primaryEditor = 0;
  prefs.groups = {pictures};
  prefs.numberOfGroups = 1;
  struct Case {
    const char16_t* script;
    const char* expected;
  };
  const Case cases[] = {
      {u"tl.getPrimaryExtensionEditor('file:///C:/site/a.PNG')[0]", "Pixel Studio"},
      {u"tl.getPrimaryExtensionEditor('file:///C:/site/a.css').join('|')", ""},       // opened as code
      {u"tl.getPrimaryExtensionEditor('file:///C:/site/a.gif').join('|')", ""},       // no group
      {u"tl.getPrimaryExtensionEditor('file:///C:/site/a.jsx')[0]", "Pixel Studio"},  // not ".js"
  };
  for (const Case& c : cases) EXPECT_EQ(Evaluate(page_, c.script), c.expected) << api_test::Utf8(CString(c.script));
  const std::string url = Evaluate(page_, u"tl.getPrimaryExtensionEditor('file:///C:/site/b.png')[1]");
  EXPECT_EQ(url.rfind("file:", 0), 0u) << url;
  // Only the end of the name is compared, so the check does not depend on how the blank in it is
  // written in a URL.
  EXPECT_TRUE(url.ends_with("Studio.exe")) << url;
}

TEST_F(ProgramEditorPrefsTest, StyleSheetsAreUsedWhenTheEditingPreferencesAvoidFontTags) {
  // Set before anything is stored, so that the script's change of the preference is written to the
  // test's folder.
  setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Script Prefs");
  const EditorPrefsValues saved = GetPrefsModel().general;
  EditorPrefsValues plain = saved;
  plain.avoidFontTags = false;
  GetPrefsModel().AssignEditingPrefs(plain, false);
  // The array is evaluated from left to right. The setter answers the value that held before it,
  // so false, false, true means: off, was off, now on. The later call with false answers true for
  // the same reason.
  EXPECT_EQ(Evaluate(page_, u"[tl.getPrefUseCSS(), tl.setPrefUseCSS(true), tl.getPrefUseCSS()].join()"),
            "false,false,true");
  EXPECT_TRUE(GetPrefsModel().general.avoidFontTags);
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"General Preferences", u"Avoid Font Tags", false)) << "stored";
  EXPECT_EQ(Evaluate(page_, u"tl.setPrefUseCSS(false)"), "true");
  EXPECT_FALSE(GetPrefsModel().general.avoidFontTags);
  // The fixture's TearDown restores only the outside-editor preferences, so the editing ones are
  // put back here.
  GetPrefsModel().AssignEditingPrefs(saved, false);
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST_F(ProgramEditorPrefsTest, MoviesAreValidatedOnceTheRecentMovieEditorIsInstalled) {
  HelperAppPrefs& prefs = GetPrefsModel().helperApps;
  prefs.recentVectorEditorInstalled = 0;
  EXPECT_EQ(Evaluate(page_, u"tl.validateVyrel()"), "false");
  prefs.recentVectorEditorInstalled = 1;
  EXPECT_EQ(Evaluate(page_, u"tl.validateVyrel()"), "true");
}

TEST_F(ProgramEditorPrefsTest, AnEditorIsNamedAsItsDesktopEntryNamesIt) {
  pl::PrivateXdg xdg;
  const std::string program = xdg.AddProgram("bin/painter");
  // The blanks around the name must be trimmed away, and the entry is found by the program in its
  // Exec line, where %F is only the place for the files.
  xdg.AddEntry("painter.desktop", "[Desktop Entry]\nName=  Painter Pro  \nExec=" + program + " %F\n");
  HelperExtensionGroup pictures;
  pictures.extensions = {u".png"};
  pictures.AddEditor(CString(pl::FromNative(program)), CString());
  pictures.primaryEditor = 0;
  GetPrefsModel().helperApps.groups = {pictures};
  GetPrefsModel().helperApps.numberOfGroups = 1;
  EXPECT_EQ(Evaluate(page_, u"tl.getPrimaryExtensionEditor('file:///C:/site/a.png')[0]"), "Painter Pro");
}

}  // namespace

namespace {

class ProgramChooserTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Notes each message box and answers OK at once, so that no box waits for a user and the test
    // can check that none was shown.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
    page_ = OpenPage("chooser.htm", "<html><body><p>x</p></body></html>");
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    ScriptApiTest::TearDown();
  }

  std::vector<std::string> boxes_;
  CorvelDoc* page_ = nullptr;
};

// The select form runs the program's file chooser: any file, the script's
// title, the page's folder to start in.
TEST_F(ProgramChooserTest, TheSelectFormIsTheProgramsFileChooser) {
  const std::string clip = scratch_.Write("site/media/clip.txt", "x");
  std::vector<std::string> titles;
  // Starts at a value no count can have, so a chooser that never opened fails the check below.
  int filters = -1;
  pl::SetDialogAutomation([&](HWND dialog) {
    titles.push_back(pl::ToUtf8(dlgtest::TextOf(dialog)));
    filters = static_cast<int>(::SendDlgItemMessageW(dialog, kFileDialogTypeList, CB_GETCOUNT, 0, 0));
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, CString(pl::FromNative(clip)));
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const std::string chosen = Evaluate(page_, u"tl.browseForFileURL('select', 'Pick a clip')");
  EXPECT_EQ(titles, std::vector<std::string>{"Pick a clip"});
  EXPECT_EQ(filters, 1) << "any file";
  EXPECT_TRUE(chosen.ends_with("/site/media/clip.txt")) << chosen;
  // The first box is only read when the check fails, and then there is at least one.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  // Cancelling gives the empty string, not the old address the script passed in.
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('select', 'Pick a clip', false, false, null, 'old.txt')"), "");
}

class ProgramBrowserListTest : public ScriptApiTest {};

// The browser rows name the browsers the preferences keep, by kind or name.
TEST_F(ProgramBrowserListTest, BrowsersAreThoseThePreferencesKeep) {
  BrowserList& list = GetBrowserList();
  list.Clear();
  list.Append(u"Lumen", u"/opt/lumen", 0);
  list.Append(u"Vesper", u"/opt/vesper", 0);
  // The role goes by position, so Vesper at 1 becomes the secondary browser. Lumen gets no role
  // and is found by name, and the primary kind finds nothing: -1.
  list.SetRole(1, kBrowserRoleSecondary);
  EXPECT_EQ(FindBrowserIndex(u"secondary"), 1);
  EXPECT_EQ(FindBrowserIndex(u"LUMEN"), 0);
  EXPECT_EQ(FindBrowserIndex(u"primary"), -1);
  CorvelDoc* page = OpenPage("browse.htm", "<html><body><p>x</p></body></html>");
  const std::string error = Evaluate(page, u"tl.browseDocument('other.htm', 'Nowhere')", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(9523))), std::string::npos) << error;
  list.Clear();
  EXPECT_EQ(FindBrowserIndex(u"secondary"), -1);
}

}  // namespace

namespace {

// A site cache with an entry for every site, kept in the test's folder.
class EverySiteCache final : public SiteCacheManager, public SiteCacheEntry {
 public:
  explicit EverySiteCache(CString folder) : folder_(std::move(folder)) {}
  CString GetFolder() const override { return folder_; }
  // The cache is its own entry for each site and belongs to the test, so releasing an entry has
  // nothing to free.
  SiteCacheEntry* AcquireEntry(const CSiteInfo&) override { return this; }
  void ReleaseEntry(SiteCacheEntry*) override {}
  bool MapRelativePath(const CString&, CString&) override { return false; }

 private:
  CString folder_;
};

class ProgramSiteConfigurationTest : public ScriptApiTest {
 protected:
  void TearDown() override {
    // Takes back the pointer to the test's own cache, so that no later test reaches it.
    SetSiteCacheManager(nullptr);
    CSites::Get().RemoveAll();
    ScriptApiTest::TearDown();
  }
};

TEST_F(ProgramSiteConfigurationTest, TheConfigurationPathIsTheCurrentServerConfigurationsCacheFolder) {
  CSites::Get().RemoveAll();
  CorvelDoc* page = OpenPage("sites.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"tl.getSiteConfigurationPath()"), "") << "no site";
  auto shop = std::make_unique<CSiteInfo>();
  shop->m_SiteName = u"Shop";
  // This mark is what makes the site the current server configuration; until the cache is set, its
  // folder is still empty.
  shop->m_ServerConfiguration = true;
  CSites::Get().AddSite(std::move(shop));
  EXPECT_EQ(Evaluate(page, u"tl.getSiteConfigurationPath()"), "") << "no site cache";
  EverySiteCache cache(CString(pl::FromNative(scratch_ / "cache")) + u"\\");
  SetSiteCacheManager(&cache);
  const std::string folder = Evaluate(page, u"tl.getSiteConfigurationPath()");
  EXPECT_EQ(folder.rfind("file:", 0), 0u) << folder;
  EXPECT_NE(folder.find("/cache/Shop"), std::string::npos) << folder;
  // The test never creates this folder, so asking for the path must have made it.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(scratch_.path()) / "cache" / "Shop"))
      << "made for the user";
}

}  // namespace
