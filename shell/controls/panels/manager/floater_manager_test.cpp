/*
 * Runs real CFloaterManager objects, most of them on a real main frame window, and checks which
 * panels they make, where those dock or float, and what the profile keeps between two runs. The
 * usual path is to fill the profile if needed, call Restart, change something through the manager,
 * then look at the containers, docks and overlays that result. A second Restart in a test reads
 * what the first manager saved as it went. The panel factory, registered classes, panel services,
 * document frame source and font settings are global to the program, so what a test installs has
 * to be taken out again before the next one runs.
 */
#include "shell/controls/panels/manager/floater_manager.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "foundation/drawing/custom_dialog_font.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "shell/controls/panels/disabled_window.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/manager/panel_group_table.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_info.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

// The panels with a class here: insert, CSS styles, HTML styles, sidebar,
// start page and tasks.
CFloaterFrame* MakePanel(int id) {
  // Ids outside this list yield null. Id 4 must stay out of it: the tests below rely on it having
  // no panel until a class is registered for it.
  for (int known : {1, 3, 11, 31, 33, 83}) {
    if (id == known) return new panel_test::TestPanel(id);
  }
  return nullptr;
}

const CString kLayoutGroup = kFloaterStatesGroup;

class FloaterManagerTest : public testing::Test {
 protected:
  // The windows are drawn by Qt widgets, which cannot be created before the application object
  // exists.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  // Leaves manager_ null, so that a test can write a stored layout into the profile before Restart
  // makes the manager that reads it.
  void SetUp() override {
    SetPanelFactory(MakePanel);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
  }

  // The manager goes first, because it saves the layout as it is destroyed and needs the frame and
  // its docks for that. The frame gets no delete: a CFrameWnd frees itself once its window is
  // destroyed. The queue is pumped last, so that messages still posted do not run into the next
  // test.
  void TearDown() override {
    manager_.reset();
    if (frame_->m_hWnd) frame_->DestroyWindow();
    SetPanelFactory(nullptr);
    PumpUntilIdle();
  }

  // The old manager is destroyed in a statement of its own. Assigning the new one directly would
  // construct it while the old one was still alive and had not yet saved its layout. On the first
  // call there is nothing to destroy, and the manager starts from what the profile holds.
  void Restart() {
    manager_.reset();
    manager_ = std::make_unique<CFloaterManager>(frame_);
    manager_->Start();
    PumpRoutedUntilIdle();
  }

  // Null when the panel has no container as well as when its dock is of another type. Two missing
  // docks therefore compare equal, so check that the panels are shown before comparing their
  // docks.
  CFloaterDock* DockOf(int id) {
    CFloaterContainer* c = manager_->GetContainerOf(id);
    return c ? dynamic_cast<CFloaterDock*>(c->GetDock()) : nullptr;
  }

  // False both for a panel without a container and for a container that is hidden; FindFloaterByID
  // tells whether the panel exists at all.
  bool Shown(int id) {
    CFloaterContainer* c = manager_->GetContainerOf(id);
    return c && HasVisibleStyle(c);
  }

  // Writes one container record holding a single panel. The count becomes index + 1, so records
  // must be stored in rising order: 0 then 1 leaves a count of 2, while 1 then 0 would leave 1 and
  // drop the second. PrefsRev is not written here; a test that wants the records accepted sets it
  // itself.
  void StoreContainer(int index, int topPanelId, int visible, int side, int floating, int collapsed) {
    const pl::Profile& profile = pl::AppProfile();
    profile.WriteProfileInt(ContainersGroup(kLayoutGroup), u"NumFloaters", index + 1);
    const CString group = ContainerGroup(ContainersGroup(kLayoutGroup), index);
    // The list form puts a space after each id, so panel 11 is stored as "11 ".
    CString ids;
    ids.Format(u"%d ", topPanelId);
    profile.WriteProfileString(group, u"FloaterIDs", ids);
    profile.WriteProfileInt(group, u"TopFloaterID", topPanelId);
    profile.WriteProfileInt(group, u"Visible", visible);
    profile.WriteProfileInt(group, u"DockSideID", side);
    profile.WriteProfileInt(group, u"Floating", floating);
    profile.WriteProfileInt(group, u"Colapsed", collapsed);
  }

