#include "script/menus/toolbars/toolbar_color_picker.h"

#include "platform/win/input/window_input.h"
#include "script/menus/script_string.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

namespace {

constexpr SIZE kColorButtonSize = {21, 18};

struct SharedColors {
  const COLORREF* palette = nullptr;
  int count = 0;
  COLORREF* custom = nullptr;
};

SharedColors& Shared() {
  static SharedColors colors;
  return colors;
}

}  // namespace

void JSToolbarColorPicker::SetSharedColors(const COLORREF* palette, int count, COLORREF* customColors) {
  Shared() = SharedColors{palette, count, customColors};
}

BOOL JSToolbarColorPicker::CreateWnd(CWnd* parent) {
  SIZE size = kColorButtonSize;
  const bool picture = MainImageSize(size);
  if (!picture) size = kColorButtonSize;
  const RECT rect{0, 0, size.cx, size.cy};
  if (!Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, parent, ControlId())) return FALSE;
  ApplyTransparent();
  SetPalette(Shared().palette, Shared().count);
  SetHover(1);
  SetCustomColors(Shared().custom);
  if (picture) {
    JSToolbarItem& item = Item();
    RECT colorRect{};
    if (item.colorRect) {
      colorRect = RECT{item.colorRect->left, item.colorRect->top, item.colorRect->right, item.colorRect->bottom};
    }
    SetImagesWithColorRect(item.GetImage(), item.GetDisabledImage(), item.GetOverImage(),
                           item.colorRect ? &colorRect : nullptr);
  }
  return TRUE;
}

void JSToolbarColorPicker::Update(CorvelDoc* document, bool showErrors) {
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
  CString value = item.GetCurrentValue(document, showErrors);
  color = HTMLColor();
  ParseHTMLColor(value, color);
  Invalidate();
}

void JSToolbarColorPicker::Execute() {
  CString text;
  FormatHTMLColor(color, text);
  const CString argument = QuoteScriptString(text);
  RunCommand(&argument);
  Toolbar()->ReturnFocusToDocument();
}

void JSToolbarColorPicker::Activate(bool click) {
  if (click) {
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  } else {
    Execute();
  }
}

BOOL JSToolbarColorPicker::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Execute();
    return TRUE;
  }
  return CColorButton::OnChildNotify(message, wParam, lParam, result);
}
