// The wizard's dialog on real windows with the program's templates and
// texts: the site list as an edit leaves it when cancelled or accepted, the
// publishing-server mode and its way back, Back after a refused Next, and
// the Protocol page's advanced settings.
#include "server/connect/wizard/site_wizard_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/wizard/protocol_page.h"
#include "server/connect/wizard/site_wizard_controller.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/pages/page_view.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

class WizardDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Wizard Test", {"site_wizard.xml", "sites.xml", "shell.xml"});
    for (const char16_t* name : {u"A", u"B", u"C"}) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = name;
      site->m_RootURL = CString(u"http://127.0.0.1:1/") + name + u"/";
      CSites::Get().AddSite(std::move(site));
    }
    services_.checks = &WizardSiteChecks::Live();
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // The wizard's checks make the program's one progress dialog.
    DestroyProgressDialog();
    CSites::Get().RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }
  static std::vector<CString> Names() {
    std::vector<CString> names;
    for (int i = 0; i < CSites::Get().GetCount(); ++i) names.push_back(CSites::Get().GetAt(i)->m_SiteName);
    return names;
  }
  static void Press(CZSiteWizDialog& dialog, int id) {
    const HWND view = dialog.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  }

  SiteWizardServices services_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(WizardDialogTest, CancellingAnEditLeavesTheListExactlyAsBefore) {
  CSiteInfo* edited = CSites::Get().GetAt(1);
  {
    CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
    EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"C", u"B"})) << "the working copy is last while the wizard runs";
    pl::SetDialogAutomation([&](HWND window) {
      EXPECT_EQ(dialog.View()->PageView()->CurrentId(), kAddressPage) << "an edit starts at the address";
      dialog.Site()->m_SiteName = u"changed";
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"}));
  EXPECT_EQ(CSites::Get().GetAt(1), edited);
}

TEST_F(WizardDialogTest, AcceptingAnEditPutsTheCopyAtTheOldIndex) {
  CSiteInfo* edited = CSites::Get().GetAt(1);
  {
    CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
    pl::SetDialogAutomation([&](HWND window) {
      dialog.Site()->m_SiteName = u"B2";
      dialog.View()->PageView()->SelectPage(kFinalPage);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Accepted());
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B2", u"C"}));
  EXPECT_NE(CSites::Get().GetAt(1), edited);
}

TEST_F(WizardDialogTest, AServerAddressSwitchesModesAndClearingItReturnsToTheStartMode) {
  for (const WizardMode start : {WizardMode::NewConnection, WizardMode::EditConnection}) {
    CZSiteWizDialog dialog(nullptr, start == WizardMode::NewConnection ? -1 : 0, start, services_);
    dialog.SetServerAddress(u"http://ckm.test/ckm");
    EXPECT_EQ(dialog.Mode(), WizardMode::ServerConnection);
    dialog.SetServerAddress(CString());
    EXPECT_EQ(dialog.Mode(), start);
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"})) << "runs that never ended leave the list as it was";
}

TEST_F(WizardDialogTest, BackAfterARefusedNextShowsThePageBefore) {
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    EXPECT_EQ(pages->CurrentId(), kBeginPage);
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(pages->CurrentId(), kAddressPage);
    ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, 17088, u"http://host:8a/");
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(pages->CurrentId(), kAddressPage) << "a port that is no number is refused";
    Press(dialog, CWizardView::kBack);
    EXPECT_EQ(pages->CurrentId(), kBeginPage);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  CString refusal;
  EXPECT_EQ(boxes_.Shown()[0].text,
            std::u16string(GetLocalizedString(refusal, u"sitesetup/wizard/error/empty/url").View()));
}

TEST_F(WizardDialogTest, CancellingAfterTakingOverAnAutomaticSiteKeepsItsFolderAndGivesItBack) {
  const std::filesystem::path folder = scratch_ / "auto-site";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "draft.html") << "<p>draft</p>";
  auto automatic = std::make_unique<CSiteInfo>();
  automatic->m_SiteName = u"Auto";
  automatic->m_IsTemporary = true;
  automatic->m_EmailAddress = u"old@example.com";
  automatic->m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  CSiteInfo* taken = CSites::Get().AddSite(std::move(automatic));
  {
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    dialog.Site()->m_EmailAddress = u"ann@example.com";
    dialog.TakeOverSite(3);
    EXPECT_EQ(dialog.Site(), taken);
    EXPECT_FALSE(taken->m_IsTemporary);
    EXPECT_EQ(taken->m_EmailAddress, CString(u"ann@example.com"));
    EXPECT_EQ(CSites::Get().GetCount(), 4) << "the wizard's own site is gone";
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C", u"Auto"}));
  EXPECT_TRUE(taken->m_IsTemporary);
  EXPECT_EQ(taken->m_EmailAddress, CString(u"old@example.com"));
  EXPECT_TRUE(std::filesystem::exists(folder / "draft.html"));
}

}  // namespace

// The Advanced button opens the advanced settings in the form of the kind
// chosen on the page (not yet the site's) and of the wizard's mode; a
// folder has no advanced settings.
TEST_F(WizardDialogTest, TheProtocolPagesAdvancedButtonOpensTheSettingsOfTheChosenKind) {
  struct Case {
    WizardMode mode;
    int siteIndex;
    const char16_t* kindKey;
    bool restricted;
    bool firewallFieldsShown;
  };
  for (const Case& each : {Case{WizardMode::NewConnection, -1, u"sitesetup/protocol/sftp", true, false},
                           Case{WizardMode::NewConnection, -1, u"sitesetup/protocol/webdav", true, false},
                           Case{WizardMode::EditConnection, 0, u"sitesetup/protocol/ftp", false, false},
                           Case{WizardMode::ExportKey, 0, u"sitesetup/protocol/ftp", false, true}}) {
    SCOPED_TRACE(pl::ToUtf8(each.kindKey));
    CZSiteWizDialog dialog(nullptr, each.siteIndex, each.mode, services_);
    dialog.Site()->m_RemoteAccess.m_AccessType = kAccessFTP;
    int advancedOpened = 0;
    bool focusedAfter = false, shownForFolder = true;
    pl::SetDialogAutomation([&](HWND window) {
      if (advancedOpened == 0 && ::GetDlgItem(window, CZSiteAdvanced::kLoginPasswordBoxId)) {
        ++advancedOpened;
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(window, CZSiteAdvanced::kAutomaticId)) != FALSE, !each.restricted);
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(window, CZSiteAdvanced::kFirewallHostId)) != FALSE,
                  each.firewallFieldsShown);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      CMultiPageView* pages = dialog.View()->PageView();
      pages->SelectPage(kProtocolPage);
      const HWND page = pages->GetCurrentPage()->m_hWnd;
      const HWND kinds = ::GetDlgItem(page, CZSiteWizPageProtocol::kKindList);
      const auto choose = [&](const char16_t* key) {
        CString name;
        ::SendMessageW(kinds, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(GetLocalizedString(name, key).GetString()));
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kKindList, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(kinds));
      };
      choose(each.kindKey);
      const HWND advanced = ::GetDlgItem(page, CZSiteWizPageProtocol::kAdvancedButton);
      EXPECT_TRUE(::IsWindowVisible(advanced));
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kAdvancedButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(advanced));
      focusedAfter = ::GetFocus() == advanced;
      choose(u"sitesetup/protocol/lan");
      shownForFolder = ::IsWindowVisible(advanced) != FALSE;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(advancedOpened, 1);
    EXPECT_TRUE(focusedAfter) << "the button has the focus again";
    EXPECT_FALSE(shownForFolder);
  }
}
