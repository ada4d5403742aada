/*
 * Drives a panel container through its window messages and public calls, then checks its tabs,
 * header, sizes and the layout requests recorded by a dock double. Group supplies the host window,
 * dock, container and panels for most tests; the floating tests build their own inside a frame.
 * Process-wide state, such as the resource handle, dialog automation, panel services and manager
 * site, is installed before a test acts and put back afterwards, or it would leak into the next
 * test. Modal dialogs are answered by a callback that has to be in place before the command that
 * opens them.
 */
#include "shell/controls/panels/floater_container.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx/mini_frame.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_ops.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "shell/controls/panels/feedback/drag_phantom.h"
#include "shell/controls/panels/floater_tab.h"
#include "shell/controls/panels/header_rename_dialog.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_sites.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using panel_test::Group;
using PanelMouse = panel_test::Mouse;

// The point (20, 10) would fall on the header if there were one, so kHeaderNone shows that the
// area really belongs to the panel. A refused collapse must also be silent: the dock's layout list
// stays empty, so no new layout was requested.
TEST(FloaterContainer, APanelWithoutGroupHeaderShowsNoHeaderWhileAlone) {
  Group group({5}, 240, 300, /*header=*/false);
  CFloaterContainer& c = group.container;
  EXPECT_FALSE(c.HasHeader());
  EXPECT_FALSE(c.IsTabStripShown());
  EXPECT_EQ(c.HitTest(POINT{20, 10}), kHeaderNone);
  RECT hot;
  EXPECT_FALSE(c.GetHotRect(kHeaderTitleExpanded, &hot));
  c.SetExpanded(false, false);
  EXPECT_TRUE(c.IsExpanded()) << "nothing to collapse to";
  EXPECT_TRUE(group.dock.layouts.empty());
  const RECT panel = c.GetPanelRect();
  EXPECT_EQ(panel.top, 0) << "the panel starts at the top";
}

// Follows the strip through one tab, two tabs, collapsed, expanded again and back to one tab. Both
// conditions have to hold at once: two tabs while collapsed hide the strip, and so does one tab
// while expanded.
TEST(FloaterContainer, TheTabStripShowsForTwoTabsOnlyWhileExpanded) {
  Group group({5});
  CFloaterContainer& c = group.container;
  EXPECT_TRUE(c.HasHeader());
  EXPECT_FALSE(c.IsTabStripShown());
  EXPECT_EQ(c.GetTabCount(), 1);

  // Added by hand after the group exists, so the strip can be seen to appear when the second tab
  // arrives.
  auto second = std::make_unique<panel_test::TestPanel>(6);
  second->CreateInContainer(&c, nullptr);
  c.AttachPanel(second.get());
  EXPECT_EQ(c.GetTabCount(), 2);
  EXPECT_TRUE(c.IsTabStripShown());
  ASSERT_NE(c.GetTab(1)->m_hWnd, nullptr);
  EXPECT_TRUE(c.GetTab(1)->IsWindowVisible());
  EXPECT_EQ(c.GetActivePanel(), group.panels[0].get()) << "the new panel waits behind its tab";

  c.SetExpanded(false, false);
  EXPECT_FALSE(c.IsTabStripShown());
  EXPECT_FALSE(c.GetTab(1)->IsWindowVisible());
  // Collapsing leaves the header's height alone and hides the active panel's window, while the
  // earlier height of 300 is kept for the expansion below.
  EXPECT_EQ(c.GetHeight(), kHeaderHeight);
  EXPECT_FALSE(group.panels[0]->IsWindowVisible());
  c.SetExpanded(true, false);
  EXPECT_TRUE(c.IsTabStripShown());
  EXPECT_EQ(c.GetHeight(), 300) << "the remembered height comes back";
  EXPECT_EQ(group.dock.layouts, (std::vector<int>{kDockLayoutCollapse, kDockLayoutExpand}));

  // Removing the active panel hands over to the one that remains: it becomes active and the header
  // takes its tab's text.
  c.RemovePanel(group.panels[0].get());
  EXPECT_EQ(c.GetTabCount(), 1);
  EXPECT_FALSE(c.IsTabStripShown());
  EXPECT_EQ(c.GetTitle(), c.GetTab(0)->GetShownText());
  EXPECT_EQ(c.GetActivePanel(), second.get());
  // The test owns this panel, and `second` is freed before `group`, so its window is destroyed
  // while the container still exists.
  second->DestroyWindow();
}

