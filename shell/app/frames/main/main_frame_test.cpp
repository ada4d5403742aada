// The program as its main window, in one process on the offscreen
// platform: the real application object through its start-up, the main
// window with its own class and placement, document frames with the
// editing view inside it, and what the main window hands on or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/ui_look.h"
#include "platform/afx/menu.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/sys_colors.h"
#include "platform/menu/accelerators.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"
#include "script/runtime/js_engine.h"
#include "script/translators/translation_host.h"
#include "script/translators/translators.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/main/main_frame_neighbours.h"
#include "shell/app/frames/main/main_frame_placement.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/main/mirel_mdi_dock_bar.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/placement_text.h"
#include "shell/app/frames/screen_areas.h"
#include "shell/app/look/ui_colors.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/startup/startup_test_support.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/header_button.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/testing/panel_test_support.h"
#include "shell/dialogs/editors/grid_settings_dialog.h"

namespace {

// The program's look, noting the gradients drawn through it.
class GradientNotingLook : public UILook {
 public:
  // Keeps a reference to the wrapped look, which must therefore outlive this object. Colours and
  // drawing are passed on unchanged, so installing it does not alter what the program paints.
  explicit GradientNotingLook(UILook& inner) : inner_(inner) {}
  const UIColorSet& UIColors() override { return inner_.UIColors(); }
  const ThemeColorSet& ThemeColors() override { return inner_.ThemeColors(); }
  void DrawGradient(HDC dc, const RECT& rect, COLORREF a, COLORREF b, bool vertical) override {
    // The rectangle is stored by value because the test reads the list after the drawing call has
    // returned.
    gradients.push_back(Gradient{rect, a, b, vertical});
    inner_.DrawGradient(dc, rect, a, b, vertical);
  }
  void DrawFrameBackground(HDC dc, const RECT& rect) override { inner_.DrawFrameBackground(dc, rect); }
  void DrawFramePanel(HDC dc, const RECT& content, int header, bool plain, bool noFill) override {
    inner_.DrawFramePanel(dc, content, header, plain, noFill);
  }
  void DrawBand(HDC dc, const RECT& rect, int style, bool thin) override { inner_.DrawBand(dc, rect, style, thin); }
  void DrawButtonFace(HDC dc, const RECT& rect, int state) override { inner_.DrawButtonFace(dc, rect, state); }
  struct Gradient {
    RECT rect;
    COLORREF from;
    COLORREF to;
    bool vertical;
  };
  std::vector<Gradient> gradients;

 private:
  UILook& inner_;
};

// WM_QUERYENDSESSION, with which the system asks whether the session may end; a nonzero answer
// agrees.
constexpr UINT kQueryEndSession = 0x0011;

// The site window as docked and expanded, or not; counts collapses.
class SiteWindowDouble : public MainFrameNeighbours {
 public:
  bool SiteWindowExpandedAndDocked() override { return expanded; }
  void CollapseSiteWindow() override {
    ++collapses;
    // Clearing the flag models a site window that really collapsed. If it stayed set, a second
    // WM_CLOSE would again be taken as a collapse and the program could not be closed.
    expanded = false;
  }
  CWnd* PanelWithOpenOptionsMenu() override { return optionsMenuPanel; }
  CWnd* SitePanelWindow() override { return sitePanel; }
  void RepositionStartPage() override { ++startPagePlacements; }
  bool expanded = false;
  int collapses = 0;
  // The windows these two point to belong to the tests, which set the pointers back to null before
  // they destroy the windows.
  CWnd* optionsMenuPanel = nullptr;
  CWnd* sitePanel = nullptr;
  int startPagePlacements = 0;
};

// A frame's script toolbars as the toolbar manager makes them: docking on
// the top and bottom edges asked for first.
class ScriptToolbarsDouble : public FrameToolbars {
 public:
  bool IsToolbarVisible(const CString&) const override { return false; }
  void ShowToolbar(const CString&, bool) override {}
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString&, const CString&, const CString&, const CString&) override {}
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool) override {}
  bool ShowsIconLabels() const override { return false; }
};

std::unique_ptr<FrameToolbars> MakeScriptToolbarsDouble(CFrameWnd* frame, CWnd*, UINT&) {
  // The factory asks for docking itself, so the test that counts the frame's dock bars also covers
  // a request that comes from the maker of the toolbars.
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  return std::make_unique<ScriptToolbarsDouble>();
}

// A frame's script toolbars holding the ids given, noting what is asked of
// them.
class RecordingToolbars : public FrameToolbars {
 public:
  // Publishes its own address through the pointer it is given. The factories hand the object over
  // to the frame as a unique_ptr, so this pointer is how a test gets at the recorded calls, and it
  // does not own anything.
  RecordingToolbars(RecordingToolbars** self, std::vector<CString> ids) : self_(self), ids_(std::move(ids)) {
    *self_ = this;
  }
  ~RecordingToolbars() override {
    // Clears the pointer only while it still names this object. If a replacement is built before
    // the old set is destroyed, the pointer already names the new set and has to survive this
    // destructor.
    if (*self_ == this) *self_ = nullptr;
  }
  bool IsToolbarVisible(const CString& id) const override {
    return std::find(shown.begin(), shown.end(), id) != shown.end();
  }
  void ShowToolbar(const CString& id, bool show) override {
    // A request to hide is not recorded and removes nothing, so an id stays visible once it was
    // shown, and showing it twice lists it twice.
    if (show) shown.push_back(id);
  }
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int container) override { saved.push_back(container); }
  void SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                        const CString& value) override {
    // Flattened to toolbar/item/name=value, so setting the tooltip of go in Main_TB reads
    // "Main_TB/go/tooltip=Go" and a test can compare the whole list at once.
    attributes.push_back(toolbarId + u"/" + itemId + u"/" + name + u"=" + value);
  }
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool show) override {
    labels = show;
    // The flag starts as true, so its value alone cannot show whether anyone set it. The count
    // tells a set that was told its state from one left at the default.
    ++labelCalls;
  }
  bool ShowsIconLabels() const override { return labels; }
  CWnd* FindToolbar(const CString& id) const override {
    // Every known id answers with the same inner window, which is not created here. The pointer is
    // good for comparing and for a null test, not for window calls.
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end() ? &window_ : nullptr;
  }
  CWnd* Window() const { return &window_; }

  std::vector<CString> shown;
  std::vector<CString> attributes;
  std::vector<int> saved;
  bool labels = true;
  int labelCalls = 0;

 private:
  RecordingToolbars** self_;
  std::vector<CString> ids_;
  // Mutable because the const lookups hand out a non-const pointer to it.
  mutable CWnd window_;
};

// The toolbar hooks are given plain functions, which cannot capture a test's variables, so the
// recordings are reached through these two globals. The constructor sets them and the destructor
// clears them, so null means that no such set is alive.
RecordingToolbars* g_mainToolbars = nullptr;
RecordingToolbars* g_pageToolbars = nullptr;

std::unique_ptr<FrameToolbars> MakeMainToolbars(CFrameWnd* frame, UINT&) {
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  // This set claims Main_TB and nothing else. An id outside the list makes FindToolbar answer
  // null, which is what lets a test see requests passed on to the page frame.
  return std::make_unique<RecordingToolbars>(&g_mainToolbars, std::vector<CString>{u"Main_TB"});
}

std::unique_ptr<FrameToolbars> MakePageToolbars(CFrameWnd* frame, CWnd*, UINT&) {
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  return std::make_unique<RecordingToolbars>(&g_pageToolbars, std::vector<CString>{u"Page_TB"});
}

