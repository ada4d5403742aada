/*
 * Drives real panel windows through creation, showing, disabling, key presses, rescaling and
 * saving, then reads back what can be observed: flags, child windows, styles, pixels and recorded
 * commands. The fixture installs services that answer from one process-wide record, so a test
 * changes what a panel sees by setting that record's active document or main window before the
 * call that consults it. Tests that need a further service copy the installed set, add an entry
 * and install the copy. The host window is declared before its panel, so the panel is destroyed
 * first. Teardown clears the record's pointers and the services, but the selection manager lives
 * on between tests.
 */
#include "shell/controls/panels/floater_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "platform/dlg/control_styles.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/window_text.h"
#include "shell/controls/panels/disabled_window.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/testing/panel_test_support.h"

namespace {

using panel_test::EditorFrame;
using panel_test::HostWindow;
using panel_test::TestPanel;

// One instance for the whole process, because the service lambdas capture nothing and can reach
// only objects with static storage.
struct Shell {
  static Shell& Get() {
    static Shell shell;
    return shell;
  }
  // Shared by every test in the run and not replaced in teardown, so a panel that stayed
  // registered after its destruction would be called by a later test's Update.
  CorvelSelectionManager selection;
  CorvelDoc* active = nullptr;
  CWnd* main = nullptr;
};

class FloaterFrameTest : public testing::Test {
 protected:
  // The application object has to exist before a test creates its first window. The services read
  // the record when they are called, so a test can set the active document or main frame after
  // this has run.
  void SetUp() override {
    gdi::EnsureGuiApplication();
    PanelServices services;
    services.selectionManager = [] { return static_cast<ICorvelSelectionManager*>(&Shell::Get().selection); };
    services.activeDocument = [] { return Shell::Get().active; };
    services.mainFrame = [] { return Shell::Get().main; };
    InstallPanelServices(services);
    // The two documents differ in what the disabling rules look at: this one has a path and an
    // HTML type, while the style sheet gets the unknown type and counts as no page.
    page_.SetPathName(u"Z:\\tmp\\page.html", FALSE);
    page_.GetDocTypeInfo().kind = DOCTYPE_HTML4;
    styleSheet_.GetDocTypeInfo().kind = DOCTYPE_UNKNOWN;
  }
  // By now the test body's locals are gone, so a main frame set from a local editor would dangle;
  // the active document points into this fixture and is about to go too.
  void TearDown() override {
    Shell::Get().active = nullptr;
    Shell::Get().main = nullptr;
    ResetPanelServices();
  }

  // The panel is created visible, so showing it is not a separate step. For a child window the
  // menu argument carries the control id, hence the cast.
  std::unique_ptr<TestPanel> MakePanel(CWnd& parent, int id) {
    auto panel = std::make_unique<TestPanel>(id);
    panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, parent.m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)));
    return panel;
  }

  CorvelDoc page_;
  CorvelDoc styleSheet_;
};

// The count of heard notifications is the evidence: 0 while hidden, 1 after showing and an update,
// 2 after hiding, and still 2 after a further dirty update.
TEST_F(FloaterFrameTest, ListensToTheSelectionOnlyWhileShown) {
  HostWindow host;
  auto panel = std::make_unique<TestPanel>(5);
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD, 0, 0, 100, 100, host.m_hWnd, nullptr);
  CorvelSelectionManager& manager = Shell::Get().selection;
  manager.MarkDirty();
  manager.Update();
  EXPECT_TRUE(panel->heard.empty()) << "a hidden panel hears nothing";

  panel->ShowWindow(SW_SHOW);
  EXPECT_TRUE(panel->IsListening());
  manager.Update();  // registering asked for an update
  ASSERT_EQ(panel->heard.size(), 1u);

  panel->ShowWindow(SW_HIDE);
  EXPECT_FALSE(panel->IsListening());
  // No Update runs between hiding and this check, so the second notification must come from the
  // hiding itself.
  ASSERT_EQ(panel->heard.size(), 2u);
  EXPECT_EQ(panel->heard.back(), 0xF0002u) << "the farewell before unregistering";
  manager.MarkDirty();
  manager.Update();
  EXPECT_EQ(panel->heard.size(), 2u);
}