// FindTab takes either key: an id with an empty label, or id 0 with a label.
TEST(FloaterContainer, TabsFindAndRemoveByIdOrLabel) {
  Group group({5, 6});
  CFloaterContainer& c = group.container;
  EXPECT_EQ(c.FindTab(6, CString()), c.GetTab(1));
  EXPECT_EQ(c.FindTab(0, c.GetTab(0)->GetLabel()), c.GetTab(0));
  EXPECT_TRUE(c.IsCurrentPanel(5));
  EXPECT_EQ(c.GetCurrentPanelId(), 5);
  std::vector<int> ids;
  EXPECT_EQ(c.GetTabPanelIds(ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{5, 6}));
  // Unlike RemovePanel, RemoveTab on the active panel's tab picks no successor. Panel 6 still has
  // its tab, yet the active panel is null and the current id is -1 until something activates it. A
  // second removal of the same id returns false.
  EXPECT_TRUE(c.RemoveTab(5));
  EXPECT_EQ(c.GetActivePanel(), nullptr) << "the active panel's tab went";
  EXPECT_EQ(c.GetCurrentPanelId(), -1);
  EXPECT_FALSE(c.RemoveTab(5));
}

// These answers come from whichever panel is current, so once the tabs are gone they fall back to
// 0 sides and not saved instead of repeating the last panel's values.
TEST(FloaterContainer, DockingAndSavingAskTheCurrentPanel) {
  Group group({5});
  EXPECT_EQ(group.container.GetDockingSides(), 0x5000u);
  EXPECT_TRUE(group.container.IsCurrentPanelDockable());
  EXPECT_TRUE(group.container.IsCurrentPanelSaved());
  EXPECT_FALSE(group.container.IsFloating());
  group.container.RemoveAllTabs();
  EXPECT_EQ(group.container.GetDockingSides(), 0u);
  EXPECT_FALSE(group.container.IsCurrentPanelSaved());
}

