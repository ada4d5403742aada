// Test support for toolbar windows in frames: toolbar files written into
// the configuration copy and read, real frames and views on the offscreen
// platform, the real selection manager with a provider standing for the
// editing views, and an idle queue the test turns by hand.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/view.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/reg/profile.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/toolbars/frame_layout_requests.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd_list.h"
#include "script/menus/toolbars/toolbar_host_services.h"
#include "script/menus/toolbars/toolbar_window_services.h"

namespace toolbar_windows_test {

// The application's idle queue, turned by the test.
struct IdleQueue {
  std::vector<IdleHandler*> handlers;

  static IdleQueue& Get() {
    static IdleQueue queue;
    return queue;
  }
  bool Has(IdleHandler* handler) const {
    return std::find(handlers.begin(), handlers.end(), handler) != handlers.end();
  }
  // Calls every handler until none asks for more, as idle turns do.
  void Run() {
    for (int turn = 0; turn < 100; ++turn) {
      bool more = false;
      const std::vector<IdleHandler*> now = handlers;
      for (IdleHandler* handler : now) {
        if (Has(handler) && handler->OnIdle(turn)) more = true;
      }
      if (!more) return;
    }
  }
};

// The selection of a frame's view, as an editing view would give it.
class ViewProvider : public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = selectionKind;
    *range = RunRange();
    *window = view;
    return S_OK;
  }
  HWND view = nullptr;
  DWORD selectionKind = 1;
};

// A view of a document, in a frame.
class DocumentView : public CView {};

class ToolbarWindowsTest : public menus_test::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    gdi::EnsureGuiApplication();
    store_ = std::make_unique<CorvelURLObjectStore>();
    SetURLObjectStore(store_.get());
    WritePng(scratch_, "program/Toolbars/pic.png", 20, 14, Qt::red);
    IdleQueue::Get().handlers.clear();
    ViewServices& view = GetViewServices();
    savedViewServices_ = view;
    view.addIdleHandler = [](IdleHandler* handler, int, ViewIdleNode* node) {
      IdleQueue::Get().handlers.push_back(handler);
      *node = handler;
      return S_OK;
    };
    view.removeIdleHandler = [](ViewIdleNode node) {
      auto& handlers = IdleQueue::Get().handlers;
      handlers.erase(std::remove(handlers.begin(), handlers.end(), static_cast<IdleHandler*>(node)), handlers.end());
      return S_OK;
    };
    Selection() = &selection_;
    view.selectionManager = [] { return Selection(); };
    selection_.AddProvider(&provider_, &providerEntry_);
    selection_.ActivateProvider(providerEntry_);
  }

  void TearDown() override {
    lists_.clear();
    for (HWND frame : frames_) {
      if (::IsWindow(frame)) ::DestroyWindow(frame);
    }
    frames_.clear();
    RunPendingFrameLayouts();
    manager_.reset();
    selection_.RemoveProvider(providerEntry_);
    Selection() = nullptr;
    GetViewServices() = savedViewServices_;
    GetToolbarHostServices() = ToolbarHostServices();
    GetToolbarWindowServices() = ToolbarWindowServices();
    IdleQueue::Get().handlers.clear();
    SetURLObjectStore(nullptr);
    store_.reset();
    MenusTest::TearDown();
  }

  static CorvelSelectionManager*& Selection() {
    static CorvelSelectionManager* selection = nullptr;
    return selection;
  }

  // Reads the toolbar file, made of the toolbars given.
  JSToolbarManager& LoadToolbars(const std::string& toolbars) {
    WriteConfig("Toolbars/test.xml", "<TOOLBARSET>" + toolbars + "</TOOLBARSET>");
    manager_ = std::make_unique<JSToolbarManager>();
    manager_->LoadToolbarFiles();
    return *manager_;
  }

  // A shown frame of the class, destroyed by the test's end.
  template <typename Frame = CFrameWnd>
  Frame* NewFrame(int x = 40, int y = 40, int width = 900, int height = 500) {
    auto* frame = new Frame;
    frame->Create(nullptr, u"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{x, y, x + width, y + height});
    frames_.push_back(frame->m_hWnd);
    return frame;
  }

  // The frame's view of the document.
  static CView* NewView(CFrameWnd* frame, CorvelDoc& document) {
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    auto* view = new DocumentView;
    view->Create(nullptr, u"view", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, frame, AFX_IDW_PANE_FIRST, &context);
    return view;
  }

  // The frame's docked toolbars of the containers, the way a frame makes
  // them.
  JSToolbarWndList& MakeFrameToolbars(CFrameWnd* frame, int containers, UINT firstId = 1000) {
    UINT ids = firstId;
    lists_.push_back(manager_->CreateFrameToolbars(frame, containers, ids));
    return *lists_.back();
  }

  // The selection moves to the view (as an editing view announces it).
  void Select(CView* view) {
    provider_.view = view->m_hWnd;
    selection_.MarkDirty();
    selection_.Update();
  }

  // The selection changes within the same view.
  void Reselect() {
    ++provider_.selectionKind;
    selection_.MarkDirty();
    selection_.Update();
  }

  static RECT ScreenRect(CWnd* window) {
    RECT rect{};
    window->GetWindowRect(&rect);
    return rect;
  }

  static RECT ItemRect(JSToolbarWnd& toolbar, const char16_t* id) {
    RECT rect{};
    toolbar.FindItemWnd(id)->GetWindowRect(&rect);
    return rect;
  }

  std::unique_ptr<CorvelURLObjectStore> store_;
  std::unique_ptr<JSToolbarManager> manager_;
  std::vector<std::unique_ptr<JSToolbarWndList>> lists_;
  std::vector<HWND> frames_;
  CorvelSelectionManager selection_;
  ViewProvider provider_;
  SelectionProviderEntry* providerEntry_ = nullptr;
  ViewServices savedViewServices_;
};

}  // namespace toolbar_windows_test