TEST_F(FloaterFrameTest, APanelListeningAlwaysRegistersAtCreation) {
  HostWindow host;
  auto panel = std::make_unique<TestPanel>(3);
  // Set before CreateEx, because the choice between registering at creation and waiting for the
  // window to be shown is made there.
  panel->listensWhileVisibleOnly = false;
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD, 0, 0, 100, 100, host.m_hWnd, nullptr);
  EXPECT_TRUE(panel->IsListening());
  panel.reset();
  // Nothing is asserted after this. A listener node left behind by the destroyed panel would make
  // the update call into freed memory.
  Shell::Get().selection.MarkDirty();
  Shell::Get().selection.Update();  // the destroyed panel is no longer called
}

// Both calls ask for disabling on behalf of the document with the same arguments; only the active
// document changes, so it alone accounts for the different results.
TEST_F(FloaterFrameTest, DisabledStateFollowsTheActiveDocumentForPanelsWithoutDesignView) {
  HostWindow host;
  auto panel = MakePanel(host, 3);
  panel->needsDesignView = false;

  Shell::Get().active = &page_;
  panel->SetDisabledState(1, 0, 1, 0, 0);
  EXPECT_TRUE(panel->IsPanelEnabled()) << "a page shown in design keeps the panel usable";
  EXPECT_EQ(panel->GetOverlay(), nullptr);

  Shell::Get().active = &styleSheet_;
  panel->SetDisabledState(1, 0, 1, 0, 0);
  EXPECT_FALSE(panel->IsPanelEnabled());
  ASSERT_NE(panel->GetOverlay(), nullptr);
  EXPECT_TRUE(panel->GetOverlay()->IsWindowVisible());
}

TEST_F(FloaterFrameTest, DisablingTwiceMakesOneOverlayAndEnablingWithoutOneDoesNothing) {
  HostWindow host;
  auto panel = MakePanel(host, 5);
  panel->withEdit = true;
  // Enabling a panel that was not disabled must be harmless: there is no overlay to remove and
  // none may appear.
  panel->SetDisabledState(0, 0, 0, 0, 0);
  EXPECT_TRUE(panel->IsPanelEnabled());
  EXPECT_EQ(panel->GetOverlay(), nullptr);

  panel->SetDisabledState(1, 7, 0, 0, 0);
  CDisabledWindow* overlay = panel->GetOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->GetValue(), 7);
  // The second request carries another value, yet the overlay pointer must stay the same:
  // disabling is not counted, and the single enable at the end is enough to undo both requests.
  panel->SetDisabledState(1, 8, 0, 0, 0);
  EXPECT_EQ(panel->GetOverlay(), overlay);
  int overlays = 0;
  // Walks the direct children in Z order and adds 1 for the one whose permanent C++ object is the
  // overlay.
  for (HWND child = GetWindow(panel->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    overlays += CWnd::FromHandlePermanent(child) == overlay;
  }
  EXPECT_EQ(overlays, 1);
  // GW_CHILD answers the topmost child, so equality here proves the Z order. Beneath a sibling,
  // the overlay could not cover it.
  EXPECT_EQ(GetWindow(panel->m_hWnd, GW_CHILD), overlay->m_hWnd) << "the overlay is above its siblings";

  // The overlay has to follow the panel's size while it is up; otherwise a grown panel would have
  // an uncovered strip.
  panel->MoveWindow(0, 0, 180, 90);
  RECT covered;
  overlay->GetClientRect(&covered);
  EXPECT_EQ(covered.right, 180);
  EXPECT_EQ(covered.bottom, 90);

  panel->SetDisabledState(0, 0, 0, 0, 0);
  EXPECT_TRUE(panel->IsPanelEnabled());
  EXPECT_EQ(panel->GetOverlay(), nullptr);
}

TEST_F(FloaterFrameTest, DisablingDisablesTheChildrenAndEnablingGivesThemBack) {
  HostWindow host;
  auto panel = std::make_unique<TestPanel>(5);
  // Has to be set before CreateEx, since the edit is made during the panel's creation.
  panel->withEdit = true;
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                  nullptr);
  ASSERT_NE(panel->edit, nullptr);
  const DWORD before = static_cast<DWORD>(GetWindowLongPtrW(panel->edit, GWL_STYLE));
  panel->SetDisabledState(1, 0, 0, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(panel->edit));
  // Clipping siblings keeps the edit from painting over the overlay that lies on top of it.
  EXPECT_TRUE(GetWindowLongPtrW(panel->edit, GWL_STYLE) & WS_CLIPSIBLINGS);
  panel->SetDisabledState(0, 0, 0, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(panel->edit));
  // Being disabled is itself a style bit, so comparing the whole style checks two things at once:
  // the edit is enabled again, and the clipping style was taken back if the panel had added it.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(panel->edit, GWL_STYLE)), before);
}

