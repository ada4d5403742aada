/*
 * Handles what the user does to the map: keys, mouse buttons, dropped files and the questions that
 * link buttons send. A key code is first turned into an action, which OnKeyDown then carries out
 * by scrolling, zooming or handing the focus to the file tree. Handlers that need the surrounding
 * site window fetch it at the moment of use and do without it when there is none. Drops and link
 * buttons are answered as if the point held no node.
 */
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/view/view/corvel_view.h"
#include "platform/menu/menu.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "shell/app/frames/dock/mirel_dock_bar.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/map/site_map_model.h"
#include "siteviews/map/site_view.h"

namespace {

// The ids are handed out at run time, and the same string yields the same id to sender and
// receiver. They are therefore variables, mapped with ON_REGISTERED_MESSAGE rather than
// ON_MESSAGE.
const UINT kSiteViewLinkLeaveId = RegisterWindowMessageW(kLinkButtonLeaveWindowMessage);
const UINT kSiteViewLinkGetUrlId = RegisterWindowMessageW(kLinkButtonGetUrlMessage);
const UINT kSiteViewLinkCheckScrollId = RegisterWindowMessageW(kLinkButtonCheckAutoScrollMessage);
const UINT kSiteViewLinkDoScrollId = RegisterWindowMessageW(kLinkButtonDoAutoScrollMessage);

constexpr UINT kSiteViewKeyF3 = 0x72;

enum class SiteViewKey { kNone, kFocusSwitch, kPageUp, kPageDown, kZoomIn, kZoomOut };

// What a key does, Ctrl down or not. The keys that act on a single selected
// node find none.
SiteViewKey SiteViewKeyAction(UINT key, bool control) {
  switch (key) {
    case VK_TAB:
    case kSiteViewKeyF3: return SiteViewKey::kFocusSwitch;
    // Ctrl matters to the two page keys alone: Page Up scrolls without it and zooms out with it.
    // The zoom codes below act the same either way.
    case VK_PRIOR: return control ? SiteViewKey::kZoomOut : SiteViewKey::kPageUp;
    case VK_NEXT: return control ? SiteViewKey::kZoomIn : SiteViewKey::kPageDown;
    case 0x2B:
    case 0x3D:
    case 0xBB:
    case 0x6B: return SiteViewKey::kZoomIn;
    case 0x2D:
    case 0x5F:
    case 0xBD:
    case 0x6D: return SiteViewKey::kZoomOut;
    default: return SiteViewKey::kNone;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CSiteView, CScrollView32)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_KEYDOWN()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_MESSAGE(kSiteFileChangedMessage, OnSiteFileChanged)
ON_MESSAGE(kSiteFileRemovedMessage, OnSiteFileRemoved)
ON_REGISTERED_MESSAGE(kSiteViewLinkGetUrlId, OnLinkButtonGetUrl)
ON_REGISTERED_MESSAGE(kSiteViewLinkLeaveId, OnLinkButtonQuiet)
ON_REGISTERED_MESSAGE(kSiteViewLinkCheckScrollId, OnLinkButtonQuiet)
ON_REGISTERED_MESSAGE(kSiteViewLinkDoScrollId, OnLinkButtonQuiet)
END_MESSAGE_MAP()

void CSiteView::OnKeyDown(UINT key, UINT, UINT) {
  // The high bit of the key state means "down", which makes the returned value negative.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (SiteViewKeyAction(key, control)) {
    case SiteViewKey::kFocusSwitch: SwitchFocusToFileTree(); break;
    case SiteViewKey::kPageUp: ScrollByPage(false); break;
    case SiteViewKey::kPageDown: ScrollByPage(true); break;
    case SiteViewKey::kZoomIn:
      ZoomIn();
      Invalidate(TRUE);
      break;
    case SiteViewKey::kZoomOut:
      ZoomOut();
      Invalidate(TRUE);
      break;
    case SiteViewKey::kNone: break;
  }
  // Reached after an action as well as for an unknown key, so the default handling still sees the
  // message.
  Default();
}

void CSiteView::ScrollByPage(bool down) {
  POINT position = GetScrollPosition();
  RECT client{};
  GetClientRect(&client);
  // A map no taller than the window has nowhere to scroll; the empty map, of height 0, ends here.
  if (client.bottom - client.top >= m_totalDev.cy) return;
  if (down) {
    // With a page of 200 and a total of 500, going down from 400 gives 500, not 600; going up from
    // 100 gives 0, not -100.
    position.y = std::min<LONG>(position.y + m_pageDev.cy, m_totalDev.cy);
  } else {
    position.y = std::max<LONG>(position.y - m_pageDev.cy, 0);
  }
  ScrollToPosition(position);
}

void CSiteView::SwitchFocusToFileTree() {
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  int clientWidth = 0;
  int recordedWidth = 0;
  if (!window || !window->PanelWidths(clientWidth, recordedWidth)) return;
  // With a client width of 300, a recorded width of 250 moves the focus, while 0 or 300 leaves it
  // where it is.
  if (recordedWidth != 0 && recordedWidth != clientWidth) window->FocusFileTree(CSites::Get().m_PrimaryViewIsLocal);
}

void CSiteView::TakeSiteFocus() {
  SiteMapSiteWindow* window = GetSiteMapSiteWindow();
  if (!window) return;
  window->SetLastSiteView(this);
  window->ActivateSiteView(this);
}

void CSiteView::OnLButtonDown(UINT, CPoint) { TakeSiteFocus(); }

void CSiteView::OnLButtonDblClk(UINT, CPoint) { TakeSiteFocus(); }

void CSiteView::OnRButtonDown(UINT, CPoint) { TakeSiteFocus(); }

void CSiteView::OnLButtonUp(UINT, CPoint) {}

void CSiteView::OnSetFocus(CWnd* former) {
  CScrollView32::OnSetFocus(former);
  // Records the view without activating it, unlike TakeSiteFocus: the focus is already here.
  if (SiteMapSiteWindow* window = GetSiteMapSiteWindow()) window->SetLastSiteView(this);
}

void CSiteView::OnMouseMove(UINT, CPoint) {
  if (SiteMapSiteWindow* window = GetSiteMapSiteWindow()) window->DropFileViewHighlights();
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void CSiteView::OnRButtonUp(UINT, CPoint point) {
  // Done before the menu is looked up, so the selection is cleared even when no menu is found.
  GetSiteMapModel().ClearSelection();
  const auto& finder = CMirelDockBar::MenuFinder();
  HMENU menu = finder ? finder(kSiteMapContextMenu) : nullptr;
  // The menu found is a holder; its first submenu is what can be tracked.
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
  if (!popup) return;
  POINT screen = point;
  ClientToScreen(&screen);
  TrackContextMenu(popup, screen);
}

void CSiteView::TrackContextMenu(HMENU popup, POINT screen) {
  // The owner window receives the command chosen from the menu, so the frame is preferred and the
  // view stands in when there is none.
  CWnd* owner = GetParentFrame();
  ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner ? owner->m_hWnd : m_hWnd, nullptr);
}

LRESULT CSiteView::OnDropFiles(WPARAM drop, LPARAM) {
  const auto files = reinterpret_cast<HDROP>(drop);
  if (busy_) {
    // The receiver must release the drop handle even when it refuses the files, or its memory
    // leaks.
    DragFinish(files);
    return 0;
  }
  HCURSOR former = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  // The files would go into the folder of the node under the drop point;
  // the map lays out no node, so nothing is copied.
  DragFinish(files);
  ::SetCursor(former);
  ::SetForegroundWindow(m_hWnd);
  return 0;
}

LRESULT CSiteView::OnLinkButtonGetUrl(WPARAM, LPARAM record) {
  // No node lies under any point.
  if (auto* hit = reinterpret_cast<LinkButtonHitTest*>(record)) hit->url.Empty();
  // The address is emptied above so that the sender doesn't go on with one left in its record.
  return kLinkButtonNoFileHere;
}

LRESULT CSiteView::OnLinkButtonQuiet(WPARAM, LPARAM) { return 0; }
