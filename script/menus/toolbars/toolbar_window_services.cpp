#include "script/menus/toolbars/toolbar_window_services.h"

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

ToolbarWindowServices& GetToolbarWindowServices() {
  static ToolbarWindowServices services;
  return services;
}

namespace toolbar_windows {

void FocusDocument(CWnd* toolbar) {
  if (auto focus = GetToolbarWindowServices().focusDocument) {
    focus(toolbar);
  } else if (toolbar && toolbar->m_hWnd && GetFocus() && ::IsChild(toolbar->m_hWnd, GetFocus())) {
    // Without a document the focus leaves the toolbar's fields all the same.
    ::SetFocus(nullptr);
  }
}

SIZE DrawStyleEntry(CDC* dc, const CString& style, const RECT& rect, bool selected, bool measure) {
  if (auto draw = GetToolbarWindowServices().drawStyleEntry) return draw(dc, style, rect, selected, measure);
  SIZE size = dc->GetTextExtent(style.GetString(), style.GetLength());
  if (!measure) {
    RECT at = rect;
    dc->DrawText(style.GetString(), style.GetLength(), &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  return size;
}

int StylePanelStyleCount() {
  auto count = GetToolbarWindowServices().stylePanelStyleCount;
  return count ? count() : 0;
}

int MainWindowClientHeight() {
  auto height = GetToolbarWindowServices().mainWindowClientHeight;
  return height ? height() : 0;
}

}  // namespace toolbar_windows
