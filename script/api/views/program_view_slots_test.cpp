// The toolbar rows of the Document object reach the script toolbars of the
// page's real document frame.
#include <map>
#include <memory>
#include <string>

#include "engine/model/selection/selection_manager.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/frames/document/cz_corvel_frame.h"

namespace {

using api_test::Utf8;

// The page's editing view, answering a caret.
class SelectionProvidingView final : public CView, public ICorvelSelectionProvider {
 public:
  // The reply is fixed: a default range, no window, and success.
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = 1;
    *range = RunRange();
    *window = nullptr;
    return S_OK;
  }
};

// The frame's toolbars: which are shown.
class RecordedToolbars final : public FrameToolbars {
 public:
  // The map is borrowed, not copied, so the test can read it after the frame takes ownership of
  // this object. It must outlive the frame.
  explicit RecordedToolbars(std::map<std::string, bool>& shown) : shown_(shown) {}
  // Looking up an unknown id inserts it as false, so a toolbar that was never shown reads as
  // hidden. The const method may do this because the map is held by reference.
  bool IsToolbarVisible(const CString& id) const override { return shown_[Utf8(id)]; }
  void ShowToolbar(const CString& id, bool show) override { shown_[Utf8(id)] = show; }
  void ShowFloatingToolbars(bool) override {}
  void SaveLayout(int) override {}
  void SetItemAttribute(const CString&, const CString&, const CString&, const CString&) override {}
  bool HasItem(const CString&, const CString&) const override { return false; }
  void SetShowIconLabels(bool) override {}
  bool ShowsIconLabels() const override { return false; }

 private:
  std::map<std::string, bool>& shown_;
};

// The hook and slot lambdas capture nothing, so they reach the running test's map and view through
// these two globals.
std::map<std::string, bool>* g_shownViews = nullptr;
CView* g_frameView = nullptr;

class ProgramViewSlotsTest : public api_test::ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    // The map pointer and the toolbar hook are set before the frame is created, so the frame can
    // obtain its toolbars through the hook.
    g_shownViews = &shown_;
    GetFrameToolbarHooks().documentFrameToolbars = [](CFrameWnd*, CWnd*, UINT&) -> std::unique_ptr<FrameToolbars> {
      return std::make_unique<RecordedToolbars>(*g_shownViews);
    };
    frame_ = new CZCorvelFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
    view_ = new SelectionProvidingView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, frame_, 0xE900));
    g_frameView = view_;
    ScriptViewServices& views = GetScriptViewServices();
    // These slots answer with the test's view for whichever page is asked, which ties the opened
    // page to this frame.
    views.documentViews = [](CorvelDoc*) { return std::vector<CView*>{g_frameView}; };
    views.isCorvelView = [](CView* view) { return view == g_frameView; };
  }

  void TearDown() override {
    CloseAll();
    frame_->DestroyWindow();
    // Hooks and slots are reset before the globals are cleared, so no installed lambda is left to
    // follow a null pointer. The pages and the frame go first, while the slots still answer.
    GetFrameToolbarHooks() = FrameToolbarHooks{};
    GetScriptViewServices() = ScriptViewServices{};
    g_frameView = nullptr;
    g_shownViews = nullptr;
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  std::map<std::string, bool> shown_;
  CZCorvelFrame* frame_ = nullptr;
  SelectionProvidingView* view_ = nullptr;
};

// Each script call is checked against the recorded map, which shows that it passed through the
// slots to this frame's toolbars. Switching to browse stores true for the browser toolbar and
// switching to design stores false.
TEST_F(ProgramViewSlotsTest, ToolbarsOfThePagesFrame) {
  ASSERT_NE(frame_->ScriptToolbars(), nullptr);
  CorvelDoc* page = OpenPage("toolbars.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"String(document.getToolbarVisibility('Insert'))"), "false");
  Evaluate(page, u"document.setToolbarVisibility('Insert', true)");
  EXPECT_TRUE(shown_["Insert"]);
  EXPECT_EQ(Evaluate(page, u"String(document.getToolbarVisibility('Insert'))"), "true");
  Evaluate(page, u"document.setView('browse')");
  EXPECT_TRUE(shown_["Browser_Toolbar"]) << "browsing shows the browser's toolbar";
  Evaluate(page, u"document.setView('design')");
  EXPECT_FALSE(shown_["Browser_Toolbar"]);
  // Unit code 0 becomes "px", which is also the row's answer when no unit slot is installed.
  EXPECT_EQ(Evaluate(page, u"document.getRulerUnits()"), "px") << "no editing view active: pixels";
}

}  // namespace
