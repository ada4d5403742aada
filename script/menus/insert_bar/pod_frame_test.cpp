/*
 * Tests the insert bar panel in real windows: picker and tab mode, conditions, commands, reloads
 * and the disabled state. SetUp writes three object folders and an insertbar.xml and points the
 * panel services at recorders; MakeFrame then builds a host window, a dock container and a
 * CPodFrame on that configuration. The tests drive the frame by messages or direct calls and check
 * its document, the profile and what Asked() recorded. The recorders and the simulated active
 * editor live in function-local statics, because PodPanelServices holds plain function pointers
 * and a lambda with captures cannot become one.
 */
#include "script/menus/insert_bar/pod_frame.h"

#include "platform/afx/menu.h"
#include "platform/afx/view.h"
#include "platform/reg/profile.h"
#include "platform/win/input/cursor.h"
#include "script/menus/insert_bar/object_test_fixture.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/menus/insert_bar/pod_view.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/controls/buttons/popup_track.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/controls/panels/testing/window_selection.h"

namespace {

// What the panel asked of the program around it.
struct AroundPanel {
  int containerRebuilds = 0;
  std::vector<std::string> reloads;
  CPodFrame* frame = nullptr;
  // Compared by address only: a different Doc() means the bar was rebuilt.
  const CPodDoc* docBefore = nullptr;
};

AroundPanel& Asked() {
  static AroundPanel asked;
  return asked;
}

// Each reload notes whether it ran under the wait cursor and whether the
// insert bar was rebuilt before it.
void NoteReload(const char* what) {
  std::string note = what;
  // System cursors are shared, so an equal handle means the wait cursor is set.
  if (::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT)) note += " waiting";
  if (Asked().frame && Asked().frame->Doc() != Asked().docBefore) note += " after the bar";
  Asked().reloads.push_back(note);
}

class PodFrameTest : public object_test::ObjectInsertionTest {
 protected:
  void SetUp() override {
    ObjectInsertionTest::SetUp();
    gdi::EnsureGuiApplication();
    registry_ = std::make_unique<panel_test::ScratchRegistry>();
    // The static record outlives a test, so each test starts by emptying it.
    Asked() = AroundPanel();
    PodPanelServices& s = GetPodPanelServices();
    s.rebuildContainer = [](CFloaterFrame*) { ++Asked().containerRebuilds; };
    s.reloadMenus = [] { NoteReload("menus"); };
    s.reloadToolbars = [] { NoteReload("toolbars"); };
    s.reloadExtensionDialogs = [] { NoteReload("dialogs"); };
    for (const char* folder : {"PanelA", "PanelB", "PanelC"}) {
      WriteConfig(std::string("Objects/") + folder + "/Object.htm",
                  "<html><head><title>o</title><script>function objectTag() { return '<b>o</b>'; }</script></head>"
                  "<body></body></html>");
    }
    // The order fixes the picker ids: Common is kFirstPickerCommand, Forms is one more and Text
    // two more. Only Forms has a condition, so it alone can drop out of the list.
    WriteConfig("Objects/insertbar.xml",
                "<insertbar><category folder=\"PanelA\" name=\"Common\"><button id=\"a\" file=\"PanelA/Object.htm\"/>"
                "</category><category folder=\"PanelB\" name=\"Forms\" showIf=\"_VIEW_DESIGN\">"
                "<button id=\"b\" file=\"PanelB/Object.htm\"/></category>"
                "<category folder=\"PanelC\" name=\"Text\"><button id=\"c\" file=\"PanelC/Object.htm\"/>"
                "</category></insertbar>");
  }
  void TearDown() override {
    // The windows go first, while the registry and the recorders they may call still exist.
    CloseFrame();
    registry_.reset();
    GetPodPanelServices() = PodPanelServices();
    ObjectInsertionTest::TearDown();
  }

  // Closes the previous panel and builds a new one. The scratch registry stays, so a second call
  // within a test shows what the panel remembers.
  CPodFrame* MakeFrame(int width) {
    CloseFrame();
    host_ = std::make_unique<panel_test::HostWindow>(width + 40, 300);
    container_ = std::make_unique<CFloaterContainer>();
    frame_ = std::make_unique<CPodFrame>();
    EXPECT_TRUE(container_->CreateInDock(frame_.get(), host_.get(), &dock_, SIZE{width, 80}));
    container_->MoveWindow(0, 0, width, 80);
    container_->ShowWindow(SW_SHOW);
    RECT client;
    container_->GetClientRect(&client);
    frame_->MoveWindow(0, 0, width, 40);
    frame_->ShowWindow(SW_SHOW);
    // Lets the messages queued by creating and sizing the windows run before a test looks at the
    // panel.
    PumpUntilIdle();
    Asked().frame = frame_.get();
    return frame_.get();
  }
  // Destroys from the inside out: frame, container, host. The null and m_hWnd checks let it run
  // before the first MakeFrame and again in TearDown.
  void CloseFrame() {
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
    frame_.reset();
    if (container_ && container_->m_hWnd) container_->DestroyWindow();
    container_.reset();
    host_.reset();
  }
  std::string Active() { return api_test::Utf8(frame_->Doc()->ActiveCategory()->DisplayName()); }

