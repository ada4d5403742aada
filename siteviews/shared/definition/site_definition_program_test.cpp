// The site definition dialog in the running program, over a site window
// the test makes (the program makes none): the link of the remote view's
// notice opens the current site's definition, whose server the user sets
// and accepts into the stored site list; the site file commands' offer to
// define a missing site opens it on a new site, which Cancel takes out of
// the list again and OK keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "siteviews/remote/rem_file_view.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_edit_page_server.h"
#include "siteviews/window/testing/test_made_site_window.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_definition_program_test {

namespace fs = std::filesystem;

class SiteDefinitionProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  CString Folder(const std::string& name) {
    const std::string folder = scratch_ / ("pages/" + name);
    fs::create_directories(folder);
    return CString(pl::FromNative(folder));
  }
  std::string StoredSettings() { return pl::ScratchFolder::Read(scratch_ / "registry/user.reg"); }

  // The steps act on the definition dialog once it is shown and end it.
  static void OnDefinitionDialog(const std::function<void(SiteDefnDlg&)>& steps) {
    pl::SetDialogAutomation([steps](HWND window) {
      auto* dialog = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
      if (!dialog || pl::DialogEnded(window)) return;
      pl::SetDialogAutomation(nullptr);
      steps(*dialog);
    });
  }
  static HWND Control(SiteDefnDlg& dialog, int page, int id) {
    return ::GetDlgItem(dialog.EditSheet().Page(page)->m_hWnd, id);
  }
  static void Type(SiteDefnDlg& dialog, int page, int id, const CString& text) {
    ::SetWindowTextW(Control(dialog, page, id), text.GetString());
  }
  static void ChoosePage(SiteDefnDlg& dialog, int page) {
    CListSheet& sheet = dialog.Sheet();
    sheet.pageList.SetCurSel(page);
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(CListSheet::kPageList, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(sheet.pageList.m_hWnd));
  }
  static void ChooseAccess(SiteDefnDlg& dialog, int item) {
    const HWND list = Control(dialog, kServerAccessPage, kAccessKindList);
    ::SendMessageW(list, CB_SETCURSEL, item, 0);
    ::SendMessageW(dialog.EditSheet().Page(kServerAccessPage)->m_hWnd, WM_COMMAND,
                   MAKEWPARAM(kAccessKindList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  static void Press(SiteDefnDlg& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
};

TEST_F(SiteDefinitionProgramTest, TheSiteWindowsLinksAndTheSiteCommandsOpenTheDefinitionWhoseOkIsStored) {
  CSiteInfo shop;
  shop.m_SiteName = u"Shop";
  shop.m_LocalDirectory = Folder("shop") + u"\\";
  CSites::Get().Add(std::move(shop));
  CSites::Get().m_CurrentSite = 0;
  const CString bakery = Folder("bakery");
  {
    TestMadeSiteWindow site;
    ASSERT_TRUE(site.Made());
    CRemFileView* remote = site.Window().GetRemoteFileView();
    ASSERT_NE(remote, nullptr);

    // The notice's link: the current site's definition on its page list.
    int openedMode = -1;
    OnDefinitionDialog([&](SiteDefnDlg& dialog) {
      openedMode = dialog.Mode();
      ChoosePage(dialog, kServerAccessPage);
      ChooseAccess(dialog, kAccessListServer);
      Type(dialog, kServerAccessPage, kHostOrFolderEdit, u"ftp.shop.test");
      Type(dialog, kServerAccessPage, kServerFolderEdit, u"/www/");
      Type(dialog, kServerAccessPage, kLoginEdit, u"ann");
      Type(dialog, kServerAccessPage, kPasswordEdit, u"rosebud");
      Press(dialog, IDOK);
    });
    remote->SendMessage(kHyperlinkClickedMessage);
    EXPECT_EQ(openedMode, kAdvancedMode);
    EXPECT_EQ(CSites::Get().GetAt(0)->m_RemoteAccess.m_Host, u"ftp.shop.test");

    // Design notes need a site: the offer to define one opens the dialog
    // on a new site, which Cancel takes out again.
    answer_ = IDYES;
    int listedMeanwhile = 0;
    OnDefinitionDialog([&](SiteDefnDlg& dialog) {
      listedMeanwhile = CSites::Get().GetCount();
      Press(dialog, IDCANCEL);
    });
    RunCommandFile("define.htm", "alert('asked ' + site.tryDefineOrEditSite('design notes'));");
    EXPECT_EQ(listedMeanwhile, 2);
    EXPECT_EQ(CSites::Get().GetCount(), 1);
    CString question;
    GetLocalizedString(question, u"site/defineoredit/site");
    EXPECT_NE(messages_.find(pl::ToUtf8(question.GetString())), std::string::npos) << messages_;
    EXPECT_NE(messages_.find("asked true"), std::string::npos) << messages_;

    OnDefinitionDialog([&](SiteDefnDlg& dialog) {
      Type(dialog, kLocalFolderPage, kSiteNameEdit, u"Bakery");
      Type(dialog, kLocalFolderPage, kLocalRootEdit, bakery);
      Press(dialog, IDOK);
    });
    RunCommandFile("define-again.htm", "site.tryDefineOrEditSite('design notes');");
  }
  PumpUntilIdle();

  // What OK accepted is in the stored list, the password not in the clear.
  EXPECT_EQ(StoredSettings().find("rosebud"), std::string::npos);
  CSites::Get().RemoveAll();
  CSites::Get().LoadFromRegistry();
  EXPECT_EQ(CSites::Get().GetCount(), 2) << messages_;
  const CSiteInfo* edited = CSites::Get().FindSiteByName(u"Shop");
  ASSERT_NE(edited, nullptr);
  const CRemoteAccess& access = edited->m_RemoteAccess;
  EXPECT_EQ(access.m_AccessType, kAccessFTP);
  EXPECT_EQ(access.m_Host, u"ftp.shop.test");
  EXPECT_EQ(access.m_RemoteDirectory, u"/www/");
  EXPECT_EQ(access.m_User, u"ann");
  EXPECT_TRUE(access.m_SavePassword) << "a typed password is kept";
  EXPECT_EQ(access.m_Password, u"rosebud");
  const CSiteInfo* defined = CSites::Get().FindSiteByName(u"Bakery");
  ASSERT_NE(defined, nullptr) << messages_;
  EXPECT_EQ(defined->m_LocalDirectory, bakery + u"\\");
}

}  // namespace site_definition_program_test
