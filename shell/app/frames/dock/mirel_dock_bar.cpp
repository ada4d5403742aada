/*
 * Makes dock bars along a frame's edges and gives them a context menu and their own background
 * handling. EnableDockingWithBarClass creates the bars from a runtime class; each then answers
 * messages through its map. The menu's lookup and display go through two replaceable functions
 * shared by all bars, and without a finder a right click does nothing.
 */
#include "shell/app/frames/dock/mirel_dock_bar.h"

#include "platform/afx/frame_wnd.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/afxgdi.h"
#include "platform/menu/menu.h"

IMPLEMENT_DYNCREATE(CMirelDockBar, CDockBar)

BEGIN_MESSAGE_MAP(CMirelDockBar, CDockBar)
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackgroundMessage)
END_MESSAGE_MAP()

namespace {

struct DockSide {
  UINT id;
  DWORD barStyle;
};
// In the order the bars are made.
constexpr DockSide kDockSides[] = {
    {kDockBarTop, 0x2800}, {kDockBarBottom, 0x8200}, {kDockBarLeft, 0x1400}, {kDockBarRight, 0x4100}};
constexpr DWORD kDockBarWindowStyle = 0x56000000;  // child, visible, clipping siblings and children

}  // namespace

std::function<HMENU(const CString&)>& CMirelDockBar::MenuFinder() {
  static std::function<HMENU(const CString&)> finder;
  return finder;
}

std::function<void(HMENU, POINT)>& CMirelDockBar::MenuShower() {
  static std::function<void(HMENU, POINT)> shower = [](HMENU menu, POINT point) {
    CWnd* owner = AfxGetMainWnd();
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, owner ? owner->m_hWnd : nullptr, nullptr);
  };
  return shower;
}

LRESULT CMirelDockBar::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
  // A toolbar docked here has its own menu.
  if (reinterpret_cast<HWND>(wParam) != m_hWnd || !MenuFinder()) return 0;
  HMENU menu = MenuFinder()(kToolbarContextMenu);
  // The coordinates are cast through short to keep their sign: a low word of 65526 means -10, a
  // point on a monitor left of the main one.
  if (menu != nullptr && MenuShower())
    MenuShower()(menu, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
  return 0;
}

// The default handling still runs, but its result is dropped and the background is always reported
// as erased.
LRESULT CMirelDockBar::OnEraseBackgroundMessage(WPARAM, LPARAM) {
  Default();
  return TRUE;
}

void EnableDockingWithBarClass(CFrameWnd* frame, CRuntimeClass* dockBarClass, DWORD dockStyle) {
  for (const DockSide& side : kDockSides) {
    // Only the four alignment bits decide. For 0xA000, top (0x2800) shares 0x2000 and bottom
    // (0x8200) shares 0x8000, while left (0x1400) and right (0x4100) share nothing and are
    // skipped.
    if ((side.barStyle & dockStyle & 0xF000) == 0 || frame->GetControlBar(side.id) != nullptr) continue;
    auto* bar = dynamic_cast<CDockBar*>(dockBarClass->CreateObject());
    if (bar == nullptr) AfxThrowResourceException();
    // The bar frees itself with its window, so the caller keeps no pointer to it.
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(frame, side.barStyle | kDockBarWindowStyle, side.id)) {
      delete bar;
      AfxThrowResourceException();
    }
  }
}
