// The administration dialog on the loopback FTP server: OK asks for an
// administrator password where the site keeps its own, writes the copy
// after checking nobody wrote the server's file since, and sends one
// notice; roles are written at once only when they really changed.
#include "server/admin/dialog/administration_dialog.h"

#include "SiteManager/site_manager.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/site_pages/administration_page.h"
#include "server/admin/testing/administration_test_support.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Whether the button's caption, its mnemonic mark aside, fits inside it
// with room on both sides for the button's frame.
testing::AssertionResult CaptionFits(HWND button) {
  // The margin is needed on both sides, so 16 pixels in all: a caption 50 wide fits a button 75
  // wide with 25 to spare, while one 62 wide leaves 13 and fails.
  constexpr int kFrameRoom = 8;
  char16_t text[64] = {};
  ::GetWindowTextW(button, text, 64);
  std::u16string caption(text);
  // The mark is not drawn as a character, so measuring it would make the caption look wider than
  // it is.
  std::erase(caption, u'&');
  RECT client{};
  ::GetClientRect(button, &client);
  SIZE extent{};
  const HDC dc = ::GetDC(button);
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0));
  // A fresh device context holds the system font, so the button's own font has to be selected
  // before measuring. A button that reports no font is measured with the default.
  const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(button, dc);
  const int room = static_cast<int>(client.right - client.left) - extent.cx;
  // A zero extent fails as well, so a button with no caption or a failed measurement cannot pass.
  if (extent.cx > 0 && room >= 2 * kFrameRoom) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << pl::ToUtf8(caption) << "\" is " << extent.cx << " wide in a button of "
                                     << client.right - client.left;
}

class AdministrationDialogTest : public AdministrationTest {
 protected:
  // Fetches the settings first, so that the dialog has live ones to copy, then takes the server
  // file's time as the baseline that each dialog gets through its pointer to opened_.
  void SetUp() override {
    AdministrationTest::SetUp();
    ASSERT_TRUE(FetchSiteSettings(true, site_, true));
    CString address;
    GetSettingsFileURLByIndex(index_, address);
    ASSERT_TRUE(CZSiteManager::GetInstance().GetModificationTime(address, kLocationLive, opened_));
  }
  int CurrentPageId(AdministrationDialog& dialog) {
    CListPage* page = dialog.GetCurrentPage();
    return page ? page->GetPageId() : -1;
  }
  int64_t opened_ = 0;
};