  // Declared first, so that it is built before the application object and outlives it and the
  // manager; members are destroyed in reverse order.
  panel_test::ScratchRegistry registry_;
  CWinApp app_;
  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CFloaterManager> manager_;
};

TEST_F(FloaterManagerTest, TheFirstStartShowsTheSidebarAboveTasksInOneLeftDock) {
  Restart();
  ASSERT_TRUE(Shown(31));
  ASSERT_TRUE(Shown(83));
  CFloaterDock* dock = DockOf(31);
  ASSERT_EQ(dock, DockOf(83));
  EXPECT_EQ(dock->m_nDockBarID, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(dock->IsFloating());
  // The order is checked twice, by index in the dock and by screen rectangle, since a right index
  // alone would not show that the windows were laid out that way.
  EXPECT_LT(dock->IndexOf(manager_->GetContainerOf(31)), dock->IndexOf(manager_->GetContainerOf(83)));
  RECT top, below;
  manager_->GetContainerOf(31)->GetWindowRect(&top);
  manager_->GetContainerOf(83)->GetWindowRect(&below);
  EXPECT_LE(top.bottom, below.top);
  // These two are made at start but stay hidden, so they are found without asking for creation.
  for (int id : {1, 3}) {
    ASSERT_NE(FindFloaterByID(id, false), nullptr) << id;
    EXPECT_FALSE(Shown(id)) << id;
  }
  EXPECT_EQ(FindFloaterByID(4, true), nullptr) << "no class, no panel";
  EXPECT_FALSE(manager_->IsFloaterVisible(1));
  manager_->ToggleFloater(1);
  EXPECT_TRUE(manager_->IsFloaterVisible(1));
}

TEST_F(FloaterManagerTest, AClassRegisteredForAnIdMakesItsPanelAfterTheFactory) {
  // Static, so that the lambdas can count in it without a capture and still convert to plain
  // function pointers. It is set to 0 separately because a static keeps its value when the test is
  // repeated in one process.
  static int made = 0;
  made = 0;
  RegisterPanelClass(4, []() -> CFloaterFrame* {
    ++made;
    return new panel_test::TestPanel(4);
  });
  RegisterPanelClass(1, []() -> CFloaterFrame* {
    ++made;
    return nullptr;
  });
  Restart();
  ASSERT_NE(FindFloaterByID(4, true), nullptr);
  EXPECT_NE(FindFloaterByID(1, false), nullptr) << "the factory's own class";
  // Only the maker of id 4 ran. A call to the one for id 1 would have raised the count to 2, so
  // the factory's answer kept it from being asked.
  EXPECT_EQ(made, 1);
  RegisterPanelClass(4, nullptr);
  RegisterPanelClass(1, nullptr);
  // The running manager still holds its panel 4. A new one has to make the panel again, which
  // shows that the class is really gone.
  Restart();
  EXPECT_EQ(FindFloaterByID(4, true), nullptr) << "taken back";
}

int g_dockBarsShown = 0;

TEST_F(FloaterManagerTest, ShowingAPanelEndsAMaximizedGroupInAMainFrameDock) {
  PanelServices services;
  services.showHiddenDockBars = [] { ++g_dockBarsShown; };
  InstallPanelServices(services);
  g_dockBarsShown = 0;
  Restart();
  CFloaterContainer* sidebar = manager_->GetContainerOf(31);
  ASSERT_NE(sidebar, nullptr);
  sidebar->SetExpanded(true, true);
  EXPECT_TRUE(sidebar->IsMaximized());
  EXPECT_FALSE(manager_->GetContainerOf(83)->IsMaximized());

  manager_->ShowFloater(3, 1, CString());
  EXPECT_FALSE(sidebar->IsMaximized());
  EXPECT_EQ(g_dockBarsShown, 1) << "the main frame shows its other bars again";
  // The count is the evidence here: the service runs only when a maximized group was actually
  // restored, not each time a panel is shown.
  manager_->ShowFloater(3, 1, CString());
  EXPECT_EQ(g_dockBarsShown, 1) << "nothing is maximized any more";

  sidebar->SetExpanded(true, true);
  sidebar->SetExpanded(false, false);
  EXPECT_FALSE(sidebar->IsMaximized()) << "collapsing ends it too";
  // Destroyed here and not in TearDown, while the counting service is still installed, so that a
  // call made during teardown would be seen.
  manager_.reset();
  EXPECT_EQ(g_dockBarsShown, 1);
  ResetPanelServices();
}

TEST_F(FloaterManagerTest, APanelMadeWhileDisabledStartsDisabled) {
  Restart();
  // Set before panel 11 exists, so its overlay can only come from the state the manager passes on
  // when it makes the panel.
  manager_->SetFloatersDisabled(1, 0);
  CFloaterFrame* later = FindFloaterByID(11, true);
  ASSERT_NE(later, nullptr);
  ASSERT_NE(later->GetOverlay(), nullptr);
  EXPECT_TRUE(later->GetOverlay()->m_hWnd && ::IsWindow(later->GetOverlay()->m_hWnd));
  // A change made under the lock is dropped, not queued: after DecLock the count is back at 0, yet
  // the overlay is still there. A caller has to send the state again once the lock is released.
  manager_->IncLock();
  manager_->SetFloatersDisabled(0, 0);
  manager_->DecLock();
  EXPECT_TRUE(later->GetOverlay()->m_hWnd) << "ignored while locked";
}

TEST_F(FloaterManagerTest, TheLayoutSavedAtTeardownComesBackInANewManager) {
  Restart();
  manager_->ShowFloater(11, 2, CString());
  manager_->ShowFloater(83, 0, CString());
  PumpRoutedUntilIdle();
  // The state is kept as plain values, because Restart destroys the containers and docks it is
  // read from.
  const bool collapsedStyles = !manager_->GetContainerOf(11)->IsExpanded();
  const int index31 = DockOf(31)->IndexOf(manager_->GetContainerOf(31));
  const int index11 = DockOf(11)->IndexOf(manager_->GetContainerOf(11));
  // Hidden and collapsed both count as not shown, so the comparison after the restart does not
  // depend on which of the two the hide mode leaves behind.
  const bool tasksShown = Shown(83) && manager_->GetContainerOf(83)->IsExpanded();
  // The styles panel has no default group: it floats on a dock of its own.
  ASSERT_NE(DockOf(31), DockOf(11));
  ASSERT_TRUE(DockOf(11)->IsFloating());
  Restart();
  EXPECT_EQ(pl::AppProfile().GetProfileInt(kLayoutGroup, u"PrefsRev", 0), 17u);
  ASSERT_TRUE(Shown(31));
  ASSERT_TRUE(Shown(11));
  EXPECT_EQ(!manager_->GetContainerOf(11)->IsExpanded(), collapsedStyles);
  EXPECT_EQ(Shown(83) && manager_->GetContainerOf(83)->IsExpanded(), tasksShown);
  EXPECT_NE(DockOf(31), DockOf(11));
  EXPECT_TRUE(DockOf(11)->IsFloating());
  EXPECT_EQ(DockOf(31), DockOf(83)) << "the default group's dock comes back whole";
  EXPECT_EQ(DockOf(31)->IndexOf(manager_->GetContainerOf(31)), index31);
  EXPECT_EQ(DockOf(11)->IndexOf(manager_->GetContainerOf(11)), index11);
}

TEST_F(FloaterManagerTest, ACollapsedDockSavesTheWidthItOpensTo) {
  Restart();
  CFloaterDock* dock = DockOf(31);
  RECT open;
  dock->GetWindowRect(&open);
  dock->SetExpanded(false);
  PumpRoutedUntilIdle();
  RECT shut;
  dock->GetWindowRect(&shut);
  // Makes sure the dock really is at its narrow width; otherwise the saved width below could match
  // the open one without proving anything.
  ASSERT_EQ(shut.right - shut.left, kDockCollapsedExtent);
  CFloaterContainerState saved;
  // Collects the records directly, with no restart. Saving the current rectangle would store the
  // narrow strip, and the dock would then have no width to open to.
  manager_->CollectContainerStates(saved);
  ASSERT_GT(saved.Count(), 0);
  const CFloaterContainerStateInfo* first = saved.Get(0);
  EXPECT_EQ(first->dockCollapsed, 1);
  EXPECT_EQ(first->visible, 1) << "hidden only by the dock's collapse";
  EXPECT_EQ(first->dockRect.right - first->dockRect.left, open.right - open.left);
}

TEST_F(FloaterManagerTest, AnOlderLayoutKeepsOnlyTheFloatingPanelSettings) {
  const pl::Profile& profile = pl::AppProfile();
  // One below the revision 17 that the manager writes. The two settings that follow differ from
  // the defaults, all bits set and true, so finding 5 and false shows that they were read although
  // the container record was passed over.
  profile.WriteProfileInt(kLayoutGroup, u"PrefsRev", 16);
  profile.WriteProfileInt(kLayoutGroup, u"FloatersOnTop", 5);
  profile.WriteProfileInt(kLayoutGroup, u"FloatersHide", 0);
  StoreContainer(0, 11, 1, kDockSideLeft, 0, 0);
  Restart();
  EXPECT_EQ(manager_->GetOnTopMask(), 5u);
  EXPECT_FALSE(manager_->HidesWhenInactive());
  EXPECT_EQ(FindFloaterByID(11, false), nullptr);
  EXPECT_TRUE(Shown(31)) << "the default panels instead";
}

TEST_F(FloaterManagerTest, StoredRecordsFloatOnAnUnknownSideAndTheStartPageStaysHidden) {
  pl::AppProfile().WriteProfileInt(kLayoutGroup, u"PrefsRev", 17);
  StoreContainer(0, 33, 1, kDockSideLeft, 0, 0);
  // The record asks for a docked (0) and collapsed (1) group on side 123, which is no dock side.
  // The group floats instead and comes up expanded, so neither stored flag is followed.
  StoreContainer(1, 11, 1, 123, 0, 1);
  Restart();
  EXPECT_EQ(FindFloaterByID(33, false), nullptr) << "never shown at start";
  ASSERT_TRUE(Shown(11));
  CFloaterContainer* styles = manager_->GetContainerOf(11);
  EXPECT_TRUE(styles->IsFloating());
  EXPECT_TRUE(styles->IsExpanded());
  EXPECT_FALSE(Shown(31)) << "a stored layout replaces the default";
}

}  // namespace