TEST_F(FloaterFrameTest, PanelKeysStayInThePanelAndOthersReachTheEditor) {
  HostWindow host;
  EditorFrame editor;
  Shell::Get().main = &editor;
  auto panel = std::make_unique<TestPanel>(5);
  panel->withEdit = true;
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                  nullptr);
  SetFocus(panel->edit);
  // Drains the messages caused by the focus change, so that the counts below come from the key
  // presses alone.
  PumpRoutedUntilIdle();

  const int panelKeys[] = {VK_TAB, VK_RETURN, VK_ESCAPE, VK_DELETE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  for (int key : panelKeys) {
    // Taken afresh for each key, so one key's result can't hide another's. A press and its release
    // are two messages: a difference of 2 would mean that the press leaked to the editor as well.
    const int offeredBefore = editor.offered;
    panel_test::PressKey(panel->edit, key);
    EXPECT_EQ(editor.offered - offeredBefore, 1) << "only the key's release reaches the editor: " << key;
  }
  EXPECT_TRUE(editor.commands.empty());

  // A plain letter is not one of the panel's keys, so it passes on and becomes an editor command
  // even though the focus is in the panel's edit.
  panel_test::PressKey(panel->edit, 'Q', Qt::NoModifier, QStringLiteral("q"));
  ASSERT_EQ(editor.commands.size(), 1u);
  EXPECT_EQ(editor.commands[0], EditorFrame::kLetterCommand);
}

TEST_F(FloaterFrameTest, CtrlCInAPanelEditCopiesTheEditsText) {
  HostWindow host;
  EditorFrame editor;
  Shell::Get().main = &editor;
  auto panel = std::make_unique<TestPanel>(5);
  panel->withEdit = true;
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                  nullptr);
  SetFocus(panel->edit);
  // Seeds the clipboard with different text, so that a copy that silently did nothing would fail
  // the check.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  PumpRoutedUntilIdle();
  // From 0 to -1 selects the edit's whole text; copying with an empty selection would put nothing
  // on the clipboard.
  SendMessageW(panel->edit, EM_SETSEL, 0, -1);
  panel_test::PressKey(panel->edit, 'C', Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied text"));
  EXPECT_TRUE(editor.commands.empty());
}

TEST_F(FloaterFrameTest, FindParentFloaterWalksUpToThePanel) {
  HostWindow host;
  auto panel = MakePanel(host, 5);
  const HWND child =
      CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, panel->m_hWnd, nullptr, nullptr, nullptr);
  const HWND grandchild = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
  // The search starts two levels down, at a plain static inside another static, and must answer
  // the very panel object rather than a temporary wrapper for its handle.
  EXPECT_EQ(FindParentFloater(CWnd::FromHandle(grandchild)), panel.get());
  EXPECT_EQ(FindParentFloater(&host), nullptr);
  EXPECT_EQ(FindParentFloater(nullptr), nullptr);
}

TEST_F(FloaterFrameTest, RescalingKeepsVerticalPositionsForTallFonts) {
  HostWindow host;
  CWnd form;
  form.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, host.m_hWnd, nullptr);
  const HWND label = CreateWindowExW(0, u"Static", u"Name", WS_CHILD | WS_VISIBLE, 10, 40, 60, 20, form.m_hWnd, nullptr,
                                     nullptr, nullptr);
  LOGFONTW tall{};
  // A negative height asks for a character height of 30 pixels, which is above the limit of 24.
  // The form gets this font first, as rescaling starts from the font the window already has.
  tall.lfHeight = -30;
  CFont tallFont;
  tallFont.CreateFontIndirect(&tall);
  form.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(tallFont.m_hObject), FALSE);
  LOGFONTW small{};
  small.lfHeight = -11;
  CFont smallFont;
  smallFont.CreateFontIndirect(&small);

  // Scaling by roughly 11/30 would have moved the label from 40 to about 14. The ratio of exactly
  // 1.0 shows that the vertical scaling was skipped.
  EXPECT_EQ(CFloaterFrame::RescaleForFont(&form, &smallFont, nullptr, false), 1.0);
  RECT r;
  GetWindowRect(label, &r);
  // GetWindowRect answers screen coordinates, so the corner is mapped back into the form before it
  // is compared with the position given at creation.
  POINT topLeft{r.left, r.top};
  ScreenToClient(form.m_hWnd, &topLeft);
  EXPECT_EQ(topLeft.y, 40);
  form.DestroyWindow();
}

