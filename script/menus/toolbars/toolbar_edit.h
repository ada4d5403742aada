// A one-line field of a toolbar: it shows the item's current value while
// it does not have the focus, and runs the command with its text, quoted,
// whenever it loses the focus.
#pragma once

#include "script/menus/toolbars/controls/toolbar_field_edit.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"

class JSToolbarEdit : public CToolbarFieldEdit, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc* document, bool showErrors) override;
  CWnd* GetWnd() override { return this; }
  void Execute() override;
  BOOL CreateWnd(CWnd* parent) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The Ctrl keys the field answers itself; false for the others.
  bool HandleControlKey(WPARAM key, LPARAM lParam);
};

// Ctrl+C and Ctrl+X of a field or list: with the item's escape flag the
// whole text goes to the clipboard URL-escaped when it reads as an address.
// True when that copy was made.
bool CopyFieldTextEscaped(const JSToolbarItem& item, const CString& text);
