// The wizard's dialog on real windows with the program's templates and
// texts: the site list as an edit leaves it when cancelled or accepted, the
// publishing-server mode and its way back, Back after a refused Next, and
// the Protocol page's advanced settings.
#include "server/connect/wizard/site_wizard_dialog.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/startup_password.h"
#include "SiteManager/site_definition_access.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "server/connect/invalid_settings_file_dialog.h"
#include "server/connect/keys/site_import_dialog.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/address_page.h"
#include "server/connect/wizard/connection_wizard_neighbours.h"
#include "server/connect/wizard/final_page.h"
#include "server/connect/wizard/protocol_page.h"
#include "server/connect/wizard/publishing_servers.h"
#include "server/connect/wizard/role_page.h"
#include "server/connect/wizard/server_details_page.h"
#include "server/connect/wizard/site_wizard_controller.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/pages/page_view.h"
#include "shell/dialogs/password/password_dialogs.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// A server that answers at every address and is added when asked.
class AnsweringServer : public PublishingServerEntry {
 public:
  CString DisplayName() const override { return u"connect://ckm.test"; }
  bool IsEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  // Reports success without adding a site, so a test can still expect the list to be A, B, C after
  // the server has joined.
  bool LoadSiteList() override { return true; }
  // Disowns whatever site it is asked about, as Manages does, so the fixture's sites never count
  // as belonging to this server.
  bool KnowsSite(const CString&) const override { return false; }
  void UpdateSiteDefinitions() override {}
  bool Manages(const CSiteInfo&) const override { return false; }
  void SynchronizeTemplates() override {}
  void UpdateWorkspaces() override {}
};

// The list owns its single entry as a plain member and hands out its address. A dialog may hold
// that pointer until it is destroyed, so the list has to be declared before the dialog and outlive
// it.
class AnsweringServerList : public PublishingServerList {
 public:
  CString NormalizeAddress(const CString& address) const override { return address; }
  CString DisplayAddress(const CString& serviceAddress) const override { return serviceAddress; }
  // An address is never refused here, so a run that fails in a test using this list has failed for
  // another reason.
  bool Answers(const CString&) override { return true; }
  // Finding nothing pushes the caller on to Add, the one method of this list that yields an entry.
  PublishingServerEntry* Find(const CString&) override { return nullptr; }
  // Returns the same object for whatever address is given, which lets a test compare
  // PublishingServer() with the address of the member.
  PublishingServerEntry* Add(const CString&, bool) override { return &server; }
  void Remove(PublishingServerEntry*) override {}

  AnsweringServer server;
};

// The folder tests of the server details page, recorded; the test in the
// folder with permissions is refused with access denied.
class DeniedPermissionsChecks : public WizardSiteChecks {
 public:
  // No folder is ever guessed, so the remote directory a test sees comes from what was typed into
  // the page or already set on the site.
  bool GuessRemoteRoot(CSiteInfo&) override { return false; }
  // The flag picks both the recorded name and the outcome: true records "in folder" and fails with
  // "Access denied.", false records "plain" and succeeds. A caller that mixed up the two tests
  // would show in the order of calls as well as in the result.
  ConnectionTestOutcome TestConnection(CSiteInfo&, bool inTemporaryFolder) override {
    calls.push_back(inTemporaryFolder ? "in folder" : "plain");
    if (inTemporaryFolder) return {false, 16, CString(u"Access denied.")};
    return {true, 0, CString()};
  }
  // Succeeds, so that TestConnection with the flag set is the one test that refuses.
  ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo&) override {
    calls.push_back("in folder without permissions");
    return {true, 0, CString()};
  }
  // Claims success without reading a file or touching the site. Settings a test has put on the
  // site with SetAdminSettings therefore stay the ones the controller works with.
  bool LoadSettingsFile(CSiteInfo&) override { return true; }

  // The tests in the order they were run; the sequence is compared as a whole, so an extra,
  // dropped or swapped call fails.
  std::vector<std::string> calls;
};

// Each test starts with the sites A, B and C at the indexes 0, 1 and 2 of the program's site list,
// and the tests address them by these numbers. The pattern is to build a dialog on services_,
// install an automation callback that works the window, and call DoModal, which returns once the
// callback has closed the window.
class WizardDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    // The base set-up has to come first; the templates and text tables named here are what the
    // dialogs are then built from.
    SetUpDialogs(u"Quillory Wizard Test", {"site_wizard.xml", "sites.xml", "shell.xml"});
    for (const char16_t* name : {u"A", u"B", u"C"}) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = name;
      site->m_RootURL = CString(u"http://127.0.0.1:1/") + name + u"/";
      // The list takes ownership. A test that needs the object reads it back with GetAt, and the
      // pointer stays good only as long as the list or a running dialog keeps the site.
      CSites::Get().AddSite(std::move(site));
    }
    // The real checks are the default because the dialog's Checks() dereferences this pointer
    // without testing it. A test with scripted checks replaces it before it builds the dialog,
    // which keeps a SiteWizardServices of its own.
    services_.checks = &WizardSiteChecks::Live();
  }
  void TearDown() override {
    // The callbacks capture locals of the test body by reference, and those are gone by now. The
    // hook is therefore removed before the other clean-up runs.
    pl::SetDialogAutomation(nullptr);
    // The wizard's checks make the program's one progress dialog.
    DestroyProgressDialog();
    // The list is shared by the whole process. A site left behind would shift the indexes 0 to 2
    // that the next test counts on.
    CSites::Get().RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    // The environment belongs to the process and would carry this test's registry folder into the
    // next one.
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }
  // Takes the names in list order, so one comparison checks which sites there are, their places
  // and their number. The names are copied, which keeps the result usable after the list has
  // changed.
  static std::vector<CString> Names() {
    std::vector<CString> names;
    for (int i = 0; i < CSites::Get().GetCount(); ++i) names.push_back(CSites::Get().GetAt(i)->m_SiteName);
    return names;
  }
  // Clicks a button of the wizard frame. Next, Back and Help are children of the view, so the
  // command goes to the view, whereas OK and Cancel are sent to the dialog window itself.
  // SendMessage returns after the command has been handled, so the page that is current afterwards
  // can be read at once.
  static void Press(CZSiteWizDialog& dialog, int id) {
    const HWND view = dialog.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  }

  // Filled in by SetUp and adjusted by single tests. Changes have to be made before a dialog is
  // constructed from it.
  SiteWizardServices services_;
  // Takes the place of real message boxes for the length of a test: Shown() lists the texts in the
  // order they came up, and Answer() sets the reply to a question.
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(WizardDialogTest, CancellingAnEditLeavesTheListExactlyAsBefore) {
  // The address is remembered before the dialog exists. Comparing it at the end tells the original
  // object from a copy that merely has the same name.
  CSiteInfo* edited = CSites::Get().GetAt(1);
  {
    // The constructor alone already rearranges the list: B leaves index 1 and its working copy
    // goes to the end, which turns A, B, C into A, C, B before the window opens.
    CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
    EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"C", u"B"})) << "the working copy is last while the wizard runs";
    // The callback is called with the window once the modal loop has it, and it has to close that
    // window itself, or DoModal would not return.
    pl::SetDialogAutomation([&](HWND window) {
      EXPECT_EQ(dialog.View()->PageView()->CurrentId(), kAddressPage) << "an edit starts at the address";
      // The new name goes to the working copy. If the copy stayed in the list, or the edit wrote
      // through to the original, "changed" would turn up in the names below.
      dialog.Site()->m_SiteName = u"changed";
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // Checked after the inner block, so the dialog has been destroyed and its clean-up has run too.
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"}));
  // The very same object is back at index 1, so pointers to the site that were taken before the
  // edit still hold after a cancel.
  EXPECT_EQ(CSites::Get().GetAt(1), edited);
}

TEST_F(WizardDialogTest, AcceptingAnEditPutsTheCopyAtTheOldIndex) {
  CSiteInfo* edited = CSites::Get().GetAt(1);
  {
    // The list is A, C and the copy while this dialog runs. Accepting has to move the copy from
    // the last place back to index 1, not just leave it where it is.
    CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
    pl::SetDialogAutomation([&](HWND window) {
      dialog.Site()->m_SiteName = u"B2";
      // Goes straight to the last page, where Done ends the run, instead of pressing Next through
      // the pages, whose own checks are not the subject here.
      dialog.View()->PageView()->SelectPage(kFinalPage);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Accepted());
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B2", u"C"}));
  // After an accepted edit the copy has replaced the original. The old pointer is compared as a
  // mere address and must not be followed any more.
  EXPECT_NE(CSites::Get().GetAt(1), edited);
}

// The wizard connects while it tests; the site it leaves in the list,
// accepted or given back, connects afresh on the settings it has.
TEST_F(WizardDialogTest, TheSiteAnEditLeavesInTheListHoldsNoConnectionOfTheWizards) {
  // A real server in the test process, so that GetChannel has something to log in to and a channel
  // that is later absent must have been closed.
  QVVerIR::testing::FtpTestServer ftp;
  CRemoteAccess& access = CSites::Get().GetAt(1)->m_RemoteAccess;
  access.m_AccessType = kAccessFTP;
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(ftp.port())));
  access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  access.m_SavePassword = true;
  // The cancelled run comes first and gives the original back; the accepted run then starts from
  // that same site, which has to connect again after having been given back.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    // Read anew in each pass, because the object at index 1 is whatever the pass before left
    // there.
    CSiteInfo* edited = CSites::Get().GetAt(1);
    // Opens a connection before the wizard starts. Without it the check for a closed channel
    // further down would pass even if the wizard closed nothing.
    ASSERT_NE(edited->GetChannel(false), nullptr);
    // Starts as true, the value that fails, so the check depends on the reading taken below.
    bool editedConnected = true;
    {
      CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
      // Read right after construction, while the dialog still holds the original, so this shows
      // that the constructor closes the channel and not the end of the run.
      editedConnected = edited->m_RemoteAccess.HasChannel();
      pl::SetDialogAutomation([&](HWND window) {
        // Makes the working copy connect inside the wizard, which gives the run a connection of
        // its own that it has to drop on closing.
        EXPECT_NE(dialog.Site()->GetChannel(false), nullptr);
        if (accept) dialog.View()->PageView()->SelectPage(kFinalPage);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(accept ? IDOK : IDCANCEL, BN_CLICKED), 0);
      });
      EXPECT_EQ(dialog.DoModal(), accept ? IDOK : IDCANCEL);
    }
    EXPECT_FALSE(editedConnected) << "closed while the wizard works on its copy";
    // Index 1 holds the original after a cancel and the copy after an accept; the rule is the same
    // for both.
    EXPECT_FALSE(CSites::Get().GetAt(1)->m_RemoteAccess.HasChannel());
  }
}