// Points resource lookups at a library next to the test program, so that the rename dialog can be
// loaded, and restores the former handle afterwards.
class FloaterRenameTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Saved before the assertion below can end SetUp early: TearDown runs even then and needs the
    // real former handle.
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Keeps everything up to and including the last backslash: C:\\out\\tests.exe gives
    // C:\\out\\Configuration\\CZResources.dll. With no backslash, rfind returns npos, adding 1
    // wraps to 0, and the path becomes relative.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    const HINSTANCE library = pl::LoadResourceLibrary(libraryPath.c_str());
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
  }
  void TearDown() override {
    // The callback may hold references to a finished test's locals, so it must not survive to
    // answer a later dialog.
    pl::SetDialogAutomation(nullptr);
    AfxSetResourceHandle(previous_);
  }
  // Renames through the dialog, typing text and pressing the button.
  static void Rename(CFloaterContainer& c, const char16_t* text, int button) {
    // Set before the command is sent, because the dialog is modal and the test cannot act again
    // until it closes. The callback types first and then clicks, so the button handler sees the
    // new text. It stays installed until the next Rename replaces it or TearDown clears it.
    pl::SetDialogAutomation([text, button](HWND dialog) {
      SetDlgItemTextW(dialog, HeaderRenameDialog::kNameEditId, text);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    c.SendMessage(WM_COMMAND, kContainerRename);
  }
  HINSTANCE previous_ = nullptr;
};

// Three renames in a row. "  A & B " is trimmed and its ampersand doubled, giving "A && B"; three
// blanks trim to nothing and change nothing; Cancel drops the typed text.
TEST_F(FloaterRenameTest, AmpersandsAreStoredDoubledAndBlanksKeepTheTitle) {
  Group group({5});
  CFloaterContainer& c = group.container;
  const CString original = c.GetTitle();
  Rename(c, u"  A & B ", IDOK);
  EXPECT_EQ(c.GetTitle(), u"A && B");
  // Outstanding painting is finished first, so that the width compared below is that of the title
  // now on screen.
  c.UpdateWindow();
  PumpUntilIdle();
  CClientDC dc(&c);
  dc.SelectObject(PanelFont(kPanelHeaderFont, 0));
  // GetTextExtent measures an ampersand as an ordinary character, so the 5 characters of "A & B"
  // give the width of the title as the user sees it. Measuring the stored "A && B" would come out
  // one ampersand too wide.
  const SIZE shown = dc.GetTextExtent(u"A & B", 5);
  EXPECT_NEAR(c.GetTitleWidth(), shown.cx, 1) << "drawn with one ampersand";
  Rename(c, u"   ", IDOK);
  EXPECT_EQ(c.GetTitle(), u"A && B");
  Rename(c, u"Other", IDCANCEL);
  EXPECT_EQ(c.GetTitle(), u"A && B");
  (void)original;
}

TEST_F(FloaterRenameTest, TheDialogBelongsToTheActiveWindowAndBlocksTheOthers) {
  panel_test::HostWindow active;
  panel_test::HostWindow other;
  SetActiveWindow(active.m_hWnd);
  HWND parent = nullptr;
  // Both flags start as true, so the expectations of false below fail if the callback never runs.
  bool otherEnabled = true;
  bool activeEnabled = true;
  CString shown;
  // The windows' state is sampled inside the callback because it holds only while the dialog is
  // open; by the time DoModal returns, both windows are enabled again.
  pl::SetDialogAutomation([&](HWND dialog) {
    parent = GetParent(dialog);
    // GetParent returns the owner only for a popup-style top-level window and null for an
    // overlapped one, so the owner is then read from the window itself.
    if (!parent) parent = reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, GWLP_HWNDPARENT));
    otherEnabled = IsWindowEnabled(other.m_hWnd);
    activeEnabled = IsWindowEnabled(active.m_hWnd);
    shown = dlgtest::TextOf(GetDlgItem(dialog, HeaderRenameDialog::kNameEditId)).c_str();
    // Without this click the modal loop would have nothing to end it and DoModal would not return.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // A null parent makes the dialog choose its own owner, which is the active window set above.
  HeaderRenameDialog dialog(nullptr, u"Files");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(parent, active.m_hWnd);
  EXPECT_FALSE(otherEnabled);
  EXPECT_FALSE(activeEnabled);
  EXPECT_EQ(shown, u"Files");
  EXPECT_EQ(dialog.name, u"Files") << "Cancel keeps the name";
  EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(active.m_hWnd));
}

}  // namespace

namespace {

// Ids received by the script menu service, in order of arrival. It outlives each test, so SetUp
// empties it.
std::vector<UINT> g_scriptCommands;

// Installs a script command service that records ids, and a manager double from which the
// container learns about the other groups.
class ContainerCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    g_scriptCommands.clear();
    PanelServices services;
    services.scriptMenuCommand = [](UINT id) {
      g_scriptCommands.push_back(id);
      return true;
    };
    InstallPanelServices(services);
    SetPanelManagerSite(&manager_);
  }
  void TearDown() override {
    // The site is a raw pointer to manager_, so it is withdrawn before the fixture and its members
    // are destroyed.
    SetPanelManagerSite(nullptr);
    ResetPanelServices();
  }
  // Its `containers` list holds raw pointers to groups that are locals of the test body. Tests
  // clear it before those groups go out of scope, since TearDown comes too late for that.
  panel_test::ManagerDouble manager_;
};