TEST_F(FloaterFrameTest, RescalingScalesPositionsByTheFontRatio) {
  HostWindow host;
  CWnd form;
  form.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, host.m_hWnd, nullptr);
  const HWND label = CreateWindowExW(0, u"Static", u"Name", WS_CHILD | WS_VISIBLE, 10, 40, 60, 20, form.m_hWnd, nullptr,
                                     nullptr, nullptr);
  LOGFONTW small{};
  small.lfHeight = -10;
  CFont smallFont;
  smallFont.CreateFontIndirect(&small);
  form.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(smallFont.m_hObject), FALSE);
  LOGFONTW large{};
  large.lfHeight = -20;
  CFont largeFont;
  largeFont.CreateFontIndirect(&large);
  RECT size{};
  const double ratio = CFloaterFrame::RescaleForFont(&form, &largeFont, &size, true);
  // The requested heights double from 10 to 20, but real font metrics need not double exactly, so
  // the test sets a lower bound and uses the returned ratio below.
  EXPECT_GT(ratio, 1.5);
  RECT r;
  GetWindowRect(label, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(form.m_hWnd, &topLeft);
  // Positions are cut to whole pixels, not rounded: a ratio of 1.93 takes 40 to 77.2 and so to 77.
  EXPECT_EQ(topLeft.y, static_cast<int>(40 * ratio));
  EXPECT_GT(size.bottom, 200);
  form.DestroyWindow();
}

TEST_F(FloaterFrameTest, TheStateRecordRoundTripsThroughTheProfile) {
  panel_test::ScratchRegistry registry;
  CFloaterFrameStateInfo saved;
  saved.title = u"Assets";
  saved.visible = 0;
  // Far outside the 1024-pixel work area. It is saved as it stands, and the limit is applied on
  // loading: with an icon 32 pixels wide it comes back as 992.
  saved.x = 5000;
  saved.y = 20;
  saved.width = 210;
  saved.height = -1;
  saved.Save(u"Layout-", 3);
  CFloaterFrameStateInfo loaded;
  const RECT workArea{0, 0, 1024, 768};
  // The prefix and index must match those given to Save, since together they select the stored
  // record.
  loaded.Load(u"Layout-", 3, workArea);
  EXPECT_EQ(loaded.title, u"Assets");
  EXPECT_EQ(loaded.visible, 0);
  EXPECT_EQ(loaded.x, 1024 - GetSystemMetrics(SM_CXICON)) << "kept on the work area";
  EXPECT_EQ(loaded.y, 20);
  EXPECT_EQ(loaded.width, 210);
  EXPECT_EQ(loaded.height, -1);
}

TEST_F(FloaterFrameTest, TargetKindFollowsTheEditorFrame) {
  HostWindow host;
  auto panel = MakePanel(host, 5);
  EXPECT_EQ(panel->GetTargetKind(), 0);
  EditorFrame editor;
  // Static because the service lambda has no captures. They are assigned separately below, as a
  // static initializer would run only once if the test were repeated.
  static CWnd* frame;
  static bool second;
  frame = &editor;
  second = false;
  // Starts from the installed set, so the services from SetUp stay in place when the copy is
  // installed.
  PanelServices services = GetPanelServices();
  services.activeEditorFrame = [](bool* secondMode) {
    *secondMode = second;
    return frame;
  };
  InstallPanelServices(services);
  EXPECT_EQ(panel->GetTargetKind(), 1);
  // No new installation is needed: the lambda reads the flag on each call, so the same frame now
  // counts as kind 2.
  second = true;
  EXPECT_EQ(panel->GetTargetKind(), 2);
}

}  // namespace

