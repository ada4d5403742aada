/*
 * Wraps the two theme functions the application supplies and decides whether themed painting
 * applies at all. Drawing and transparent brushes both go through IsThemedBackground, so before
 * the functions are set, or with a null theme, they do nothing. Closing needs only the handle and
 * its function.
 */
#include "shell/dialogs/base/theme_background.h"

#include "foundation/drawing/app_colors.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"

namespace {

ThemeBackgroundFunctions& Functions() {
  static ThemeBackgroundFunctions functions;
  return functions;
}

}  // namespace

void SetThemeBackgroundFunctions(const ThemeBackgroundFunctions& functions) { Functions() = functions; }

bool IsThemedBackground(HANDLE theme) { return theme && Functions().drawThemeBackground && IsXPThemeActive() == 2; }

void DrawThemedBackground(HANDLE theme, int part, CDC* dc, const RECT& rect, const RECT* clip) {
  if (!dc || !IsThemedBackground(theme)) return;
  Functions().drawThemeBackground(theme, dc->m_hDC, part, 0, &rect, clip);
}

// Does not ask whether theming is active, so a handle opened earlier is still closed after themes
// are switched off.
void CloseThemeBackground(HANDLE theme) {
  if (theme && Functions().closeThemeData) Functions().closeThemeData(theme);
}

HBRUSH TransparentControlBrush(HANDLE theme, CDC* dc, CWnd* control, UINT ctlColor) {
  if (!IsThemedBackground(theme) || !dc || !control) return nullptr;
  if (ctlColor != CTLCOLOR_STATIC && ctlColor != CTLCOLOR_BTN) return nullptr;
  // A check box reports as a static; it keeps its own background.
  const bool isButton = (::SendMessageW(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0;
  if (ctlColor == CTLCOLOR_STATIC && isButton && (control->GetStyle() & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    return nullptr;
  }
  dc->SetBkMode(TRANSPARENT);
  // A stock brush, so the caller has nothing to free.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
