/*
 * Mouse messages change the tab's state and painting reads it. A press goes to the parent
 * container, which may select the tab, and the tab then takes the mouse capture to follow the drag
 * or the release. Hovering uses the same capture to notice the pointer leaving, so OnMouseMove
 * tells the two uses apart by the button flag. DrawItem and OnPrintClient both hand the state to
 * DrawPanelTab, which keeps nothing itself. The container is found by a checked downcast, so under
 * another parent clicks are not reported.
 */
#include "shell/controls/panels/floater_tab.h"

#include <cstdlib>

#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/panels/panel_theme.h"

IMPLEMENT_DYNAMIC(CFloaterTab, CButton)

BEGIN_MESSAGE_MAP(CFloaterTab, CButton)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

namespace {

// Child, visible, clip-siblings, owner-drawn push button.
constexpr DWORD kTabStyle = 0x5400002B;
// Pixels on one axis. A move of 19,19 from the press is still a click, while 20,0 is a drag.
constexpr int kDragDistance = 20;

// Both fonts come from one LOGFONTW, so the hover look differs from the normal one by the
// underline alone.
void MakeFonts(CFont& normal, CFont& underlined) {
  LOGFONTW lf{};
  GetPanelDialogFont(0)->GetLogFont(&lf);
  normal.CreateFontIndirect(&lf);
  lf.lfUnderline = TRUE;
  underlined.CreateFontIndirect(&lf);
}

}  // namespace

CFloaterTab::CFloaterTab(int panelId, const CString& label) : panelId_(panelId), label_(label) {
  MakeFonts(normalFont_, underlinedFont_);
}

// The window text comes from windowLabel_, not label_, so SetWindowLabel must come first. The tab
// starts without WS_TABSTOP and gains it in SetSelected.
BOOL CFloaterTab::CreateTab(CWnd* parent, const RECT& rect, bool visible) {
  const DWORD style = visible ? kTabStyle : kTabStyle & ~WS_VISIBLE;
  return Create(windowLabel_, style, rect, parent, 0);
}

int CFloaterTab::OnCreate(LPCREATESTRUCT cs) {
  const int result = CButton::OnCreate(cs);
  if (result != -1) SetWindowText(windowLabel_);
  return result;
}

// Does nothing before the window exists or when the state is unchanged. Selecting a tab also
// deselects its selected sibling, so callers need not clear the old one.
void CFloaterTab::SetSelected(bool selected) {
  if (!m_hWnd || selected == selected_) return;
  selected_ = selected;
  if (selected) hover_ = 0;
  Invalidate();
  if (!selected) return;
  ModifyStyle(0, WS_TABSTOP);
  CWnd* parent = GetParent();
  if (!parent) return;
  for (HWND child = ::GetWindow(parent->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* other = DYNAMIC_DOWNCAST(CFloaterTab, CWnd::FromHandlePermanent(child));
    // The fields are set directly so that the tab stop leaves together with the selection. One
    // match ends the walk, because selecting keeps at most one other tab selected.
    if (other && other != this && other->selected_) {
      other->selected_ = false;
      other->ModifyStyle(WS_TABSTOP, 0);
      other->Invalidate();
      break;
    }
  }
}

// Measures with a DC of its own window, hence the fixed size without one. Text 30 pixels wide
// gives 44 unselected, 46 with a separator and 47 when selected without one.
SIZE CFloaterTab::GetPreferredSize(bool compact) {
  CString text = label_.IsEmpty() && m_hWnd ? windowLabel_ : label_;
  if (compact) text = text.Left(1);
  if (!m_hWnd) return SIZE{10, 17};
  CClientDC dc(this);
  CFont* old = dc.SelectObject(PanelFont(selected_ ? kPanelSelectedTabFont : kPanelTabFont, 0));
  const SIZE extent = dc.GetTextExtent(text.GetString(), text.GetLength());
  dc.SelectObject(old);
  const int width = extent.cx + (selected_ ? 17 : 14) + (separator_ ? 2 : 0);
  return SIZE{width, 17};
}

bool CFloaterTab::InHeaderOfContainer() const {
  auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent());
  return container && container->IsCategoryTabsInHeader();
}

void CFloaterTab::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!IsWindowVisible()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  DrawPanelTab(dc, item->rcItem, GetShownText(), selected_, hover_ != 0, separator_ != 0, InHeaderOfContainer(),
               &normalFont_, &underlinedFont_);
  if (item->itemState & ODS_FOCUS) {
    RECT focus = item->rcItem;
    // The focus frame lies inside the tab: an item of 0,0,60,17 gets 2,3,53,17.
    focus.left += 2;
    focus.top += 3;
    focus.right -= 7;
    dc->DrawFocusRect(&focus);
  }
}

LRESULT CFloaterTab::OnPrintClient(WPARAM hdc, LPARAM flags) {
  const bool inContainer = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent()) != nullptr;
  if ((flags & PRF_NONCLIENT) && (selected_ || inContainer)) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(hdc));
    // DrawPanelTab leaves its text colour and background mode set, so the caller's DC is saved
    // around it.
    const int saved = dc->SaveDC();
    RECT client;
    GetClientRect(&client);
    DrawPanelTab(dc, client, GetShownText(), selected_, hover_ != 0, separator_ != 0, false, &normalFont_,
                 &underlinedFont_);
    dc->RestoreDC(saved);
  }
  return Default();
}

