/*
 * Drives a real action bar through changes of text, image and visibility, with the facts it reads
 * replaced by values the test sets. The fixture puts the string file in place and loads the
 * tables, makes a frame window with a hidden bar inside it, and takes both windows down
 * afterwards. The test passes its facts straight to Update, so it waits for no idle time. Its
 * steps build on each other: each relies on the text, image and visibility that the step before
 * left.
 */
#include "workflow/workspace/actionbar/info_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "SiteManager/states/file_states.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "workflow/workspace/actionbar/action_bar_text.h"

namespace {

// A browse page in a site whose state the test switches: usable (the
// browse hint when hints are on) or switched off with a reason.
class SwitchableFacts final : public ActionBarFacts {
 public:
  int WorkspaceState() override { return 0; }
  int PageFileState() override { return kStateUnmodified; }
  CString PageAddress() override { return u"http://www.example.test/site/page.htm"; }
  bool AnySiteDefined() override { return true; }
  bool PageHasSite() override { return true; }
  // The reason is handed out whatever the state is, so a change of state alone leaves the
  // refusal's text as it was.
  int SiteConnectionState(CString& why) override {
    why = reason;
    return state;
  }
  bool CanAdministerSite() override { return false; }
  bool IsDirectEditSite() override { return false; }
  bool Online() override { return true; }
  bool CanProcessEvent(int, int& why, CString&) override {
    why = 0;
    return true;
  }
  int LockStatus(CString&, CString&) override { return 0; }
  CString UserName() override { return CString(); }
  CString UserEmail() override { return CString(); }
  CString UserListName(const CString&) override { return CString(); }
  bool PageDesignNote(const CString&, CString&) override { return false; }
  bool TextOnlyOutsideTemplates() override { return false; }
  bool TemplatePropertiesOffered() override { return false; }
  // Every key gets the same answer, so hints switches all preferences at once.
  bool Preference(const char16_t*) override { return hints; }
  bool FindDraftMessage(DraftMessageFacts&) override { return false; }
  bool ExistsOnServer(const CString&) override { return false; }
  bool OtherSiteServes(const CString&, CString&, bool&) override { return false; }
  CString AdministratorContact(bool) override { return CString(); }

  int state = 0;
  CString reason;
  bool hints = true;
};

class InfoBarTest : public ConfigurationTest {
 protected:
  static void SetUpTestSuite() {
    // Qt reads this variable when the application object is made, so it must be set before
    // EnsureGuiApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/workspace.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/workspace.xml"));
    LoadStringTables();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Bar host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 400}));
    app_.m_pMainWnd = frame_;
    // Made without WS_VISIBLE, which the test's first check counts on.
    ASSERT_TRUE(bar_.Create(nullptr, u"Info Bar", WS_CHILD, RECT{0, 0, 600, 0}, frame_, 1));
  }
  void TearDown() override {
    bar_.DestroyWindow();
    // Null when SetUp stopped at a failed frame creation, because TearDown still runs then.
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    PumpUntilIdle();
    CWnd::DeleteTempMap();
    ConfigurationTest::TearDown();
  }
  // Reads the link control itself, so it gives the text held even while the bar is hidden.
  CString Shown() {
    CString text;
    bar_.Link().GetLinkText(text);
    return text;
  }

  CWinApp app_;
  CFrameWnd* frame_ = nullptr;
  InfoBar bar_;
  SwitchableFacts facts_;
};

TEST_F(InfoBarTest, TheSameTextLeavesTheShownBarAloneAndAnEmptyTextHidesIt) {
  EXPECT_FALSE(bar_.IsVisible()) << "made hidden";
  facts_.state = 1;
  facts_.reason = u"Switched off";
  bar_.Update(facts_);
  EXPECT_TRUE(bar_.IsVisible());
  EXPECT_EQ(Shown(), u"Switched off");
  EXPECT_EQ(bar_.ImageId(), kActionBarInfoImage);
  EXPECT_GT(bar_.CalcFixedLayout(TRUE, TRUE).cy, 11) << "the text's height and the margins";

  facts_.state = 2;  // the same text, another image: nothing changes
  bar_.Update(facts_);
  EXPECT_TRUE(bar_.IsVisible());
  EXPECT_EQ(bar_.ImageId(), kActionBarInfoImage) << "left alone";

  // Hidden directly, with the text still in the link: the next Update must not skip its work
  // merely because the text is equal. That rebuild also picks up the image for state 2, which was
  // passed over while the bar was visible.
  bar_.ShowWindow(SW_HIDE);
  bar_.Update(facts_);
  EXPECT_TRUE(bar_.IsVisible()) << "a hidden bar shows its text again";
  EXPECT_EQ(bar_.ImageId(), kActionBarWarningImage);

  // Both have to change, since a usable site with hints on would still give the browse hint.
  facts_.state = 0;
  facts_.hints = false;
  bar_.Update(facts_);
  EXPECT_FALSE(bar_.IsVisible()) << "nothing to say";
  EXPECT_TRUE(Shown().IsEmpty());
}

}  // namespace