TEST_F(ContainerCommandsTest, GroupingWithAnotherGroupMovesThePanelThere) {
  Group left({5, 6});
  Group right({7});
  left.container.SetTitle(u"Left");
  right.container.SetTitle(u"Right");
  manager_.containers = {&left.container, &right.container};
  left.container.SetActivePanel(left.panels[1].get(), CString());
  // The offset picks a place in manager_.containers: 0 is Left and 1 is Right. The active panel,
  // 6, is the one that moves.
  left.container.SendMessage(WM_COMMAND, kContainerGroupWithFirst + 1);  // "Right"
  EXPECT_EQ(left.container.GetTabCount(), 1);
  EXPECT_EQ(left.container.FindTab(6, CString()), nullptr);
  // The panel is not reparented: its old window is gone and the other group shows a panel with the
  // same id. That is why the checks on the right compare ids and not pointers.
  EXPECT_EQ(left.panels[1]->m_hWnd, nullptr) << "the old panel is destroyed";
  ASSERT_NE(right.container.FindTab(6, CString()), nullptr);
  EXPECT_EQ(right.container.GetActivePanel()->GetPanelId(), 6);
  EXPECT_TRUE(right.container.IsTabStripShown());
  manager_.containers.clear();
}

// A title dragged by the mouse: pressed at (20, 12), moved 4 pixels, which
// starts the drag, then to the drop point and released there (points of
// the dragged container's window, which stands at the screen's origin).
// The move that starts the drag comes as the window's own message, so that
// the toolkit's input for the rest reaches the drag's move loop.
void DragTitle(CFloaterContainer& c, QPoint drop) {
  panel_test::SendMouse(c.m_hWnd, PanelMouse::kPress, QPoint(20, 12));
  // The move and release are queued before the message that starts the drag, so they are already
  // waiting when its loop begins to read input. Sent afterwards, they would come too late for a
  // loop that runs inside SendMessage.
  panel_test::QueueMouse(c.m_hWnd, QEvent::MouseMove, drop, Qt::LeftButton);
  panel_test::QueueMouse(c.m_hWnd, QEvent::MouseButtonRelease, drop, Qt::NoButton);
  c.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 16));
  PumpRoutedUntilIdle();
}

TEST_F(ContainerCommandsTest, DraggingATitleOntoAnotherGroupsHeaderMovesThePanelThere) {
  struct Case {
    const char* what;
    QPoint drop;
    bool moves;
  };
  const Case cases[] = {
      {"on the other group's header", QPoint(440, 12), true},
      {"on the other group's body", QPoint(440, 150), false},
      {"where no group is", QPoint(300, 500), false},
      {"where it began", QPoint(20, 12), false},
  };
  for (const Case& row : cases) {
    // Fresh groups for each row, because a successful drop changes both of them.
    Group left({5, 6});
    Group right({7});
    // The right group now spans x 400 to 680, so a drop at x 440 lands 40 pixels inside it. At y
    // 12 that is its header and at y 150 its body.
    right.host.MoveWindow(400, 0, 280, 600);
    manager_.containers = {&left.container, &right.container};
    left.container.SetActivePanel(left.panels[1].get(), CString());
    DragTitle(left.container, row.drop);
    EXPECT_EQ(right.container.FindTab(6, CString()) != nullptr, row.moves) << row.what;
    EXPECT_EQ(left.container.FindTab(6, CString()) == nullptr, row.moves) << row.what;
    if (row.moves) {
      EXPECT_EQ(right.container.GetActivePanel()->GetPanelId(), 6) << row.what;
    }
    EXPECT_FALSE(GetDragPhantom()->IsWindowVisible()) << row.what << ": the phantom goes when the drag ends";
    // Panels 5, 6 and 7 must still add up to three tabs after any drop, so none is lost or
    // doubled.
    EXPECT_EQ(left.container.GetTabCount() + right.container.GetTabCount(), 3) << row.what;
    manager_.containers.clear();
  }
  // The phantom is shared by all the rows and is only hidden after a drag, so it is destroyed once
  // at the end.
  DestroyDragPhantom();
}

