// The site picker and the invalid settings-file report on real windows
// with the program's templates and texts: which sites qualify, when the
// picker answers by itself, and what the report's OK and Cancel leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/settings_defaults.h"
#include "server/admin/testing/admin_test_support.h"
#include "server/connect/invalid_settings_file_dialog.h"
#include "server/connect/site_picker_dialog.h"

namespace {

// Runs each dialog through DoModal with an automation callback that plays the user; the picker's
// sites go into the process-wide CSites list.
class SitePickerDialogsTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The texts are written out before LoadStringTables reads them. The former host lookup is kept
    // so that TearDown can put it back.
    WriteShared("Strings/site_connections.xml", Read(pl::SourceDir() + "/config/Strings/site_connections.xml"));
    UseResourceLibrary();
    LoadStringTables();
    formerLookup_ = SetSettingsHostLookup(&NoHostResolves);
  }
  void TearDown() override {
    // The callbacks capture locals of the test body by reference, so the last one must go before
    // anything else could open a dialog. The sites go too, or the next test would find them in its
    // list.
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    SetSettingsHostLookup(formerLookup_);
    ConfigurationTest::TearDown();
  }

  // A site whose settings give its role "Writers" that publishing right.
  CSiteInfo* AddSite(const char16_t* name, bool mayPublish, bool fromFile = true) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = CString(u"http://") + name + u".example.test/";
    // The group name and the role differ in case, so a test that expects the site to qualify for
    // publishing also relies on FindGroup matching them regardless of case.
    site->m_GroupName = u"writers";
    auto settings = std::make_unique<CZAdminSettings>(false, site->m_RootURL);
    auto role = std::make_unique<CZGroupSettings>(false);
    role->SetName(u"Writers");
    role->group_can_publish = mayPublish;
    settings->roles.push_back(std::move(role));
    settings->loaded_from_file = fromFile;
    site->SetAdminSettings(std::move(settings));
    // The list owns the site; the returned pointer is good until TearDown empties the list.
    return CSites::Get().AddSite(std::move(site));
  }

  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // A click on OK or Cancel may already have ended the dialog, and then there is nothing left to
    // pump.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static HWND List(HWND dialog) { return ::GetDlgItem(dialog, SitePickerDialog::kSiteListId); }

  SettingsHostLookup formerLookup_ = nullptr;
};

// Each automation answers the other way than the picker itself would.
TEST_F(SitePickerDialogsTest, OneEnabledSiteIsTakenAtOnceAndNoneCancels) {
  // OK is clicked only if the dialog is still open, so IDCANCEL below shows that the empty list
  // cancelled before the callback could answer.
  pl::SetDialogAutomation([&](HWND dialog) {
    if (!pl::DialogEnded(dialog)) Click(dialog, IDOK);
  });
  AddSite(u"Readers", false);
  SitePickerDialog none(SitePickerDialog::kPublishMode, nullptr);
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_EQ(none.chosenSite, nullptr);

  // Readers is still in the list but lacks the publishing right, so Shop makes a count of one and
  // is taken although the callback would cancel.
  CSiteInfo* shop = AddSite(u"Shop", true);
  pl::SetDialogAutomation([&](HWND dialog) {
    if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
  });
  SitePickerDialog one(SitePickerDialog::kPublishMode, nullptr);
  EXPECT_EQ(one.DoModal(), IDOK);
  EXPECT_EQ(one.chosenSite, shop);
}

TEST_F(SitePickerDialogsTest, ADisabledSiteWaitsSelectedAndSeveralWaitForAChoice) {
  CSiteInfo* shop = AddSite(u"Shop", true);
  // The state is what differs from the site taken at once above: the count is still one and row 0
  // is selected, but the picker waits for the click.
  shop->SetConnectionState(kSiteSwitchedOff, u"off");
  long selected = -1;
  bool okEnabled = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    selected = static_cast<long>(::SendMessageW(List(dialog), CB_GETCURSEL, 0, 0));
    okEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
    Click(dialog, IDOK);
  });
  SitePickerDialog disabled(SitePickerDialog::kPublishMode, nullptr);
  EXPECT_EQ(disabled.DoModal(), IDOK);
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(disabled.chosenSite, shop);

  // Blog may not publish but has loaded_from_file set, so review mode lists it beside Shop, and
  // two rows leave OK disabled.
  CSiteInfo* blog = AddSite(u"Blog", false, true);
  std::vector<std::string> names;
  bool enabledBefore = true, enabledAfter = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND list = List(dialog);
    for (int i = 0; i < ::SendMessageW(list, CB_GETCOUNT, 0, 0); ++i)
      names.push_back(pl::ToUtf8(dlgtest::ListText(list, CB_GETLBTEXT, i)));
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification that enables OK is
    // sent by hand. Row 1 is Blog, the second site added.
    enabledBefore = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
    ::SendMessageW(list, CB_SETCURSEL, 1, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(SitePickerDialog::kSiteListId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    enabledAfter = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
    Click(dialog, IDOK);
  });
  SitePickerDialog review(SitePickerDialog::kReviewMode, nullptr);
  EXPECT_EQ(review.DoModal(), IDOK);
  EXPECT_EQ(names, (std::vector<std::string>{"Shop", "Blog"})) << "for review every site with a settings file";
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(review.chosenSite, blog);
}

TEST_F(SitePickerDialogsTest, TheInvalidSettingsReportListsTheAddressesAndOnlyOkTakesTheRemoval) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    std::string heading;
    std::vector<std::string> listed;
    // The removal box is checked in both rounds, so the button alone decides what IsRemovalChosen
    // returns: false after IDCANCEL, true after IDOK.
    pl::SetDialogAutomation([&](HWND dialog) {
      heading = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, InvalidHubfileDialog::kHeadingId)));
      const HWND list = ::GetDlgItem(dialog, InvalidHubfileDialog::kAddressListId);
      for (int i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i)
        listed.push_back(pl::ToUtf8(dlgtest::ListText(list, LB_GETTEXT, i)));
      ::CheckDlgButton(dialog, InvalidHubfileDialog::kRemoveId, BST_CHECKED);
      Click(dialog, button);
    });
    InvalidHubfileDialog dialog(u"http://shop.example.test/",
                                {CString(u"http://other.example.test/"), CString(u"http://www.other.test/")}, nullptr);
    EXPECT_EQ(dialog.DoModal(), button);
    EXPECT_EQ(heading,
              "The shared settings file found at http://shop.example.test/ belongs to these web addresses, not to "
              "this site:");
    EXPECT_EQ(listed, (std::vector<std::string>{"http://other.example.test/", "http://www.other.test/"}));
    EXPECT_EQ(dialog.IsRemovalChosen(), button == IDOK);
  }
}

}  // namespace