TEST_F(WizardDialogTest, AServerAddressSwitchesModesAndClearingItReturnsToTheStartMode) {
  // Both start modes are tried because clearing the address must lead back to the mode the run
  // began in, not to a fixed one.
  for (const WizardMode start : {WizardMode::NewConnection, WizardMode::EditConnection}) {
    CZSiteWizDialog dialog(nullptr, start == WizardMode::NewConnection ? -1 : 0, start, services_);
    // The mode changes without a window: DoModal is not called in this test, so the switch may not
    // rely on the pages having been created.
    dialog.SetServerAddress(u"http://ckm.test/ckm");
    EXPECT_EQ(dialog.Mode(), WizardMode::ServerConnection);
    dialog.SetServerAddress(CString());
    EXPECT_EQ(dialog.Mode(), start);
  }
  // Neither dialog was run, so OnOK and CloseCancelled never came into play; taking the working
  // copy out again and putting the edited site back was left to the destructor.
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"})) << "runs that never ended leave the list as it was";
}

TEST_F(WizardDialogTest, BackAfterARefusedNextShowsThePageBefore) {
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    // A new connection opens on the begin page, unlike an edit, which opens on the address page.
    // That gives Back a page to return to.
    EXPECT_EQ(pages->CurrentId(), kBeginPage);
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(pages->CurrentId(), kAddressPage);
    ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, 17088, u"http://host:8a/");
    Press(dialog, CWizardView::kNext);
    // The "8a" in the typed address stands where a port belongs, so Next keeps the address page.
    EXPECT_EQ(pages->CurrentId(), kAddressPage) << "a port that is no number is refused";
    Press(dialog, CWizardView::kBack);
    // Had the refused Next been counted as a step, Back would have led to the address page once
    // more instead of to the page before it.
    EXPECT_EQ(pages->CurrentId(), kBeginPage);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Exactly one box for the three presses: the first Next and Back raise none.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  CString refusal;
  // The text for a refused address is the one filed under "empty/url", although the address was
  // not empty here.
  EXPECT_EQ(boxes_.Shown()[0].text,
            std::u16string(GetLocalizedString(refusal, u"sitesetup/wizard/error/empty/url").View()));
}

// Taking over differs from editing: the wizard goes on with the listed object itself and notes
// what it changes, instead of working on a copy.
TEST_F(WizardDialogTest, CancellingAfterTakingOverAnAutomaticSiteKeepsItsFolderAndGivesItBack) {
  const std::filesystem::path folder = scratch_ / "auto-site";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "draft.html") << "<p>draft</p>";
  auto automatic = std::make_unique<CSiteInfo>();
  automatic->m_SiteName = u"Auto";
  // Marks the site as one the program made by itself. The flag goes off while the wizard has the
  // site and has to come back on a cancel.
  automatic->m_IsTemporary = true;
  automatic->m_EmailAddress = u"old@example.com";
  // A site's local directory ends in a backslash in these tests, so file names can be appended to
  // it directly.
  automatic->m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  // Added behind A, B and C, the site gets index 3, the number given to TakeOverSite below. The
  // returned pointer is kept for the identity checks.
  CSiteInfo* taken = CSites::Get().AddSite(std::move(automatic));
  {
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    // Set on the wizard's own new site before the take-over, to show that what was entered so far
    // moves over to the site taken.
    dialog.Site()->m_EmailAddress = u"ann@example.com";
    // Five sites are listed at this point: A, B, C, Auto and the dialog's own. The take-over drops
    // the last of these, which gives the count of 4 checked below.
    dialog.TakeOverSite(3);
    // The working site is now the listed object and no copy of it, so the checks through taken see
    // the wizard's changes directly.
    EXPECT_EQ(dialog.Site(), taken);
    EXPECT_FALSE(taken->m_IsTemporary);
    EXPECT_EQ(taken->m_EmailAddress, CString(u"ann@example.com"));
    EXPECT_EQ(CSites::Get().GetCount(), 4) << "the wizard's own site is gone";
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C", u"Auto"}));
  // The dialog was destroyed without being accepted, so the flag and the old mail address have
  // been put back on the same object.
  EXPECT_TRUE(taken->m_IsTemporary);
  EXPECT_EQ(taken->m_EmailAddress, CString(u"old@example.com"));
  // A wizard that treated the site as its own new one when cancelled would have removed it
  // together with its folder, and the draft with it.
  EXPECT_TRUE(std::filesystem::exists(folder / "draft.html"));
}

