// The site list dialog on the program's own templates on the offscreen
// platform, over a site list of the test's own: duplicate names, the keys,
// the buttons a selection enables, new sites that stay when their
// definition is cancelled, and a site exported and imported again.
#include "siteviews/sitelist/site_list_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/input_state.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/sitelist/site_list_neighbours.h"

namespace {

using definition_testing::SiteListTest;

// Static, because the three functions below are free functions that cannot reach the fixture.
// SetUp sets the paths and the count anew for each test, but exportForm keeps what the last test
// gave it, so a test that exports sets it first.
struct SiteListFiles {
  static inline CString exportPath;
  // The same file as exportPath, in the form std::ifstream and std::filesystem open.
  static inline std::string nativeExportPath;
  // With form 11 the exported file carries the login, with form 10 it leaves it out; the export
  // test checks both.
  static inline int exportForm = 11;
  static inline int formsAsked = 0;
};

// Export and import are given the same path, so an import reads back what the export before it
// wrote. True stands for a confirmed choice.
bool ChooseSiteListExport(const CString&, const CString&, const CString&, CString& path) {
  path = SiteListFiles::exportPath;
  return true;
}
bool ChooseSiteListImport(const CString&, const CString&, CString& path) {
  path = SiteListFiles::exportPath;
  return true;
}
int AskSiteListExportForm(const CSiteInfo&) {
  ++SiteListFiles::formsAsked;
  return SiteListFiles::exportForm;
}

// A function's own static, because the neighbours are plain function pointers: only lambdas
// without captures convert to them, so these cannot hold the fixture.
std::vector<std::string>& SiteWindowHeard() {
  static std::vector<std::string> heard;
  return heard;
}

// Each test starts with the one site "Main", reached by FTP with a stored login. The fixture
// replaces the file choosers and the form question and records what the site window would hear, in
// order.
class SiteListDialogTest : public SiteListTest {
 protected:
  SiteListDialogTest() : scratch_("ql-site-list") {}
  void SetUp() override {
    SiteListTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    CSiteInfo* main = AddSite(u"Main", (pl::FromNative(scratch_.path()) + u"\\Main\\").c_str());
    main->m_RemoteAccess.m_AccessType = kAccessFTP;
    // The export test searches the written file for these exact strings, so host, login and
    // password must differ from one another and from the site's name.
    main->m_RemoteAccess.m_Host = u"ftp.main.test";
    main->m_RemoteAccess.m_User = u"annlogin";
    main->m_RemoteAccess.m_Password = u"secret";
    main->m_RemoteAccess.m_SavePassword = true;
    // No current server configuration: the dialog then opens without a selected entry.
    CSites::Get().m_CurrentServerConfiguration = -1;
    formerServices_ = GetSiteDefinitionServices();
    // Works on a copy of the services, so those not replaced here stay as they were and TearDown
    // can put the former set back whole.
    SiteDefinitionServices services = formerServices_;
    services.chooseExportFile = ChooseSiteListExport;
    services.chooseImportFile = ChooseSiteListImport;
    services.askExportForm = AskSiteListExportForm;
    SetSiteDefinitionServices(services);
    SiteListFiles::nativeExportPath = (std::filesystem::path(scratch_.path()) / "main.ste").string();
    SiteListFiles::exportPath = pl::FromNative(SiteListFiles::nativeExportPath).c_str();
    SiteListFiles::formsAsked = 0;
    // The record outlives each test; without this a test would also see the calls of the one
    // before.
    SiteWindowHeard().clear();
    SiteListDialogNeighbours& neighbours = GetSiteListDialogNeighbours();
    neighbours.beginSiteEdit = [] { SiteWindowHeard().push_back("begin"); };
    neighbours.endSiteEdit = [](bool changed) { SiteWindowHeard().push_back(changed ? "end changed" : "end same"); };
    neighbours.markInstructionsForUpdate = [] { SiteWindowHeard().push_back("instructions"); };
  }
  // Services, neighbours, automation and key state belong to the whole process, so they are put
  // back here for the tests that follow.
  void TearDown() override {
    GetSiteListDialogNeighbours() = SiteListDialogNeighbours();
    SetSiteDefinitionServices(formerServices_);
    pl::SetDialogAutomation(nullptr);
    pl::NoteKey(VK_CONTROL, false);
    SiteListTest::TearDown();
  }

