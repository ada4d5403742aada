/*
 * Shows a pop-up menu, waits for a choice and delivers it as the return value or as a posted
 * WM_COMMAND. The choice comes from the installed hook if there is one, else from a QMenu on a
 * real display, else there is none. Around it the owner gets the enter and init messages first and
 * their counterparts afterwards, unless TPM_NONOTIFY is set. Tracking() holds the QMenu on screen
 * so that EndMenu can close it.
 */
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <mutex>

#include "platform/base/system/last_error.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_store.h"
#include "platform/menu/menu_widgets.h"
#include "platform/win/windows/window_state.h"

namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
pl::PopupMenuHook& Hook() {
  static auto* hook = new pl::PopupMenuHook;
  return *hook;
}

// The tracked menu is a local of TrackPopupMenuEx; the QPointer turns null when that local dies,
// so nobody has to reset it.
QPointer<QMenu>& Tracking() {
  static QPointer<QMenu> menu;
  return menu;
}

// The hook's command, reached as a person would: each pop-up on the way is
// opened (its owner updates it first) before the item is looked at.
UINT ChooseThroughHook(const pl::PopupMenuHook& hook, const pl::PopupMenuRequest& request, bool notify) {
  const UINT wanted = hook(request);
  if (!wanted) return 0;
  const auto path = pl::PathToCommand(request.menu, wanted);
  if (path.empty()) return 0;
  // The last step of the path is the command itself, so the loop stops one short of it. A command
  // directly in the tracked menu has a path of one step and opens nothing.
  for (size_t step = 0; step + 1 < path.size(); ++step) {
    // Looked up afresh at each step, because the owner's answer to the previous message may have
    // removed or grayed this pop-up.
    const pl::MenuItem* holder = pl::FindMenuItem(path[step].first, static_cast<UINT>(path[step].second), true);
    if (!holder || !holder->submenu || (holder->state & MFS_GRAYED)) return 0;
    if (notify) {
      SendMessageW(request.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(holder->submenu),
                   MAKELPARAM(path[step].second, FALSE));
    }
  }
  // Read again: the owner may have changed the menus while they opened.
  const pl::MenuItem* item = pl::FindMenuItem(request.menu, wanted, false);
  return item && pl::IsChoosable(*item) ? item->id : 0;
}

}  // namespace

namespace pl {

void SetPopupMenuHook(PopupMenuHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace pl

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, const TPMPARAMS*) {
  // Both handles are checked before the first message, so a refused call leaves the owner
  // undisturbed.
  if (!pl::LiveMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool notify = !(uFlags & TPM_NONOTIFY);
  if (notify) {
    SendMessageW(hwnd, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before the hook or FillMenu looks at the items, so the owner can still update them.
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
  }
  pl::PopupMenuHook hook;
  {
    // Copied under the lock and called after it is released: a hook that calls SetPopupMenuHook
    // would otherwise block on the mutex its own caller holds.
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  UINT chosen = 0;
  const pl::PopupMenuRequest request{hMenu, uFlags, POINT{x, y}, hwnd};
  if (hook) {
    chosen = ChooseThroughHook(hook, request, notify);
  } else if (QGuiApplication::platformName() != QLatin1String("offscreen") && !Tracking()) {
    // A person chooses; without a display nobody can, and the menu is
    // dismissed at once.
    QMenu menu;
    // exec runs an event loop, so this function can be entered again meanwhile. The inner call
    // finds Tracking() set and shows no second menu.
    Tracking() = &menu;
    pl::FillMenu(&menu, hMenu, hwnd, notify, [&chosen](UINT id) { chosen = id; });
    QPoint at(x, y);
    // The size is known only after filling. For a menu 120 wide and x = 300, TPM_RIGHTALIGN puts
    // the left edge at 180 and TPM_CENTERALIGN at 240.
    const QSize size = menu.sizeHint();
    if (uFlags & TPM_RIGHTALIGN)
      at.rx() -= size.width();
    else if (uFlags & TPM_CENTERALIGN)
      at.rx() -= size.width() / 2;
    if (uFlags & TPM_BOTTOMALIGN)
      at.ry() -= size.height();
    else if (uFlags & TPM_VCENTERALIGN)
      at.ry() -= size.height() / 2;
    menu.exec(at);
  }
  if (notify) {
    SendMessageW(hwnd, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    // Flags of 0xFFFF with a null menu are the Windows sign that the menu has closed, on which
    // owners clear their prompt.
    SendMessageW(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(hwnd, WM_EXITMENULOOP, TRUE, 0);
  }
  // The id goes back to the caller alone, with no WM_COMMAND; 0 means nothing was chosen.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (!chosen) return FALSE;
  // Posted rather than sent, so the command is handled after the menu loop has ended.
  PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

// The reserved number and the rectangle have no effect.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Closing the menu makes exec return in TrackPopupMenuEx. A choice made through the hook shows no
// QMenu, so this returns FALSE then.
BOOL EndMenu() {
  if (QMenu* menu = Tracking().data()) {
    menu->close();
    return TRUE;
  }
  return FALSE;
}
