// Document natives on real pages shown in a frame window whose editing view
// is stood in for by a view that answers its selection (and, for a second
// view, the page's head view). Scripts run against the page; what they
// select the view shows.
#pragma once

#include <string>
#include <vector>

#include "engine/model/selection/selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/workflow/script_workspace.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/script_messages.h"

namespace api_test {

class SelectingView final : public CView, public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
};

// The views the page shows, by role; none while absent is set.
struct ShownViews {
  SelectingView* design = nullptr;
  CView* head = nullptr;
  bool absent = false;
};
inline ShownViews*& CurrentShownViews() {
  static ShownViews* views = nullptr;
  return views;
}

// A workspace that answers only the address of the page it shows.
class AddressWorkspace final : public IScriptWorkspace {
 public:
  int State() const override { return 1; }
  bool CanProcessEvent(int) override { return false; }
  bool ProcessEvent(int) override { return false; }
  CString CurrentPageURL() const override { return url; }
  bool IsInbox() override { return false; }
  void GoToDraftsPage() override {}
  void ActivateEditorView() override {}
  void FinishLater() override {}
  bool IsCurrentPageEditable(int) override { return true; }
  void EditSourceExternal() override {}
  void PublishFromLocal(int) override {}
  bool ShowPageInfo() override { return true; }
  void RetryConnection() override {}
  void PreviewPageCommand(PageCommand, const CString&) override {}
  void BrowserPageCommand(PageCommand) override {}
  bool BrowserShowsPage() override { return false; }
  void GoToURL(const CString&, int, int, int) override {}
  bool ProcessEventForURL(int, const CString&, int) override { return false; }
  void OpenInImageEditor(const CString&) override {}
  CString LastImageAddress() const override { return CString(); }
  void SetLastImageAddress(const CString&) override {}
  CString url;
};

class ViewNativesTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    frame_ = new CorvelFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
    view_ = new SelectingView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, frame_, 0xE900));
    head_ = new CView;
    ASSERT_TRUE(head_->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 300, 50}, frame_, 0xE901));
    shown_.design = view_;
    shown_.head = head_;
    CurrentShownViews() = &shown_;
    ScriptViewServices& views = GetScriptViewServices();
    views.documentViews = [](CorvelDoc*) {
      ShownViews* shown = CurrentShownViews();
      if (shown->absent) return std::vector<CView*>{};
      return std::vector<CView*>{shown->design, shown->head};
    };
    views.isCorvelView = [](CView* view) { return view == CurrentShownViews()->design; };
    views.isHeaderView = [](CView* view) { return view == CurrentShownViews()->head; };
    GetScriptApiNeighbours().showViewSelection = [](CView*, const RunRange& range, bool) {
      CurrentShownViews()->design->selection = range;
    };
  }

  void TearDown() override {
    CloseAll();
    frame_->DestroyWindow();
    GetScriptViewServices() = ScriptViewServices{};
    GetScriptApiNeighbours().showViewSelection = nullptr;
    CurrentShownViews() = nullptr;
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  static std::string Source(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return Utf8(text);
  }

  // The view's selection becomes the markup between the first places of
  // the two texts (the end of the second with toEnd).
  void Select(CorvelDoc* page, const std::string& from, const std::string& to, bool toEnd = false) {
    const std::string markup = Source(page);
    const size_t start = markup.find(from);
    size_t end = markup.find(to, start == std::string::npos ? 0 : start);
    ASSERT_NE(start, std::string::npos) << from;
    ASSERT_NE(end, std::string::npos) << to;
    if (toEnd) end += to.size();
    ASSERT_TRUE(SourceOffsetsToRange(page, static_cast<int>(start), static_cast<int>(end), true, view_->selection));
  }

  // The error text a script stopped with names the native and position.
  static std::string ArgumentError(const char* native, int position) {
    return Utf8(FormatScriptMessage(kMsgWrongArgumentType, native, position));
  }

  CorvelFrame* frame_ = nullptr;
  SelectingView* view_ = nullptr;
  CView* head_ = nullptr;
  ShownViews shown_;
};

}  // namespace api_test