TEST_F(WizardDialogTest, ANewConnectionProposesTheShownPageThatNoSiteServes) {
  // The first address lies under no listed site and is taken. The second lies under A's address,
  // the third is not proposed although it matches none of the three sites, and an empty one
  // proposes nothing.
  const struct {
    const char16_t* shown;
    bool proposed;
  } cases[] = {
      {u"http://new.test/docs/page.htm", true},
      {u"http://127.0.0.1:1/A/page.htm", false},
      {u"http://www.orvanel.example/buy.htm", false},
      {u"", false},
  };
  // A site serves its pages once it has a folder of its own.
  std::filesystem::create_directories(scratch_ / "A");
  CSites::Get().GetAt(0)->m_LocalDirectory = CString(pl::FromNative(scratch_ / "A")) + u"\\";
  for (const auto& c : cases) {
    // Set before the dialog is built, since the proposal is already on the working site right
    // after construction.
    services_.shownPageAddress = c.shown;
    // A freshly made site tells what address stands there without a proposal, so the test need not
    // repeat that default as text.
    const CString before = CSiteInfo().m_RootURL;
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    EXPECT_EQ(dialog.Site()->m_RootURL, c.proposed ? CString(c.shown) : before) << pl::ToUtf8(c.shown);
  }
  // The same address that was proposed to a new connection above, so the mode is what makes the
  // difference in the edit.
  services_.shownPageAddress = u"http://new.test/docs/page.htm";
  CZSiteWizDialog edit(nullptr, 1, WizardMode::EditConnection, services_);
  EXPECT_EQ(edit.Site()->m_RootURL, CString(u"http://127.0.0.1:1/B/")) << "an edit keeps its address";
}

TEST_F(WizardDialogTest, ASettingsFileOfOtherAddressesListsThemAndRefusingItsRemovalStays) {
  const std::filesystem::path folder = scratch_ / "listed";
  std::filesystem::create_directories(folder / "_qv");
  // The folder and file name match the working site's local directory and m_HubFileName below, so
  // this is the file the removal would delete.
  std::ofstream(folder / "_qv" / "qlhub7.qsi") << "<settings/>";
  DeniedPermissionsChecks checks;
  // The dialog is never run here. It serves the controller as the host that holds the working
  // site, while the windows answered below are opened by the controller's calls.
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  CSiteInfo& site = *dialog.Site();
  site.m_RootURL = u"http://shop.test/";
  site.m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  site.m_HubFileName = u"qlhub7.qsi";
  auto settings = std::make_unique<CZAdminSettings>(false, site.m_RootURL);
  settings->url_aliases = {CString(u"http://elsewhere.test/"), CString(u"http://other.test/site/")};
  site.SetAdminSettings(std::move(settings));
  // A controller of the test's own, given the scripted checks directly, so the checks in services_
  // play no part in the calls made on it.
  CZSiteWizardController controller(dialog, checks, nullptr);
  std::vector<std::u16string> listed;
  pl::SetDialogAutomation([&](HWND window) {
    const HWND list = ::GetDlgItem(window, InvalidHubfileDialog::kAddressListId);
    ASSERT_NE(list, nullptr);
    // Two calls below can each open the window. Emptying the list first keeps the result at the
    // addresses of one window instead of adding them up.
    listed.clear();
    for (int i = 0; i < static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i)
      listed.push_back(dlgtest::ListText(list, LB_GETTEXT, i));
    ::SendMessageW(::GetDlgItem(window, InvalidHubfileDialog::kRemoveId), BM_CLICK, 0, 0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // The callback picks removal and confirms it, which leads to a question; No is the reply that
  // has to leave the file alone.
  boxes_.Answer(IDNO);
  EXPECT_EQ(controller.RepairSettingsFile(), 1);
  // False means that the page may not be left. Turning down the removal thus does not let the user
  // go on with settings of another address.
  EXPECT_FALSE(controller.CheckSettingsFile()) << "the wizard stays on its page";
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"http://elsewhere.test/", u"http://other.test/site/"}));
  // The file is looked for on disk, since the return values alone would not show that it had been
  // deleted.
  EXPECT_TRUE(std::filesystem::exists(folder / "_qv" / "qlhub7.qsi"));
  CString question;
  FormatLocalizedString(question, u"sitesetup/wizard/repair/qhs no site ask remove", CString(u"http://shop.test/"));
  ASSERT_FALSE(boxes_.Shown().empty());
  // The question names the working site's address, not one of the addresses listed in the
  // settings.
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(question.View()));
}

TEST_F(WizardDialogTest, OpeningAConnectionKeyCancelsTheWizard) {
  int importWindows = 0;
  {
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    // One callback serves both kinds of window and tells them apart by handle: the wizard starts
    // the import, and another window is counted and cancelled.
    pl::SetDialogAutomation([&](HWND window) {
      if (window == dialog.m_hWnd) {
        // Called from within the running wizard. No cancel is sent to the wizard here, so the
        // IDCANCEL that DoModal returns was brought about by the import.
        ImportConnectionKeyFile(-1, CString());
        return;
      }
      ++importWindows;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  // At least one, because the import may show more than a single window before it ends.
  EXPECT_GE(importWindows, 1) << "the import went on in the wizard's place";
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"}));
}

TEST_F(WizardDialogTest, TheSummaryOfAnExportTellsHowTheKeyLeavesAndShowsThePasswordAsStars) {
  CRemoteAccess& access = CSites::Get().GetAt(0)->m_RemoteAccess;
  // The password has two characters, which the summary is to show as stars; the check below looks
  // for two of them side by side.
  access.m_AccessType = kAccessFTP;
  access.m_Host = u"h";
  access.m_User = u"ann";
  access.m_Password = u"pw";
  for (const bool omitLogin : {false, true}) {
    CZSiteWizDialog dialog(nullptr, 0, WizardMode::ExportKey, services_);
    std::u16string connection, method;
    // Both start with the value that fails, so a callback that never reached the page could not
    // pass by accident.
    bool methodShown = false, userShown = true;
    pl::SetDialogAutomation([&](HWND window) {
      // The choices are put into the dialog before the last page is selected, so that the summary
      // finds them when it is shown.
      dialog.ExportChoices().exportMethod = 1;
      dialog.ExportChoices().omitExportLogin = omitLogin;
      CMultiPageView* pages = dialog.View()->PageView();
      pages->SelectPage(kFinalPage);
      const HWND page = pages->GetCurrentPage()->m_hWnd;
      connection = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageFinal::kConnectionRow.value));
      method = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageFinal::kExportRow.value));
      methodShown = ::IsWindowVisible(::GetDlgItem(page, CZSiteWizPageFinal::kExportRow.value)) != FALSE;
      userShown = ::IsWindowVisible(::GetDlgItem(page, CZSiteWizPageFinal::kUserRow.value)) != FALSE;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(methodShown);
    // The user row tells about the local user, so it stays hidden although the site has connection
    // data.
    EXPECT_FALSE(userShown) << "a key is for someone else";
    CString email, line;
    GetLocalizedString(email, u"sitesetup/export/method/email");
    // Method 1 is the mailed key, so the row has to hold the summary sentence with the mail text
    // filled in.
    EXPECT_EQ(method,
              std::u16string(FormatLocalizedString(line, u"sitesetup/wizard/summary/exportmethod", email).View()));
    CString notIncluded;
    GetLocalizedString(notIncluded, u"siteexport/ftploginpw/notincluded");
    // With the login left out, the connection row has to say that it is not included; otherwise it
    // has to contain at least two stars.
    EXPECT_NE(connection.find(omitLogin ? std::u16string(notIncluded.View()) : std::u16string(u"**")),
              std::u16string::npos)
        << pl::ToUtf8(connection);
  }
}

// Every row of an export's summary is as tall as the toolkit lays its
// lines out, the last line of a many-line connection whole, and the next
// row starts below it.
TEST_F(WizardDialogTest, TheSummaryOfAnExportShowsEveryRowWhole) {
  CSiteInfo& site = *CSites::Get().GetAt(0);
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  site.m_RemoteAccess.m_Host = u"127.0.0.1:2121";
  site.m_RemoteAccess.m_RemoteDirectory = u"/www/";
  site.m_RemoteAccess.m_User = u"ann";
  site.m_RemoteAccess.m_Password = u"pw";
  CZSiteWizDialog dialog(nullptr, 0, WizardMode::ExportKey, services_);
  // Gathers a description of each fault instead of stopping at the first one, so a failure names
  // the rows concerned and by how many pixels they fall short.
  std::vector<std::string> cut;
  int rowsShown = 0;
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kFinalPage);
    const HWND page = pages->GetCurrentPage()->m_hWnd;
    // The lower edge of the last visible row. It starts at 0, so the first row has nothing above
    // it to collide with.
    int rowsEnd = 0;
    for (const CZSiteWizPageFinal::Row row : {CZSiteWizPageFinal::kAddressRow, CZSiteWizPageFinal::kConnectionRow,
                                              CZSiteWizPageFinal::kRoleRow, CZSiteWizPageFinal::kExportRow}) {
      // Each row is a pair of controls, label and value; the height is tested on the value and the
      // spacing on the label of the next row.
      const HWND value = ::GetDlgItem(page, row.value);
      // The control's window holds the toolkit's label.
      QWidget* holder = pl::WidgetOf(value);
      auto* label = holder ? holder->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
      // Hidden rows take no part, and they leave rowsEnd as it was, so the next visible row is
      // measured against the last one that was really shown.
      if (!label || !::IsWindowVisible(value)) continue;
      ++rowsShown;
      const QRect area = label->contentsRect();
      // The rectangle keeps its width and gets 10000 more pixels of height, so the text wraps as
      // it does on screen but is not cut off. A label 26 pixels high whose text needs 39 is then
      // reported as 13 px short.
      const QRect needed =
          QFontMetrics(label->font()).boundingRect(area.adjusted(0, 0, 0, 10000), Qt::TextWordWrap, label->text());
      if (needed.height() > area.height())
        cut.push_back(label->text().toStdString() + ": " + std::to_string(needed.height() - area.height()) +
                      " px short");
      const RECT labelPlace = dialog_geometry::ItemRect(page, row.label);
      // With a row ending at 80, a label that starts at 80 is fine and one that starts at 79
      // overlaps.
      if (labelPlace.top < rowsEnd) cut.push_back(label->text().toStdString() + ": its label overlaps the row above");
      rowsEnd = dialog_geometry::ItemRect(page, row.value).bottom;
    }
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Four rows are looked at, but the role row may be hidden, so three have to be there. The check
  // also keeps the test from passing when no label was found.
  EXPECT_GE(rowsShown, 3);
  EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
}