namespace {

// Templates take the application's dialog font when its face is the newer
// shell dialog face; the manager finds that out when it is made.
TEST(FloaterManagerFonts, TheNewerShellDialogFaceMakesTemplatesTakeTheApplicationsFont) {
  gdi::EnsureGuiApplication();
  for (const char16_t* face : {u"Tahoma", u"MS Shell Dlg 2"}) {
    // Cleared for each face, so that the value checked at the end of the pass can only come from
    // the manager's constructor.
    SetUseCustomDialogFont(false);
    UIFontEnvironment env;
    env.uiFace = face;
    env.languageCode = u"enu";
    UIFontTable::Instance().InitializeWith(env);
    LOGFONTW shown{};
    GetPanelDialogFont(0)->GetLogFont(&shown);
    const bool newerFace = CString(shown.lfFaceName) == u"MS Shell Dlg 2";
    EXPECT_EQ(newerFace, CString(face) == u"MS Shell Dlg 2") << "the dialog font takes the interface face";
    { CFloaterManager manager(nullptr); }
    // The manager lived only within the braces above, with no frame and no Start. Its constructor
    // alone sets the flag, and the flag outlasts it.
    EXPECT_EQ(UseCustomDialogFont(), newerFace) << pl::ToUtf8(face);
    // The table is one shared instance; clearing it keeps this face from reaching the next pass or
    // a later test.
    UIFontTable::Instance().Clear();
  }
  SetUseCustomDialogFont(false);
  EXPECT_FALSE(UseCustomDialogFont()) << "an English interface keeps the templates' font";
}

}  // namespace