// Uses the same drop point that regroups in the test above; only splitterAbove differs, so the
// dock is asked to drag its splitter instead.
TEST_F(ContainerCommandsTest, AGroupWithASplitterAboveMovesTheSplitterInstead) {
  Group left({5, 6});
  Group right({7});
  right.host.MoveWindow(400, 0, 280, 600);
  manager_.containers = {&left.container, &right.container};
  left.dock.splitterAbove = true;
  DragTitle(left.container, QPoint(440, 12));
  EXPECT_EQ(left.dock.splitDrags, 1);
  EXPECT_EQ(right.container.GetTabCount(), 1) << "nothing regrouped";
  manager_.containers.clear();
}

// With panel 5 active, {5, 6, 7} becomes {6, 7, 5}. Here the panel object itself survives and
// stays active, which the pointer comparison checks.
TEST_F(ContainerCommandsTest, GroupingWithItsOwnGroupMovesTheTabToTheEnd) {
  Group group({5, 6, 7});
  group.container.SetTitle(u"Only");
  manager_.containers = {&group.container};
  group.container.SendMessage(WM_COMMAND, kContainerGroupWithFirst);
  std::vector<int> ids;
  group.container.GetTabPanelIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{6, 7, 5}));
  EXPECT_EQ(group.container.GetActivePanel(), group.panels[0].get());
  manager_.containers.clear();
}

TEST_F(ContainerCommandsTest, MenuAndInsertPanelCommandsGoWhereTheyBelong) {
  Group insert({1});
  insert.container.SendMessage(WM_COMMAND, kContainerInsertOptions);
  insert.container.SendMessage(WM_COMMAND, 23510);
  // The options command reaches panel 1 under another id, 32052, while 23510 is passed on
  // unchanged.
  EXPECT_EQ(insert.panels[0]->commands, (std::vector<WORD>{32052, 23510}));
  // Script ids reach the service from either window: 27005 is sent to the container, 29400 to the
  // panel, whose own message map covers 27000 to 29499.
  insert.container.SendMessage(WM_COMMAND, 27005);
  insert.panels[0]->SendMessage(WM_COMMAND, 29400);
  EXPECT_EQ(g_scriptCommands, (std::vector<UINT>{27005, 29400}));

  Group other({5});
  other.container.SendMessage(WM_COMMAND, 23510);
  EXPECT_TRUE(other.panels[0]->commands.empty()) << "category commands only for the insert panel";
  manager_.containers.clear();
}

// The order matters to the dock: the collapse is reported before the hide. Closing keeps the
// container's window, so a later maximize can expand it again.
TEST_F(ContainerCommandsTest, ClosingHidesAndCollapsesTheContainer) {
  Group group({5});
  group.container.SendMessage(WM_COMMAND, kContainerClose);
  EXPECT_FALSE(group.container.IsWindowVisible());
  EXPECT_FALSE(group.container.IsExpanded());
  EXPECT_EQ(group.dock.layouts, (std::vector<int>{kDockLayoutCollapse, kDockLayoutHide}));
  group.container.SendMessage(WM_COMMAND, kContainerMaximize);
  EXPECT_TRUE(group.container.IsExpanded());
  EXPECT_EQ(group.dock.layouts.back(), kDockLayoutMaximize);
}

}  // namespace

