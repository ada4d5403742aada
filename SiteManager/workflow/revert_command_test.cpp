/*
 * Drives DoRevertDialog with a scripted dialog in place of a real one. The tests check that the
 * page is locked while the dialog shows and free afterwards, that another user's lock keeps the
 * dialog closed, and that a page without copies gets a message instead.
 */
#include <gtest/gtest.h>

#include "SiteManager/workflow/revert_dialog.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/win/system/message_box.h"

namespace {

// Answers as the user would, noting the lock the page had while it showed.
class AnsweringDialogs : public RevertDialogFactory {
 public:
  // Installs itself for as long as it lives and then puts the former factory back, so one test's
  // answers do not leak into the next. Nested ones must go in reverse order.
  AnsweringDialogs() : former_(SetRevertDialogFactory(this)) {}
  ~AnsweringDialogs() override { SetRevertDialogFactory(former_); }

  std::unique_ptr<RollbackChooser> Make() override { return std::make_unique<Dialog>(*this); }

  CString page;
  int answer = IDCANCEL;
  CString ownerWhileShown;
  int shown = 0;

 private:
  class Dialog : public RollbackChooser {
   public:
    explicit Dialog(AnsweringDialogs& owner) : owner_(owner) {}
    int Fill(const CString& address) override {
      CZFolderList copies;
      return CZSiteManager::GetInstance().ListRollbackCopies(address, copies, true, nullptr, nullptr) &&
             !copies.empty();
    }
    int DoModal() override {
      ++owner_.shown;
      // The lock is read here because DoRevertDialog releases it before it returns; the test could
      // not see it later.
      CZSiteManager::GetInstance().GetLockOwnerName(owner_.page, kLocationLive, owner_.ownerWhileShown);
      return owner_.answer;
    }

   private:
    AnsweringDialogs& owner_;
  };

  RevertDialogFactory* former_;
};

class RevertCommand : public WorkflowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RevertCommand, TheDialogHoldsTheLockWhileShownAndAnswersTheChoice) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("p.htm", "<p>now</p>");
  server.WriteServer("_baks/p.htm.0001.aaaa.bak", "<p>then</p>");
  // Named as a preview: base "p", number 0002, tag "bbbb", extension "htm". ReturnRollbackPreviews
  // moves it to _baks/p.htm.0002.bbbb.bak before the dialog opens.
  server.WriteServer("p.bak.0002.bbbb.htm", "<p>previewed</p>");
  AnsweringDialogs dialogs;
  dialogs.page = server.Web("p.htm");

  struct Case {
    int answer;
    int result;
  };
  // The second round also shows that the first one left no lock in the way.
  for (const Case& c : {Case{IDCANCEL, 0}, Case{IDOK, 1}}) {
    dialogs.answer = c.answer;
    EXPECT_EQ(manager_.DoRevertDialog(dialogs.page), c.result);
    // The command locks under the site's m_UserAlias, which is Ann here.
    EXPECT_EQ(dialogs.ownerWhileShown, CString(u"Ann"));
    CString owner;
    EXPECT_EQ(manager_.GetLockOwnerName(dialogs.page, kLocationLive, owner), 0);  // released
  }
  EXPECT_EQ(dialogs.shown, 2);
  EXPECT_TRUE(server.ServerHas("_baks/p.htm.0002.bbbb.bak"));  // the preview went back first
}

TEST_P(RevertCommand, ALockHeldByAnotherIsShownAndNothingOpens) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("p.htm", "<p>now</p>");
  server.WriteServer("_baks/p.htm.0001.aaaa.bak", "<p>then</p>");
  AnsweringDialogs dialogs;
  const CString page = server.Web("p.htm");
  CString name(u"Xavier"), email(u"x@y.test");
  // The lock belongs to someone other than the site's own user, so the command's Lock is refused
  // and returns Xavier's name and email for the message.
  ASSERT_EQ(manager_.LockItem(page, kLocationLive, name, email), 1);

  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(manager_.DoRevertDialog(page), 0);
  EXPECT_EQ(dialogs.shown, 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::u16string& text = boxes.Shown()[0].text;
  EXPECT_NE(text.find(u"Xavier"), std::u16string::npos);
  EXPECT_NE(text.find(u"x@y.test"), std::u16string::npos);
  CString owner;
  // The command returns on the refusal without reaching its UnlockItem, so the other user's lock
  // has to be untouched.
  EXPECT_EQ(manager_.GetLockOwnerName(page, kLocationLive, owner), 1);
  EXPECT_EQ(owner, CString(u"Xavier"));
}

INSTANTIATE_TEST_SUITE_P(Servers, RevertCommand, ::testing::Values("folder", "ftp", "dav"));

TEST_F(WorkflowTest, APageWithoutCopiesSaysSoAndReleasesItsLock) {
  site_testing::SiteOnServer& server = AddSite("folder");
  server.WriteServer("p.htm", "<p>now</p>");
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(manager_.DoRevertDialog(server.Web("p.htm")), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(CString(boxes.Shown()[0].text), Text(u"sitemanager/revert dialog/no baks"));
  EXPECT_FALSE(server.ServerHas("p.htm.LCK"));
  // An address without a site ends the command before any lock or dialog.
  EXPECT_EQ(manager_.DoRevertDialog(CString(u"http://nowhere.test/p.htm")), 0);
}

}  // namespace