namespace {

TEST(PanelGroupTable, WhichPanelsMayShareAGroup) {
  struct Case {
    int id;
    bool withMainFrame;
    bool groupable;
  };
  // Id 32 is listed twice because its answer depends on the main frame: it may share a group with
  // one and may not without.
  const Case cases[] = {{1, true, false},  {4, true, false},   {5, true, true},   {17, true, true},  {18, true, false},
                        {21, true, false}, {22, true, true},   {23, true, false}, {30, true, false}, {31, true, true},
                        {32, true, true},  {32, false, false}, {33, true, false}, {83, true, false}, {120, true, false},
                        {121, true, true}, {151, true, false}, {153, false, true}};
  for (const Case& c : cases) EXPECT_EQ(IsGroupablePanel(c.id, c.withMainFrame), c.groupable) << c.id;
  // Index 0 is a real group, so a panel without a default group is reported as -1, and callers
  // must not test the result for zero.
  EXPECT_EQ(FindDefaultGroupOfPanel(31), 0);
  EXPECT_EQ(FindDefaultGroupOfPanel(83), 1);
  EXPECT_EQ(FindDefaultGroupOfPanel(3), -1);
  const DefaultGroup tasks = ReadDefaultGroup(1);
  EXPECT_EQ(tasks.dockId, 9);
  EXPECT_EQ(tasks.dockSideId, 59420);
  EXPECT_EQ(tasks.panelIds, std::vector<int>{83});
}

TEST(PanelGroupTable, GroupNamesKeepCaseInsensitiveOrderWithoutExactRepeats) {
  std::vector<CString> names;
  // Traced: "assets" goes before "Files", "files" after it as another spelling, the second "Files"
  // is dropped, "Code" lands between "assets" and "Files", and the second "assets" is dropped.
  for (const char16_t* name : {u"Files", u"assets", u"files", u"Files", u"Code", u"assets"})
    InsertGroupName(names, name);
  EXPECT_EQ(names, (std::vector<CString>{u"assets", u"Code", u"Files", u"files"}))
      << "spellings in the order they came";
}

TEST_F(FloaterManagerTest, GroupNamesListOpenGroupsAndTheDefaultGroupsNotYetMade) {
  // Made without Start, so no panel or group exists yet and the name list can only come from the
  // default groups.
  manager_ = std::make_unique<CFloaterManager>(frame_);
  CString sidebar;
  LookupPanelTitle(31, sidebar);
  ASSERT_FALSE(sidebar.IsEmpty());
  std::vector<CString> names;
  manager_->BuildGroupNameList(names);
  EXPECT_EQ(names, std::vector<CString>{sidebar}) << "the sidebar's default group; tasks never group";
  EXPECT_EQ(manager_->FindContainerByName(sidebar, false), nullptr) << "not made without being asked";
  CString otherCase = sidebar;
  // The lookup ignores case, so the upper-case title still leads to the sidebar's default group.
  otherCase.MakeUpper();
  CFloaterContainer* made = manager_->FindContainerByName(otherCase, true);
  ASSERT_NE(made, nullptr) << "made with its panel";
  EXPECT_TRUE(made->FindTab(31, CString()));
  EXPECT_EQ(manager_->FindContainerByName(sidebar, false), made);

  ASSERT_NE(FindFloaterByID(11, true), nullptr);
  ASSERT_NE(FindFloaterByID(3, true), nullptr);
  manager_->GetContainerOf(11)->SetTitle(u"styles");
  manager_->GetContainerOf(3)->SetTitle(u"Styles");
  made->SetTitle(u"Styles");
  // The same vector is passed again and the sidebar's old title is gone from it, so the list is
  // rebuilt, not added to. The sidebar's group was made first, so its "Styles" precedes "styles"
  // from panel 11, and the "Styles" of panel 3 is an exact repeat.
  manager_->BuildGroupNameList(names);
  EXPECT_EQ(names, (std::vector<CString>{u"Styles", u"styles"})) << "one of each spelling, the sidebar's placed";
  EXPECT_EQ(manager_->FindContainerByName(u"STYLES", false), made) << "the first open group of the name";
}

}  // namespace