// The sidebar and tasks panels, which a first start docks on the left.
CFloaterFrame* MakeSidebarPanels(int id) { return id == 31 || id == 83 ? new panel_test::TestPanel(id) : nullptr; }

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they were saved. A file that cannot be opened reads as an empty
  // string, so a search for the expected text fails instead of throwing.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MainFrameTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseScratchUserFolders(scratch_.path());
    UseResourceLibrary();
    // The tests type into these pages, save over them and add files beside them, so each test
    // works on its own copy and leaves the sample site as it was.
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive);
    // This state belongs to the class and not to one frame, so what an earlier test left behind
    // has to be reset before a new application starts.
    CZCorvelFrame::ResetFirstActivation();
  }
  void TearDown() override {
    // A test that has already ended its run with Close or by resetting app_ leaves it null, and
    // the shutdown is then not repeated.
    if (app_) Close();
    // Closing the main window ended the run: its quit message must not end
    // the next test's message loop.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The panel factory, the registry key and the environment variables belong to the process, not
    // to the fixture. A test that set them would otherwise pass them on to the next one.
    SetPanelFactory(nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    ProgramServicesTest::TearDown();
  }

  std::string Page(const std::string& name) const { return (std::filesystem::path(scratch_ / "site") / name).string(); }

  // The application started as the program starts it, with the pages as
  // its command line.
  MDIMainFrame* Start(const std::u16string& commandLine = u"") {
    app_ = std::make_unique<CZCorvelApp>();
    // Neighbours, splash setting and command line all have to be in place before InitInstance,
    // which creates the main window and opens the pages named on the command line.
    app_->SetNeighbours(&neighbours_);
    app_->showSplash = FALSE;
    app_->SetCommandLine(CString(commandLine));
    // A failed start gives null, and so does a main window of another class, since the cast below
    // fails then. The tests therefore assert on the result before they use it.
    if (!app_->InitInstance()) return nullptr;
    PumpUntilIdle();
    return dynamic_cast<MDIMainFrame*>(app_->m_pMainWnd);
  }
  // Closes the main window as the user does and ends the run.
  void Close() {
    // A test may have closed the window already, so both the pointer and the handle are checked
    // before WM_CLOSE is sent.
    if (app_->m_pMainWnd && ::IsWindow(app_->m_pMainWnd->m_hWnd)) app_->m_pMainWnd->SendMessage(WM_CLOSE);
    // Messages that the close left in the queue are handled while the application still exists;
    // ExitInstance and the destruction of the object come after that.
    PumpUntilIdle();
    app_->ExitInstance();
    app_.reset();
    // Drops the temporary wrappers made for window handles during this run, so that none is found
    // again when the system reuses a handle in the next test.
    CWnd::DeleteTempMap();
  }
  std::vector<CZCorvelFrame*> DocumentFrames(MDIMainFrame* main) const {
    std::vector<CZCorvelFrame*> frames;
    // Walks the MDI client's children in Z order, topmost first, so element 0 is the frontmost
    // document frame. Hidden frames are included. FromHandlePermanent makes no temporary wrapper,
    // and children of another class fail the cast and are left out.
    for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (auto* frame = dynamic_cast<CZCorvelFrame*>(CWnd::FromHandlePermanent(child))) frames.push_back(frame);
    return frames;
  }

  RecordingNeighbours neighbours_;
  SiteWindowDouble site_;
  // Members are destroyed in reverse order of declaration: the application goes first, then this
  // installation, then the double it points to. Moving the line above site_ or below app_ would
  // break that order.
  ScopedClient<MainFrameNeighbours> siteInstall_{&site_};
  std::unique_ptr<CZCorvelApp> app_;
};

TEST(MainFramePlacement, FirstRunStoredPlacementsAndLostMonitors) {
  // The work area is 24 pixels shorter than the virtual screen, so the cases can tell the two
  // apart. A height of 768 centred in the work area starts at (1000 - 768) / 2 = 116; in the
  // virtual screen it would start at 128.
  const ScreenGeometry screen{RECT{0, 0, 1280, 1000}, RECT{0, 0, 1280, 1024}, 18};
  WINDOWPLACEMENT maximised{};
  maximised.showCmd = 3;
  maximised.rcNormalPosition = RECT{100, 50, 900, 650};
  WINDOWPLACEMENT lost{};
  lost.showCmd = 1;
  // Lies wholly to the right of the only monitor. Moving it by -3000 and -200 turns 3000, 200,
  // 3800, 800 into 0, 0, 800, 600, so the size is kept.
  lost.rcNormalPosition = RECT{3000, 200, 3800, 800};
  WINDOWPLACEMENT captionAbove{};
  captionAbove.showCmd = 2;
  // The caption strip runs from -30 to -30 + 18 = -12 and misses the screen, although most of the
  // window below it would be visible. Without a caption in reach the user could not drag the
  // window back, so it is moved too.
  captionAbove.rcNormalPosition = RECT{40, -30, 840, 570};
  struct Case {
    const char* name;
    const WINDOWPLACEMENT* stored;
    SIZE openSize;
    RECT rect;
    int show;
  };
  // In the second case 4000 by 3000 is cut down to the work area of 1280 by 1000, which leaves no
  // margin and puts the corner at 0, 0.
  const Case cases[] = {
      {"first run, centred", nullptr, SIZE{1024, 768}, RECT{128, 116, 1152, 884}, 1},
      {"first run, larger than the work area", nullptr, SIZE{4000, 3000}, RECT{0, 0, 1280, 1000}, 1},
      // A window without width has no caption strip on any monitor.
      {"first run, no texts", nullptr, SIZE{0, 0}, RECT{0, 0, 0, 0}, 1},
      {"stored maximised", &maximised, SIZE{1024, 768}, RECT{100, 50, 900, 650}, 3},
      {"stored on a lost monitor", &lost, SIZE{1024, 768}, RECT{0, 0, 800, 600}, 1},
      {"caption strip above every monitor", &captionAbove, SIZE{1024, 768}, RECT{0, 0, 800, 600}, 1},
  };
  for (const Case& c : cases) {
    const MainFramePlacement placement = ComputeMainFramePlacement(c.stored, c.openSize, screen);
    EXPECT_EQ(placement.rect.left, c.rect.left) << c.name;
    EXPECT_EQ(placement.rect.top, c.rect.top) << c.name;
    EXPECT_EQ(placement.rect.right, c.rect.right) << c.name;
    EXPECT_EQ(placement.rect.bottom, c.rect.bottom) << c.name;
    EXPECT_EQ(placement.showCommand, c.show) << c.name;
  }
}

TEST_F(MainFrameTest, AFirstRunOpensCentredInTheWorkAreaWithItsOwnClass) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(dynamic_cast<CZMDIMainFrame*>(main), nullptr);
  EXPECT_EQ(::FindWindowW(kMainFrameClassName, nullptr), main->m_hWnd);
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_FALSE(main->IsMaximised());
  EXPECT_EQ(app_->m_nCmdShow, 1);
  RECT work;
  GetWorkArea(work);
  RECT window;
  main->GetWindowRect(&window);
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(window.bottom, work.bottom);
  // An odd number of spare pixels cannot be split evenly, so the two margins may differ by one.
  EXPECT_LE(std::abs((window.left - work.left) - (work.right - window.right)), 1) << "centred across";
  EXPECT_LE(std::abs((window.top - work.top) - (work.bottom - window.bottom)), 1) << "centred down";
  // The MDI client has lost its sunken edge.
  EXPECT_EQ(::GetWindowLongPtrW(main->m_hWndMDIClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  // The four dock bars are the main window's own, without borders.
  for (UINT id : {kDockBarTop, kDockBarLeft, kDockBarRight, kDockBarBottom}) {
    auto* bar = dynamic_cast<CMirelMDIDockBar*>(main->GetControlBar(id));
    ASSERT_NE(bar, nullptr) << id;
    // The mask covers the four CBRS_BORDER bits, one for each edge of the bar.
    EXPECT_EQ(bar->GetBarStyle() & 0x0F00u, 0u) << id;
  }
  // The class carries the program's icon.
  HICON icon = LoadResourceIcon(kMainFrameIconId);
  // Loading the icon separately shows that the resource exists, so a null icon in the class below
  // points to the registration and not to a missing resource.
  EXPECT_NE(icon, nullptr);
  if (icon) ::DestroyIcon(icon);
  auto own = pl::FindWindowClass(kMainFrameClassName);
  ASSERT_TRUE(own);
  EXPECT_NE(own->icon, nullptr);
}

TEST_F(MainFrameTest, AStoredMaximisedPlacementOpensMaximisedAndClosingStoresThePlacement) {
  app_ = std::make_unique<CZCorvelApp>();  // the settings key of the program
  app_->SetNeighbours(&neighbours_);
  ASSERT_TRUE(app_->InitEnvironment());
  // The fields follow WINDOWPLACEMENT: flags, show command, minimised position, maximised
  // position, then the normal rectangle. Here the command is 3, maximised, and the rectangle is
  // 60, 40, 860, 640.
  pl::AppProfile().WriteProfileString(u"Settings", u"MDIWindowPlacement", u"0,3,-1,-1,-1,-1,60,40,860,640");
  // The first object served to select the settings key. It is dropped before Start creates the
  // application that reads the text back.
  app_.reset();
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(app_->m_nCmdShow, 3);
  EXPECT_TRUE(main->IsMaximised());
  RECT work;
  GetWorkArea(work);
  RECT window;
  main->GetWindowRect(&window);
  EXPECT_EQ(window.left, work.left);
  EXPECT_EQ(window.right, work.right);
  // Closed here and not in TearDown, because the placement is written while the program shuts down
  // and has to be read back below.
  Close();
  WINDOWPLACEMENT stored{};
  ASSERT_TRUE(ParsePlacementText(pl::AppProfile().GetProfileString(u"Settings", u"MDIWindowPlacement"), stored));
  EXPECT_EQ(stored.showCmd, 3u);
  // The window was closed maximised, yet the normal rectangle is still the one written above.
  // Storing the maximised bounds instead would lose the size that the window returns to when it is
  // restored.
  EXPECT_EQ(stored.rcNormalPosition.left, 60);
  EXPECT_EQ(stored.rcNormalPosition.bottom, 640);
}

TEST_F(MainFrameTest, WithoutADocumentFrameLaunchMessagesAnswerZeroAndLogOffIsAllowed) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  // The program starts with a blank page; without it there is no frame.
  for (CZCorvelFrame* frame : DocumentFrames(main)) {
    // The frame is forgotten and destroyed rather than closed. Closing the last page leaves a
    // blank frame in its place, and this test needs a main window with no frame at all.
    app_->GetFrameManager()->ForgetFrame(frame);
    frame->DestroyWindow();
  }
  PumpUntilIdle();
  ASSERT_TRUE(DocumentFrames(main).empty());
  CString commandLine(pl::FromUtf8("\"" + Page("about.html") + "\""));
  for (UINT message :
       {MDIMainFrame::InternalLaunchMessage(), MDIMainFrame::LaunchMessage(), MDIMainFrame::ResponseFileMessage()}) {
    // The message carries the address of a local CString. That works because SendMessage returns
    // only after the handler has finished; a posted message would find the string gone.
    EXPECT_EQ(main->SendMessage(message, 0, reinterpret_cast<LPARAM>(&commandLine)), 0) << message;
  }
  EXPECT_TRUE(DocumentFrames(main).empty()) << "nothing was opened";
  EXPECT_EQ(main->SendMessage(kQueryEndSession), TRUE);
  // The question can be put by number or by name, and both forms have to answer false when there
  // is no frame to ask.
  EXPECT_FALSE(main->GetToolbarVisible(59500));
  EXPECT_FALSE(main->GetToolbarVisible(CString(u"Text_Toolbar")));
  // This call and the next have no result to compare; the point is that they return quietly when
  // neither the main window nor a frame has toolbars.
  main->SetToolbarVisible(u"Text_Toolbar", true);  // nothing to show it in
  main->SetToolbarItemAttribute(u"Text_Toolbar", u"bold", u"tooltip", u"Bold");
}

