// A real window that hosts form controls and plug-ins in the layout tests: it answers as
// the editing view (or, when asked, a script-form view), records the mouse
// messages that reach it and the script calls the controls make, and lays a
// page out on the test font with itself as the list's view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/view_item_live_plugin.h"

class FormTestView : public CWnd, public FormHostView, public PluginHostView, public LayoutViewHost {
 public:
  FormTestView() { CreateEx(0, nullptr, u"view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr); }
  ~FormTestView() override { DestroyWindow(); }

  HWND GetFormParentWindow() override { return m_hWnd; }
  CorvelDoc* GetFormDocument() override { return document; }
  bool IsScriptForm() override { return scriptForm; }
  bool RunFormEventHandler(Run*, const char16_t*, const char16_t* handler, const MSG&, CString* result) override {
    calls.push_back(pl::ToUtf8(std::u16string_view(handler)));
    *result = handlerAnswer;
    return true;
  }
  bool CallFormScript(Run*, const char16_t* function, CString* result) override {
    calls.push_back(pl::ToUtf8(std::u16string_view(function)));
    *result = chosenFile;
    return true;
  }
  bool AssignFormValue(Run*, const CString& value) override {
    assigned.push_back(value);
    return true;
  }
  HWND GetPluginParentWindow() override { return m_hWnd; }
  CorvelDoc* GetPluginDocument() override { return document; }
  std::vector<ViewItemLivePlugin*>& GetPluginItems() override { return pluginItems; }
  void OnPageNumberFocus(int page) override { focusedPages.push_back(page); }
  int GetClientHeight() const override { return 300; }
  int GetClientWidth() const override { return 400; }
  void InvalidateLogicalRect(const RECT&) override {}
  void ForgetList(ViewBlockList*) override {}

  CorvelDoc* document = nullptr;
  bool scriptForm = false;
  CString handlerAnswer;
  CString chosenFile;
  std::vector<std::string> calls;
  std::vector<CString> assigned;
  std::vector<POINT> clicks;  // left-button-downs that reached the view
  std::vector<ViewItemLivePlugin*> pluginItems;
  std::vector<int> focusedPages;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_LBUTTONDOWN) clicks.push_back(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    return CWnd::WindowProc(message, w, l);
  }
};

// A page laid out with the form test view as its view.
struct FormPage {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  PageStyleResolver resolver{nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000};
  LineLayouter layouter;
  TestFontDC dc;
  FormTestView view;
  ViewBlockList list{POINT{0, 0}};

  void Layout(int width, int mode = 3) {
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = &resolver;
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.mode = mode;
    p.view = &view;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
  }
  template <class Item>
  std::vector<Item*> ItemsOf(int type) const {
    std::vector<Item*> found;
    for (ViewBlock* b : list.blocks)
      for (ViewItem* i : b->items)
        if (i->type == type) found.push_back(static_cast<Item*>(i));
    return found;
  }
};