  // Runs the dialog; steps act on it once it is shown and must end it.
  // Site definition dialogs it opens meanwhile are ended by definition.
  static int Run(SiteListDialog& dialog, const std::function<void(SiteListDialog&)>& steps,
                 const std::function<void(SiteDefnDlg&)>& definition = {}) {
    // The automation is called for every dialog shown, also for a site definition opened while the
    // steps are still running, so the window's type decides which function gets it. Both functions
    // are copied, because the automation stays installed after Run returns. Without a definition
    // function, a site definition dialog would have nobody to end it.
    pl::SetDialogAutomation([steps, definition](HWND window) {
      CWnd* shown = CWnd::FromHandlePermanent(window);
      if (auto* edit = dynamic_cast<SiteDefnDlg*>(shown)) {
        if (definition) definition(*edit);
      } else if (auto* list = dynamic_cast<SiteListDialog*>(shown)) {
        steps(*list);
      }
    });
    return static_cast<int>(dialog.DoModal());
  }
  static HWND Control(SiteListDialog& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
  static bool Enabled(SiteListDialog& dialog, int id) { return ::IsWindowEnabled(Control(dialog, id)) != FALSE; }
  // Also takes the id of a menu command, such as kSiteListNewSiteCommand: BN_CLICKED is 0, so the
  // message then looks as if it came from the menu. The call returns only after the command has
  // run, including a modal dialog it opens.
  static void Press(SiteListDialog& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Control(dialog, id)));
  }
  // Setting the selection from code sends no LBN_SELCHANGE, so the notification a user's click
  // would cause is sent by hand. A text that is not listed gives LB_ERR, which is -1 and clears
  // the selection.
  static void Choose(SiteListDialog& dialog, const char16_t* text) {
    dialog.List().SetCurSel(dialog.List().FindStringExact(-1, text));
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(kSiteListBox, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(dialog.List().m_hWnd));
  }
  // The key goes straight to PreTranslateMessage, which must report it as handled. Control is let
  // go at once, so that later steps do not run with it down.
  static void CtrlKey(SiteListDialog& dialog, WPARAM key) {
    pl::NoteKey(VK_CONTROL, true);
    MSG msg{dialog.List().m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
    pl::NoteKey(VK_CONTROL, false);
  }
  static std::vector<std::u16string> Entries(SiteListDialog& dialog) {
    std::vector<std::u16string> entries;
    for (int i = 0; i < dialog.List().GetCount(); ++i) {
      CString text;
      dialog.List().GetText(i, text);
      entries.push_back(text.GetString());
    }
    return entries;
  }
  // Empty without a selected entry.
  static std::u16string Selected(SiteListDialog& dialog) {
    CString text;
    if (dialog.List().GetCurSel() >= 0) dialog.List().GetText(dialog.List().GetCurSel(), text);
    return text.GetString();
  }
  // A file that cannot be opened reads as an empty string, so a search for text in it fails the
  // test rather than stopping it.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  pl::ScratchFolder scratch_;
  pl::ScriptedMessageBoxes boxes_;
  SiteDefinitionServices formerServices_;
};

// With "copy" for the source's name plus suffix, the first duplicate is "copy" and the second
// "copy0". "COPY1" is then taken by another site in capitals, so the third skips 1 and becomes
// "copy2".
TEST_F(SiteListDialogTest, DuplicatesAreNamedApartFromEverySiteInAnyCase) {
  const std::u16string copy = u"Main " + std::u16string(LookupNumberedString(kSiteCopySuffixText));
  SiteListDialog dialog(nullptr);
  ASSERT_EQ(Run(dialog,
                [&](SiteListDialog& shown) {
                  Choose(shown, u"Main");
                  Press(shown, kSiteListDuplicateButton);
                  EXPECT_EQ(Selected(shown), u"Main") << "the source stays selected";
                  // Since the source is still selected, this duplicates "Main" again and not the
                  // first copy.
                  CtrlKey(shown, 'D');
                  CString taken((copy + u"1").c_str());
                  taken.MakeUpper();
                  // This site goes into the site list behind the dialog's back, so FillList has to
                  // bring it into view.
                  AddSite(taken.GetString(), u"");
                  shown.FillList();
                  // Filling the list again may move entries, so "Main" is looked up by its exact
                  // text and selected anew.
                  for (int i = 0; i < shown.List().GetCount(); ++i) {
                    CString text;
                    shown.List().GetText(i, text);
                    if (std::u16string(text.GetString()) == u"Main") shown.List().SetCurSel(i);
                  }
                  // The small letter must work as the capital did above.
                  CtrlKey(shown, 'd');
                  Press(shown, IDOK);
                }),
            IDOK);
  const CSites& sites = CSites::Get();
  std::vector<std::u16string> names;
  for (int i = 0; i < sites.GetCount(); ++i) names.push_back(sites.GetAt(i)->m_SiteName.GetString());
  for (const std::u16string& wanted : {copy, copy + u"0", copy + u"2"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << pl::ToUtf8(wanted);
  // A duplicate takes over the connection settings, not just the name.
  const CSiteInfo* duplicate = sites.FindSiteByName(CString(copy.c_str()));
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(std::u16string(duplicate->m_RemoteAccess.m_Host.GetString()), u"ftp.main.test");
  EXPECT_TRUE(SiteWindowHeard().front() == "begin");
}

TEST_F(SiteListDialogTest, WithoutSelectionTheSiteButtonsAreOffAndEscapeActsAsOk) {
  SiteListDialog dialog(nullptr);
  ASSERT_EQ(Run(dialog,
                [&](SiteListDialog& shown) {
                  EXPECT_EQ(Entries(shown), std::vector<std::u16string>{u"Main"});
                  EXPECT_EQ(shown.List().GetCurSel(), LB_ERR);
                  for (const int id :
                       {kSiteListDuplicateButton, kSiteListEditButton, kSiteListExportButton, kSiteListFocusOkButton})
                    EXPECT_FALSE(Enabled(shown, id)) << id;
                  // Import needs no site to work on, so it stays enabled.
                  EXPECT_TRUE(Enabled(shown, kSiteListImportButton));
                  Choose(shown, u"Main");
                  EXPECT_TRUE(Enabled(shown, kSiteListEditButton));
                  // Clearing the selection from code sends no notification, so the buttons are
                  // updated by hand.
                  shown.List().SetCurSel(-1);
                  shown.UpdateButtons();
                  EXPECT_FALSE(Enabled(shown, kSiteListExportButton));
                  ::SendMessageW(shown.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                }),
            IDOK);
  // Counts as changed although the list was opened and closed without a selected entry.
  EXPECT_TRUE(dialog.SelectionChanged());
  EXPECT_TRUE(dialog.SitesChanged());
  EXPECT_EQ(SiteWindowHeard(), (std::vector<std::string>{"begin", "instructions"})) << "no entry: no end of editing";
}

TEST_F(SiteListDialogTest, KeepingTheCurrentServerConfigurationChangesNoSelection) {
  CSiteInfo* server = AddSite(u"Files", u"");
  server->m_ServerConfiguration = true;
  server->m_RemoteAccess.m_AccessType = kAccessFTP;
  // The index of "Files", added after "Main" at index 0.
  CSites::Get().m_CurrentServerConfiguration = 1;
  SiteListDialog dialog(nullptr);
  ASSERT_EQ(Run(dialog,
                [&](SiteListDialog& shown) {
                  EXPECT_EQ(Entries(shown), (std::vector<std::u16string>{u"Main", u"ftp://Files"}));
                  EXPECT_EQ(shown.CurrentIndex(), 1);
                  EXPECT_EQ(Selected(shown), u"ftp://Files");
                  Press(shown, IDOK);
                }),
            IDOK);
  EXPECT_FALSE(dialog.SelectionChanged());
  EXPECT_FALSE(dialog.SitesChanged());
  // An entry is selected at the end this time, so the end of editing is reported, with false for
  // an unchanged selection.
  EXPECT_EQ(SiteWindowHeard(), (std::vector<std::string>{"begin", "end same", "instructions"}));
}

TEST_F(SiteListDialogTest, ACancelledNewSiteStaysListedAndAnEditedOneIsSelected) {
  int definitions = 0;
  SiteListDialog dialog(nullptr);
  ASSERT_EQ(Run(
                dialog,
                [&](SiteListDialog& shown) {
                  Choose(shown, u"Main");
                  Press(shown, kSiteListNewSiteCommand);
                  // The first definition dialog has been opened and cancelled inside the Press
                  // above, and the site it was opened for is kept.
                  EXPECT_EQ(CSites::Get().GetCount(), 2) << "the new site stays";
                  EXPECT_EQ(shown.List().GetCount(), 2);
                  EXPECT_EQ(Selected(shown), u"Main") << "the selection goes back";
                  // Control+Return edits the selected site; this opens the second definition
                  // dialog.
                  CtrlKey(shown, VK_RETURN);
                  EXPECT_EQ(Selected(shown), u"Main Street");
                  Press(shown, IDOK);
                },
                [&](SiteDefnDlg& edit) {
                  ++definitions;
                  // The counter tells the two dialogs apart: the first belongs to the new site and
                  // is cancelled, the second to "Main" and is renamed.
                  if (definitions == 1) {
                    EXPECT_TRUE(edit.Definition().isNewSite);
                    edit.EndDialog(IDCANCEL);
                    return;
                  }
                  EXPECT_EQ(std::u16string(edit.Definition().site.m_SiteName.GetString()), u"Main");
                  edit.Definition().site.m_SiteName = u"Main Street";
                  // Commit comes before the dialog ends, so the new name is in place when the list
                  // looks for the entry to select.
                  edit.Definition().Commit();
                  edit.EndDialog(IDOK);
                }),
            IDOK);
  EXPECT_EQ(definitions, 2);
  EXPECT_TRUE(dialog.SitesChanged());
  EXPECT_NE(CSites::Get().FindSiteByName(CString(u"Main Street")), nullptr);
}

TEST_F(SiteListDialogTest, ExportedSitesImportAgainWithOrWithoutTheLogin) {
  struct Case {
    int form;
    bool loginKept;
  };
  for (const Case c : {Case{11, true}, Case{10, false}}) {
    SCOPED_TRACE(c.form);
    SiteListFiles::exportForm = c.form;
    // Removes the file of the round before, so the text checked below can only come from this
    // export.
    std::filesystem::remove(SiteListFiles::nativeExportPath);
    SiteListDialog dialog(nullptr);
    ASSERT_EQ(Run(dialog,
                  [&](SiteListDialog& shown) {
                    Choose(shown, u"Main");
                    CtrlKey(shown, 'E');
                    Press(shown, kSiteListImportButton);
                    Press(shown, IDOK);
                  }),
              IDOK);
    const std::string written = ReadAll(SiteListFiles::nativeExportPath);
    EXPECT_NE(written.find("ftp.main.test"), std::string::npos);
    EXPECT_EQ(written.find("annlogin") != std::string::npos, c.loginKept);
    // "Main" still exists, so the imported site is given the next free name, "Main 2".
    const CSiteInfo* imported = CSites::Get().FindSiteByName(CString(u"Main 2"));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(std::u16string(imported->m_RemoteAccess.m_Host.GetString()), u"ftp.main.test");
    EXPECT_EQ(imported->m_RemoteAccess.m_User == u"annlogin", c.loginKept);
    EXPECT_EQ(written.find("secret"), std::string::npos) << "never in the clear";
    EXPECT_EQ(imported->m_RemoteAccess.m_Password == u"secret", c.loginKept) << "scrambled, not left out";
    // Frees the name again; otherwise the second round would find the first round's "Main 2".
    CSites::Get().RemoveSite(imported);
  }
  // One question for each of the two exports; the import asks none.
  EXPECT_EQ(SiteListFiles::formsAsked, 2);
}

}  // namespace