TEST_F(MainFrameTest, WhileTheSiteWindowIsExpandedItKeepsAMinimumAndCloseOnlyCollapsesIt) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  site_.expanded = true;
  // The structure starts zeroed, so the 485 and 200 read back were put there while the message was
  // handled.
  MINMAXINFO limits{};
  main->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 485);
  EXPECT_EQ(limits.ptMinTrackSize.y, 200);

  // The site window's panel follows the main window's width.
  CWnd panel;
  // Created without WS_VISIBLE, so the style bit checked further down shows that the main window
  // made the panel visible and did not merely resize it.
  ASSERT_TRUE(panel.CreateEx(0, nullptr, u"site", WS_CHILD, 0, 0, 100, 70, main->m_hWnd, nullptr));
  site_.sitePanel = &panel;
  // The size comes from the message and not from the real window. The panel takes the width of 640
  // and keeps its own height of 70, so the 480 must not reach it.
  main->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  RECT placed;
  panel.GetWindowRect(&placed);
  EXPECT_EQ(placed.right - placed.left, 640);
  EXPECT_EQ(placed.bottom - placed.top, 70);
  EXPECT_NE(panel.GetStyle() & WS_VISIBLE, 0u);
  site_.sitePanel = nullptr;
  panel.DestroyWindow();

  // With the site window expanded this close is used up by the collapse. The double then reports
  // itself collapsed, so the close further down reaches the program.
  main->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_EQ(site_.collapses, 1);
  ASSERT_TRUE(::IsWindow(main->m_hWnd)) << "the program still runs";

  MINMAXINFO collapsed{};
  main->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&collapsed));
  // The wide minimum belongs to the expanded state and has to go with it, or the window could not
  // be made narrow again after the collapse.
  EXPECT_LT(collapsed.ptMinTrackSize.x, 485);
  // The handle is kept because the window object must not be touched once the window is closed.
  const HWND window = main->m_hWnd;
  main->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  EXPECT_EQ(site_.collapses, 1);
  EXPECT_FALSE(::IsWindow(window)) << "a second close closes the program";
}

TEST_F(MainFrameTest, APageOnTheCommandLineOpensMaximisedWithToolbarViewAndStatusBar) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  const std::vector<CZCorvelFrame*> frames = DocumentFrames(main);
  ASSERT_EQ(frames.size(), 1u);
  CZCorvelFrame* frame = frames[0];
  EXPECT_EQ(::GetParent(frame->m_hWnd), main->m_hWndMDIClient);
  EXPECT_TRUE(frame->IsMaximised());
  EXPECT_EQ(main->CurrentDocumentFrame(), frame);
  RECT client;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  RECT placed;
  frame->GetWindowRect(&placed);
  // GetWindowRect answers in screen coordinates, while a client rectangle starts at 0, 0. Sizes
  // are compared for that reason, not positions.
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom);

  auto* view = dynamic_cast<CorvelView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  // The page is the single frame of the design pane.
  ASSERT_NE(frame->GetFramesetView(), nullptr);
  EXPECT_EQ(view->GetParent(), frame->GetFramesetView());
  EXPECT_EQ(frame->GetFramesetView()->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  RECT toolbar, viewRect, status;
  frame->ToolbarRow().GetWindowRect(&toolbar);
  view->GetWindowRect(&viewRect);
  frame->StatusBar().GetWindowRect(&status);
  EXPECT_TRUE(frame->ToolbarRow().IsWindowVisible());
  EXPECT_TRUE(frame->StatusBar().IsWindowVisible());
  // Less or equal allows the two windows to touch, which is the normal case; only an overlap
  // fails.
  EXPECT_LE(toolbar.bottom, viewRect.top) << "toolbar row above the view";
  EXPECT_LE(viewRect.bottom, status.top) << "status bar below the view";
  EXPECT_GT(viewRect.bottom - viewRect.top, 100);
  ASSERT_NE(frame->BusyAnimation(), nullptr);
  EXPECT_EQ(::GetParent(frame->BusyAnimation()->m_hWnd), frame->ToolbarRow().m_hWnd) << "at the toolbar row's end";
  EXPECT_EQ(frame->StatusBar().paneState, kPaneMinimized) << "the one-line pane once the frame is active";
  // The page's views answer for it, and its download size is reckoned at
  // the first idle time, once the page shows.
  EXPECT_EQ(frame->ActiveViewKind(), FrameViewKind::Editing);
  EXPECT_EQ(frame->DocumentViewDocument(), view->GetCorvelDocument());
  EXPECT_EQ(app_->GetFrameManager()->FindFrameForDocumentURL(CString(pl::FromUtf8(Page("about.html")))), frame);
  EXPECT_TRUE(frame->downloadSizeText.IsEmpty()) << pl::ToUtf8(std::u16string_view(frame->downloadSizeText));
  // Idle work is run by hand with a count of 0, the first idle pass. The empty text just before it
  // shows that the size was not worked out while the page was loading.
  app_->OnIdle(0);
  EXPECT_NE(frame->downloadSizeText.Find(u"K / "), -1) << pl::ToUtf8(std::u16string_view(frame->downloadSizeText));

  // The window shows the page's title and name, marked once it changes.
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"About us - Harbour Street Bakery (about.html)"));

  // Typing goes into the page, and saving writes it.
  view->SetFocus();
  for (char c : std::string("Hello")) {
    // Characters go straight to the view as WM_CHAR, one message for each, with a repeat count of
    // 1.
    view->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  }
  PumpUntilIdle();
  // The idle update of the frame is sent by hand, so the mark for a changed page is in the title
  // by the time it is read.
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"About us - Harbour Street Bakery (about.html*)"));
  // The command goes to the main window, not to the frame or the view, so the saved file also
  // shows that it is routed to the current page.
  main->SendMessage(WM_COMMAND, kFileSaveCommand, 0);
  // Read back from the disk, because the cleared modified flag alone would not prove that anything
  // was written.
  EXPECT_NE(ReadFile(Page("about.html")).find("Hello"), std::string::npos);
  EXPECT_FALSE(view->GetCorvelDocument()->IsModified());
}