  std::unique_ptr<panel_test::ScratchRegistry> registry_;
  std::unique_ptr<panel_test::HostWindow> host_;
  panel_test::DockDouble dock_;
  std::unique_ptr<CFloaterContainer> container_;
  std::unique_ptr<CPodFrame> frame_;
};

TEST_F(PodFrameTest, TabModeIsToggledRememberedAndRebuildsTheContainer) {
  CPodFrame* frame = MakeFrame(640);
  EXPECT_FALSE(frame->UsesTabs());
  frame->SendMessage(WM_COMMAND, kToggleTabsCommand);
  EXPECT_TRUE(frame->UsesTabs());
  // The fallback passed here and in the second read is the opposite of the expected value, so only
  // a stored setting can pass.
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(kInsertPanelDefaults, u"Use Tabs", false));
  // Asked in tab mode, where the width is the 640 given to MakeFrame.
  EXPECT_EQ(frame->GetInsertBarDefaultSize().cx, 640);
  frame->SendMessage(WM_COMMAND, kToggleTabsCommand);
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(kInsertPanelDefaults, u"Use Tabs", true)) << "as it was";
  EXPECT_EQ(Asked().containerRebuilds, 2);
  EXPECT_EQ(frame->GetInsertBarDefaultSize().cy, 34);

  CMenu menu;
  menu.CreatePopupMenu();
  frame->AddShowAsMenuItem(&menu);
  ASSERT_EQ(::GetMenuItemCount(menu.m_hMenu), 2);
  EXPECT_EQ(::GetMenuItemID(menu.m_hMenu, 0), kToggleTabsCommand);
  EXPECT_EQ(::GetMenuState(menu.m_hMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
}

TEST_F(PodFrameTest, TheCategoryChosenFromThePickerIsShownAgainInANewPanel) {
  CPodFrame* frame = MakeFrame(640);
  ASSERT_TRUE(frame->Picker());
  EXPECT_EQ(static_cast<int>(frame->Picker()->menu.GetMenuItemCount()), 5)
      << "three categories, a separator and the tab-mode item";
  EXPECT_EQ(frame->NextPickerId(), kFirstPickerCommand + 3);
  // A picker id is the first id plus the category's index, so one more than the first is Forms.
  frame->SendMessage(WM_COMMAND, kFirstPickerCommand + 1);
  EXPECT_EQ(Active(), "Forms");
  EXPECT_EQ(pl::AppProfile().GetProfileString(kInsertPanelDefaults, u"Active Tab", u""), u"Forms");
  EXPECT_EQ(frame->Picker()->currentText, u"Forms");
  // Both ends of the unused ids are tried: the first one after the three categories, then the last
  // one below the limit.
  frame->SendMessage(WM_COMMAND, frame->NextPickerId());
  frame->SendMessage(WM_COMMAND, kPickerCommandLimit - 1);
  EXPECT_EQ(Active(), "Forms") << "ids without a category select nothing";

  // A second frame on the same scratch registry has to come up with the stored Active Tab.
  frame = MakeFrame(640);
  EXPECT_EQ(Active(), "Forms");
  EXPECT_EQ(frame->Picker()->currentText, u"Forms");

  frame->SelectCategoryByFolderName(u"PanelC");
  EXPECT_EQ(Active(), "Text") << "a script names the category by its folder";
  frame->SelectCategoryByFolderName(u"Nowhere");
  EXPECT_EQ(Active(), "Text");
}

TEST_F(PodFrameTest, ACategoryWhoseConditionStopsHoldingLeavesThePicker) {
  CPodFrame* frame = MakeFrame(640);
  frame->SendMessage(WM_COMMAND, kFirstPickerCommand + 1);
  ASSERT_EQ(Active(), "Forms");
  // SelectionChanged finds the document through the selection's window, so page_ needs a view with
  // a real window.
  auto* view = new CView;
  ASSERT_TRUE(view->Create(nullptr, u"", WS_CHILD, RECT{0, 0, 10, 10}, host_.get(), 77, nullptr));
  page_->AddView(view);
  // Makes _VIEW_DESIGN, the condition of Forms, stop holding.
  object_test::Seen().designView = false;
  panel_test::WindowSelection selection(view->m_hWnd);
  // 0x40000 is none of the bits SelectionChanged tests, so only its document branch and the update
  // run.
  frame->SelectionChanged(0x40000, &selection);
  EXPECT_EQ(frame->WatchedDoc(), page_);
  // Two categories, the separator and the tab-mode item remain.
  EXPECT_EQ(static_cast<int>(frame->Picker()->menu.GetMenuItemCount()), 4) << "Forms left the picker";
  EXPECT_EQ(Active(), "Common") << "the first category takes over";
  // Zero shows that the update ran to its end; its early returns leave the bits set.
  EXPECT_EQ(frame->ChangedBits(), 0);
  // With 0x2 set the document branch is skipped although the view still has its document, and
  // 0x20000 then ends the watch.
  frame->SelectionChanged(0x20000 | 0x2, &selection);
  EXPECT_EQ(frame->WatchedDoc(), nullptr) << "the document went away";
  page_->RemoveView(view);
  view->DestroyWindow();
}

// The document windows hand a button's shortcut on as its command id.
TEST_F(PodFrameTest, AButtonsCommandIdInsertsItsObject) {
  CPodFrame* frame = MakeFrame(640);
  ASSERT_FALSE(frame->Doc()->Commands().empty());
  const std::string before = Page();
  // The id without a button goes first, so the unchanged page shows that the insertion below comes
  // from the button's own command.
  frame->SendMessage(WM_COMMAND, kLastInsertBarCommand);
  EXPECT_EQ(Page(), before) << "no button has that id";
  frame->SendMessage(WM_COMMAND, frame->Doc()->Commands().front().commandId);
  EXPECT_NE(Page().find("<b>o</b>"), std::string::npos) << Page();
}

TEST_F(PodFrameTest, TitleKeysScrollingAndReloading) {
  CPodFrame* frame = MakeFrame(640);
  EXPECT_FALSE(frame->GetTitle().IsEmpty());
  frame->MoveWindow(0, 0, 90, 40);
  EXPECT_TRUE(frame->GetTitle().IsEmpty()) << "narrower than three button columns";
  frame->MoveWindow(0, 0, 640, 40);

  CPodView* view = frame->ButtonView();
  ASSERT_TRUE(view);
  CPod* button = frame->Doc()->ActiveCategory()->Button(0);
  const RECT cell = view->ButtonRect(button);
  // The press makes the button view capture the mouse, which gives the key something to release.
  panel_test::SendMouse(view->m_hWnd, panel_test::Mouse::kPress, QPoint(cell.left + 4, cell.top + 4));
  ASSERT_EQ(::GetCapture(), view->m_hWnd);
  panel_test::PressKey(view->m_hWnd, 'A');
  EXPECT_NE(::GetCapture(), view->m_hWnd) << "a key releases the button view's capture";
  // Ends the press, which never got its button release, before the scrolling part begins.
  view->CancelButtonPress();

  frame->SendMessage(WM_COMMAND, kScrollForwardCommand);
  EXPECT_EQ(view->RowCounter(), 1);
  frame->SendMessage(WM_COMMAND, kScrollBackCommand);
  // The counter is back at 0 by now, and a further step back must not take it below.
  frame->SendMessage(WM_COMMAND, kScrollBackCommand);
  EXPECT_EQ(view->RowCounter(), 0);

  // Taken before the command so that NoteReload can tell whether the bar was replaced: menus and
  // toolbars reload before that, the dialogs after it.
  Asked().docBefore = frame->Doc();
  frame->SendMessage(WM_COMMAND, kReloadExtensionsCommand);
  EXPECT_EQ(Asked().reloads,
            (std::vector<std::string>{"menus waiting", "toolbars waiting", "dialogs waiting after the bar"}));
  EXPECT_NE(frame->Doc(), Asked().docBefore);
  EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(Active(), "Common") << "the active category is kept by name";
}

// A script's reload requests go to the live insert bar; without one the
// request stays pending.
TEST_F(PodFrameTest, ScriptReloadRequestsReachTheLiveInsertBar) {
  ScriptHostServices& host = GetScriptHostServices();
  host.reloadInsertBarExtensions = ReloadInsertBarExtensionsOfScripts;
  host.rebuildInsertBarObjects = RebuildInsertBarObjectsOfScripts;
  EXPECT_FALSE(ReloadInsertBarExtensionsOfScripts()) << "no insert bar yet";
  EXPECT_FALSE(RebuildInsertBarObjectsOfScripts());

  CPodFrame* frame = MakeFrame(640);
  Asked().docBefore = frame->Doc();
  RequestJSReload(kReloadObjects);
  EXPECT_NE(frame->Doc(), Asked().docBefore) << "the object buttons are rebuilt";
  // A request for the objects alone rebuilds the bar and leaves menus, toolbars and dialogs as
  // they are.
  EXPECT_TRUE(Asked().reloads.empty());

  Asked().docBefore = frame->Doc();
  RequestJSReload(kReloadExtensions);
  EXPECT_EQ(Asked().reloads,
            (std::vector<std::string>{"menus waiting", "toolbars waiting", "dialogs waiting after the bar"}));
  // Cleared here because, of the service tables, PodFrameTest::TearDown itself resets only
  // PodPanelServices.
  host.reloadInsertBarExtensions = nullptr;
  host.rebuildInsertBarObjects = nullptr;
}

// What the panels see of the active editing frame.
struct ActiveEditor {
  // Null stands for no active editing frame.
  CWnd* frame = nullptr;
  CorvelDoc* document = nullptr;
  bool disablesPanels = false;
};

ActiveEditor& TheActiveEditor() {
  static ActiveEditor editor;
  return editor;
}

// The panel keeps itself usable over a page of an editing frame, and falls
// back to the panels' own disabled state everywhere else.
TEST_F(PodFrameTest, TheBarStaysUsableOverAnEditingFramesPage) {
  CPodFrame* frame = MakeFrame(640);
  // The parse flags found for this path make KeepsEnabledForActiveFrame refuse the document, while
  // page_ passes.
  CorvelDoc* styleSheet = OpenPage("look.css", "p { color: red }");
  PanelServices panels;
  panels.activeEditorFrame = [](bool*) { return TheActiveEditor().frame; };
  panels.activeDocument = [] { return TheActiveEditor().document; };
  InstallPanelServices(panels);
  GetPodPanelServices().frameDisablesPanels = [](CWnd*) { return TheActiveEditor().disablesPanels; };

  // One state of the active editor, and whether a request to disable then puts an overlay on the
  // panel.
  struct Case {
    const char* name;
    bool withFrame;
    bool styleSheetShown;
    bool frameDisablesPanels;
    int byBrowser;
    bool covered;
  };
  const Case cases[] = {
      {"no editing frame", false, false, false, 0, true},
      {"a page in the frame", true, false, false, 0, false},
      {"a style sheet in the frame", true, true, false, 0, true},
      {"the frame disables panels", true, false, true, 0, true},
      {"asked for by the browser", true, false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host window serves as the editing frame; the frameDisablesPanels recorder ignores which
    // window it is given.
    TheActiveEditor() = ActiveEditor{c.withFrame ? host_.get() : nullptr, c.styleSheetShown ? styleSheet : page_,
                                     c.frameDisablesPanels};
    // Takes off the overlay of the previous case, so that each case starts uncovered.
    frame->SetDisabledState(0, 0, 0, 1, 0);
    ASSERT_EQ(frame->GetOverlay(), nullptr);
    // With a frame, a page and byBrowser 0 the call ends in RefreshDisabledLook and no overlay
    // appears; with byBrowser 1 the same page passes disable 1 on to the base class, which covers
    // the panel.
    frame->SetDisabledState(1, 0, 1, 1, c.byBrowser);
    EXPECT_EQ(frame->GetOverlay() != nullptr, c.covered);
  }

  // An overlay left from before goes once a page of an editing frame is shown.
  TheActiveEditor() = ActiveEditor();
  // Without a frame the base class takes the request and leaves the overlay that the next step
  // needs.
  frame->SetDisabledState(1, 0, 1, 1, 0);
  ASSERT_NE(frame->GetOverlay(), nullptr);
  TheActiveEditor() = ActiveEditor{host_.get(), page_, false};
  // Disable is 1 again, yet the overlay goes: SetDisabledState first calls the base class with
  // disable 0 and forced 1.
  frame->SetDisabledState(1, 0, 1, 0, 0);
  EXPECT_EQ(frame->GetOverlay(), nullptr);
  // The static outlives host_ and page_, so its pointers are dropped before the test ends.
  TheActiveEditor() = ActiveEditor();
  ResetPanelServices();
}

}  // namespace
