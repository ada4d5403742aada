// The remote file browser in the running program, on a site of the loopback
// FTP server: the script's popupRemoteFileBrowser opens it at the sites
// level, New Folder makes a folder on the server, and the chosen picture's
// address comes back to the script; the script's image browser of a window
// with a workspace does the same and reopens beside the picture taken; the
// image dialog's browse button offers the site's pictures only and takes
// the one chosen; the script's remote file command starts where the
// script's browser (else the page) is and shows the chosen file in that
// browser (else the window's own), from the site's root for a draft in its
// work-in-progress folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/test_workflow_settings.h"
#include "dialogs/images/image_prop_dialog.h"
#include "dialogs/images/image_properties_command.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/menu/menu.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/frame_browser.h"
#include "siteviews/shared/browse/file_browser_new_folder_dialog.h"
#include "siteviews/shared/browse/remote_file_browser.h"
#include "siteviews/shared/browse/testing/remote_browser_driving.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace remote_browser_program_test {

namespace fs = std::filesystem;

class RemoteBrowserProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    CSiteInfo* site = AddLoopbackFtpSite(u"Shop", scratch_ / "sites", "shop", ftp_.port());
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    fs::create_directories(ftp_.root() + "/pics");
    std::ofstream(ftp_.root() + "/pics/logo.gif") << "GIF89a";
    std::ofstream(ftp_.root() + "/pics/notes.txt") << "text";
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // The steps act on the browser once it waits; the new-folder question
  // is answered with folderName; anything else is cancelled.
  void OnBrowser(const std::function<void(RemoteFileBrowser&, HWND)>& steps, const char16_t* folderName) {
    pl::SetDialogAutomation([steps, folderName](HWND window) {
      CWnd* wnd = CWnd::FromHandlePermanent(window);
      if (auto* browser = dynamic_cast<RemoteFileBrowser*>(wnd)) {
        steps(*browser, window);
      } else if (dynamic_cast<FileBrowserNewFolderDialog*>(wnd) && folderName) {
        SetDlgItemTextW(window, FileBrowserNewFolderDialog::kNameEdit, folderName);
        Click(window, IDOK);
      }
      if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
    });
  }
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  CString Evaluate(const char16_t* script) {
    EXPECT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
    return EvaluateInActivePage(script);
  }
  CString EvaluateInActivePage(const char16_t* script) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"browse.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
    return result;
  }
  CString Root() const { return CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(ftp_.port()) + "/shop/")); }

  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(RemoteBrowserProgramTest, TheScriptBrowsesTheSiteMakesAFolderAndGetsThePicturesAddress) {
  std::vector<std::u16string> rootRows;
  bool madeFolderShown = false;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND dialog) {
        for (int i = 0; i < browser.Items().GetCount(); ++i)
          rootRows.emplace_back(browser.Items().GetAt(i)->name.View());
        OpenBrowserRow(dialog, 0);
        Click(dialog, RemoteFileBrowser::kNewFolderButton);
        madeFolderShown = browser.currentFolder == u"/made/";
        Click(dialog, RemoteFileBrowser::kUpButton);
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"pics"));
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"logo.gif"));
      },
      u"made");
  const CString chosen = Evaluate(u"tl.popupRemoteFileBrowser()");
  EXPECT_EQ(rootRows, (std::vector<std::u16string>{std::u16string(Root().View())})) << messages_;
  EXPECT_TRUE(fs::is_directory(ftp_.root() + "/made")) << messages_;
  EXPECT_TRUE(madeFolderShown);
  EXPECT_EQ(chosen, Root() + u"pics/logo.gif") << messages_;
}

// The window's workspace keeps the picture taken, and the next browse opens
// beside it with it selected.
TEST_F(RemoteBrowserProgramTest, TheScriptsImageBrowserTakesAPictureAndReopensBesideIt) {
  CZCorvelFrame* frame = OpenPage("images.html", "<html><body>images</body></html>");
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->Workspace()) << "the window has no workspace for the script";
  std::vector<std::u16string> pictures;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND dialog) {
        OpenBrowserRow(dialog, 0);
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"pics"));
        for (int i = 0; i < browser.Items().GetCount(); ++i)
          pictures.emplace_back(browser.Items().GetAt(i)->name.View());
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"logo.gif"));
      },
      nullptr);
  const CString first = EvaluateInActivePage(u"tl.browseForImage()");
  EXPECT_EQ(pictures, (std::vector<std::u16string>{u"logo.gif"}));
  EXPECT_EQ(first, Root() + u"pics/logo.gif") << messages_;

  CString reopenedIn;
  int selected = -2;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND dialog) {
        reopenedIn = browser.currentFolder;
        selected = browser.CurrentRow();
        Click(dialog, IDOK);
      },
      nullptr);
  const CString second = EvaluateInActivePage(u"tl.browseForImage()");
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(reopenedIn, u"/pics/");
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(second, first);
}