TEST_F(MainFrameTest, ALaterPageReplacesTheShownOneAndClosingTheLastLeavesAHiddenBlankFrame) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CZCorvelFrame* first = DocumentFrames(main).at(0);
  EXPECT_EQ(manager->Frames(), std::vector<CorvelFrame*>{first});

  // As the hand-off from a later copy passes it on: the same window shows it.
  EXPECT_EQ(app_->OnLaunchDocumentMessage(CString(pl::FromUtf8("\"" + Page("index.html") + "\""))), 0);
  PumpUntilIdle();
  // The same frame object has to be found again, which rules out a new window that merely shows
  // the other page in the old one's place.
  ASSERT_EQ(DocumentFrames(main), std::vector<CZCorvelFrame*>{first});
  ASSERT_NE(first->GetActiveDocument(), nullptr);
  EXPECT_EQ(first->GetActiveDocument()->GetPathName(), CString(pl::FromUtf8(Page("index.html"))));
  EXPECT_TRUE(first->IsMaximised());
  EXPECT_EQ(main->CurrentDocumentFrame(), first);

  // Closing the only page keeps the program running with a hidden blank
  // page, which the current-frame pointer follows.
  const HWND firstWindow = first->m_hWnd;
  first->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  ASSERT_TRUE(::IsWindow(main->m_hWnd));
  EXPECT_FALSE(::IsWindow(firstWindow));
  ASSERT_EQ(manager->Frames().size(), 1u);
  CorvelFrame* blank = manager->GetActiveFrame();
  EXPECT_TRUE(blank->IsHidden());
  // The main window keeps its own idea of the current frame. Were it not moved to the blank page,
  // it would still name the frame that was just destroyed.
  EXPECT_EQ(main->CurrentDocumentFrame(), blank);

  // The next page gets a window of its own, and the blank page goes.
  const HWND blankWindow = blank->m_hWnd;
  EXPECT_EQ(app_->OnLaunchDocumentMessage(CString(pl::FromUtf8("\"" + Page("about.html") + "\""))), 0);
  PumpUntilIdle();
  const std::vector<CZCorvelFrame*> frames = DocumentFrames(main);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(::IsWindow(blankWindow));
  EXPECT_TRUE(frames[0]->IsWindowVisible());
  EXPECT_EQ(manager->Frames(), std::vector<CorvelFrame*>{frames[0]});
}

TEST_F(MainFrameTest, CloseOthersAndCloseAllFromTheMainWindowLeaveOneWindowThenAHiddenBlankPage) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CorvelFrameManager* manager = app_->GetFrameManager();
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Page("index.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  // Opening creates the frame, and the initial update then lets its views prepare themselves and
  // be shown. It has to come before the frame is activated.
  second->InitialUpdateFrame(nullptr, TRUE);
  // Makes the second frame the current one, so that closing the others has a definite page to
  // keep.
  manager->ActivateFrame(second);
  PumpUntilIdle();
  ASSERT_EQ(manager->Frames().size(), 2u);

  main->SendMessage(WM_COMMAND, kCloseOthersCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->Frames(), std::vector<CorvelFrame*>{second});

  main->SendMessage(WM_COMMAND, kCloseAllCommand, 0);
  PumpUntilIdle();
  ASSERT_TRUE(::IsWindow(main->m_hWnd));
  ASSERT_EQ(manager->Frames().size(), 1u);
  EXPECT_TRUE(manager->GetActiveFrame()->IsHidden());
  EXPECT_EQ(CorvelFrameManager::ShowCommand(), kShowMaximised) << "the next page opens maximised, as the last was";
  // The show command is static and would outlive this test, opening the pages of later tests
  // maximised, so it is set back.
  CorvelFrameManager::SetShowCommand(kShowNormal);
}

TEST_F(MainFrameTest, CloseAllAsksForEveryChangedPageAndClosesThemOnYes) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CorvelFrameManager* manager = app_->GetFrameManager();
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Page("index.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->InitialUpdateFrame(nullptr, TRUE);
  PumpUntilIdle();
  ASSERT_EQ(manager->Frames().size(), 2u);
  // Marked by hand, because the question on closing depends on the flag and not on any real change
  // to the text.
  for (CorvelFrame* frame : manager->Frames()) FramePage(frame)->SetModifiedFlag(TRUE);
  pl::ScriptedMessageBoxes boxes;
  // One answer is queued for each question to come. They have to be in place before the command is
  // sent, since the boxes come up while it is being handled.
  boxes.Answer(IDYES);
  boxes.Answer(IDYES);
  main->SendMessage(WM_COMMAND, kCloseAllCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(boxes.Shown().size(), 2u) << "one question for each changed page";
  ASSERT_EQ(manager->Frames().size(), 1u);
  EXPECT_TRUE(manager->GetActiveFrame()->IsHidden()) << "both pages closed, the blank page left";
  CorvelFrameManager::SetShowCommand(kShowNormal);
}

TEST_F(MainFrameTest, SaveAllFromTheMainWindowSavesTheChangedPagesOfEveryWindow) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CorvelFrameManager* manager = app_->GetFrameManager();
  CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Page("index.html"))), u"HTML", true, false);
  ASSERT_NE(second, nullptr);
  second->InitialUpdateFrame(nullptr, TRUE);
  manager->ActivateFrame(second);
  PumpUntilIdle();
  ASSERT_EQ(manager->Frames().size(), 2u);
  for (CorvelFrame* frame : manager->Frames()) {
    auto* view = dynamic_cast<CorvelView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->SetFocus();
    // Each view is given the focus and typed into in turn, so both pages have changes of their own
    // and only one of them belongs to the active window.
    for (char c : std::string("Saved")) view->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  }
  PumpUntilIdle();

  main->SendMessage(WM_COMMAND, kSaveAllCommand, 0);
  PumpUntilIdle();
  for (const char* name : {"about.html", "index.html"})
    EXPECT_NE(ReadFile(Page(name)).find("Saved"), std::string::npos) << name;
  // Checks every frame, the inactive one included, because saving just the current page would
  // leave the other one marked as changed.
  for (CorvelFrame* frame : manager->Frames()) EXPECT_FALSE(frame->GetActiveDocument()->IsModified());
}

TEST_F(MainFrameTest, SaveAllSavesTheFramesOfAFramesetPageThroughItsFramesetView) {
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // on the disk before the program starts and opens them.
  std::ofstream(Page("nav.html")) << "<html><head><title>Nav</title></head><body>nav</body></html>";
  std::ofstream(Page("frames.html")) << "<html><head><title>Frames</title></head><frameset cols=\"30%,*\">"
                                        "<frame src=nav.html><frame src=about.html></frameset></html>";
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("frames.html") + "\""));
  ASSERT_NE(main, nullptr);
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_NE(frameset, nullptr);
  ASSERT_TRUE(frameset->IsShowingFrameset());
  // The root of the frameset is asked for row 0, column 0 of "30%,*", the left pane, which holds
  // nav.html. Its view edits a document of its own, apart from the frameset page.
  auto* nav = CorvelView::CastToCorvelView(frameset->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(nav, nullptr);
  nav->SetFocus();
  for (char c : std::string("Saved")) nav->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
  PumpUntilIdle();
  ASSERT_TRUE(nav->GetCorvelDocument()->IsModified());
  CorvelDoc* framesetPage = frameset->GetListenedDocument();
  ASSERT_NE(framesetPage, nullptr);
  // Typing in the left pane changes nav.html alone. The frameset page is marked as well, so that
  // the command has two kinds of document to save.
  framesetPage->SetModifiedFlag(TRUE);

  pl::ScriptedMessageBoxes boxes;
  main->SendMessage(WM_COMMAND, kSaveAllCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(boxes.Shown().empty()) << "every part has a name";
  EXPECT_NE(ReadFile(Page("nav.html")).find("Saved"), std::string::npos);
  EXPECT_FALSE(nav->GetCorvelDocument()->IsModified());
  EXPECT_FALSE(framesetPage->IsModified()) << "the frameset page is saved after its frames";
  // The frameset file has to keep its references; writing a pane's contents into it instead would
  // lose the link to nav.html.
  EXPECT_NE(ReadFile(Page("frames.html")).find("nav.html"), std::string::npos);
}

// The translation hook is a plain function pointer, so the count and the former hook are kept in
// globals instead of being captured.
int g_frameTranslationsBegun = 0;
void (*g_frameFormerBeginTranslation)(CorvelDoc*) = nullptr;
void CountFrameTranslation(CorvelDoc* doc) {
  ++g_frameTranslationsBegun;
  // Passes the call on to the hook that was installed before, which may be null, so that counting
  // does not replace the work itself.
  if (g_frameFormerBeginTranslation) g_frameFormerBeginTranslation(doc);
}

TEST_F(MainFrameTest, TranslatingAllDocumentsRunsTheTranslatorsOverThePagesTheFramesShow) {
  std::ofstream(Page("specials.php")) << "<html><body><p>Today: <?php echo $special; ?></p></body></html>";
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("specials.php") + "\""));
  ASSERT_NE(main, nullptr);
  auto* page = dynamic_cast<CorvelDoc*>(DocumentFrames(main).at(0)->GetActiveDocument());
  ASSERT_NE(page, nullptr);
  CString before;
  ASSERT_TRUE(page->WriteSource(before));
  // The block is already in the page before the command runs. The later check on the same text
  // therefore shows that a repeated translation keeps it, while the count shows that a translation
  // took place.
  ASSERT_NE(before.Find(u"qv:serverblock"), -1) << "translated as it was read";

  // Installs the counter and keeps the former hook in one step. No assertion stands between here
  // and the restoring line, since a failed one would return early and leave the counter in place
  // for later tests.
  g_frameFormerBeginTranslation = std::exchange(GetTranslationHostServices().beginTranslation, &CountFrameTranslation);
  g_frameTranslationsBegun = 0;
  app_->GetFrameManager()->TranslateAllDocuments(nullptr);
  GetTranslationHostServices().beginTranslation = g_frameFormerBeginTranslation;
  // One frame shows one page, so exactly one translation is expected; a second would mean that the
  // page was visited twice.
  EXPECT_EQ(g_frameTranslationsBegun, 1);
  CString after;
  ASSERT_TRUE(page->WriteSource(after));
  EXPECT_NE(after.Find(u"qv:serverblock"), -1) << pl::ToUtf8(std::u16string_view(after));
  // The page's script scope goes with it, the panels' scratch page's at
  // exit, the translators' now, and the engine with the last scope, while
  // the application still holds the engine's idle work.
  main->SendMessage(WM_CLOSE);
  PumpUntilIdle();
  app_->ExitInstance();
  UnloadTranslators();
  RunPendingScriptEngineStop();
  EXPECT_FALSE(IsScriptEngineStarted());
}