namespace {

// A floating group: a container in a floating frame.
class FloatingTest : public FloaterRenameTest {
 protected:
  void SetUp() override {
    FloaterRenameTest::SetUp();
    pl::InstallStringResourceLoader();
    frame_.Create(nullptr, u"Files", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{40, 40, 300, 400});
    panel_.needsDesignView = true;
    dock_.stack.push_back(&container_);
    container_.CreateInDock(&panel_, &frame_, &dock_, SIZE{240, 300});
    container_.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // Windows go from the inside out, container and panel before the frame, and the resource
    // handle is restored last.
    container_.DestroyWindow();
    panel_.DestroyWindow();
    frame_.DestroyWindow();
    FloaterRenameTest::TearDown();
  }
  class Frame : public CMiniFrameWnd {
    // The base class deletes the object here once its window is gone. This frame is a member of
    // the fixture, so it must not delete itself.
    void PostNcDestroy() override {}
  };
  Frame frame_;
  panel_test::TestPanel panel_{5};
  panel_test::DockDouble dock_;
  CFloaterContainer container_;
};

// The second disable finds the overlay already present and tells the container again, which is how
// a repeated note could arise. Enabling takes the note off and leaves the caption as it was.
TEST_F(FloatingTest, TheFrameTitleSaysWhileThePanelIsDisabled) {
  ASSERT_TRUE(container_.IsFloating());
  panel_.SetDisabledState(1, 0, 0, 0, 0);
  CString title;
  frame_.GetWindowText(title);
  EXPECT_EQ(title, u"Files (Disabled)");
  EXPECT_FALSE(container_.IsEnabledTitleShown());
  panel_.SetDisabledState(1, 0, 0, 0, 0);
  frame_.GetWindowText(title);
  EXPECT_EQ(title, u"Files (Disabled)") << "said once";
  panel_.SetDisabledState(0, 0, 0, 0, 0);
  frame_.GetWindowText(title);
  EXPECT_EQ(title, u"Files");
  EXPECT_TRUE(container_.IsEnabledTitleShown());
}

// With an empty caption the group's title is used, and its doubled ampersand becomes one because a
// caption shows the character as it is. That title stays in the frame after the panel is enabled.
TEST_F(FloatingTest, AnUntitledFrameSaysTheGroupsTitleWhileThePanelIsDisabled) {
  frame_.SetWindowText(u"");
  container_.SetTitle(u"HTML && CSS");
  panel_.SetDisabledState(1, 0, 0, 0, 0);
  CString title;
  frame_.GetWindowText(title);
  EXPECT_EQ(title, u"HTML & CSS (Disabled)") << "never the bare note";
  panel_.SetDisabledState(0, 0, 0, 0, 0);
  frame_.GetWindowText(title);
  EXPECT_EQ(title, u"HTML & CSS");
}

}  // namespace