TEST_F(RemoteBrowserProgramTest, TheImageDialogsBrowseButtonTakesAPictureOfTheSite) {
  CZCorvelFrame* frame = OpenPage("pictures.html", "<html><body><img src=\"old.png\"></body></html>");
  ASSERT_TRUE(frame);
  CorvelView* view = GetActiveCorvelView();
  ::Run* image = nullptr;
  for (::Run* run = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw(); run && !image; run = run->NextRaw())
    if (run->tag == TAG_IMG) image = run;
  ASSERT_TRUE(image);
  pl::SetPopupMenuHook([](const pl::PopupMenuRequest&) -> UINT { return CImagePropDialog::kMenuOnWebsite; });
  std::vector<std::u16string> pictures;
  CString title;
  std::u16string source;
  const auto onBrowser = [&](RemoteFileBrowser& browser, HWND dialog) {
    browser.GetWindowText(title);
    OpenBrowserRow(dialog, 0);
    OpenBrowserRow(dialog, BrowserRowNamed(browser, u"pics"));
    for (int i = 0; i < browser.Items().GetCount(); ++i) pictures.emplace_back(browser.Items().GetAt(i)->name.View());
    OpenBrowserRow(dialog, BrowserRowNamed(browser, u"logo.gif"));
  };
  pl::SetDialogAutomation([&](HWND window) {
    if (auto* browser = dynamic_cast<RemoteFileBrowser*>(CWnd::FromHandlePermanent(window))) {
      onBrowser(*browser, window);
    } else if (::GetDlgItem(window, CImagePropDialog::kAlt)) {
      Click(window, CImagePropDialog::kBrowse);
      source = dlgtest::TextOf(::GetDlgItem(window, CImagePropDialog::kSource));
    }
    if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
  });
  ShowImagePropertiesDialog(*view, image);
  pl::SetDialogAutomation(nullptr);
  pl::SetPopupMenuHook(nullptr);
  EXPECT_EQ(title, u"Select Image");
  EXPECT_EQ(pictures, (std::vector<std::u16string>{u"logo.gif"}));
  EXPECT_EQ(source, std::u16string((Root() + u"pics/logo.gif").View())) << messages_;
}

TEST_F(RemoteBrowserProgramTest, TheRemoteFileCommandShowsTheChosenFileInTheScriptsBrowserElseTheWindows) {
  std::ofstream(ftp_.root() + "/pics/menu.html") << "<html><body>menu</body></html>";
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body>start</body></html>");
  ASSERT_TRUE(frame);
  // The page lies in no site: the chooser opens on the sites.
  bool sitesLevel = false;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND dialog) {
        sitesLevel = browser.currentSite == -1;
        OpenBrowserRow(dialog, 0);
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"pics"));
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"logo.gif"));
      },
      nullptr);
  EvaluateInActivePage(u"tl.remoteFileBrowser()");
  EXPECT_TRUE(sitesLevel) << messages_;
  FrameBrowser* own = frame->GetBrowser(false);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->CurrentAddress(), Root() + u"pics/logo.gif") << messages_;

  // A browser current for scripts gives the start and is the one shown in.
  std::unique_ptr<TLBrowser> scripts(CreateTLBrowser(kPageBrowser, 0, FALSE));
  ASSERT_TRUE(scripts);
  scripts->Navigate(Root() + u"pics/notes.txt", 0);
  CString startFolder;
  CString selected;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND dialog) {
        startFolder = browser.currentFolder;
        if (browser.CurrentRow() >= 0) selected = browser.Items().GetAt(browser.CurrentRow())->name;
        OpenBrowserRow(dialog, BrowserRowNamed(browser, u"menu.html"));
      },
      nullptr);
  TLBrowser* former = SetJSCurrentBrowser(scripts.get());
  EvaluateInActivePage(u"tl.remoteFileBrowser()");
  SetJSCurrentBrowser(former);
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(startFolder, u"/pics/");
  EXPECT_EQ(selected, u"notes.txt");
  CString shown;
  scripts->GetURL(shown);
  EXPECT_EQ(shown, Root() + u"pics/menu.html") << messages_;
  EXPECT_EQ(own->CurrentAddress(), Root() + u"pics/logo.gif") << "the window's browser stays";

  // A draft in the site's work-in-progress folder starts at the site's root,
  // not beside the draft; cancelled, nothing is shown.
  fs::create_directories(ftp_.root() + "/wip/pics");
  std::ofstream(ftp_.root() + "/wip/pics/draft.html") << "<html><body>draft</body></html>";
  TestWorkflowSettings workflow;
  workflow.wipFolder = Root() + u"wip/";
  scripts->Navigate(Root() + u"wip/pics/draft.html", 0);
  int site = -2;
  OnBrowser(
      [&](RemoteFileBrowser& browser, HWND) {
        startFolder = browser.currentFolder;
        site = browser.currentSite;
      },
      nullptr);
  former = SetJSCurrentBrowser(scripts.get());
  EvaluateInActivePage(u"tl.remoteFileBrowser()");
  SetJSCurrentBrowser(former);
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(site, 0);
  EXPECT_NE(startFolder, u"/wip/pics/");
  scripts->GetURL(shown);
  EXPECT_EQ(shown, Root() + u"wip/pics/draft.html");
}

}  // namespace remote_browser_program_test