TEST_F(MainFrameTest, APageFramesToolbarsDockInOneTopAndOneBottomBarOfItsOwn) {
  GetFrameToolbarHooks().documentFrameToolbars = MakeScriptToolbarsDouble;
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  // The hook is taken out as soon as the frame exists and before the first assertion, so a failed
  // start cannot leave it set for the next test.
  GetFrameToolbarHooks().documentFrameToolbars = nullptr;
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  ASSERT_NE(frame->ScriptToolbars(), nullptr);
  EXPECT_NE(dynamic_cast<CMirelDockBar*>(frame->GetControlBar(kDockBarTop)), nullptr);
  EXPECT_NE(dynamic_cast<CMirelDockBar*>(frame->GetControlBar(kDockBarBottom)), nullptr);
  EXPECT_EQ(frame->GetControlBar(kDockBarLeft), nullptr);
  int dockBars = 0;
  // The children are counted directly because GetControlBar answers with one bar for an id and
  // would not reveal a second bar carrying the same id.
  for (HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    dockBars += dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(child)) != nullptr ? 1 : 0;
  EXPECT_EQ(dockBars, 2) << "the toolbar manager's own request made no second pair";
}

TEST_F(MainFrameTest, AMessageReplacesTheViewsAndAHiddenRowAddsNoHeight) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  CWnd* view = frame->GetFramesetView();
  ASSERT_NE(view, nullptr);

  // A narrow view area still gets a message 300 pixels wide.
  main->ShowMainWindow(SW_SHOWNORMAL);
  // The outer width of 300 leaves the view area narrower than that, so a message fitted to the
  // area would fall short of the minimum checked below.
  main->MoveWindow(0, 0, 300, 400);
  PumpUntilIdle();
  frame->ShowMessage(u"The page is being sent.");
  RECT message;
  frame->MessageStatic().GetWindowRect(&message);
  EXPECT_EQ(message.right - message.left, kMessageMinWidth);
  EXPECT_EQ(message.bottom - message.top, kMessageHeight);
  EXPECT_TRUE(frame->InMessageMode());
  // Reads the window's own style bit, which does not depend on whether its parents are shown.
  EXPECT_EQ(view->GetStyle() & WS_VISIBLE, 0u) << "the views give way";
  frame->HideMessage();
  EXPECT_NE(view->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(frame->MessageStatic().GetStyle() & WS_VISIBLE, 0u);

  // Hiding the toolbar row gives its height to the view.
  RECT before;
  view->GetWindowRect(&before);
  frame->ToolbarRow().ShowWindow(SW_HIDE);
  frame->RecalcLayout();
  RECT after;
  view->GetWindowRect(&after);
  // The view's top edge moves up by the height set free while its bottom stays put, so the view
  // grows instead of being shifted.
  EXPECT_LT(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(MainFrameTest, TheToolbarDockFadesInSeventeenStepsAndEndsShownOrHidden) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  // Steps run on a virtual clock, so the test does not have to sit through the fade, and the times
  // between steps can be compared exactly.
  pl::VirtualClock clock;
  struct Case {
    bool fadeIn;
    int firstAlpha;
    bool shownAfter;
  };
  UILook* installed = GetUILook();
  ASSERT_NE(installed, nullptr);
  // Wraps the installed look for the length of the test. The wrapper is a local object, so the
  // former look has to be put back before the function ends.
  GradientNotingLook look(*installed);
  SetUILook(&look);
  // Fading out comes first because the toolbar dock starts out shown; the second round then fades
  // in from the hidden state the first one left.
  for (const Case& c : {Case{false, 255, false}, Case{true, 0, true}}) {
    look.gradients.clear();
    frame->FadeToolbars(c.fadeIn);
    // The steps lay the light-to-face band over the toolbar's height.
    RECT toolbar;
    frame->ToolbarRow().GetClientRect(&toolbar);
    // An empty list would let the loop below pass without checking anything, so it is ruled out
    // first.
    EXPECT_FALSE(look.gradients.empty());
    for (const GradientNotingLook::Gradient& g : look.gradients) {
      EXPECT_EQ(g.from, installed->UIColors().faceLight);
      EXPECT_EQ(g.to, installed->UIColors().face);
      EXPECT_TRUE(g.vertical);
      EXPECT_EQ(g.rect.bottom - g.rect.top, toolbar.bottom);
    }
    const std::vector<int>& alphas = frame->LastFadeAlphas();
    const std::vector<ULONGLONG>& ticks = frame->LastFadeTicks();
    ASSERT_EQ(alphas.size(), 17u);
    EXPECT_EQ(alphas.front(), c.firstAlpha);
    // The last value mirrors the first: fading out runs from 255 to 0 and fading in from 0 to 255,
    // so both ends are drawn in full.
    EXPECT_EQ(alphas.back(), 255 - c.firstAlpha);
    // With a tick for each of the 17 steps there are 16 gaps of 21, which makes 336 for the whole
    // fade.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 21u) << i;
    EXPECT_EQ((frame->ToolbarDock().GetStyle() & WS_VISIBLE) != 0, c.shownAfter);
    EXPECT_NE(frame->ToolbarRow().GetStyle() & WS_VISIBLE, 0u) << "the toolbar itself stays shown in its dock";
    // IsWindowVisible also takes the parents into account, so the row reads as hidden while its
    // dock is hidden, even though its own style bit is still set.
    EXPECT_EQ(frame->ToolbarRow().IsWindowVisible() != FALSE, c.shownAfter);
  }
  SetUILook(installed);
}

TEST_F(MainFrameTest, AToolbarDockNoOneCanSeeShowsOrGoesAtOnce) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  pl::VirtualClock clock;
  // Hides the main window, so that nothing inside it can be seen and there is no fade worth
  // drawing.
  main->ShowWindow(SW_HIDE);
  for (const bool fadeIn : {false, true}) {
    const ULONGLONG before = pl::Clock::TickMilliseconds();
    frame->FadeToolbars(fadeIn);
    // The virtual clock would have moved on with each wait, so an unchanged time shows that the
    // fade was skipped and not just run quickly.
    EXPECT_EQ(pl::Clock::TickMilliseconds(), before) << fadeIn << ": no step waited";
    EXPECT_TRUE(frame->LastFadeAlphas().empty()) << fadeIn << ": no step drawn";
    // The dock's own style bit is read because IsWindowVisible would be false in both rounds under
    // the hidden main window.
    EXPECT_EQ((frame->ToolbarDock().GetStyle() & WS_VISIBLE) != 0, fadeIn);
  }
  main->ShowWindow(SW_SHOW);
}