namespace {

// A menu item's update that keeps what it was told.
class RecordingCmdUI : public CCmdUI {
 public:
  void SetCheck(int check) override { checked = check; }
  // Stays -1 when SetCheck is never called, which keeps "not told" apart from unchecked (0).
  int checked = -1;
};

TEST_F(FloaterManagerTest, ThePanelsCheckStateFollowsWhatItsGroupShows) {
  Restart();
  struct Case {
    int id;
    int checked;
    bool routesOn;
  };
  // Panel 31 is shown by its group, panel 1 has a group that is hidden, and panel 11 has none, so
  // its item is left untouched and the update routes on.
  const Case cases[] = {{31, 1, false}, {1, 0, false}, {11, -1, true}};
  for (const Case& c : cases) {
    RecordingCmdUI ui;
    EXPECT_EQ(manager_->GetFloaterVisibility(&ui, c.id), &ui);
    EXPECT_EQ(ui.checked, c.checked) << c.id;
    EXPECT_EQ(ui.m_bContinueRouting != FALSE, c.routesOn) << c.id;
  }
}

TEST_F(FloaterManagerTest, ActivatingShowsAHiddenPanelAndAttentionBlinksItsGroup) {
  // Set up before the manager, so that the blink runs on virtual time and the test does not have
  // to wait.
  pl::VirtualClock clock;
  Restart();
  ASSERT_FALSE(manager_->IsFloaterVisible(1));
  manager_->ActivateFloater(1);
  EXPECT_TRUE(manager_->IsFloaterVisible(1));
  manager_->ActivateFloater(1);
  EXPECT_TRUE(manager_->IsFloaterVisible(1)) << "a shown panel stays shown";

  ASSERT_FALSE(manager_->IsFloaterVisible(3));
  manager_->BringAttentionToFloater(3, CString());
  EXPECT_TRUE(manager_->IsFloaterVisible(3));
  CFloaterContainer* c = manager_->GetContainerOf(3);
  // Moving the clock is not enough: the timer's work is done when the queue is pumped, so each
  // step needs both. The toggle is on after 200 ms and off after 400.
  pl::VirtualClock::AdvanceTime(200);
  PumpUntilIdle();
  EXPECT_EQ(c->GetBlinkToggle(), 1) << "blinking";
  pl::VirtualClock::AdvanceTime(200);
  PumpUntilIdle();
  EXPECT_EQ(c->GetBlinkToggle(), 0) << "over after 400 ms";
}

// Pumps first so that pending paints are in the picture. The fixed format has no alpha channel, so
// comparing two pictures compares their size and colours only.
QImage Picture(CWnd* window) {
  PumpUntilIdle();
  return pl::WidgetOf(window->m_hWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(FloaterManagerTest, OneWindowAtATimeCarriesTheDragHighlight) {
  Restart();
  CFloaterContainer* sidebar = manager_->GetContainerOf(31);
  CFloaterContainer* tasks = manager_->GetContainerOf(83);
  const QImage plain = Picture(sidebar);
  manager_->HighlightWindow(sidebar, true);
  EXPECT_EQ(manager_->GetHighlightedWindow(), sidebar);
  const QImage highlighted = Picture(sidebar);
  // Pixel (1, 1) lies in the 4 pixel band along the edge, which covers 0 to 3, and (40, 60) lies
  // well inside it.
  EXPECT_NE(highlighted.pixel(1, 1), plain.pixel(1, 1)) << "drawn along the inside of the client area";
  EXPECT_EQ(highlighted.pixel(40, 60), plain.pixel(40, 60)) << "the middle stays";
  // The sidebar is not switched off first; moving the highlight has to do that, and the comparison
  // of the whole picture below shows that no trace is left.
  manager_->HighlightWindow(tasks, true);
  EXPECT_EQ(manager_->GetHighlightedWindow(), tasks);
  EXPECT_EQ(Picture(sidebar), plain) << "taken off the first window";
  manager_->ClearHighlight();
  EXPECT_EQ(manager_->GetHighlightedWindow(), nullptr);
  manager_->HighlightWindow(tasks, false);
  EXPECT_EQ(manager_->GetHighlightedWindow(), nullptr) << "nothing to take off";
}

}  // namespace

namespace {

TEST_F(FloaterManagerTest, NewGroupsTakeTheirDefaultGroupDockTitleAndSize) {
  Restart();
  CFloaterContainer* sidebar = manager_->GetContainerOf(31);
  CFloaterContainer* tasks = manager_->GetContainerOf(83);
  CString title;
  LookupPanelTitle(31, title);
  EXPECT_EQ(sidebar->GetTitle(), title);
  EXPECT_EQ(DockOf(31)->GetDockId(), 9) << "the default group's dock";
  EXPECT_EQ(DockOf(31)->IndexOf(sidebar), 0);
  EXPECT_EQ(DockOf(83)->IndexOf(tasks), 1) << "the second row of the same dock";
  // The new dock's bar holds the group's default size inside its borders.
  SIZE sidebarSize;
  LookupPanelDefaultSize(sidebarSize, 31);
  // The dock's size includes its borders while the group's default size does not, so the expected
  // height goes through ClientToBarSize. The next check makes sure that the conversion really
  // added something.
  EXPECT_EQ(DockOf(31)->m_szVert.cy, DockOf(31)->ClientToBarSize(CSize(sidebarSize.cx, sidebarSize.cy)).cy);
  EXPECT_GT(DockOf(31)->m_szVert.cy, sidebarSize.cy);

  // A panel without a default group floats at its own default size.
  ASSERT_NE(FindFloaterByID(3, true), nullptr);
  manager_->ShowFloater(3, 1, CString());
  CFloaterContainer* styles = manager_->GetContainerOf(3);
  ASSERT_TRUE(DockOf(3)->IsFloating());
  SIZE size;
  LookupPanelDefaultSize(size, 3);
  EXPECT_EQ(styles->GetExpandedWidth(), size.cx);
  LookupPanelTitle(3, title);
  EXPECT_EQ(styles->GetTitle(), title);
}

}  // namespace

namespace {

// The source takes a plain function pointer, which can carry no state, so the browser to report is
// kept here. It is read at each call, so a change shows the next time the manager asks.
BrowserBroadcaster* g_browser = nullptr;
BrowserBroadcaster* ActiveBrowser() { return g_browser; }

TEST_F(FloaterManagerTest, TheActiveBrowserTakingTheFocusDisablesThePanels) {
  BrowserBroadcaster first;
  BrowserBroadcaster second;
  DocumentFrameSource source;
  source.activeBrowser = ActiveBrowser;
  SetDocumentFrameSource(source);
  Restart();
  CFloaterFrame* sidebar = FindFloaterByID(31, false);
  ASSERT_NE(sidebar, nullptr);
  g_browser = &first;
  // Pointing g_browser at a browser does nothing by itself; the manager looks up the active one
  // and starts to follow it in this call.
  manager_->SetFloatersDisabled(0, 0);
  EXPECT_EQ(manager_->GetFollowedBrowser(), &first);
  struct Case {
    BrowserNotice notice;
    bool disables;
  };
  // The notice that disables must stay last. An overlay remains once it is there, so a case
  // expecting none would fail after it. The first two show that both the kind and the argument
  // have to match.
  const Case cases[] = {{{kBrowserFocusNotice, 0}, false}, {{3, 1}, false}, {{kBrowserFocusNotice, 1}, true}};
  for (const Case& c : cases) {
    first.Broadcast(nullptr, c.notice);
    EXPECT_EQ(sidebar->GetOverlay() != nullptr, c.disables) << c.notice.kind << "," << c.notice.argument;
  }
  // Another document frame's browser is followed from the next change on.
  manager_->SetFloatersDisabled(0, 0);
  ASSERT_EQ(sidebar->GetOverlay(), nullptr);
  g_browser = &second;
  manager_->SetFloatersDisabled(0, 0);
  first.Broadcast(nullptr, BrowserNotice{kBrowserFocusNotice, 1});
  EXPECT_EQ(sidebar->GetOverlay(), nullptr) << "the first browser is no longer heard";
  second.Broadcast(nullptr, BrowserNotice{kBrowserFocusNotice, 1});
  EXPECT_NE(sidebar->GetOverlay(), nullptr);
  // Both browsers are locals of this test, so the global pointer must not outlive them.
  g_browser = nullptr;
  SetDocumentFrameSource(DocumentFrameSource{});
}

}  // namespace
