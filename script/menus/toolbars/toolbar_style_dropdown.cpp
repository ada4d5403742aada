/*
 * Measures and paints the lines of an owner-drawn combo box through one routine, DrawStyleEntry,
 * so both agree on a line's look. Measuring also widens the dropped list. LinesChanged copies the
 * line heights from the control into lineHeights_, and dropping the list sums that copy, capped at
 * the main window's client height. LinesChanged therefore has to run after the lines change and
 * before the next drop.
 */
#include "script/menus/toolbars/toolbar_style_dropdown.h"

#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"
#include "script/menus/toolbars/toolbar_window_services.h"

namespace {
constexpr int kListWithoutLines = 200;
}  // namespace

DWORD JSToolbarDropdown_WYSIWYG_CSS::ListStyle() const {
  // The variable owner-draw style makes the control ask for a height per line; CBS_HASSTRINGS
  // keeps the texts in the control, where GetLBText reads them.
  return WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
}

SIZE JSToolbarDropdown_WYSIWYG_CSS::MeasureLine(int line) {
  CString text;
  if (line < 0) {
    GetWindowText(text);
  } else {
    GetLBText(line, text);
  }
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle(ItemFont()));
  SIZE size = toolbar_windows::DrawStyleEntry(*this, line, &dc, text, RECT{0, 0, 0, 0}, false, true);
  dc.SelectObject(old);
  if (line < 0) size.cy += 2;
  const int wanted = size.cx + GetSystemMetrics(SM_CXVSCROLL);
  if (GetDroppedWidth() < wanted) SetDroppedWidth(wanted);
  return size;
}

void JSToolbarDropdown_WYSIWYG_CSS::DrawLine(CDC* dc, int line, const RECT& rect, bool selected) {
  CString text;
  GetLBText(line < 0 ? GetCurSel() : line, text);
  CFont* old = dc->SelectObject(CFont::FromHandle(ItemFont()));
  toolbar_windows::DrawStyleEntry(*this, line, dc, text, rect, selected, false);
  dc->SelectObject(old);
}

void JSToolbarDropdown_WYSIWYG_CSS::MeasureItem(LPMEASUREITEMSTRUCT item) {
  // An itemID of all one bits casts to -1 and so measures the selection field. The height is kept
  // at 1 or more.
  item->itemHeight = static_cast<UINT>(std::max<LONG>(MeasureLine(static_cast<int>(item->itemID)).cy, 1));
}

void JSToolbarDropdown_WYSIWYG_CSS::DrawItem(LPDRAWITEMSTRUCT item) {
  // An empty selection field stays as the control filled it.
  const int line = static_cast<int>(item->itemID);
  if (line < 0 || line >= GetCount()) return;
  const bool field = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  DrawLine(CDC::FromHandle(item->hDC), field ? -1 : line, item->rcItem, (item->itemState & ODS_SELECTED) != 0);
}

void JSToolbarDropdown_WYSIWYG_CSS::LinesChanged() {
  // Each line was measured as it was added.
  lineHeights_.clear();
  for (int line = 0; line < GetCount(); ++line) lineHeights_.push_back(GetItemHeight(line));
}

int JSToolbarDropdown_WYSIWYG_CSS::ListHeight() const {
  int height = 0;
  const int mainHeight = toolbar_windows::MainWindowClientHeight();
  if (lineHeights_.empty() || mainHeight <= 0) {
    height = kListWithoutLines;
  } else {
    for (int lineHeight : lineHeights_) height += lineHeight;
    height = std::min(height, mainHeight);
  }
  return height + GetSystemMetrics(SM_CYVSCROLL) + 2 * GetSystemMetrics(SM_CYEDGE) + 6;
}

void JSToolbarDropdown_WYSIWYG_CSS::OnDropDown() {
  if (!lineHeights_.empty() && toolbar_windows::StylePanelStyleCount() > 0) {
    lineHeights_.front() = lineHeights_.back();
  }
  int height = ListHeight();
  if (!lineHeights_.empty()) {
    // The first line grows to an even share of the whole height. With two lines of 20 and 27
    // pixels of extras, the height is 67 and the share 67 / 2 + 2 = 35, so the first line becomes
    // 35 and the height 82.
    const int share = height / static_cast<int>(lineHeights_.size()) + 2;
    if (lineHeights_.front() < share) {
      lineHeights_.front() = share;
      height = ListHeight();
    }
    // The control has its own copy of the height, so the changed one is handed back before the
    // window is resized.
    SetItemHeight(0, static_cast<UINT>(lineHeights_.front()));
  }
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  SetWindowPos(nullptr, 0, 0, rect.right - rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