void CFloaterTab::ReleaseHover() {
  // A capture held by another window is left alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  hover_ = 0;
}

void CFloaterTab::OnLButtonDown(UINT, CPoint point) {
  // The capture may still be held for hovering; it is given up before the press starts its own.
  if (::GetCapture() == m_hWnd) ReleaseHover();
  POINT screen = point;
  ClientToScreen(&screen);
  // Kept in screen coordinates, so the drag distance stays right even if the tab moves after the
  // press.
  pressX_ = screen.x;
  pressY_ = screen.y;
  dragging_ = false;
  if (auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent())) container->OnTabClicked(this, screen);
  // The window is tested after the click was reported, since the container's code has run in
  // between.
  if (draggable_ && m_hWnd) SetCapture();
}

void CFloaterTab::OnRButtonDown(UINT flags, CPoint point) {
  if (::GetCapture() == m_hWnd) ReleaseHover();
  auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent());
  if (!container) return;
  POINT screen = point;
  ClientToScreen(&screen);
  container->OnTabClicked(this, screen);
  // The container receives the right press in its own client coordinates, after the tab was
  // reported as clicked.
  POINT inContainer = screen;
  container->ScreenToClient(&inContainer);
  container->SendMessage(WM_RBUTTONDOWN, flags, MAKELPARAM(inContainer.x, inContainer.y));
}

void CFloaterTab::OnLButtonUp(UINT, CPoint) {
  // The capture is already gone when a drag ended in the explanation.
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  dragging_ = false;
}

void CFloaterTab::OnMouseMove(UINT flags, CPoint point) {
  const bool captured = ::GetCapture() == m_hWnd;
  auto* container = DYNAMIC_DOWNCAST(CFloaterContainer, GetParent());
  if ((flags & MK_LBUTTON) && captured && draggable_ && container) {
    POINT screen = point;
    ClientToScreen(&screen);
    // Both axes must stay under the limit. Once one reaches it, the capture is released before the
    // message is shown, so later moves of the same press do not enter this branch again.
    if (std::abs(screen.x - pressX_) < kDragDistance && std::abs(screen.y - pressY_) < kDragDistance) return;
    ::ReleaseCapture();
    CString title;
    CString text;
    GetLocalizedString(title, u"panelWorkspace/regroupDlgTitle");
    GetLocalizedString(text, u"panelWorkspace/regroupDlgText");
    text.Replace(u"%s", windowLabel_);
    const PanelServices& services = GetPanelServices();
    // Without the service the drag simply ends.
    if (services.showOptionalMessage) services.showOptionalMessage(u"panelWorkspace/regroup", title, text);
    return;
  }
  // Capture brings in moves from outside the tab too, which is how the end of hovering is noticed.
  // Inside the window nothing changes.
  if (captured) {
    RECT window;
    GetWindowRect(&window);
    POINT screen = point;
    ClientToScreen(&screen);
    if (!::PtInRect(&window, screen)) {
      hover_ = 0;
      if (container && container->IsCategoryTabsInHeader()) {
        RECT inContainer = window;
        // A RECT is laid out as two points, so each corner is converted separately.
        container->ScreenToClient(reinterpret_cast<POINT*>(&inContainer.left));
        container->ScreenToClient(reinterpret_cast<POINT*>(&inContainer.right));
        container->InvalidateRect(&inContainer, FALSE);
      } else {
        Invalidate();
      }
      ::ReleaseCapture();
    }
    return;
  }
  // A selected tab has no hover look and therefore takes no capture here.
  if (!selected_) {
    hover_ = 1;
    Invalidate();
    SetCapture();
  }
}

void DrawPanelTab(CDC* dc, const RECT& rect, const CString& text, bool selected, bool hover, bool separator,
                  bool headerTab, CFont* normalFont, CFont* underlinedFont) {
  const PanelThemeColors& colors = GetPanelThemeColors();
  const COLORREF back = selected ? GetSysColor(COLOR_BTNFACE) : headerTab ? colors.headerBottom : colors.tabStrip;
  dc->FillSolidRect(&rect, back);
  if (selected) {
    // The frame covers the top, left and right edges; the bottom edge stays open.
    dc->FillSolidRect(rect.left, rect.top, rect.right - rect.left, 1, colors.frame);
    dc->FillSolidRect(rect.left, rect.top, 1, rect.bottom - rect.top, colors.frame);
    dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.bottom - rect.top, colors.frame);
  }
  // In a 60 by 17 tab this line stands at x 58 and runs from y 3 for 11 pixels.
  if (separator) dc->FillSolidRect(rect.right - 2, rect.top + 3, 1, rect.bottom - rect.top - 6, colors.frame);
  CFont* old = dc->SelectObject(hover ? underlinedFont : normalFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  RECT textRect{rect.left + 7, rect.top, rect.right - (separator ? 2 : 0), rect.bottom};
  dc->DrawText(text.GetString(), text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  dc->SelectObject(old);
}
