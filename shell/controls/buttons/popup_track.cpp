/*
 * Keeps the list in a pop-up menu that lives as long as the window, with currentIndex marking the
 * entry shown as the label. Painting and ArrowBox both read the label from the menu by position,
 * so separators count as positions too. A click opens the menu shifted up by the current entry's
 * offset and sends the choice to the panel frame. The button does not change its own entry then;
 * the owner does that through SelectById or SelectByText. Hovering is tracked with mouse capture.
 */
#include "shell/controls/buttons/popup_track.h"

#include <string_view>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_class_name.h"
#include "shell/controls/services/theme_drawing.h"
#include "shell/controls/texts/toolbar_text.h"

namespace {

constexpr int kPopupTrackInitialText = 8808;
constexpr int kPopupTrackControlText = 8812;
constexpr int kPopupTrackHotFace = 3;
constexpr int kPopupTrackLabelFont = 2;
// Nine wide and five high lets the triangle lose a pixel at each side per row: 9, 7, 5, 3, 1.
constexpr int kPopupTrackArrowWidth = 9;
constexpr int kPopupTrackSmallArrowHeight = 5;
// The window class every panel frame is made with.
constexpr char16_t kPopupTrackPanelClass[] = u"tl_floater";
// Right-aligned, vertically centred, one line, not clipped.
constexpr UINT kPopupTrackLabelFormat = 0x126;

CString PopupTrackText(int id) {
  const char16_t* text = LookupNumberedString(id);
  return text ? CString(text) : CString();
}

// The nearest panel frame above the window, or null.
HWND PopupTrackPanelFrame(HWND window) {
  // The search starts at the parent, so the button itself is never taken for a frame.
  for (HWND up = ::GetParent(window); up; up = ::GetParent(up)) {
    char16_t name[32] = {};
    ::GetClassNameW(up, name, 32);
    if (std::u16string_view(name) == kPopupTrackPanelClass) return up;
  }
  return nullptr;
}

int PopupTrackTextWidth(CDC* dc, const CString& text) {
  SIZE size{0, 0};
  MeasureToolbarText(&size, dc, &text);
  return size.cx;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPopupTrack, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CPopupTrack::CPopupTrack() : currentText(PopupTrackText(kPopupTrackInitialText)) {}

CPopupTrack::~CPopupTrack() = default;

int CPopupTrack::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Items can be added only once the window exists; failing here makes the window's creation fail.
  return menu.CreatePopupMenu() ? 0 : -1;
}

void CPopupTrack::OnDestroy() {
  // The items go with the window, but currentText and currentIndex stay, so a window created again
  // must be filled again.
  menu.DestroyMenu();
  CWnd::OnDestroy();
}

CString CPopupTrack::ItemText(int position) const {
  CString text;
  if (menu.m_hMenu) menu.GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
  return text;
}

void CPopupTrack::MakeCurrent(int position) {
  currentIndex = position;
  const int last = static_cast<int>(menu.GetMenuItemCount()) - 1;
  // The radio check covers the whole menu, so marking one position clears the mark of the former
  // one. currentText is left to the callers.
  menu.CheckMenuRadioItem(0, static_cast<UINT>(last), static_cast<UINT>(position), MF_BYPOSITION);
}

BOOL CPopupTrack::AddItem(CString text, UINT id, BOOL enabled) {
  menu.AppendMenu(MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED), id, text.GetString());
  // currentText has to be set before the list is filled. It keeps its own spelling on a match, and
  // if several items match, the last one added is current.
  if (!enabled || text.CompareNoCase(currentText) != 0) return FALSE;
  MakeCurrent(static_cast<int>(menu.GetMenuItemCount()) - 1);
  return TRUE;
}

BOOL CPopupTrack::AddSeparator() {
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  return TRUE;
}

void CPopupTrack::RemoveAllItems() {
  // currentText is kept, so refilling the list can find the same entry again.
  currentIndex = 0;
  while (menu.m_hMenu && menu.GetMenuItemCount() > 0) menu.DeleteMenu(0, MF_BYPOSITION);
}

void CPopupTrack::SelectByText(CString text) {
  const int count = static_cast<int>(menu.GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    if ((menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) || ItemText(position) != text)
      continue;
    currentText = text;
    MakeCurrent(position);
    if (m_hWnd) Invalidate(TRUE);
    return;
  }
}

CString CPopupTrack::SelectById(UINT id) {
  const int count = static_cast<int>(menu.GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    // Separators are added with id 0, so a search for 0 must pass over them.
    if (menu.GetMenuItemID(position) != id ||
        (menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR))
      continue;
    MakeCurrent(position);
    currentText = ItemText(position);
    if (m_hWnd) Invalidate(TRUE);
    break;
  }
  // With an unknown id nothing changed, and this is still the former text.
  return currentText;
}

SIZE CPopupTrack::GetIdealSize() {
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  int widest = 0;
  const int count = static_cast<int>(menu.GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    const int width = PopupTrackTextWidth(&memory, ItemText(position));
    if (width > widest) widest = width;
  }
  // A widest text of 80 gives 80 + 9 + 16 = 105; one of 60 gives 85, which is raised to the
  // minimum of 94.
  const int width = widest + kPopupTrackArrowWidth + 16;
  return SIZE{widest == 0 || width < kPopupTrackMinimumWidth ? kPopupTrackMinimumWidth : width, kPopupTrackHeight};
}