namespace {

bool g_browsing = false;

// One row of the decision table: the state before, the arguments of the call and the expected
// outcome. The integer arguments are handed to SetDisabledState as they are, with an overlay value
// of 0.
struct DisableCase {
  const char* name;
  bool browsing;
  bool needsDesignView, needsDesignViewFor, needsEditorFocus;
  int document;  // 0 none, 1 page, 2 style sheet
  bool startDisabled;
  int disable, byDocument, forced, byBrowser;
  bool disabledAfter;
};

TEST_F(FloaterFrameTest, DisabledStateDecisions) {
  // Neighbouring rows often differ in one input. The first two both ask to enable while browsing:
  // unforced, the panel ends up disabled; forced, it stays enabled. With a page active, byDocument
  // set and the panel disabled beforehand, asking 0 enables it and asking 1 leaves it disabled.
  const DisableCase cases[] = {
      {"browsing disables unless forced", true, true, true, true, 1, false, 0, 0, 0, 0, true},
      {"forced while browsing follows the ask", true, true, true, true, 1, false, 0, 0, 1, 0, false},
      {"not needing the design view for the document enables", false, false, false, true, 2, true, 1, 1, 0, 0, false},
      {"a page does not enable a panel that was not disabled", false, false, true, true, 1, false, 0, 1, 0, 0, false},
      {"a page enables a disabled panel when asked", false, false, true, true, 1, true, 0, 1, 0, 0, false},
      {"a page keeps a disabled panel when disabling", false, false, true, true, 1, true, 1, 1, 0, 0, true},
      {"the browser's focus does nothing without a document", false, true, true, false, 0, true, 0, 0, 0, 1, true},
      {"the browser's focus does nothing for a style sheet", false, true, true, false, 2, false, 1, 0, 0, 1, false},
      {"the browser's focus leaving enables on a page", false, true, true, false, 1, true, 0, 0, 0, 1, false},
      {"the browser's focus coming keeps a page's panel", false, true, true, false, 1, false, 1, 0, 0, 1, false},
      {"otherwise the ask decides", false, true, true, true, 1, false, 1, 0, 0, 0, true},
  };
  PanelServices services = GetPanelServices();
  services.activeFrameBrowses = [] { return g_browsing; };
  InstallPanelServices(services);
  for (const DisableCase& c : cases) {
    // A fresh host and panel per row, so neither an overlay nor an enabled flag carries over to
    // the next case.
    HostWindow host;
    auto panel = MakePanel(host, 5);
    panel->needsDesignView = c.needsDesignView;
    panel->needsDesignViewFor = c.needsDesignViewFor;
    panel->needsEditorFocus = c.needsEditorFocus;
    // Browsing is off while the starting state is set up, so that this first call follows the
    // plain request; the row's own browsing value and document apply from the next lines on.
    g_browsing = false;
    if (c.startDisabled) panel->SetDisabledState(1, 0, 0, 0, 0);
    g_browsing = c.browsing;
    Shell::Get().active = c.document == 0 ? nullptr : c.document == 1 ? &page_ : &styleSheet_;
    panel->SetDisabledState(c.disable, 0, c.byDocument, c.forced, c.byBrowser);
    EXPECT_EQ(!panel->IsPanelEnabled(), c.disabledAfter) << c.name;
    // The flag and the overlay must agree: a disabled panel has an overlay, an enabled one has
    // none.
    EXPECT_EQ(panel->GetOverlay() != nullptr, c.disabledAfter) << c.name;
  }
  // The flag outlives the test, unlike the services, which teardown resets.
  g_browsing = false;
}

// Answers a table with the single unmodified key K for one menu name, and null, meaning no
// shortcuts, for other names.
HACCEL PanelShortcuts(const CString& menuName) {
  if (menuName != u"CSSPanel") return nullptr;
  const ACCEL keys[] = {{FVIRTKEY, 'K', 40001}};
  return CreateAcceleratorTable(keys, 1);
}

TEST_F(FloaterFrameTest, ThePanelsOwnShortcutsComeFirst) {
  HostWindow host;
  EditorFrame editor;
  Shell::Get().main = &editor;
  PanelServices services = GetPanelServices();
  services.menuAccelerators = &PanelShortcuts;
  InstallPanelServices(services);
  auto panel = std::make_unique<TestPanel>(3);
  panel->withEdit = true;
  // Given before the window exists, so the name is in place whenever the panel looks up its
  // shortcut table.
  panel->menuName = u"CSSPanel";
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                  nullptr);
  SetFocus(panel->edit);
  PumpRoutedUntilIdle();
  panel_test::PressKey(panel->edit, 'K', Qt::NoModifier, QStringLiteral("k"));
  // Comparing the whole vector also proves that the command arrived exactly once. The key went to
  // the panel although the edit had the focus.
  EXPECT_EQ(panel->commands, (std::vector<WORD>{40001}));
  EXPECT_TRUE(editor.commands.empty());
  // Q is not in the panel's table, so it falls through to the editor: having shortcuts of its own
  // doesn't make a panel swallow other keys.
  panel_test::PressKey(panel->edit, 'Q', Qt::NoModifier, QStringLiteral("q"));
  EXPECT_EQ(editor.commands, (std::vector<WORD>{EditorFrame::kLetterCommand}));
}

}  // namespace

