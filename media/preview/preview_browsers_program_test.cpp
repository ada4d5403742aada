// The outside browsers in the running program: the desktop's http handler
// (a stand-in that records its arguments) becomes the primary browser the
// first time an address goes out, the list is kept with the preferences,
// and File > Preview in Browser lists it and shows the sample site's about
// page in it, through temporary copies when the list asks for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "media/preview/browser_list.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/afx/routed_pump.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/shell/testing/private_xdg.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/dialog/prefs_browsers_page.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace preview_browsers_program_test {

namespace fs = std::filesystem;
using preview_testing::RecordingBrowser;

// Runs the program inside the test process, on a private desktop setup whose default http handler
// is the lumen_ script. A test acts through scripts, menus, the toolbar or the preferences page,
// then calls lumen_.NextArgs() to see what the browser was started with. The browser list and the
// saved settings are read directly to check what was kept.
class PreviewBrowsersProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    // The handler is registered before the base setup, so it is in place when the program runs.
    xdg_.AddEntry("lumen.desktop", "[Desktop Entry]\nName=Lumen\nExec=" + lumen_.NativePath() + " %u\n");
    xdg_.SetDefault("x-scheme-handler/http", "lumen.desktop");
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    RunningProgramTest::TearDown();
    // The list is shared by the whole process; without this a test that expects an empty list
    // would find the browsers of the one before.
    GetBrowserList().Clear();
  }

  CorvelDoc* OpenAboutPage() {
    // The sample site is copied first, so the temporary copies written next to the page do not
    // land in the source tree.
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(
        CString(pl::FromUtf8(PagePath("site/about.html"))), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }

  // The script's value as text.
  std::string Evaluate(CorvelDoc* page, const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"preview.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View()) << messages_;
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  // The active window's Document toolbar's Preview button, brought up to
  // date.
  JSToolbarItemWnd* PreviewButton() {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) {
      if (toolbars->Frame() != app_->GetFrameManager()->GetActiveFrame()) continue;
      auto* document = dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(u"TL_Toolbar_Objects"));
      if (!document) return nullptr;
      document->UpdateItems(true, false);
      return document->FindItemWnd(u"TL_Toolbar_Objects_Preview");
    }
    return nullptr;
  }

  // File > Preview in Browser opened, as its popup is shown, and its entry
  // of the browser chosen.
  std::vector<CString> ChooseBrowserEntry(int entry) {
    JSMenuManager* menus = ProgramMenuManager();
    HMENU popup = menus ? menus->FindMenu(u"TLMenu_File_PreviewInBrowser") : nullptr;
    if (!popup) return {};
    // The program gets the message Windows sends before a popup shows, so it can fill in the
    // browser entries before they are read below.
    app_->m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    std::vector<CString> labels;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
      char16_t text[128] = {};
      ::GetMenuStringW(popup, static_cast<UINT>(i), text, 127, MF_BYPOSITION);
      labels.emplace_back(text);
    }
    // An entry of -1 chooses nothing, which lets a test read the labels alone.
    if (entry >= 0 && entry < ::GetMenuItemCount(popup))
      app_->m_pMainWnd->SendMessage(WM_COMMAND, ::GetMenuItemID(popup, entry), 0);
    PumpUntilIdle();
    return labels;
  }

  // Runs the steps on the browsers page of the preferences; the file
  // dialog the page opens chooses chosenFile_. Cancel ends a dialog the
  // steps left open.
  bool OnBrowsersPage(std::function<void(PrefsBrowsers&, HWND dialog)> steps) {
    // The automation is called for the preferences dialog and again for a file dialog its steps
    // open; this flag keeps the steps from running twice.
    bool ran = false;
    pl::SetDialogAutomation([this, steps, &ran](HWND window) {
      auto* dialog = dynamic_cast<DlgPrefs*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        // A window other than the preferences dialog gets OK only if it has a file name box and a
        // file is waiting; otherwise it is cancelled, so that it does not block the test.
        const bool choose = ::GetDlgItem(window, kFileDialogNameBox) && !chosenFile_.IsEmpty();
        if (choose) ::SetDlgItemTextW(window, kFileDialogNameBox, chosenFile_.GetString());
        // Emptied once used, so one setting answers one dialog and a test can tell that the dialog
        // opened.
        chosenFile_.Empty();
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(choose ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return;
      }
      if (ran) return;
      ran = true;
      auto* page = dynamic_cast<PrefsBrowsers*>(dialog->GetCurrentPage());
      ASSERT_NE(page, nullptr);
      PumpRoutedUntilIdle();
      steps(*page, window);
      // Steps that clicked OK have already ended the dialog; otherwise it is cancelled here and
      // the result is false.
      if (!pl::DialogEnded(window, nullptr)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const bool accepted = RunPreferencesDialog(kPrefsBrowsersTemplate, 0);
    // Removed before returning, because the callback holds a reference to the local ran.
    pl::SetDialogAutomation(nullptr);
    return accepted;
  }
  static void Click(PrefsBrowsers& page, int id) {
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpRoutedUntilIdle();
  }
  // A check box clicked on: its mark changes, then its command.
  static void Toggle(PrefsBrowsers& page, int id) {
    // The command message alone does not change the mark, so the mark is set first and the page's
    // handler finds the new state.
    page.CheckDlgButton(id, page.IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(page, id);
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE by itself, so the notification is sent by hand to tell the
  // page.
  static void Select(PrefsBrowsers& page, int row) {
    ::SendDlgItemMessageW(page.m_hWnd, kBrowserListBox, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kBrowserListBox, LBN_SELCHANGE), 0);
    PumpRoutedUntilIdle();
  }
  static int Rows(PrefsBrowsers& page) {
    return static_cast<int>(::SendDlgItemMessageW(page.m_hWnd, kBrowserListBox, LB_GETCOUNT, 0, 0));
  }

  // Read from the registry file on disk, so text found here was really written out and is not just
  // in memory.
  std::string SavedSettings() const {
    std::ifstream in(scratch_ / "registry/user.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  pl::PrivateXdg xdg_;
  // Written into the folder of xdg_, which must therefore be declared, and so constructed, first.
  RecordingBrowser lumen_{xdg_.Folder().path(), "lumen"};
  // The answer for the next file dialog; empty means cancel.
  CString chosenFile_;
};

// Follows one browser from an empty list to a restart. The first address sent out puts it in the
// list as primary; after that the menu entry, the primary command and the toolbar button must each
// start it with the page's path. NextArgs removes the record it reads, so each check sees its own
// start.
TEST_F(PreviewBrowsersProgramTest, TheDefaultBrowserIsListedAndPreviewsTheAboutPageFromTheFileMenu) {
  ASSERT_EQ(GetBrowserList().Count(), 0);
  CorvelDoc* about = OpenAboutPage();
  ASSERT_NE(about, nullptr);
  // An empty list still leaves one item in the popup, hence 1 and not 0.
  EXPECT_TRUE(ChooseBrowserEntry(-1).size() == 1) << "no browser listed yet";
  EXPECT_EQ(Evaluate(about, u"tl.isMenuItemEnabled('TLMenu_File_PreviewPrimary')"), "false");
  ASSERT_NE(PreviewButton(), nullptr);
  EXPECT_FALSE(PreviewButton()->GetWnd()->IsWindowEnabled());

  Evaluate(about, u"tl.browseDocument('http://localhost/about.html')");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://localhost/about.html"});
  BrowserList& list = GetBrowserList();
  ASSERT_EQ(list.Count(), 1);
  // The name is that of the program file, not the desktop entry's "Name=Lumen".
  EXPECT_EQ(list.At(0).name, u"lumen");
  EXPECT_EQ(list.primaryIndex, 0);
  const std::string settings = SavedSettings();
  EXPECT_NE(settings.find("lumen"), std::string::npos) << "the list is kept at once";

  EXPECT_EQ(ChooseBrowserEntry(0), std::vector<CString>{u"&lumen"});
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{PagePath("site/about.html")}) << messages_;
  // F12's item: the primary browser.
  EXPECT_EQ(Evaluate(about, u"tl.doMenuCommand('TLMenu_File_PreviewPrimary')"), "true");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{PagePath("site/about.html")}) << messages_;
  // The Document toolbar's Preview, greyed until a browser was listed.
  JSToolbarItemWnd* preview = PreviewButton();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->GetWnd()->IsWindowEnabled());
  preview->Execute();
  PumpUntilIdle();
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{PagePath("site/about.html")}) << messages_;

  // Through temporary copies next to the page: each preview's copy goes with
  // the next preview.
  list.useTemporaryFile = true;
  ChooseBrowserEntry(0);
  const std::vector<std::string> first = lumen_.NextArgs();
  ASSERT_EQ(first.size(), 1u) << messages_;
  EXPECT_EQ(fs::path(first[0]).parent_path(), fs::path(PagePath("site")));
  EXPECT_NE(first[0], PagePath("site/about.html"));
  EXPECT_TRUE(fs::exists(first[0]));
  ChooseBrowserEntry(0);
  const std::vector<std::string> second = lumen_.NextArgs();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(fs::exists(second[0]));
  EXPECT_FALSE(fs::exists(first[0])) << "the first copy went with the second preview";
  list.useTemporaryFile = false;

  // The next run reads the list back.
  StopProgram();
  // Emptied by hand, as the list outlives the stopped program in this process; what is found after
  // the start must then come from the saved settings.
  GetBrowserList().Clear();
  StartProgram();
  ASSERT_EQ(GetBrowserList().Count(), 1);
  EXPECT_EQ(GetBrowserList().At(0).programPath, lumen_.Path());
  EXPECT_EQ(GetBrowserList().primaryIndex, 0);
}

// Opens the preferences three times: an add that is cancelled, the same add confirmed with OK, and
// the removal of the primary browser. After each, the live list must show only what OK accepted.
TEST_F(PreviewBrowsersProgramTest, ThePreferencesBrowsersPageEditsTheListOnlyOnOk) {
  RecordingBrowser vesper(scratch_.path(), "vesper");
  GetBrowserList().AddBrowser(lumen_.Path());
  const auto addVesperAsPrimary = [&](PrefsBrowsers& page) {
    chosenFile_ = vesper.Path();
    Click(page, kBrowserAddButton);
    EXPECT_TRUE(chosenFile_.IsEmpty()) << "the file dialog opened";
    ASSERT_EQ(Rows(page), 2);
    Toggle(page, kBrowserPrimaryCheck);
    Toggle(page, kBrowserTemporaryCheck);
  };
  // These steps send no OK, so OnBrowsersPage cancels and returns false.
  EXPECT_FALSE(OnBrowsersPage([&](PrefsBrowsers& page, HWND) { addVesperAsPrimary(page); }));
  EXPECT_EQ(GetBrowserList().Count(), 1) << "Cancel keeps the list";

  EXPECT_TRUE(OnBrowsersPage([&](PrefsBrowsers& page, HWND dialog) {
    EXPECT_EQ(Rows(page), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(kBrowserPrimaryCheck), static_cast<UINT>(BST_CHECKED)) << "lumen is primary";
    addVesperAsPrimary(page);
    chosenFile_ = vesper.Path();
    Click(page, kBrowserAddButton);
    EXPECT_EQ(Rows(page), 2) << "a listed program is not added twice";
    // Row 0 is lumen. The marks set before went to vesper, so the two browsers end up as secondary
    // 0 and primary 1.
    Select(page, 0);
    Toggle(page, kBrowserSecondaryCheck);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }));
  BrowserList& list = GetBrowserList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(1).name, u"vesper");
  EXPECT_EQ(list.primaryIndex, 1);
  EXPECT_EQ(list.secondaryIndex, 0);
  EXPECT_TRUE(list.useTemporaryFile);
  const pl::Profile& profile = pl::AppProfile();
  // Entries are numbered from 0, so vesper, second in the list, is at Path01.
  EXPECT_EQ(profile.GetProfileString(u"Browser Launch Menus", u"Path01", u""), vesper.Path());
  // The default of 9 differs from the expected value, so a value that was not saved fails the
  // check.
  EXPECT_EQ(profile.GetProfileInt(u"Browser Launch Menus", u"Primary", 9), 1u);
  EXPECT_EQ(profile.GetProfileInt(u"Browser Launch Menus", u"UseTemp", 9), 1u);

  EXPECT_TRUE(OnBrowsersPage([&](PrefsBrowsers& page, HWND dialog) {
    Select(page, 1);
    Click(page, kBrowserRemoveButton);
    EXPECT_EQ(Rows(page), 1);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.primaryIndex, -1) << "the primary browser was removed";
  // Index 0 lies before the removed row 1 and stays valid, while the primary index named that very
  // row.
  EXPECT_EQ(list.secondaryIndex, 0);
  EXPECT_EQ(profile.GetProfileInt(u"Browser Launch Menus", u"Count", 9), 1u);
}

}  // namespace preview_browsers_program_test