TEST_F(MainFrameTest, AltLeftRightAndHomeBecomeKeypadKeysInTheEditState) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CZCorvelFrame* frame = DocumentFrames(main).at(0);
  struct Case {
    UINT message;
    WPARAM key;
    WPARAM expected;
  };
  // The change needs both the system key press and one of the three keys. The last four rows alter
  // one condition at a time: a release, a press without Alt, and a key outside the three, and each
  // must come through as it was.
  const Case cases[] = {
      {WM_SYSKEYDOWN, VK_LEFT, static_cast<WPARAM>(kKeypad4)},
      {WM_SYSKEYDOWN, VK_RIGHT, static_cast<WPARAM>(kKeypad6)},
      {WM_SYSKEYDOWN, VK_HOME, static_cast<WPARAM>(kKeypad7)},
      {WM_SYSKEYUP, VK_LEFT, VK_LEFT},
      {WM_KEYDOWN, VK_LEFT, VK_LEFT},
      {WM_SYSKEYDOWN, VK_UP, VK_UP},
  };
  for (const Case& c : cases) {
    MSG msg{frame->m_hWnd, c.message, c.key, 0, 0, {0, 0}};
    // Takes the message by reference and changes its key in place, so the result is read from the
    // same structure.
    frame->MapAltLeft(msg);
    EXPECT_EQ(msg.wParam, c.expected) << c.message << " " << c.key;
  }
}