namespace {

TEST_F(FloaterFrameTest, TheOverlayLetsThePanelShowThrough) {
  HostWindow host;
  auto panel = std::make_unique<TestPanel>(5);
  panel->withEdit = true;
  panel->CreateEx(0, panel->GetWindowClassName(), u"panel", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                  nullptr);
  PumpUntilIdle();
  // The picture before disabling is the baseline. Both grabs get the same format, so pixels
  // compare by colour alone.
  const QImage before = pl::WidgetOf(panel->m_hWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  panel->SetDisabledState(1, 0, 0, 0, 0);
  PumpUntilIdle();
  const QImage after = pl::WidgetOf(panel->m_hWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Counts the matching pixels. For a grab of 200 by 100, more than 15,000 of the 20,000 must be
  // unchanged, which an opaque cover would not achieve.
  int same = 0;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) same += before.pixel(x, y) == after.pixel(x, y);
  }
  // The edit greys out as disabled; the rest of the panel shows unchanged.
  EXPECT_GT(same, before.width() * before.height() * 3 / 4);
  // Under the cover the edit shows as it draws itself, pixel for pixel.
  const QImage edit = pl::WidgetOf(panel->edit)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The rectangle starts at 4, 4, where the edit lies in the panel, and has the edit's own size.
  EXPECT_EQ(after.copy(4, 4, edit.width(), edit.height()), edit);
}

// A click on the cover, delivered as the toolkit delivers it (to the
// top-level window, which finds the widget under the mouse), beeps and
// reaches neither the panel nor its controls.
TEST_F(FloaterFrameTest, AClickOnTheCoverBeepsAndReachesNothingBeneath) {
  HostWindow host;
  auto panel = MakePanel(host, 5);
  panel->SetDisabledState(1, 0, 0, 0, 0);
  PumpUntilIdle();
  // Static because a window procedure is a plain function pointer, so the lambda can't capture.
  // The counter is set to zero separately for repeated runs.
  static int panelPresses = 0;
  static WNDPROC panelProcedure = nullptr;
  panelPresses = 0;
  const auto counting = [](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) ++panelPresses;
    // Messages are passed on after counting, so the panel behaves as usual while it is being
    // watched.
    return ::CallWindowProcW(panelProcedure, hwnd, message, w, l);
  };
  panelProcedure = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(panel->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(counting))));
  int beeps = 0;
  // The hook holds a reference to a local, so it must be removed before the test returns.
  pl::SetMessageBeepHook([&beeps](UINT) { ++beeps; });
  QWidget* top = pl::WidgetOf(host.m_hWnd);
  const QPoint at = pl::WidgetOf(panel->m_hWnd)->mapTo(top, QPoint(60, 60));
  // Makes sure that the chosen point hits the overlay; otherwise the counts below would say
  // nothing about the cover.
  ASSERT_EQ(top->childAt(at), pl::WidgetOf(panel->GetOverlay()->m_hWnd));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The buttons argument describes the state after the event: left is held after the press, none
    // after the release.
    QMouseEvent event(type, QPointF(at), QPointF(top->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(top->windowHandle(), &event);
  }
  PumpUntilIdle();
  pl::SetMessageBeepHook(nullptr);
  ::SetWindowLongPtrW(panel->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(panelProcedure));
  // Press and release together give one beep, not one for each event.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(panelPresses, 0);
}

}  // namespace