// The connection that keys hand out: a login-less one lets users bring
// their own, asked only to test it; one that shares a login must name it.
TEST_F(WizardDialogTest, TheHandedOutConnectionAsksForCredentialsOnlyToTestThem) {
  CRemoteAccess& access = CSites::Get().GetAt(0)->m_RemoteAccess;
  access.m_AccessType = kAccessFTP;
  access.m_Host = u"127.0.0.1:1";
  // A user name without a password. With this site the box for users' own logins starts out
  // checked and the login field is locked.
  access.m_User = u"anonymous";
  CZSiteWizDialog dialog(nullptr, 0, WizardMode::UserKeyConnection, services_);
  int credentialQuestions = 0;
  bool ownShown = false, loginLocked = false;
  std::u16string restoredLogin;
  unsigned afterCancel = 0, afterEmptyLogin = 0;
  pl::SetDialogAutomation([&](HWND window) {
    // A window other than the wizard has to be the question for credentials. Cancelling it lets
    // the Next that opened it return to the code below.
    if (window != dialog.m_hWnd) {
      ++credentialQuestions;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    CMultiPageView* pages = dialog.View()->PageView();
    const HWND page = pages->GetCurrentPage()->m_hWnd;
    const HWND own = ::GetDlgItem(page, CZSiteWizPageProtocol::kOwnLoginBox);
    // Both parts count: the box has to be visible in this mode and already checked before anything
    // is clicked.
    ownShown = ::IsWindowVisible(own) && ::SendMessageW(own, BM_GETCHECK, 0, 0) == BST_CHECKED;
    loginLocked = !::IsWindowEnabled(::GetDlgItem(page, CZSiteWizPageProtocol::kLoginBox));
    // Next wants to test the connection, and without a shared login it has to ask for one. The
    // callback above runs inside this call and cancels, so the page is still current afterwards.
    Press(dialog, CWizardView::kNext);
    afterCancel = pages->CurrentId();
    ::SendMessageW(own, BM_CLICK, 0, 0);
    // The click before has cleared the box, which has to bring the site's login back into the
    // field instead of leaving it empty.
    restoredLogin = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageProtocol::kLoginBox));
    ::SetDlgItemTextW(page, CZSiteWizPageProtocol::kLoginBox, u"");
    // The box is off now, so the login would be shared and may not be empty. This Next is refused
    // with a message and opens no window, which is why the questions stay at one.
    Press(dialog, CWizardView::kNext);
    afterEmptyLogin = pages->CurrentId();
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(ownShown);
  EXPECT_TRUE(loginLocked);
  EXPECT_EQ(credentialQuestions, 1);
  EXPECT_EQ(afterCancel, static_cast<unsigned>(kProtocolPage)) << "a cancelled question keeps the page";
  EXPECT_EQ(restoredLogin, u"anonymous");
  EXPECT_EQ(afterEmptyLogin, static_cast<unsigned>(kProtocolPage));
  CString mustEnter;
  GetLocalizedString(mustEnter, u"sitesetup/protocol/enterdefaultconnection/mustenterusernameandpassword");
  ASSERT_FALSE(boxes_.Shown().empty());
  // Takes the last box, since the refusal of the empty login is the last message of the run.
  EXPECT_EQ(boxes_.Shown().back().text, std::u16string(mustEnter.View()));
  // Not set, as the box was cleared again and the run was cancelled.
  EXPECT_FALSE(dialog.OmitServerLogin());
}

// The administration's run for the connection keys hand out: Done hands
// the edited copy and the own-login choice back, Cancel nothing, and the
// site list stays as it was either way.
TEST_F(WizardDialogTest, TheHandedOutConnectionComesBackFromItsRunAndLeavesTheListAlone) {
  for (const bool accept : {false, true}) {
    // The flag is captured by value, so the callback refers to nothing in the test body.
    pl::SetDialogAutomation([accept](HWND window) {
      // The dialog is made inside RunHandedOutConnectionWizard, so the test has no name for it and
      // gets hold of it through Current().
      CZSiteWizDialog* wizard = CZSiteWizDialog::Current();
      ASSERT_NE(wizard, nullptr);
      EXPECT_EQ(wizard->Mode(), WizardMode::UserKeyConnection);
      // Changed in the cancelled pass as well, so that an edit leaking out of a cancelled run
      // would show in result.
      wizard->Site()->m_RemoteAccess.m_User = u"shared";
      wizard->SetOmitServerLogin(true);
      wizard->View()->PageView()->SelectPage(kFinalPage);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(accept ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    CSiteInfo result;
    bool ownLogin = false;
    // The index is 1, so the run works on a copy of B; the address compared below tells that it
    // was this site.
    EXPECT_EQ(RunHandedOutConnectionWizard(nullptr, 1, result, ownLogin), accept);
    // On a cancel the variable keeps the false it was given, and the user name in result stays
    // that of an empty site.
    EXPECT_EQ(ownLogin, accept);
    EXPECT_EQ(result.m_RemoteAccess.m_User, accept ? CString(u"shared") : CString());
    if (accept) {
      EXPECT_EQ(result.m_RootURL, CString(u"http://127.0.0.1:1/B/")) << "a copy of the site at the index";
    }
    // Looked at in both passes: an accepted run hands its copy back through result and does not
    // put it in B's place.
    EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"}));
  }
}

// Settings of a site with the named roles and an administrator password.
std::unique_ptr<CZAdminSettings> SettingsWithRoles(const CString& root, std::initializer_list<const char16_t*> names) {
  auto settings = std::make_unique<CZAdminSettings>(false, root);
  // The roles keep the order of the names, which is also the order of the rows in the role list,
  // so the tests can use a name's position as its row.
  for (const char16_t* name : names) {
    auto role = std::make_unique<CZGroupSettings>(false);
    role->SetName(name);
    settings->roles.push_back(std::move(role));
  }
  settings->admin_password_salt = u"salt";
  // The digest is made with the salt, so the salt has to be set first. With "secret" as the
  // password, that is the text a test has to type into the question.
  PasswordDigest(u"secret", settings->admin_password_salt, settings->admin_password);
  return settings;
}

TEST_F(WizardDialogTest, TheFirstRoleAsksTheAdministratorPasswordOnceAndACancelClearsTheChoice) {
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  dialog.Site()->SetAdminSettings(SettingsWithRoles(dialog.Site()->m_RootURL, {u"Admins", u"Writers", u"Readers"}));
  // The answers to the questions in turn: the empty one stands for pressing Cancel, the second is
  // the password given to SettingsWithRoles.
  std::vector<std::u16string> typed = {u"", u"secret"};
  int asked = 0;
  // A list box reports -1 for no selection and 0 or more for a row, so -2 can only mean that the
  // callback never took the reading.
  LRESULT preselected = -2, afterCancel = -2, afterPassword = -2, afterAgain = -2;
  pl::SetDialogAutomation([&](HWND window) {
    if (window != dialog.m_hWnd) {
      // From the second question on, the index stays at 1. A third question would be answered with
      // the password too and would not hang, but it would raise the count checked at the end.
      const std::u16string password = typed[static_cast<size_t>(std::min(asked, 1))];
      ++asked;
      if (password.empty()) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      ::SetDlgItemTextW(window, kPasswordEditId, password.c_str());
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kRolePage);
    const HWND page = pages->GetCurrentPage()->m_hWnd;
    const HWND list = ::GetDlgItem(page, CZSiteWizPageGroup::kRoleList);
    preselected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    // Setting the selection by message does not make a list box notify its parent, so
    // LBN_SELCHANGE is sent by hand. The selection is read back afterwards because the page may
    // have changed it.
    const auto choose = [&](int row) {
      ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageGroup::kRoleList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
      return ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    };
    // The first choice of row 0 meets the cancelled question and gives -1, the second one the
    // password and gives 0. After a detour to row 2, row 0 is chosen again without a question,
    // which makes two questions for four choices.
    afterCancel = choose(0);
    afterPassword = choose(0);
    choose(2);
    afterAgain = choose(0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(preselected, 1) << "three roles without a publisher preselect the second";
  EXPECT_EQ(afterCancel, -1) << "a cancelled password clears the choice";
  EXPECT_EQ(afterPassword, 0);
  EXPECT_EQ(afterAgain, 0);
  EXPECT_EQ(asked, 2) << "once given, the password is not asked again";
}

TEST_F(WizardDialogTest, ANewSiteIsNamedFromItsRolesHomePage) {
  const std::filesystem::path home = std::filesystem::path(scratch_ / "team") / "index.htm";
  // The page has to be on disk before Next is pressed, because the site's name is read from its
  // title. The blanks around "Team Pages" are there to be trimmed.
  std::filesystem::create_directories(home.parent_path());
  std::ofstream(home) << "<html><head><title> Team Pages </title></head><body>team</body></html>";
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  CSiteInfo& site = *dialog.Site();
  site.m_RootURL = u"http://127.0.0.1:1/shop/";
  // A name that differs from the title, so the check at the end shows that it was replaced.
  site.m_SiteName = u"Shop";
  auto settings = SettingsWithRoles(site.m_RootURL, {u"Admins", u"Writers"});
  const CString homeAddress(pl::FromUtf8("file://" + home.string()));
  // Index 1 is Writers, the role the site ends up with below. A home page on Admins would not be
  // the one looked at.
  settings->roles[1]->SetHomePage(homeAddress);
  site.SetAdminSettings(std::move(settings));
  unsigned after = 0;
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kRolePage);
    // Next on the role page does the work: it stores the role on the site, takes the name from
    // that role's page and moves on to the summary.
    Press(dialog, CWizardView::kNext);
    after = pages->CurrentId();
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(after, static_cast<unsigned>(kFinalPage));
  EXPECT_EQ(site.m_GroupName, CString(u"Writers"));
  EXPECT_EQ(site.m_SiteName, CString(u"Team Pages"));
}

TEST_F(WizardDialogTest, TheSummaryShowsTheRoleOnlyWhenTheSiteHasSeveralRoles) {
  for (const bool several : {false, true}) {
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    dialog.Site()->SetAdminSettings(several ? SettingsWithRoles(dialog.Site()->m_RootURL, {u"Admins", u"Writers"})
                                            : SettingsWithRoles(dialog.Site()->m_RootURL, {u"Writers"}));
    // The same role is set in both passes, so the number of roles is the one thing that differs
    // between a hidden row and a shown one.
    dialog.Site()->m_GroupName = u"Writers";
    // Starts with the opposite of what is expected, so a callback that did not reach the row would
    // fail in either pass.
    bool roleShown = !several;
    std::u16string role;
    pl::SetDialogAutomation([&](HWND window) {
      CMultiPageView* pages = dialog.View()->PageView();
      pages->SelectPage(kFinalPage);
      const HWND value = ::GetDlgItem(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageFinal::kRoleRow.value);
      roleShown = ::IsWindowVisible(value) != FALSE;
      role = dlgtest::TextOf(value);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(roleShown, several);
    // The text is looked at just for the shown row; what a hidden row holds does not matter to the
    // user.
    if (several) {
      EXPECT_NE(role.find(u"Writers"), std::u16string::npos);
    }
  }
}

// A key exported for a role other than the administrator's own: the role
// page preselects it and the summary names it.
TEST_F(WizardDialogTest, AKeysRoleIsPreselectedAndNamedInTheSummary) {
  CZSiteWizDialog dialog(nullptr, 0, WizardMode::ExportKey, services_);
  dialog.Site()->SetAdminSettings(SettingsWithRoles(dialog.Site()->m_RootURL, {u"Admins", u"Writers", u"Readers"}));
  // Set before the role page is first selected, which is when the page marks the site's role in
  // its list.
  dialog.Site()->m_GroupName = u"Writers";
  LRESULT preselected = -2;
  bool roleShown = false;
  std::u16string role;
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kRolePage);
    // Row 1 is Writers, as the list follows the order of the names given to SettingsWithRoles.
    preselected =
        ::SendDlgItemMessageW(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageGroup::kRoleList, LB_GETCURSEL, 0, 0);
    // The summary is read in the same run, so it has to agree with the role the page before it has
    // marked.
    pages->SelectPage(kFinalPage);
    const HWND value = ::GetDlgItem(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageFinal::kRoleRow.value);
    roleShown = ::IsWindowVisible(value) != FALSE;
    role = dlgtest::TextOf(value);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(preselected, 1);
  EXPECT_TRUE(roleShown);
  EXPECT_NE(role.find(u"Writers"), std::u16string::npos) << pl::ToUtf8(role);
}

TEST_F(WizardDialogTest, AnEditedConnectionWithADraftKeepsItsAddressAndSaysWhy) {
  // Declared first so that it outlives the dialog and the lock taken on the site manager below.
  SiteDefinitionAccess siteManager;
  CSiteInfo& edited = *CSites::Get().GetAt(0);
  const std::filesystem::path folder = scratch_ / "drafts";
  std::filesystem::create_directories(folder);
  // A draft takes two things here: the file in the local folder and a local lock on its address,
  // which is taken below.
  std::ofstream(folder / "page.htm") << "<p>draft</p>";
  edited.m_LocalDirectory = CString(pl::FromNative(folder.string())) + u"\\";
  CString name = u"Ann", email = u"ann@example.com";
  ASSERT_NE(CZSiteManager::GetInstance().LockItem(edited.m_RootURL + u"page.htm", kLocationLocal, name, email), 0);
  // Makes sure of the starting point. If the site did not report the draft, the checks on the page
  // would fail without telling why.
  ASSERT_TRUE(edited.HasUnpublishedDrafts());
  CZSiteWizDialog dialog(nullptr, 0, WizardMode::EditConnection, services_);
  bool boxEnabled = true, browseEnabled = true;
  std::u16string note;
  pl::SetDialogAutomation([&](HWND window) {
    // An edit opens on the address page, so the current page is the one to look at and no page has
    // to be selected.
    const HWND page = dialog.View()->PageView()->GetCurrentPage()->m_hWnd;
    boxEnabled = ::IsWindowEnabled(::GetDlgItem(page, CZSiteWizPageURL::kAddressBox)) != FALSE;
    browseEnabled = ::IsWindowEnabled(::GetDlgItem(page, CZSiteWizPageURL::kBrowseButton)) != FALSE;
    // The note's text sits in the alert box that took the placeholder's place.
    for (HWND child = ::GetWindow(page, GW_CHILD); child && note.empty(); child = ::GetWindow(child, GW_HWNDNEXT))
      if (const HWND text = ::GetDlgItem(child, CZSiteWizardPage::kAlertPlaceholder)) note = dlgtest::TextOf(text);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(boxEnabled);
  EXPECT_FALSE(browseEnabled);
  CString warning;
  // The note is compared word for word, so the page has to give the reason besides disabling the
  // two controls.
  EXPECT_EQ(note, std::u16string(GetLocalizedString(warning, u"SetupCZSite/edit unpublished drafts warning").View()));
}

TEST_F(WizardDialogTest, WithoutTheProgramsPasswordTheWizardDoesNotOpen) {
  // Puts the program into the state where its password is still owed; this is shared state and has
  // to be set back below.
  SetStartUpPassword(true, nullptr);
  bool opened = false;
  pl::SetDialogAutomation([&](HWND window) {
    // Not expected to run. If a window does open, it is noted and cancelled, so the test fails
    // instead of hanging.
    opened = true;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // An unopened wizard and a cancelled one return the same value, so opened and the message box
  // are needed to tell them apart.
  EXPECT_EQ(OpenEditConnectionWizard(-1), IDCANCEL);
  // Set back before the checks, because a failing ASSERT leaves the test at once and would hand
  // the password state on to the next one.
  SetStartUpPassword(false, nullptr);
  EXPECT_FALSE(opened);
  CString refusal;
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text,
            std::u16string(GetLocalizedString(refusal, u"czSecurity/importConnection/cannotOpenSiteWizard").View()));
}

// One log for the hooks of several tests, kept in a static so that callbacks without captures can
// reach it. It outlives a test, so each test that uses it clears it first.
std::vector<std::string>& WorkspaceVisits() {
  static std::vector<std::string> visits;
  return visits;
}

// The kept site's inbox is looked at and its start page shown once the
// list is settled; a cancelled run does neither.
TEST_F(WizardDialogTest, AnAcceptedEditChecksTheSitesInboxAndShowsItsStartPage) {
  WorkspaceVisits().clear();
  // A reference to the program's own table of hooks, so what is set here takes effect outside this
  // test and is taken back after the runs.
  SiteListNeighbours& neighbours = GetSiteListNeighbours();
  neighbours.checkInbox = [](CSiteInfo& site) {
    WorkspaceVisits().push_back("inbox " + pl::ToUtf8(site.m_SiteName.View()));
  };
  neighbours.goToSiteStartPage = [](const CString& page) {
    WorkspaceVisits().push_back("page " + pl::ToUtf8(page.View()));
  };
  // Both runs write to the same log. A visit made by the cancelled run would come before the two
  // expected entries and break the comparison.
  for (const bool accept : {false, true}) {
    CZSiteWizDialog dialog(nullptr, 1, WizardMode::EditConnection, services_);
    pl::SetDialogAutomation([&](HWND window) {
      if (!accept) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      dialog.View()->PageView()->SelectPage(kFinalPage);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dialog.DoModal();
  }
  // Removed as soon as the runs are over, before the comparison, so later tests do not write to
  // the log.
  neighbours.checkInbox = nullptr;
  neighbours.goToSiteStartPage = nullptr;
  // The address page took the start page away; Done derived it anew.
  EXPECT_EQ(WorkspaceVisits(), (std::vector<std::string>{"inbox B", "page http://127.0.0.1:1/B/"}));
}

// A site whose server is a folder, its shared settings file on the server
// and in its local copy.
// The banner above the pages: an exported key has one of its own, and the
// pages start below it.
TEST_F(WizardDialogTest, TheBannerStandsAboveThePagesAndAnExportHasItsOwn) {
  CorvelURLObjectStore store;
  // The program keeps the address of this local object, so it has to be set back to null before
  // the test ends.
  SetURLObjectStore(&store);
  for (const WizardMode mode : {WizardMode::NewConnection, WizardMode::ExportKey}) {
    CZSiteWizDialog dialog(nullptr, mode == WizardMode::NewConnection ? -1 : 0, mode, services_);
    SIZE banner{};
    RECT area{};
    UINT image = 0;
    pl::SetDialogAutomation([&](HWND window) {
      banner = dialog.View()->BannerSize();
      image = dialog.View()->BannerImage();
      // The frame's placeholder for the pages is what is measured, as the pages are laid out in
      // its place.
      const HWND place = ::GetDlgItem(dialog.View()->m_hWnd, CWizardView::kPageArea);
      ::GetWindowRect(place, &area);
      ::MapWindowPoints(nullptr, dialog.View()->m_hWnd, reinterpret_cast<POINT*>(&area), 2);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    dialog.DoModal();
    EXPECT_EQ(image,
              mode == WizardMode::ExportKey ? CZSiteWizardView::kExportBannerImage : CZSiteWizardView::kBannerImage);
    // Without a real banner height the last comparison would hold for whatever place the pages
    // have.
    EXPECT_GT(banner.cy, 0) << "the library holds the banner";
    // The rectangle was turned from screen into view coordinates. Since the banner stands at the
    // top of the view, its height is the first line the pages may use; with a banner of 60, they
    // may start at 60.
    EXPECT_GE(area.top, banner.cy);
  }
  SetURLObjectStore(nullptr);
}

// The folder choosers of the protocol and server pages are picture
// buttons, each with its own picture.
TEST_F(WizardDialogTest, TheFolderChoosersArePictureButtons) {
  CorvelURLObjectStore store;
  SetURLObjectStore(&store);
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  std::vector<std::pair<int, std::string>> shown;
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    // Pairs each page with the button on it, because the button's window can be looked up once its
    // page has been selected.
    for (const auto& [page, button] : {std::pair{kProtocolPage, CZSiteWizPageProtocol::kChooseFolderButton},
                                       {kServerDetailsPage, CZSiteWizPageFTP::kChooseButton}}) {
      pages->SelectPage(page);
      const HWND item = ::GetDlgItem(pages->GetCurrentPage()->m_hWnd, button);
      // FromHandlePermanent gives just those objects the program has attached to a window itself,
      // and the cast tells a picture button from another control. A plain button is skipped, which
      // leaves shown too short for the final comparison.
      auto* picture = dynamic_cast<CButtonBitmapMasked*>(CWnd::FromHandlePermanent(item));
      if (!picture) continue;
      shown.emplace_back(picture->style, pl::ToUtf8(picture->caption.View()));
      EXPECT_NE(picture->normalImage.image, nullptr) << page;
      EXPECT_TRUE(picture->captureHover) << page;
    }
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  dialog.DoModal();
  SetURLObjectStore(nullptr);
  CString caption;
  GetLocalizedString(caption, u"workspace/choose button");
  // The two buttons have to agree in style and caption, so one expected value is listed twice.
  const std::pair<int, std::string> expected{5, pl::ToUtf8(caption.View())};
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{expected, expected}));
}

// The WebDAV warning's link opens its topic; the help button opens the
// page's, and an exported key's role page has a topic of its own.
TEST_F(WizardDialogTest, HelpOpensThePagesTopicAndTheWebDAVWarningsLinkItsOwn) {
  std::vector<DWORD> topics;
  // The handler gets each help request in place of a help window. It captures topics by reference,
  // so it is removed before the list is compared and goes out of scope.
  SetDialogHelpHandler([&](DWORD data, UINT) { topics.push_back(data); });
  // The new connection contributes two topics, first the one of the warning's link and then the
  // role page's. The export adds a third, its own topic for the same page.
  for (const WizardMode mode : {WizardMode::NewConnection, WizardMode::ExportKey}) {
    CZSiteWizDialog dialog(nullptr, mode == WizardMode::NewConnection ? -1 : 0, mode, services_);
    pl::SetDialogAutomation([&](HWND window) {
      CMultiPageView* pages = dialog.View()->PageView();
      if (mode == WizardMode::NewConnection) {
        pages->SelectPage(kProtocolPage);
        const HWND page = pages->GetCurrentPage()->m_hWnd;
        const HWND kinds = ::GetDlgItem(page, CZSiteWizPageProtocol::kKindList);
        // Selecting by message does not notify the page, so CBN_SELCHANGE follows by hand; the
        // warning is shown in response to that.
        CString webdav;
        ::SendMessageW(kinds, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(GetLocalizedString(webdav, u"sitesetup/protocol/webdav").GetString()));
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kKindList, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(kinds));
        const auto* warning =
            static_cast<CStaticHyperlink*>(CWnd::FromHandle(::GetDlgItem(page, CZSiteWizPageProtocol::kWebDAVWarning)));
        EXPECT_TRUE(::IsWindowVisible(warning->m_hWnd));
        EXPECT_TRUE(std::ranges::any_of(warning->Items(), &LinkTextItem::isLink)) << "the warning holds a link";
        ::SendMessageW(page, kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(u""));
      }
      // The same page and the same button in both modes, so a difference in the topic comes from
      // the mode alone.
      pages->SelectPage(kRolePage);
      Press(dialog, CWizardView::kHelp);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    dialog.DoModal();
  }
  SetDialogHelpHandler(nullptr);
  EXPECT_EQ(topics, (std::vector<DWORD>{CZSiteWizPageProtocol::kWebDAVHelpTopic, kPageHelpBase + kRolePage,
                                        CZSiteWizPageGroup::kExportRoleHelpTopic}));
}

// The welcome page lists the sites: a run over it shows the page again
// before the wizard and after it, and none starts over any other page.
TEST_F(WizardDialogTest, AWizardOverTheWelcomePageShowsThePageAgainAroundTheRun) {
  // Static because the hooks below have no captures and can use only variables that outlive a
  // call.
  static bool welcomeShown = false;
  WorkspaceVisits().clear();
  SiteListNeighbours& neighbours = GetSiteListNeighbours();
  neighbours.goToWelcomePage = [] { WorkspaceVisits().push_back("welcome"); };
  neighbours.scheduleRefresh = [] { WorkspaceVisits().push_back("refresh"); };
  GetConnectionWizardNeighbours().showsWelcomePage = [] { return welcomeShown; };
  static bool wizardOverWelcomePage = false;
  // Records what the program tells the main window. The automation callback reads it, which shows
  // whether the mark is already set while the wizard is open.
  GetConnectionWizardNeighbours().setWizardOverWelcomePage = [](bool running) { wizardOverWelcomePage = running; };
  pl::SetDialogAutomation([](HWND window) {
    WorkspaceVisits().push_back(wizardOverWelcomePage ? "wizard over the page" : "wizard");
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // First the case without the welcome page: no wizard opens and no page is shown, so the log has
  // to stay empty. The return value alone could not tell this from a cancelled wizard.
  welcomeShown = false;
  EXPECT_EQ(RunConnectionWizardFromWelcome(-1), IDCANCEL);
  EXPECT_TRUE(WorkspaceVisits().empty());
  welcomeShown = true;
  // The page is shown and refreshed, the wizard opens over it and is cancelled, and then the page
  // is shown and refreshed again. That makes five entries, in this order.
  EXPECT_EQ(RunConnectionWizardFromWelcome(-1), IDCANCEL);
  EXPECT_FALSE(wizardOverWelcomePage) << "only while the wizard runs";
  // The hooks are taken out before the log is compared, so they are gone whatever the comparison
  // gives.
  GetConnectionWizardNeighbours().setWizardOverWelcomePage = nullptr;
  GetConnectionWizardNeighbours().showsWelcomePage = nullptr;
  neighbours.goToWelcomePage = nullptr;
  neighbours.scheduleRefresh = nullptr;
  EXPECT_EQ(WorkspaceVisits(),
            (std::vector<std::string>{"welcome", "refresh", "wizard over the page", "welcome", "refresh"}));
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"}));
}

TEST_F(WizardDialogTest, RemovingASettingsFileLockedByAnotherUserAsksAndCancelKeepsIt) {
  SiteDefinitionAccess siteManager;
  // The server is a folder as well, so the published settings file and its local copy can both be
  // looked for on disk.
  const std::filesystem::path live = scratch_ / "live", local = scratch_ / "local";
  for (const std::filesystem::path& folder : {live, local}) {
    std::filesystem::create_directories(folder / "_qv");
    std::ofstream(folder / "_qv" / "qlhub7.qsi") << "<settings/>";
  }
  DeniedPermissionsChecks checks;
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  CSiteInfo& site = *dialog.Site();
  site.m_RootURL = u"http://shop.test/";
  site.m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
  site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  // For a server that is a folder, the remote directory is a path on disk, written with forward
  // slashes and one at its end.
  site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(live.string())) + u"/";
  site.m_RemoteAccess.m_RemoteDirectory.Replace(u"\\", u"/");
  site.m_HubFileName = u"qlhub7.qsi";
  // The name and mail address of the user at work. They differ from those of the lock below, which
  // makes that lock someone else's.
  site.m_UserAlias = u"ALee";
  site.m_EmailAddress = u"ann@example.com";
  CZSiteWizardController controller(dialog, checks, nullptr);
  CString address;
  // Locks are kept by address, so the lock is taken on the very address the site gives for its
  // settings file.
  site.GetHubFileURL(address);
  CString other = u"BRay (bray)", otherEmail = u"bea@example.com";
  // The lock is on the live copy, as if another user had the file checked out.
  ASSERT_NE(CZSiteManager::GetInstance().LockItem(address, kLocationLive, other, otherEmail), 0);
  // The reply to the question about the other user's lock. Cancel has to stop the removal before a
  // file is touched.
  boxes_.Answer(IDCANCEL);
  EXPECT_FALSE(controller.RemoveSettingsFile());
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  CString question;
  FormatLocalizedString(question, u"sitesetup/wizard/repair/hub locked", CString(u"BRay (bray)"));
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(question.View()));
  EXPECT_TRUE(std::filesystem::exists(live / "_qv" / "qlhub7.qsi"));

  // The user's own lock, written as the site writes its locks, asks nothing.
  CZSiteManager::GetInstance().UnlockItem(address, kLocationLive, CString(), true);
  CString mine, myEmail = site.m_EmailAddress;
  // Lets the site write the name as it does for its own locks. The alias alone might differ from
  // that form and be taken for another user's.
  site.GetCheckOutName(mine);
  ASSERT_NE(CZSiteManager::GetInstance().LockItem(address, kLocationLive, mine, myEmail), 0);
  EXPECT_TRUE(controller.RemoveSettingsFile());
  // The count covers the whole test: the first box was the question above and the second reports
  // the removal, so no further question came up.
  ASSERT_EQ(boxes_.Shown().size(), 2u) << "only the removal is told";
  EXPECT_FALSE(std::filesystem::exists(live / "_qv" / "qlhub7.qsi"));
  // The local copy has to go with the live one, or the site would still find the old settings in
  // its folder.
  EXPECT_FALSE(std::filesystem::exists(local / "_qv" / "qlhub7.qsi"));
}

// Keeps the start address the browse callback was given. The callback has no captures, so it needs
// a place that can be reached without the test's locals.
CString& BrowserStart() {
  static CString start;
  return start;
}

TEST_F(WizardDialogTest, BrowsingFromAnEmptyAddressStartsAtTheDefaultAndTakesThePageShownLast) {
  // Plays the browser window: it notes where it was told to start and returns true with an
  // address, as if the user had picked that page. It has to be in services_ before the dialog is
  // built.
  services_.browseWeb = [](CWnd*, const CString&, const CString&, const CString& start, CString& chosen, CString&) {
    BrowserStart() = start;
    chosen = u"http://chosen.test/docs/";
    return true;
  };
  CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
  std::u16string typed;
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kAddressPage);
    const HWND page = pages->GetCurrentPage()->m_hWnd;
    ::SetDlgItemTextW(page, CZSiteWizPageURL::kAddressBox, u"");
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageURL::kBrowseButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, CZSiteWizPageURL::kBrowseButton)));
    // The click is handled before SendMessage returns, so the box already holds the chosen address
    // here.
    typed = dlgtest::TextOf(::GetDlgItem(page, CZSiteWizPageURL::kAddressBox));
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  CString defaultStart;
  // The box was emptied first, so the start address must have come from the default text and not
  // from the site.
  EXPECT_EQ(BrowserStart(), GetLocalizedString(defaultStart, u"sitesetup/defaultURL"));
  EXPECT_EQ(typed, u"http://chosen.test/docs/");
}

TEST_F(WizardDialogTest, DoneOnAServerAddressAddsTheServerWhoseSitesComeAfterTheWizard) {
  // Declared outside the loop because the dialogs hold pointers into it.
  AnsweringServerList servers;
  for (const bool installed : {false, true}) {
    // The pass without a list comes first. PublishingServers() then gives null, and Done has to
    // cope with that by staying open.
    services_.servers = installed ? &servers : nullptr;
    CZSiteWizDialog dialog(nullptr, -1, WizardMode::NewConnection, services_);
    bool stayed = false;
    pl::SetDialogAutomation([&](HWND window) {
      // The run starts as a new connection, and the address turns it into one for a publishing
      // server while the window is open. Done then joins the server instead of keeping a site.
      dialog.SetServerAddress(u"https://ckm.test/quillory/ckm");
      dialog.View()->PageView()->SelectPage(kFinalPage);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // Read right after Done was sent. A wizard that could not join the server is still visible
      // and not accepted, and it then needs a Cancel of its own to end the loop.
      stayed = ::IsWindowVisible(window) && !dialog.Accepted();
      if (stayed) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), installed ? IDOK : IDCANCEL);
    EXPECT_EQ(stayed, !installed) << "without a server list no server is reachable";
    // The pointer is kept in the dialog beyond DoModal, so the caller can fetch the server's sites
    // once the wizard has closed.
    EXPECT_EQ(dialog.PublishingServer(), installed ? &servers.server : nullptr);
  }
  EXPECT_EQ(Names(), (std::vector<CString>{u"A", u"B", u"C"})) << "a server connection adds no site of its own";
}

TEST_F(WizardDialogTest, DeniedAccessInTheTestFolderKeepsTheServerDetailsAfterAllThreeTests) {
  DeniedPermissionsChecks checks;
  // Has to happen before the dialog is built from services_; the real checks would try to connect.
  services_.checks = &checks;
  CSites::Get().GetAt(0)->m_RemoteAccess.m_AccessType = kAccessFTP;
  CSites::Get().GetAt(0)->m_RemoteAccess.m_Host = u"127.0.0.1:1";
  CZSiteWizDialog dialog(nullptr, 0, WizardMode::EditConnection, services_);
  pl::SetDialogAutomation([&](HWND window) {
    CMultiPageView* pages = dialog.View()->PageView();
    pages->SelectPage(kServerDetailsPage);
    ::SetDlgItemTextW(pages->GetCurrentPage()->m_hWnd, CZSiteWizPageFTP::kFolderBox, u"docs");
    // Next stores the typed folder and runs the tests within this call, and the page stays because
    // one of them is refused.
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(pages->CurrentId(), kServerDetailsPage);
    // The typed "docs" has gained a slash at both ends, and it stays on the site although the test
    // failed.
    EXPECT_EQ(dialog.Site()->m_RemoteAccess.m_RemoteDirectory, CString(u"/docs/"));
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // All three tests run although the second is refused. Passing without permissions and failing
  // with them, while the plain connection works, narrows the failure down to the folder's
  // permissions.
  EXPECT_EQ(checks.calls, (std::vector<std::string>{"in folder without permissions", "in folder", "plain"}));
  // The first box is the bare message of the refused test; the second contains it as part of a
  // longer report.
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].text, u"Access denied.");
  EXPECT_NE(boxes_.Shown()[1].text.find(u"Access denied."), std::u16string::npos) << "then the failure report";
}

}  // namespace

// The Advanced button opens the advanced settings in the form of the kind
// chosen on the page (not yet the site's) and of the wizard's mode; a
// folder has no advanced settings.
TEST_F(WizardDialogTest, TheProtocolPagesAdvancedButtonOpensTheSettingsOfTheChosenKind) {
  // One run of the wizard: the mode and site it starts with, the kind to choose on the page, and
  // which fields the advanced settings have to show for it.
  struct Case {
    WizardMode mode;
    int siteIndex;
    const char16_t* kindKey;
    // True when the automatic setting has to be hidden, as for the kinds other than FTP; the check
    // below therefore compares with the opposite of this flag.
    bool restricted;
    bool firewallFieldsShown;
  };
  for (const Case& each : {Case{WizardMode::NewConnection, -1, u"sitesetup/protocol/sftp", true, false},
                           Case{WizardMode::NewConnection, -1, u"sitesetup/protocol/webdav", true, false},
                           Case{WizardMode::EditConnection, 0, u"sitesetup/protocol/ftp", false, false},
                           Case{WizardMode::ExportKey, 0, u"sitesetup/protocol/ftp", false, true}}) {
    SCOPED_TRACE(pl::ToUtf8(each.kindKey));
    CZSiteWizDialog dialog(nullptr, each.siteIndex, each.mode, services_);
    // The site stays on FTP whatever kind is chosen on the page. Advanced settings that followed
    // the site would show the FTP form in the first two cases and fail.
    dialog.Site()->m_RemoteAccess.m_AccessType = kAccessFTP;
    int advancedOpened = 0;
    // Both start with the failing value, so the readings in the callback have to be taken for the
    // test to pass.
    bool focusedAfter = false, shownForFolder = true;
    pl::SetDialogAutomation([&](HWND window) {
      // The advanced window is recognised by a control the wizard does not have. It opens while
      // the wizard's callback is still in the click on Advanced, so this branch runs nested in the
      // code below, and its return lets that code go on.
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
      // The list box does not notify its parent when set by message, so the change is announced by
      // hand; the page then adapts its controls.
      const auto choose = [&](const char16_t* key) {
        CString name;
        ::SendMessageW(kinds, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(GetLocalizedString(name, key).GetString()));
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kKindList, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(kinds));
      };
      // Chosen on the page without pressing Next, so the choice has not been stored on the site
      // when the button is clicked.
      choose(each.kindKey);
      const HWND advanced = ::GetDlgItem(page, CZSiteWizPageProtocol::kAdvancedButton);
      EXPECT_TRUE(::IsWindowVisible(advanced));
      ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZSiteWizPageProtocol::kAdvancedButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(advanced));
      // Read at once after the advanced window has closed and before another kind is chosen, since
      // hiding the button would take the focus away.
      focusedAfter = ::GetFocus() == advanced;
      // A server that is a folder is the counter-example: the same button has to disappear as soon
      // as this kind is chosen.
      choose(u"sitesetup/protocol/lan");
      shownForFolder = ::IsWindowVisible(advanced) != FALSE;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The count makes sure that the branch with the checks on the fields has run; without it a
    // button that opened nothing would go unnoticed.
    EXPECT_EQ(advancedOpened, 1);
    EXPECT_TRUE(focusedAfter) << "the button has the focus again";
    EXPECT_FALSE(shownForFolder);
  }
}