SIZE CPopupTrack::GetIdealSizeOf(CPopupTrack* track) {
  return track ? track->GetIdealSize() : SIZE{kPopupTrackMinimumWidth, kPopupTrackHeight};
}

RECT CPopupTrack::ArrowBox() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&client);
  RECT box = client;
  if (centreArrow) {
    const int centre = (client.right - client.left) / 2;
    box.left = centre - 4;
    box.right = centre + 5;
  } else {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // For a label 40 wide this gives 48 to 57, and the shift at the end makes it 52 to 61.
    box.left = client.left + PopupTrackTextWidth(&memory, ItemText(currentIndex)) + 8;
    box.right = box.left + kPopupTrackArrowWidth;
  }
  if (smallArrow) {
    // In a client height of 18 the box runs from (18 - 5) / 2 = 6 to 11.
    box.top = client.top + (client.bottom - client.top - kPopupTrackSmallArrowHeight) / 2;
    box.bottom = box.top + kPopupTrackSmallArrowHeight;
  }
  box.left += 4;
  box.right += 4;
  return box;
}

void CPopupTrack::DrawArrow(CDC* dc) {
  RECT box = ArrowBox();
  // LineTo leaves out its end point, so right is exclusive. The width test ends the triangle when
  // the box is as tall as the button.
  for (int y = box.top; y < box.bottom && box.left < box.right; ++y, ++box.left, --box.right) {
    dc->MoveTo(box.left, y);
    dc->LineTo(box.right, y);
  }
}

void CPopupTrack::OnMouseMove(UINT, CPoint point) {
  RECT window;
  GetWindowRect(&window);
  POINT topLeft{window.left, window.top}, bottomRight{window.right, window.bottom};
  // The window's corners are brought into client coordinates, the ones the mouse point is given
  // in.
  ScreenToClient(&topLeft);
  ScreenToClient(&bottomRight);
  window = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const bool inside =
      point.x >= window.left && point.x < window.right && point.y >= window.top && point.y < window.bottom;
  if (inside && !isHot) {
    isHot = 1;
    // Without capture no move outside the button would arrive, and it would stay hot.
    SetCapture();
  } else if (!inside && isHot) {
    isHot = 0;
    ::ReleaseCapture();
  } else {
    // Nothing changed, so moves within the button cause no repaint.
    return;
  }
  Invalidate(TRUE);
}

void CPopupTrack::OnLButtonDown(UINT flags, CPoint) {
  {
    // The inner block gives this DC back before the menu opens, as TrackPopupMenu does not return
    // until the menu is closed.
    CClientDC dc(this);
    if (isHot) {
      // The capture has to be let go before the menu starts its own mouse tracking.
      isHot = 0;
      ::ReleaseCapture();
      Invalidate(TRUE);
    }
    DrawArrow(&dc);
  }
  RECT client;
  GetClientRect(&client);
  RECT window;
  GetWindowRect(&window);
  POINT origin{client.left, client.top};
  ClientToScreen(&origin);
  const bool withControl = (flags & MK_CONTROL) != 0;
  if (withControl) {
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, kPopupTrackControlCommand, PopupTrackText(kPopupTrackControlText).GetString());
  }
  const HWND owner = PopupTrackPanelFrame(m_hWnd);
  RECT item{0, 0, 0, 0};
  int y = window.top;
  if (::GetMenuItemRect(m_hWnd, menu.m_hMenu, static_cast<UINT>(currentIndex), &item)) {
    // Counts every entry as tall as the current one. With the window's top at 100, a height of 20
    // and index 2 the menu opens at 60; with a top of 30 it would be -10, so the window's top is
    // used.
    y = window.top - (item.bottom - item.top) * currentIndex;
    if (y < 0) y = window.top;
  }
  ::TrackPopupMenu(menu.m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, origin.x, y, 0, owner, nullptr);
  if (withControl) {
    const int count = static_cast<int>(menu.GetMenuItemCount());
    // The last entry goes first, so that count - 2 still names the separator added above.
    menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
    menu.DeleteMenu(static_cast<UINT>(count - 2), MF_BYPOSITION);
  }
  CClientDC dc(this);
  DrawArrow(&dc);
}

void CPopupTrack::OnPaint() {
  CPaintDC dc(this);
  PushAppPalette(&dc);
  RECT client;
  GetClientRect(&client);
  if (isHot) {
    DrawToolbarButtonFace(&dc, &client, kPopupTrackHotFace);
  } else {
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  }
  DrawArrow(&dc);
  CString label = ItemText(currentIndex);
  if (IsXPThemeActive() == 2) {
    RECT text{client.left + 4, client.top, client.left + PopupTrackTextWidth(&dc, label) + 8, client.bottom};
    DrawToolbarText(&dc, label, &text);
  } else {
    const RECT arrow = ArrowBox();
    // For a label 40 wide the arrow starts at 52, so the text gets 4 to 46; the branch above gives
    // it 4 to 48.
    RECT text{client.left + 4, client.top, arrow.left - 6, client.bottom};
    UIFontTable& fonts = UIFontTable::Instance();
    if (!fonts.IsInitialized()) fonts.Initialize();
    CFont* old = dc.SelectObject(fonts.GetFont(kPopupTrackLabelFont, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(label.GetString(), label.GetLength(), &text, kPopupTrackLabelFormat);
    dc.SetBkMode(oldMode);
    // The font comes from the shared table, so it is only deselected here, not deleted.
    dc.SelectObject(old);
  }
  PopAppPalette(&dc);
}