namespace {

// GetMinSize(true) gives the collapsed size and GetMinSize(false) the expanded one. Collapsed, the
// width is the title, the arrow's right edge and 30 more; expanded, it is the panel's 150 plus 7,
// or 157.
TEST(ContainerSizes, MinimumSizesCountHeaderStripBordersAndTheLastPlace) {
  Group group({31}, 240, 300);
  CFloaterContainer& c = group.container;
  c.UpdateWindow();
  PumpUntilIdle();
  const int titleArea = c.GetTitleWidth() + c.GetArrowRect().right;
  SIZE min = c.GetMinSize(true);
  EXPECT_EQ(min.cx, titleArea + 30);
  EXPECT_EQ(min.cy, kHeaderHeight);
  c.SetLastInDock(true);
  EXPECT_EQ(c.GetMinSize(true).cy, kHeaderHeight + 1) << "the last of a dock keeps a line below";
  c.SetLastInDock(false);
  min = c.GetMinSize(false);
  EXPECT_EQ(min.cx, 150 + 7) << "the panel's minimum width and the borders";
  EXPECT_EQ(min.cy, 0 + 7 + kHeaderHeight) << "the sidebar may be as short as its header";

  auto second = std::make_unique<panel_test::TestPanel>(5);
  second->CreateInContainer(&c, nullptr);
  c.AttachPanel(second.get());
  ASSERT_TRUE(c.IsTabStripShown());
  const SIZE withStrip = c.GetMinSize(false);
  // A visible strip adds the tab's preferred height plus 2 to the expanded minimum.
  EXPECT_EQ(withStrip.cy, min.cy + c.GetTab(0)->GetPreferredSize(false).cy + 2);

  // Resets to the expanded minimum with the strip counted in, and asks the dock for a resize
  // layout.
  c.ResetToMinimum();
  EXPECT_EQ(c.GetWidth(), withStrip.cx);
  EXPECT_EQ(c.GetHeight(), withStrip.cy);
  EXPECT_EQ(group.dock.layouts.back(), kDockLayoutResize);
  second->DestroyWindow();
}

// Globals because the service callbacks below capture nothing; each test sets the one it relies on
// before it acts.
CWnd* g_lastFrame = nullptr;
CWnd* g_currentFrame = nullptr;

TEST(ContainerActivation, ATabClickGivesActivationBackToTheDocumentFrame) {
  panel_test::EditorFrame editor;
  g_lastFrame = &editor;
  PanelServices services;
  services.lastActiveFrame = [] { return g_lastFrame; };
  InstallPanelServices(services);
  {
    // The inner scope destroys the group while the services and the editor frame are still there.
    Group group({5, 6});
    CFloaterTab* second = group.container.GetTab(1);
    panel_test::SendMouse(second->m_hWnd, panel_test::Mouse::kPress, QPoint(4, 4));
    panel_test::SendMouse(second->m_hWnd, panel_test::Mouse::kRelease, QPoint(4, 4));
    EXPECT_EQ(GetFocus(), editor.m_hWnd);
    EXPECT_TRUE(group.panels[1]->pendingRestore);
    // The restore takes three calls to wind down. The first returns true and leaves the flag set,
    // the second returns true and clears it, and the third finds nothing and returns false.
    EXPECT_TRUE(group.container.ClearDeferredActivation()) << "pending, not yet consumed";
    EXPECT_TRUE(group.panels[1]->pendingRestore);
    EXPECT_TRUE(group.container.ClearDeferredActivation());
    EXPECT_FALSE(group.panels[1]->pendingRestore) << "consumed once, cleared the next time";
    EXPECT_FALSE(group.container.ClearDeferredActivation());
  }
  ResetPanelServices();
}

TEST(ContainerActivation, APanelActivatedRecordsItsFrameAsCurrent) {
  PanelServices services;
  services.setCurrentFrame = [](CWnd* frame) { g_currentFrame = frame; };
  InstallPanelServices(services);
  Group insert({6});
  Group other({5});
  // Starts as a real window, so that the null expected below proves that the callback ran.
  g_currentFrame = &other.host;
  // The other window's parents lead to a container whose current panel is 6, which gives kind 3.
  // Deactivation clears that mark, and with no active editor frame the kind drops to 0.
  other.panels[0]->OnPanelActivate(WA_ACTIVE, insert.panels[0].get(), FALSE);
  EXPECT_EQ(g_currentFrame, nullptr) << "a panel in a dock's window has no frame of its own";
  EXPECT_EQ(other.panels[0]->GetTargetKind(), 3) << "activated from the insert panel's group";
  other.panels[0]->OnPanelActivate(WA_INACTIVE, nullptr, FALSE);
  EXPECT_EQ(other.panels[0]->GetTargetKind(), 0);
  ResetPanelServices();
}

}  // namespace

namespace {

TEST(ContainerNamedTabs, TheInsertPanelsCategoriesAreTabsOfOnePanel) {
  // In place before the click below writes to the profile, and declared first so that it outlives
  // the group.
  panel_test::ScratchRegistry registry;
  Group group({1});
  CFloaterContainer& c = group.container;
  panel_test::TestPanel* insert = group.panels[0].get();
  // The three tabs share one panel and one id, so only the label tells them apart; the lookups
  // below therefore pass 0 as the id.
  c.SetNamedTabs(1, insert, {u"Common", u"Layout", u"Forms"});
  ASSERT_EQ(c.GetTabCount(), 3);
  c.ShowTabs(true);
  c.SetActivePanel(insert, u"Layout");
  EXPECT_TRUE(c.FindTab(0, u"Layout")->IsSelected());
  EXPECT_FALSE(c.FindTab(0, u"Common")->IsSelected());

  CFloaterTab* forms = c.FindTab(0, u"Forms");
  panel_test::SendMouse(forms->m_hWnd, panel_test::Mouse::kPress, QPoint(3, 3));
  panel_test::SendMouse(forms->m_hWnd, panel_test::Mouse::kRelease, QPoint(3, 3));
  EXPECT_TRUE(forms->IsSelected());
  // The click also stores the tab's label in the profile.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Insert Panel Defaults", u"Active Tab"), u"Forms");
}

}  // namespace
