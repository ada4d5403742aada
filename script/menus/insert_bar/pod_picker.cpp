/*
 * Draws the category picker and opens its list as a popup menu. The owner fills it with AppendItem
 * and AppendSeparator and sets the text with SetCurrentText; DropList builds a menu from those
 * items each time and sends the chosen id to the parent as WM_COMMAND. Choosing does not change
 * current_ here, so the parent has to set the new text.
 */
#include "script/menus/insert_bar/pod_picker.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/menu.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"

namespace {

constexpr int kPickerHeight = 20;
constexpr int kArrowSpace = 18;
constexpr int kMinimumWidth = 60;

HFONT PickerFont() {
  UIFontTable& fonts = UIFontTable::Instance();
  // The font table is set up on first need; the font belongs to the table and is not deleted here.
  if (!fonts.IsInitialized()) fonts.Initialize();
  CFont* font = fonts.GetFont(0, 0);
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPodPicker, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CPodPicker::CreatePicker(CWnd* parent, POINT at) {
  // Created with no width or height; the owner sizes it, for instance from PreferredSize.
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{at.x, at.y, at.x, at.y}, parent, 0, nullptr);
}

void CPodPicker::RemoveAll() { items_.clear(); }

bool CPodPicker::AppendItem(const CString& text, UINT id, bool enabled) {
  items_.push_back({text, id, enabled, false});
  // True tells the caller that the current text is still among the items that can be chosen.
  return enabled && text == current_;
}

void CPodPicker::AppendSeparator() { items_.push_back({CString(), 0, false, true}); }

void CPodPicker::SetCurrentText(const CString& text) {
  current_ = text;
  // No erase is needed, as OnPaint fills the whole client area.
  if (m_hWnd) Invalidate(FALSE);
}

bool CPodPicker::TextOfId(UINT id, CString& text) const {
  for (const Item& item : items_) {
    // Separators carry id 0, so they are passed over before ids are compared.
    if (item.separator || item.id != id) continue;
    text = item.text;
    return true;
  }
  return false;
}

SIZE CPodPicker::PreferredSize() {
  // Short texts and a picker without a window get 60 + 18 = 78 pixels; a widest text of 100 gives
  // 118.
  int widest = kMinimumWidth;
  if (m_hWnd) {
    CClientDC dc(this);
    const HFONT font = PickerFont();
    HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    for (const Item& item : items_) {
      const int width = dc.GetTextExtent(item.text.GetString(), item.text.GetLength()).cx;
      if (width > widest) widest = width;
    }
    if (old) ::SelectObject(dc.m_hDC, old);
  }
  return SIZE{widest + kArrowSpace, kPickerHeight};
}

void CPodPicker::DropList() {
  CMenu menu;
  menu.CreatePopupMenu();
  for (const Item& item : items_) {
    if (item.separator) {
      menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    } else {
      menu.AppendMenu(MF_STRING | (item.enabled ? 0 : MF_GRAYED) | (item.text == current_ ? MF_CHECKED : 0), item.id,
                      item.text.GetString());
    }
  }
  RECT window;
  GetWindowRect(&window);
  // TPM_RETURNCMD hands back the id instead of posting it; 0 means the menu was closed without a
  // choice.
  const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, window.left, window.bottom, this);
  if (chosen && GetParent()) GetParent()->SendMessage(WM_COMMAND, chosen, 0);
}

void CPodPicker::OnLButtonDown(UINT, CPoint) { DropList(); }

void CPodPicker::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetAppColor(0));
  dc.Draw3dRect(&client, GetAppColor(3), GetAppColor(1));
  const HFONT font = PickerFont();
  HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
  ::SetBkMode(dc.m_hDC, TRANSPARENT);
  ::SetTextColor(dc.m_hDC, GetSysColor(COLOR_BTNTEXT));
  RECT text = client;
  text.left += 4;
  text.right -= kArrowSpace;
  ::DrawTextW(dc.m_hDC, current_.GetString(), current_.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (old) ::SelectObject(dc.m_hDC, old);
  const int x = client.right - 13;
  const int y = (client.top + client.bottom) / 2 - 1;
  // Draws the arrow as three centred rows 5, 3 and 1 pixels wide, inside the 18 pixels kept free
  // of text.
  for (int row = 0; row < 3; ++row) dc.FillSolidRect(x + row, y + row, 5 - 2 * row, 1, RGB(0, 0, 0));
}