TEST_F(MainFrameTest, TheGridCommandsReachThePageViewAndThePreferences) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  auto* view = dynamic_cast<CorvelView*>(DocumentFrames(main).at(0)->GetActiveView());
  ASSERT_NE(view, nullptr);
  const GridSettings defaults;
  EXPECT_FALSE(view->GetGrid().settings.visible) << "the preferences' grid, FALSE by default";
  EXPECT_EQ(view->GetGrid().settings.resolution, defaults.resolution);
  EXPECT_EQ(view->GetGrid().settings.colourText, CString(u"#CCCC99"));

  main->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  EXPECT_TRUE(view->GetGrid().settings.visible);
  EXPECT_TRUE(GetPrefsModel().grids.visible);
  GridPrefs stored;
  // Loaded afresh into a separate object, so the value comes from the stored settings and not from
  // the model in memory.
  stored.Load();
  EXPECT_TRUE(stored.visible) << "written at once";
  EXPECT_TRUE(EditorGrid().settings.visible) << "a new view starts from it";

  // The grid dialog stores its values and hands them to the page's view.
  pl::SetDialogAutomation([](HWND dialog) {
    // Runs while the dialog is open: it fills in the spacing field and presses OK by sending the
    // command that a click would send.
    SetDlgItemTextW(dialog, CorvelDialogGridSettings::kSpacing, u"16");
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // This call returns after the dialog has closed, so the automation has to be set beforehand. Set
  // afterwards, it would come too late and the dialog would wait for a user.
  main->SendMessage(WM_COMMAND, kGridSettingsCommand, 0);
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(GetPrefsModel().grids.resolution, 16.0);
  // The view is checked as well as the preferences, because a page already open has to follow the
  // new spacing of 16 without being opened again.
  EXPECT_EQ(view->GetGrid().settings.resolution, 16.0);
  main->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  EXPECT_FALSE(view->GetGrid().settings.visible);
}

TEST_F(MainFrameTest, TheMainWindowsToolbarsAnswerForTheirIdsAndThePageFramesForTheRest) {
  GetFrameToolbarHooks().documentFrameToolbars = MakePageToolbars;
  GetFrameToolbarHooks().mainFrameToolbars = MakeMainToolbars;
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  // Both hooks are cleared right after the start and before any assertion, so a failure cannot
  // leave them set for another test.
  GetFrameToolbarHooks().documentFrameToolbars = nullptr;
  GetFrameToolbarHooks().mainFrameToolbars = nullptr;
  ASSERT_NE(main, nullptr);
  ASSERT_NE(g_pageToolbars, nullptr);
  ASSERT_NE(g_mainToolbars, nullptr) << "made with the window";
  EXPECT_EQ(g_mainToolbars->labelCalls, 0) << "restored only";
  for (UINT id : {kDockBarTop, kDockBarBottom})
    EXPECT_NE(dynamic_cast<CMirelMDIDockBar*>(main->GetControlBar(id)), nullptr)
        << "they dock in the window's own bars";
  // Written after the start, so the set made with the window cannot have read it; the set created
  // two lines down has to.
  pl::AppProfile().WriteProfileBool(u"FloaterStates\\Toolbars2\\Settings", u"Show Icon Labels", false);
  GetFrameToolbarHooks().mainFrameToolbars = MakeMainToolbars;
  main->CreateToolbars(false);
  GetFrameToolbarHooks().mainFrameToolbars = nullptr;
  // The global now names the replacement. The old set's destructor leaves it alone, because by
  // then it no longer names that set.
  ASSERT_NE(g_mainToolbars, nullptr);
  EXPECT_EQ(main->Toolbars(), g_mainToolbars);
  // One call on the new set, against none on the first one: created this way, the toolbars are
  // told the stored label state and not left at their default of true.
  EXPECT_EQ(g_mainToolbars->labelCalls, 1);
  EXPECT_FALSE(main->GetShowIconLabels()) << "the stored setting";

  main->SetToolbarVisible(u"Main_TB", true);
  // Page_TB is not among the main window's ids, so the request is expected in the page frame's
  // list and must not show up in the main one.
  main->SetToolbarVisible(u"Page_TB", true);
  EXPECT_EQ(g_mainToolbars->shown, std::vector<CString>{u"Main_TB"});
  EXPECT_EQ(g_pageToolbars->shown, std::vector<CString>{u"Page_TB"});
  EXPECT_TRUE(main->GetToolbarVisible(CString(u"Page_TB")));
  // Neither set knows this id, so the question passes both of them and ends in false.
  EXPECT_FALSE(main->GetToolbarVisible(CString(u"Other_TB")));
  main->SetToolbarItemAttribute(u"Main_TB", u"go", u"tooltip", u"Go");
  main->SetToolbarItemAttribute(u"Page_TB", u"bold", u"image", u"b.png");
  EXPECT_EQ(g_mainToolbars->attributes, std::vector<CString>{u"Main_TB/go/tooltip=Go"});
  EXPECT_EQ(g_pageToolbars->attributes, std::vector<CString>{u"Page_TB/bold/image=b.png"});
  EXPECT_EQ(main->FindToolbar(u"Main_TB"), g_mainToolbars->Window());
  EXPECT_EQ(main->FindToolbar(u"Page_TB"), nullptr) << "only the main window's own";

  // The labels go on every toolbar, the page frames' too.
  g_pageToolbars->labels = false;
  main->SetShowIconLabels(true);
  EXPECT_TRUE(main->GetShowIconLabels());
  EXPECT_TRUE(g_pageToolbars->labels);

  main->SaveToolbarState();
  EXPECT_EQ(g_mainToolbars->saved, std::vector<int>{1});
  main->DestroyToolbars();
  // The destructor clears the global, so null here proves that the set was really destroyed and
  // not just detached from the window.
  EXPECT_EQ(g_mainToolbars, nullptr);
  EXPECT_EQ(main->Toolbars(), nullptr);
  // Without the main window's list the page frame's answers.
  EXPECT_FALSE(main->GetToolbarVisible(CString(u"Main_TB")));
  main->SetToolbarVisible(u"Main_TB", true);
  // The same id that went to the main window's own set before now lands in the page frame's list,
  // added after the earlier entry.
  EXPECT_EQ(g_pageToolbars->shown, (std::vector<CString>{u"Page_TB", u"Main_TB"}));
}

TEST_F(MainFrameTest, HidingPanelsHidesTheDockedGroupsAndACollapsedDockShowsThemOnceExpanded) {
  // Set before the start, because the first start already asks the factory for the panels it
  // docks.
  SetPanelFactory(MakeSidebarPanels);
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  CFloaterManager* panels = GetFloaterManager();
  ASSERT_NE(panels, nullptr);
  CFloaterContainer* sidebar = panels->GetContainerOf(31);
  ASSERT_NE(sidebar, nullptr);
  auto* dock = dynamic_cast<CFloaterDock*>(sidebar->GetDock());
  ASSERT_NE(dock, nullptr);
  ASSERT_FALSE(dock->IsFloating());
  ASSERT_TRUE(HasVisibleStyle(sidebar));
  // Group and dock both have to start out visible, or the checks for hiding below would prove
  // nothing.
  ASSERT_TRUE(HasVisibleStyle(dock));

  panels->ToggleHideAll();  // the hide-panels command
  // The field is a set of bits, one for each thing to bring back; another test sets a single bit
  // and gets back the top bar alone.
  EXPECT_EQ(main->panelsHidden, 255);
  EXPECT_TRUE(panels->IsAllHidden());
  EXPECT_FALSE(HasVisibleStyle(sidebar));
  EXPECT_TRUE(sidebar->IsHiddenByDockCollapse());
  EXPECT_FALSE(HasVisibleStyle(dock));

  // The dock is collapsed while everything is hidden. Showing the panels again must respect that:
  // the dock returns, but the group in it stays hidden and marked until the dock is expanded.
  dock->SetExpanded(false);
  panels->ToggleHideAll();
  EXPECT_EQ(main->panelsHidden, 0);
  EXPECT_FALSE(panels->IsAllHidden());
  EXPECT_TRUE(HasVisibleStyle(dock)) << "the collapsed dock shows";
  EXPECT_FALSE(HasVisibleStyle(sidebar)) << "its groups wait until it expands";
  EXPECT_TRUE(sidebar->IsHiddenByDockCollapse());
  // Expanding is what finally shows the group and clears its mark, so no second toggle of the hide
  // command is needed.
  dock->SetExpanded(true);
  EXPECT_TRUE(HasVisibleStyle(sidebar));
  EXPECT_FALSE(sidebar->IsHiddenByDockCollapse());
}

TEST_F(MainFrameTest, DockBarsHiddenForAMaximisedGroupComeBackByTheirBits) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  CControlBar* top = main->GetControlBar(kDockBarTop);
  CControlBar* right = main->GetControlBar(kDockBarRight);
  ASSERT_TRUE(top && right);
  top->ShowWindow(SW_HIDE);
  right->ShowWindow(SW_HIDE);
  ::ShowWindow(main->m_hWndMDIClient, SW_HIDE);
  main->panelsHidden = 1;  // the top bar only
  main->ShowDockBarsAfterHide();
  EXPECT_NE(top->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(right->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_NE(::GetWindowLongPtrW(main->m_hWndMDIClient, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(main->panelsHidden, 0);
  // The right bar was hidden by this test and not brought back by the call, so it is shown again
  // before the window closes.
  right->ShowWindow(SW_SHOW);
}

TEST_F(MainFrameTest, AnOpenOptionsMenuTakesCommandsAndMenusFirstAndLayoutPlacesTheStartPage) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  // The panel answers the commands it handles.
  class OptionsPanel : public CWnd {
   public:
    std::vector<UINT> messages;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_COMMAND || message == WM_INITMENUPOPUP) {
        messages.push_back(message);
        // A nonzero answer means that the command was dealt with. The panel gives it for 41001
        // alone; every other command and the menu message answer 0.
        return message == WM_COMMAND && LOWORD(wParam) == 41001;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, u"options", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  site_.optionsMenuPanel = &panel;
  // Kept so the check does not depend on whether the grid happens to be on: the command toggles
  // it, and any change shows that it reached the page.
  const bool gridBefore = GetPrefsModel().grids.visible;
  main->SendMessage(WM_COMMAND, 41001, 0);
  main->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  // The panel sees both commands, the one it takes and the one it leaves, so it is asked before
  // the page in either case.
  EXPECT_EQ(panel.messages, (std::vector<UINT>{WM_COMMAND, WM_COMMAND}));
  EXPECT_NE(GetPrefsModel().grids.visible, gridBefore) << "a command the panel leaves goes on to the page";
  // A second toggle puts the grid preference back to where the test found it.
  main->SendMessage(WM_COMMAND, kShowGridCommand, 0);
  CMenu menu;
  menu.CreatePopupMenu();
  // The handler is called directly with a menu made for the purpose, so no menu has to be opened
  // on the screen.
  main->OnInitMenuPopup(&menu, 0, FALSE);
  EXPECT_EQ(panel.messages.back(), static_cast<UINT>(WM_INITMENUPOPUP));
  site_.optionsMenuPanel = nullptr;
  panel.DestroyWindow();

  // Layouts during the start have already been counted, so the check compares with the number
  // before the call and not with 0.
  const int placed = site_.startPagePlacements;
  main->RecalcLayout();
  EXPECT_EQ(site_.startPagePlacements, placed + 1);
}

TEST_F(MainFrameTest, UnderAutomatedTestsATranslatedKeyLeavesNoModifierHeld) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  const ACCEL keys[] = {{FVIRTKEY | FCONTROL | FSHIFT, 'Q', 41002}};
  HACCEL table = CreateAcceleratorTable(keys, 1);
  // The window's own accelerator table is put aside and given back at the end, before the
  // temporary table is destroyed, so that the window does not keep a dead handle.
  HACCEL kept = main->m_hAccelTable;
  main->m_hAccelTable = table;
  struct Case {
    BOOL automated;
    WPARAM key;
    bool translated;
    // Expected key states after the call. In a keyboard state byte the high bit, 0x80, means held
    // down and the low bit means toggled, so 1 stands for a key that is not held.
    BYTE shift, control, alt;
  };
  const Case cases[] = {
      {FALSE, 'Q', true, 0x80, 0x80, 0},
      {TRUE, 'Q', true, 1, 0, 1},
      {TRUE, 'W', false, 0x80, 0x80, 0},  // nothing translated it
  };
  for (const Case& c : cases) {
    app_->SetAutomatedTest(c.automated);
    // Built afresh for each case, because the automated case before it changes the keyboard state
    // and would spoil the starting point of the next.
    BYTE state[256]{};
    state[VK_SHIFT] = 0x80;
    state[VK_CONTROL] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(state));
    MSG msg{main->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(main->PreTranslateMessage(&msg) != FALSE, c.translated) << c.automated << " " << c.key;
    BYTE after[256]{};
    ASSERT_TRUE(::GetKeyboardState(after));
    EXPECT_EQ(after[VK_SHIFT], c.shift) << c.automated << " " << c.key;
    EXPECT_EQ(after[VK_CONTROL], c.control) << c.automated << " " << c.key;
    EXPECT_EQ(after[VK_MENU], c.alt) << c.automated << " " << c.key;
  }
  app_->SetAutomatedTest(FALSE);
  // Releases all keys again; the state would otherwise still show Ctrl and Shift as held after the
  // last case and affect later tests.
  const BYTE released[256]{};
  ::SetKeyboardState(released);
  main->m_hAccelTable = kept;
  ::DestroyAcceleratorTable(table);
}

TEST_F(MainFrameTest, TheSessionEndingShutsTheProgramDownAndExits) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  main->SendMessage(0x0016, FALSE);  // WM_ENDSESSION, not ending
  EXPECT_FALSE(app_->IsExiting());
  EXPECT_FALSE(app_->IsShuttingDown());
  // The handle is taken before the session ends, since the main window object may not be there
  // afterwards.
  const HWND window = main->m_hWnd;
  main->SendMessage(0x0016, TRUE);
  EXPECT_TRUE(app_->IsExiting());
  EXPECT_TRUE(app_->IsShuttingDown());
  EXPECT_EQ(app_->GetFrameManager(), nullptr) << "the exit routine ran";
  // The exit routine does not have to have destroyed the window, so one that is left is destroyed
  // here while the application object still exists.
  if (::IsWindow(window)) ::DestroyWindow(window);
  PumpUntilIdle();
  // Reset directly and not through Close, because the exit routine has already run. With app_
  // null, TearDown does not run it a second time.
  app_.reset();
  CWnd::DeleteTempMap();
}

TEST_F(MainFrameTest, KeysForAWindowInAPanelDockGoToThatDockFirst) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  // A dock that takes the keys of its windows and notes them.
  class KeyTakingDock : public CFloaterDock {
   public:
    BOOL PreTranslateMessage(MSG* msg) override {
      // Notes each message it is offered and claims it, so anything the main window passes on by
      // mistake shows up in the list.
      taken.push_back(msg->message);
      return TRUE;
    }
    std::vector<UINT> taken;
  } dock;
  ASSERT_TRUE(dock.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 100, 100, main->m_hWnd, nullptr));
  CWnd inDock, outside;
  ASSERT_TRUE(inDock.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 20, 20, dock.m_hWnd, nullptr));
  ASSERT_TRUE(outside.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 20, 20, main->m_hWnd, nullptr));
  // The message names the inner window and not the dock, so the main window has to find the dock
  // by way of the window's parents.
  MSG key{inDock.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_TRUE(main->PreTranslateMessage(&key));
  MSG click{inDock.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  main->PreTranslateMessage(&click);
  // The same key for a window beside the dock: it has the main window as its parent, so no dock
  // may be asked.
  MSG elsewhere{outside.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  main->PreTranslateMessage(&elsewhere);
  EXPECT_EQ(dock.taken, std::vector<UINT>{WM_KEYDOWN}) << "keys only, and only of its windows";
  inDock.DestroyWindow();
  outside.DestroyWindow();
  dock.DestroyWindow();
}

TEST_F(MainFrameTest, AMoveFollowsTheCursorFromWhereItStartedAndEndsWithNoMoveNoted) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  RECT start;
  main->GetWindowRect(&start);
  // The cursor position is packed into the parameter as two 16-bit words. -20 is stored as 65516,
  // which is what the start position would become if the word were read as unsigned.
  main->SendMessage(WM_SYSCOMMAND, 0xF012, MAKELPARAM(static_cast<WORD>(-20), 30));  // a move by the caption
  EXPECT_EQ(main->moveStartCursor.x, -20) << "the low word is signed";
  EXPECT_EQ(main->moveStartCursor.y, 30);
  EXPECT_EQ(main->moveStartRect.left, start.left);
  EXPECT_EQ(main->moveStartRect.bottom, start.bottom);
  // Shift held: no snapping, the window follows the cursor's travel alone.
  BYTE keys[256]{};
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  ::SetCursorPos(-20 + 7, 30 + 9);
  // Deliberately wrong, so the result cannot come from the proposal. The cursor is now at -13, 39,
  // a travel of 7 and 9 from -20, 30, and the window must land that far from where it started, at
  // its full size.
  RECT proposed{0, 0, 1, 1};
  main->SendMessage(WM_MOVING, 9, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.left, start.left + 7);
  EXPECT_EQ(proposed.top, start.top + 9);
  EXPECT_EQ(proposed.right - proposed.left, start.right - start.left);
  const BYTE released[256]{};
  ::SetKeyboardState(released);
  main->SendMessage(WM_EXITSIZEMOVE);
  // The special value marks that no move is under way, so a later move message cannot be measured
  // from an old starting point.
  EXPECT_EQ(main->moveStartCursor.x, kNoMoveInProgress);
  // The menu loop's start and end set and clear the application's flag.
  main->SendMessage(WM_ENTERMENULOOP);
  EXPECT_TRUE(app_->IsInMenuLoop());
  main->SendMessage(WM_EXITMENULOOP);
  EXPECT_FALSE(app_->IsInMenuLoop());
  // The end of the menu loop clears the same fields, the rectangle included, so no half-recorded
  // move is left behind.
  EXPECT_EQ(main->moveStartCursor.y, kNoMoveInProgress);
  EXPECT_EQ(main->moveStartRect.left, kNoMoveInProgress);
  EXPECT_EQ(main->moveStartRect.bottom, kNoMoveInProgress);
}

TEST_F(MainFrameTest, OpeningTheMenuFromTheSiteWindowTakesTheFocusToThePageFrameFirst) {
  MDIMainFrame* main = Start(pl::FromUtf8("\"" + Page("about.html") + "\""));
  ASSERT_NE(main, nullptr);
  CFrameWnd* page = app_->GetActiveFrame();
  ASSERT_NE(page, nullptr);
  // The site window's group, as the panel neighbours report it.
  class SiteGroupNeighbours : public FrameNeighbours {
   public:
    // Returns null until the group is set, which reads as a program without a site window.
    CWnd* SiteContainer() override { return group; }
    CWnd* group = nullptr;
  } neighbours;
  // Installed for the rest of this test. The object it points to is declared before it and so is
  // still alive when the installation ends.
  ScopedClient<FrameNeighbours> install(&neighbours);
  CWnd group, inGroup;
  ASSERT_TRUE(group.CreateEx(0, nullptr, u"site", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main->m_hWnd, nullptr));
  ASSERT_TRUE(inGroup.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, group.m_hWnd, nullptr));
  neighbours.group = &group;
  auto focusInPage = [page] {
    const HWND focus = ::GetFocus();
    // The focus may rest on the frame itself or on any window inside it, such as the page's view,
    // and both count.
    return focus == page->m_hWnd || ::IsChild(page->m_hWnd, focus);
  };
  // SC_KEYMENU and SC_MOUSEMENU open a menu by key and by mouse, and SC_TASKLIST does not. The
  // focus is put back into the site group for each round, as the one before may have moved it.
  for (UINT command : {0xF100u, 0xF090u, 0xF130u}) {
    ::SetFocus(inGroup.m_hWnd);
    main->SendMessage(WM_SYSCOMMAND, command, 0);
    EXPECT_EQ(focusInPage(), command != 0xF130u) << command;  // not for the task list
  }
  // Reset before the windows are destroyed, so that the neighbours do not report a group that is
  // gone.
  neighbours.group = nullptr;
  inGroup.DestroyWindow();
  group.DestroyWindow();
}

