/*
 * Supplies the page view of an extension panel, from the installed factory or else as a plain
 * child window. The choice is made anew for each view, so a factory set later leaves existing
 * views alone.
 */
#include "shell/controls/panels/extension/panel_page_view.h"

#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"

namespace {

class ScriptPageView final : public CWnd, public PanelPageView {
 public:
  ~ScriptPageView() override {
    if (m_hWnd) DestroyWindow();
  }
  bool CreateChild(CWnd* parent, const RECT& rect, UINT id, CorvelDoc* document) override {
    // Borrowed, not owned: the page document must outlive calls made through the view.
    document_ = document;
    // For a child window the menu argument carries the control id.
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent->m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id))) != FALSE;
  }
  CWnd* Window() override { return this; }
  void PrepareForPanel() override {
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  }
  void CallPageFunction(const CString& name) override { CallPanelPageFunction(document_, name); }
  int PendingTimerCount() override { return 0; }
  // Nothing is laid out here: the page takes the smallest panel.
  SIZE MeasureContent() override { return SIZE{0, 0}; }

 private:
  CorvelDoc* document_ = nullptr;
};

PanelPageViewFactory g_factory = nullptr;

}  // namespace

// The answer is dropped, and with it the text of a script error, so a failing page function goes
// unnoticed here.
void CallPanelPageFunction(CorvelDoc* document, const CString& name) {
  if (!document || !JSDocDefinesFunction(document, name)) return;
  CString ignored;
  JSCallFunctionWithStrings(nullptr, document, name, 0, nullptr, &ignored, true, true, true, true, 0, 0);
}

void SetPanelPageViewFactory(PanelPageViewFactory factory) { g_factory = factory; }

// The options reach the factory only; the plain window ignores them.
std::unique_ptr<PanelPageView> MakePanelPageView(int option1, int option2, int option3) {
  if (g_factory) return g_factory(option1, option2, option3);
  return std::make_unique<ScriptPageView>();
}
