/*
 * Gives toolbar item windows access to the document focus, style drawing, styles panel and main
 * window through one process-wide table of function pointers. Every wrapper reads its slot at the
 * call, so a slot filled or emptied later counts from the next call on, and an empty one leads to
 * a fallback here.
 */
#include "script/menus/toolbars/toolbar_window_services.h"

#include "engine/view/styles/draw_style_item.h"
#include "platform/afx/wnd.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"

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

SIZE DrawStyleEntry(CComboBox& combo, int line, CDC* dc, const CString& style, const RECT& rect, bool selected,
                    bool measure) {
  auto draw = GetToolbarWindowServices().drawStyleEntry;
  return (draw ? draw : DrawStyleEntryInItsStyle)(combo, line, dc, style, rect, selected, measure);
}

SIZE DrawStyleEntryInItsStyle(CComboBox& combo, int line, CDC* dc, const CString&, const RECT& rect, bool selected,
                              bool measure) {
  RECT at = rect;
  const UINT state = (selected ? ODS_SELECTED : 0) | (line < 0 ? ODS_COMBOBOXEDIT : 0);
  // Line -1 marks the selection field in both the state and the data, which becomes all ones; a
  // list line passes 0 as data.
  const ULONG_PTR data = line < 0 ? static_cast<ULONG_PTR>(-1) : 0;
  DrawStyleItem(combo, line, data, ODA_DRAWENTIRE, state, dc->GetSafeHdc(), at, measure);
  // The size comes from the local copy after the call, so the caller's rectangle stays as it was.
  return SIZE{at.right - at.left, at.bottom - at.top};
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
