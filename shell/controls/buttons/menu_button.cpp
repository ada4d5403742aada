/*
 * Drops a menu on the mouse press instead of waiting for the click. The setters each record one
 * menu source and clear the others; OnLButtonDown turns that source into a popup, passes it to
 * TrackMenu and destroys what was loaded for it. The finder and the tracker are hooks shared by
 * all buttons: without a finder a script menu yields no popup, and without a tracker
 * TrackPopupMenu is used.
 */
#include "shell/controls/buttons/menu_button.h"

#include "images/store/url_object_store.h"
#include "platform/afx/win_app.h"
#include "platform/base/time/clock.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window.h"
#include "shell/controls/shared/pointer_state.h"

namespace {

constexpr COLORREF kArrowKeyColour = RGB(255, 0, 0);
constexpr int kArrowGap = 3;

CMenuButton::MenuFinder& Finder() {
  static CMenuButton::MenuFinder finder = nullptr;
  return finder;
}

CMenuButton::MenuTracker& Tracker() {
  static CMenuButton::MenuTracker tracker = nullptr;
  return tracker;
}

void LoadPicture(CResourceBitmap& slot, int number) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  StoredURLObject* picture = store ? store->GetResourceImage(number, kArrowKeyColour) : nullptr;
  slot.SetImage(picture);
  // The reference from the store is given up once the slot has been set. Without a picture the
  // slot is set to null, and DrawItem skips a slot without an image.
  if (picture) picture->Release();
}

}  // namespace

CMenuButton::CMenuButton() = default;

CMenuButton::~CMenuButton() = default;

void CMenuButton::SetMenuFinder(MenuFinder finder) { Finder() = finder; }
void CMenuButton::SetMenuTracker(MenuTracker tracker) { Tracker() = tracker; }

void CMenuButton::SetMenu(CWnd* menuOwner, UINT menu, int sub, bool drop) {
  owner = menuOwner;
  resourceMenu = menu;
  scriptMenu.Empty();
  directMenu = nullptr;
  SetDropStyle(sub, drop);
}

void CMenuButton::SetScriptMenu(const CString& name, int sub, bool drop) {
  owner = nullptr;
  resourceMenu = 0;
  directMenu = nullptr;
  scriptMenu = name;
  SetDropStyle(sub, drop);
}

// Keeps owner and subMenu: commands still go to an owner set earlier, and SourcePopup ignores the
// index for a direct menu.
void CMenuButton::SetDirectMenu(HMENU menu, bool drop) {
  resourceMenu = 0;
  scriptMenu.Empty();
  directMenu = menu;
  SetDropStyle(subMenu, drop);
}

void CMenuButton::SetDropStyle(int sub, bool drop) {
  subMenu = sub;
  dropStyle = drop;
  if (dropStyle) LoadArrowImages();
  // Applies in both styles, but only once the window exists; a source set earlier leaves the
  // enabled state alone.
  if (m_hWnd) EnableWindow(HasMenuSource() ? TRUE : FALSE);
}

bool CMenuButton::HasMenuSource() const { return resourceMenu != 0 || !scriptMenu.IsEmpty() || directMenu; }

void CMenuButton::LoadArrowImages() {
  if (arrowImagesLoaded) return;
  LoadPicture(arrowImage_, kDropArrowImage);
  LoadPicture(arrowHotImage_, kDropArrowHotImage);
  LoadPicture(arrowDisabledImage_, kDropArrowDisabledImage);
  // Set even if a picture was missing, so each button tries to load them only once.
  arrowImagesLoaded = true;
}

// Blocks while looking for a queued release every 5 ms, without removing it. The unsigned
// difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. The last
// check catches a release that never showed up in this queue.
bool CMenuButton::ReleasedBeforeHold() {
  const DWORD start = GetTickCount();
  MSG queued;
  do {
    if (::PeekMessage(&queued, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) return true;
    ::Sleep(5);
  } while (GetTickCount() - start < kHoldToDropDelay);
  return !PrimaryMouseButtonHeld();
}

// Only a resource menu is put in loaded, and the caller destroys that whole menu, not the popup
// inside it. If there is no submenu at the index, the menu itself is dropped.
HMENU CMenuButton::SourcePopup(HMENU& loaded) const {
  if (directMenu) return directMenu;
  HMENU menu = nullptr;
  if (resourceMenu) {
    loaded = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceMenu));
    menu = loaded;
  } else if (!scriptMenu.IsEmpty() && Finder()) {
    menu = Finder()(scriptMenu);
  }
  HMENU popup = menu ? ::GetSubMenu(menu, subMenu) : nullptr;
  return popup ? popup : menu;
}

void CMenuButton::OnLButtonDown(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  if (!IsWindowEnabled() || !PtInRect(&client, point)) return;
  SetState(TRUE);
  // Sent before the source is read, so a menu the parent sets while handling it is the one
  // dropped.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kDropCommand, 0);
  if (holdToDrop && ReleasedBeforeHold()) {
    // Let go before the delay ran out: a plain click. The release may have
    // been handled already, before the button saw its press, so the click
    // is told here and a release still queued is dropped.
    SetState(FALSE);
    MSG release;
    ::PeekMessage(&release, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
  HMENU loaded = nullptr;
  if (HMENU popup = SourcePopup(loaded)) TrackMenu(popup);
  if (loaded) ::DestroyMenu(loaded);
  // Lets the button up when there was no popup; TrackMenu has already done so otherwise.
  SetState(FALSE);
}

void CMenuButton::TrackMenu(HMENU popup) {
  RECT under{};
  ::GetWindowRect(m_hWnd, &under);
  if (Tracker()) {
    Tracker()(this, popup, under);
  } else {
    // After SetScriptMenu there is no owner, so commands go to the main window, then the parent,
    // and at last the button itself.
    CWnd* target = owner ? owner : AfxGetMainWnd();
    if (!target) target = GetParent();
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN, under.left, under.bottom, 0, target ? target->m_hWnd : m_hWnd,
                     nullptr);
  }
  SetState(FALSE);
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CButtonBitmapMasked::DrawItem(item);
  if (!dropStyle) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  CResourceBitmap& arrow = disabled ? arrowDisabledImage_ : (hovering ? arrowHotImage_ : arrowImage_);
  const RECT& box = item->rcItem;
  if (arrow.image) {
    // With a right edge of 60 and an arrow 8 wide, x is 49, which leaves the gap of 3 at the
    // right.
    const int x = box.right - arrow.width - kArrowGap;
    const int y = box.top + (box.bottom - box.top - arrow.height) / 2;
    arrow.Draw(dc, x, y, arrow.width, arrow.height);
  }
  if (item->itemState & ODS_FOCUS) {
    RECT focus = box;
    ::InflateRect(&focus, -1, -1);
    dc->DrawFocusRect(&focus);
  }
}
