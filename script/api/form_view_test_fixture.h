// A page shown in the form view of a script-defined panel, as far as the
// window's timers and the HTTP object's callbacks need that view: a real
// window holding the page's timers and HTTP request list.
#pragma once

#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/messages/window_messages.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/window/script_timers.h"
#include "script/http/http_request_view.h"

namespace api_test {

class FormViewDouble : public CView {
 public:
  explicit FormViewDouble(CorvelDoc* doc) : timers(this, doc), requests(doc) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && timers.OnTimer(wParam)) return 0;
    return CView::WindowProc(message, wParam, lParam);
  }
  ScriptTimers timers;
  HttpRequestView requests;
};

class FormViewPageTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    gdi::EnsureGuiApplication();
    page_ = OpenPage("page.htm", "<html><body><p>text</p></body></html>");
  }

  void TearDown() override {
    RemoveView();
    GetScriptApiNeighbours() = ScriptApiNeighbours{};
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  // The page shown in a form view of its own, a popup window.
  void ShowInFormView() {
    view_ = new FormViewDouble(page_);
    ASSERT_TRUE(view_->Create(nullptr, u"", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    page_->AddView(view_);
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.formViewTimers = [](CView* view) -> ScriptTimers* {
      auto* form = dynamic_cast<FormViewDouble*>(view);
      return form ? &form->timers : nullptr;
    };
    n.formViewRequests = [](CView* view) -> HttpRequestView* {
      auto* form = dynamic_cast<FormViewDouble*>(view);
      return form ? &form->requests : nullptr;
    };
  }

  void RemoveView() {
    if (!view_) return;
    page_->RemoveView(view_);
    view_->DestroyWindow();
    view_ = nullptr;
  }

  CorvelDoc* page_ = nullptr;
  FormViewDouble* view_ = nullptr;
};

}  // namespace api_test
