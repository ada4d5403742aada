/*
 * Links a colour button to its toolbar item in both directions. Update turns the item's current
 * value into the button's color, falling back to kNoColor when the text does not parse, and
 * Execute turns color back into quoted text and runs the command with it. The button's click
 * notification and a plain Activate both lead to Execute, which takes color as it stands at that
 * moment.
 */
#include "script/menus/toolbars/toolbar_color_picker.h"

#include "foundation/desktop/html_color.h"
#include "foundation/drawing/app_colors.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/script_string.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr SIZE kColorButtonSize = {21, 18};

}  // namespace

BOOL JSToolbarColorPicker::CreateWnd(CWnd* parent) {
  const RECT rect{0, 0, kColorButtonSize.cx, kColorButtonSize.cy};
  if (!Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, parent, ControlId())) return FALSE;
  ApplyTransparent();
  SetPalette(GetAppPalette());
  if (CorvelApp* app = GetCorvelApp()) SetCustomColors(app->customColors);
  isFlat = 1;
  JSToolbarItem& item = Item();
  if (item.GetImage()) {
    RECT swatch{};
    // The swatch is handed over only when the item defines a colorRect; otherwise SetImages gets a
    // null pointer instead of an empty rectangle.
    if (item.colorRect)
      swatch = RECT{item.colorRect->left, item.colorRect->top, item.colorRect->right, item.colorRect->bottom};
    SetImages(item.GetImage(), nullptr, item.GetDisabledImage(), item.GetOverImage(),
              item.colorRect ? &swatch : nullptr);
  }
  return TRUE;
}

void JSToolbarColorPicker::Update(CorvelDoc* document, bool showErrors) {
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
  CString value = item.GetCurrentValue(document, showErrors);
  HTMLColor parsed;
  color = ParseHTMLColor(value, parsed) ? RGB(parsed.red, parsed.green, parsed.blue) : kNoColor;
  Invalidate();
}

void JSToolbarColorPicker::Execute() {
  // The fourth member is 1 when color carries kNoColorFlag, so that state reaches FormatHTMLColor
  // apart from the red, green and blue bytes.
  const HTMLColor chosen{GetRValue(color), GetGValue(color), GetBValue(color),
                         static_cast<BYTE>((color & kNoColorFlag) ? 1 : 0)};
  CString text;
  FormatHTMLColor(chosen, text);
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
  // A click runs the command only while notifying is set; everything else goes to the colour
  // button's own handling.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && notifying) {
    Execute();
    return TRUE;
  }
  return CColorButton::OnChildNotify(message, wParam, lParam, result);
}