// Clicks OK twice in one run. The first question is answered with the button that leads to the
// password page and must leave the dialog open; the second goes on without a password, and the
// write and its notice follow.
TEST_P(AdministrationDialogTest, OkAsksForAPasswordOnlyWhereTheSiteKeepsItsOwn) {
  AdministrationDialog dialog(nullptr, index_, &opened_);
  // One answer per question in order: the button that sets a password has IDCANCEL, the one that
  // goes on without has IDOK.
  std::vector<int> questionAnswers = {IDCANCEL, IDOK};
  int pageAfterNo = -1;
  int rowAfterNo = -1;
  bool endedAfterNo = true;
  std::vector<std::string> buttons;
  pl::SetDialogAutomation([&](HWND window) {
    // The automation is called for the question as well as for the dialog itself, so the two are
    // told apart first.
    if (!IsAdministrationDialog(window)) {
      ++otherDialogs_;
      // Each button names what its answer does.
      for (int id : {IDOK, IDCANCEL}) {
        char16_t text[64] = {};
        ::GetDlgItemTextW(window, id, text, 64);
        buttons.push_back(pl::ToUtf8(std::u16string_view(text)));
        EXPECT_TRUE(CaptionFits(::GetDlgItem(window, id)));
      }
      // The counter was raised above, so the first question takes answer 0 and the second answer
      // 1.
      Click(window, questionAnswers[otherDialogs_ - 1]);
      return;
    }
    Click(window, IDOK);
    // The question opens inside the click above and is answered there, so this reads the dialog's
    // state after the refusal.
    endedAfterNo = pl::DialogEnded(window);
    pageAfterNo = CurrentPageId(dialog);
    if (CListPage* page = dialog.GetCurrentPage())
      EXPECT_TRUE(CaptionFits(::GetDlgItem(page->m_hWnd, AdminPage_Administration::kChangePasswordButton)));
    rowAfterNo = dialog.PageList().GetCurSel();
    // A refused OK returns before the write, so no notice may have gone out yet.
    EXPECT_TRUE(SentAdministrationNotices().empty());
    Click(window, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(otherDialogs_, 2);
  EXPECT_FALSE(endedAfterNo);
  EXPECT_EQ(pageAfterNo, AdminPage_Administration::kTemplate);
  EXPECT_EQ(rowAfterNo, 1);
  const std::vector<std::string> captions = {Text(u"AdminDialog/onOK/no password button"),
                                             Text(u"AdminDialog/onOK/set password button")};
  // Two questions with two buttons each give four captions, IDOK's before IDCANCEL's each time.
  EXPECT_EQ(buttons, (std::vector<std::string>{captions[0], captions[1], captions[0], captions[1]}));
  ASSERT_EQ(SentAdministrationNotices().size(), 1u);
  EXPECT_EQ(SentAdministrationNotices()[0].event, AdministrationDialog::kAdminChangeEvent);
  EXPECT_EQ(SentAdministrationNotices()[0].site, "http://www.example.test/");

  // The publishing server keeps a managed site's password.
  site_->m_AdminServerId = u"server-1";
  otherDialogs_ = 0;
  Automate([&](HWND window) { Click(window, IDOK); });
  // Reuses opened_, which the first dialog's write refreshed through the pointer. With the old
  // time, this OK would look like a conflict with the file just written.
  AdministrationDialog managed(nullptr, index_, &opened_);
  EXPECT_EQ(managed.DoModal(), IDOK);
  EXPECT_EQ(otherDialogs_, 0);
  // The count includes the first dialog's notice, so this OK added exactly one.
  EXPECT_EQ(SentAdministrationNotices().size(), 2u);
}

TEST_P(AdministrationDialogTest, AFileWrittenSinceOpeningIsKeptWhenTheAdministratorCancels) {
  // Gives the server's file a later time than opened_, as if somebody else had saved it while the
  // dialog was open.
  TouchLater(SettingsPath(), 120);
  const std::string theirs = ServerSettings();
  AdministrationDialog dialog(nullptr, index_, &opened_);
  // Makes the copy differ from the server's text, so an overwrite would show in the last
  // comparison.
  dialog.Settings().admin_e_mail2 = u"me@example.test";
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDCANCEL);
  Automate([&](HWND window) { Click(window, IDOK); }, IDOK);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/changed before write"));
  EXPECT_EQ(ServerSettings(), theirs);
}

// The cases build on each other, because a written case becomes the live settings of the next. The
// first differs in letter case alone. The second swaps the two names, leaving Writers, Admins. The
// third then differs at row 0, Admins against Writers.
TEST_P(AdministrationDialogTest, RolesAreWrittenAtOnceOnlyWhenNamesOrOrderChange) {
  const struct {
    const char16_t* first;
    const char16_t* second;
    bool written;
  } cases[] = {
      {u"ADMINS", u"writers", false},
      {u"Writers", u"Admins", true},
      {u"Admins", u"Editors", true},
  };
  for (const auto& c : cases) {
    const std::string before = ServerSettings();
    AdministrationDialog dialog(nullptr, index_, &opened_);
    dialog.Settings().roles[0]->SetName(c.first);
    dialog.Settings().roles[1]->SetName(c.second);
    // The dialog is never shown here; committing roles works on the copy and needs no window
    // unless the write fails.
    EXPECT_TRUE(dialog.CommitRoleChanges());
    EXPECT_EQ(ServerSettings() != before, c.written) << AdminUtf8(CString(c.first));
    // Holds for the unwritten case too, since the comparison ignores letter case.
    EXPECT_EQ(GetSiteAdminSettings(index_)->roles[0]->GetName().CompareNoCase(c.first), 0);
  }
}

// Help, by the help command, the help request or the dialog's own
// button, is the shown page's topic.
TEST_P(AdministrationDialogTest, HelpOpensTheTopicOfTheShownPage) {
  // Records each help request as topic and command, in the order they arrive.
  std::vector<std::pair<DWORD, UINT>> asked;
  SetDialogHelpHandler([&](DWORD data, UINT command) { asked.emplace_back(data, command); });
  AdministrationDialog dialog(nullptr, index_, &opened_);
  std::vector<int> shownPages;
  Automate([&](HWND window) {
    for (int row : {0, 1}) {
      // Selecting a row from code sends no notification, so the next line sends the one a user's
      // click would cause.
      dialog.PageList().SetCurSel(row);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(TreeListDialog::kPageList, LBN_SELCHANGE), 0);
      shownPages.push_back(dialog.GetCurrentPage()->GetHelpId());
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(kHelpCommandId, BN_CLICKED), 0);
      ::SendMessageW(window, kCommandHelpMessage, 0, 0);
      Click(window, TreeListDialog::kHelpButton);
    }
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(shownPages.size(), 2u);
  EXPECT_EQ(shownPages[1], AdminPage_Administration::kTemplate);
  std::vector<std::pair<DWORD, UINT>> expected;
  // Each page was asked for help in three ways, and all three must give the same topic: two pages
  // make six equal-in-threes entries.
  for (int page : shownPages)
    expected.insert(expected.end(), 3, {static_cast<DWORD>(page) + kPageHelpBase, kHelpContextCommand});
  EXPECT_EQ(asked, expected);
  // The handler refers to asked, a local of this test, and must not outlive it.
  SetDialogHelpHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, AdministrationDialogTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