TEST_F(MainFrameTest, ASystemColourChangeRecomputesTheInterfaceColours) {
  MDIMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  const COLORREF kept = ::GetSysColor(COLOR_BTNFACE);
  const int element = COLOR_BTNFACE;
  const COLORREF changed = RGB(200, 120, 40);
  ASSERT_TRUE(::SetSysColors(1, &element, &changed));
  // The interface colours are kept as a computed set, so changing the system colour is not enough
  // by itself; the message below makes the set follow.
  EXPECT_NE(GetUIColorSet().face, changed) << "kept until the change is told";
  main->SendMessage(0x0015);  // WM_SYSCOLORCHANGE
  EXPECT_EQ(GetUIColorSet().face, changed);
  ::SetSysColors(1, &element, &kept);
  // Giving the system its old colour back does not touch the computed set, as the check above
  // showed, so it is refreshed explicitly for the tests that follow.
  RefreshUIColors(true);
}

// Classes of the layers above, known to the dock bar by name.
class CSiteView : public CWnd {
  // The macro records the class name for use at run time. The names have to match those the dock
  // bar looks for, so renaming one of these classes would make the checks below fail.
  DECLARE_DYNAMIC(CSiteView)
};
IMPLEMENT_DYNAMIC(CSiteView, CWnd)
class StyleListView : public CWnd {
  DECLARE_DYNAMIC(StyleListView)
};
IMPLEMENT_DYNAMIC(StyleListView, CWnd)
class JSMfcView : public CWnd {
  DECLARE_DYNAMIC(JSMfcView)
};
IMPLEMENT_DYNAMIC(JSMfcView, CWnd)

TEST(MainFrameDockBars, KeysForThePanelsOwnControlsSkipTheDialogNavigation) {
  panel_test::HostWindow host;
  // Makes a small visible child window; visible, so that it can be given as the window with the
  // focus.
  auto child = [](CWnd& window, CWnd& parent) {
    return window.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent.m_hWnd, nullptr);
  };
  CWnd other, inSite, inStyles, inForm;
  CSiteView site;
  StyleListView styles;
  JSMfcView form;
  CHeaderButton header;
  // The order matters: each container is created before the window inside it, because a child
  // needs its parent's handle, and && stops at the first failure.
  ASSERT_TRUE(child(other, host) && child(site, host) && child(inSite, site) && child(styles, host) &&
              child(inStyles, styles) && child(form, host) && child(inForm, form));
  ASSERT_TRUE(header.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &host, 77));
  // Focus and target are separate because the rules look at different windows: some depend on
  // where the focus is, others on the window the message is for.
  struct Case {
    const char* name;
    UINT message;
    WPARAM key;
    CWnd* focus;
    CWnd* target;
    bool plain;
  };
  // Escape stays plain going down and coming up, but Tab just going down. In the site window a
  // focused child is enough for typing, while the styles list itself must have the focus. For the
  // script form the focus is elsewhere and the target inside the form decides.
  const Case cases[] = {
      {"Escape down", WM_KEYDOWN, VK_ESCAPE, &other, &other, true},
      {"Escape up", WM_KEYUP, VK_ESCAPE, &other, &other, true},
      {"Tab down", WM_KEYDOWN, VK_TAB, &other, &other, true},
      {"Tab up", WM_KEYUP, VK_TAB, &other, &other, false},
      {"system key", WM_SYSKEYDOWN, 'F', &other, &other, true},
      {"typing elsewhere", WM_CHAR, 'a', &other, &other, false},
      {"typing in the site window", WM_CHAR, 'a', &inSite, &inSite, true},
      {"a key down in the site window", WM_KEYDOWN, 'A', &inSite, &inSite, false},
      {"typing in the styles list", WM_CHAR, 'a', &styles, &styles, true},
      {"typing in a child of the styles list", WM_CHAR, 'a', &inStyles, &inStyles, false},
      {"a click on a header button", WM_LBUTTONDOWN, 0, &header, &header, true},
      {"a release on a header button", WM_LBUTTONUP, 0, &header, &header, false},
      {"a key in a script dialog's form", WM_KEYDOWN, 'A', &other, &inForm, true},
      {"a key up in a script dialog's form", WM_KEYUP, 'A', &other, &inForm, false},
  };
  for (const Case& c : cases) {
    const MSG msg{c.target->m_hWnd, c.message, c.key, 0, 0, {0, 0}};
    // True means that the dock bar leaves the message alone, so it reaches the control as ordinary
    // input and not as dialog navigation.
    EXPECT_EQ(DockBarLeavesMessagePlain(msg, c.focus->m_hWnd), c.plain) << c.name;
  }
}

}  // namespace
