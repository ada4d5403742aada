/*
 * Checks how page-state machines are tied to document windows: finding one by frame, by window
 * handle or by activation, and running an event on the window that shows its address. The fixture
 * puts a main window on Qt's offscreen platform, and Open adds a child frame with its own manager.
 * The fixture holds the managers apart from the frames, so a test can destroy a manager while its
 * window lives on. At the end the managers go first, then the windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SiteManager/states/op_args.h"
#include "SiteManager/states/state_machine_test_fixture.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"

namespace {

// Document windows of a main window on the offscreen platform, each with
// its page-state machine.
class ManagersOfWindows : public StateMachineTest {
 protected:
  static void SetUpTestSuite() {
    // Must be set before the application object is made, as Qt reads the platform name at its
    // creation.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    StateMachineTest::SetUp();
    starter_.starting = false;
    main_ = new CMDIFrameWnd;
    ASSERT_TRUE(main_->LoadFrame(0));
    app_.m_pMainWnd = main_;
  }
  void TearDown() override {
    // Each manager holds a pointer to its frame, so the managers are destroyed while the frames
    // still exist.
    managers_.clear();
    app_.m_pMainWnd = nullptr;
    main_->DestroyWindow();
    CWnd::DeleteTempMap();
    StateMachineTest::TearDown();
  }
  // The window's manager showing the address.
  FileStateManager& Open(CMDIChildWnd*& frame, const CString& address) {
    frame = new CMDIChildWnd;
    // EXPECT rather than ASSERT, because a fatal assertion returns void and this function returns
    // a reference.
    EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, main_));
    managers_.push_back(std::make_unique<FileStateManager>(frame));
    managers_.back()->SetURL(address);
    return *managers_.back();
  }

  CWinApp app_;
  CMDIFrameWnd* main_ = nullptr;
  std::vector<std::unique_ptr<FileStateManager>> managers_;
};

TEST_F(ManagersOfWindows, EachWindowHasOneManagerFoundByWindowAndActivation) {
  CMDIChildWnd *first = nullptr, *second = nullptr;
  const CString page = Page("a.htm", kStateUnmodified);
  // The query and fragment let the checks below tell the whole address from the page alone.
  FileStateManager& one = Open(first, page + u"?v=2#top");
  FileStateManager& two = Open(second, Page("b.htm", kStateDraft));
  EXPECT_EQ(FileStateManager::FromFrame(first), &one);
  EXPECT_EQ(one.Window(), first);
  EXPECT_TRUE(PageStateMachineExists());
  try {
    FileStateManager again(first);
    ADD_FAILURE() << "a second manager was made";
  } catch (const char* text) {
    EXPECT_STREQ(text, "Attempt to create second manager in the same window.");
  }
  EXPECT_EQ(FileStateManager::FromFrame(first), &one) << "the first stays registered";

  main_->MDIActivate(first);
  EXPECT_EQ(FileStateManager::GetActive(), &one);
  main_->MDIActivate(second);
  EXPECT_EQ(FileStateManager::GetActive(), &two);

  EXPECT_EQ(ServiceFileStateManagerFromFrame(first->GetSafeHwnd()), &one);
  EXPECT_EQ(ServiceFileStateManagerFromFrame(main_->GetSafeHwnd()), nullptr);
  EXPECT_EQ(ServiceFileStateManagerGetURL(&one, true), page);
  EXPECT_EQ(ServiceFileStateManagerGetURL(&one, false), page + u"?v=2#top");

  // The second window is active here and shows b.htm, so an empty address must give the same
  // folder as that page. The next check rules out two empty answers comparing equal.
  EXPECT_EQ(GetSiteLocalAssetsFolderURL(CString()), GetSiteLocalAssetsFolderURL(Page("b.htm", kStateDraft)))
      << "the active window's page";
  EXPECT_FALSE(GetSiteLocalAssetsFolderURL(CString()).IsEmpty());

  managers_.erase(managers_.begin());
  EXPECT_EQ(FileStateManager::FromFrame(first), nullptr);
  EXPECT_EQ(ServiceFileStateManagerFromFrame(first->GetSafeHwnd()), nullptr);
  // A window whose manager is gone accepts a new one. This one is a local outside managers_, so
  // clearing that list leaves it registered.
  FileStateManager replacement(first);
  EXPECT_EQ(FileStateManager::FromFrame(first), &replacement);
  main_->MDIActivate(first);
  managers_.clear();
  EXPECT_EQ(FileStateManager::GetActive(), &replacement);
  main_->MDIActivate(second);
  EXPECT_EQ(FileStateManager::GetActive(), nullptr) << "a window without a manager";
  EXPECT_TRUE(GetSiteLocalAssetsFolderURL(CString()).IsEmpty());
}

TEST_F(ManagersOfWindows, AnEventForAnAddressRunsOnTheWindowShowingIt) {
  SendOpArgs marker;
  marker.targetURL = CString(u"http://review.test/a.htm");
  CMDIChildWnd* frame = nullptr;
  const CString shown = Page("a.htm", kStateDraft);
  // The window's address carries a fragment while the event names the bare page, so the match has
  // to ignore it.
  FileStateManager& manager = Open(frame, shown + u"#part");
  struct Seen {
    FileStateManager* manager;
    CWnd* window;
    FileStateManager::OpArgs* args;
  };
  // The recorded managers are only compared by address, since a temporary one is gone once its
  // event returns.
  std::vector<Seen> seen;
  std::vector<CString> targets;
  handlers_.duringEffect = [&](FileStateManager& m) {
    seen.push_back({&m, m.Window(), m.Args()});
    if (auto* send = dynamic_cast<SendOpArgs*>(m.Args())) targets.push_back(send->targetURL);
    EXPECT_EQ(dynamic_cast<EditOpArgs*>(m.Args()), nullptr);
  };

  EXPECT_EQ(FileStateManager::ProcessEventForURL(kEventPublish, shown, &marker), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].manager, &manager);
  EXPECT_EQ(seen[0].args, &marker);
  EXPECT_EQ(manager.Args(), nullptr) << "the arguments last one event";
  EXPECT_EQ(targets, (std::vector<CString>{CString(u"http://review.test/a.htm")}));

  const CString other = Page("b.htm", kStateDraft);
  EXPECT_EQ(FileStateManager::ProcessEventForURL(kEventPublish, other, &marker), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].manager, &manager);
  EXPECT_EQ(seen[1].window, nullptr) << "a temporary manager";
  EXPECT_EQ(seen[1].args, &marker);

  handlers_.failure = FSMException(kFSMStepFailed, shown);
  EXPECT_THROW(FileStateManager::ProcessEventForURL(kEventPublish, shown, &marker), FSMException);
  EXPECT_EQ(manager.Args(), nullptr) << "also when the event throws";
}

}  // namespace
