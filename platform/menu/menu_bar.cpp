/*
 * Gives a window its menu by mirroring the menu's items into a QMenuBar that lies just above the
 * client area. SetMenu records the menu and widget per window in the Bars map, FillBar turns the
 * items into actions, and PlaceBar puts the widget where the window's inset and client size say.
 * BarHeight reports the height back to the window layer, so the frame change has to come after the
 * bar is filled and before it is placed. A choice is posted to the window as WM_COMMAND, while an
 * opening pop-up first sends the window its init messages.
 */
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <map>

#include "platform/base/system/last_error.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_store.h"
#include "platform/menu/menu_widgets.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_table.h"

namespace {

// An entry can hold a menu without a widget, when the window has no host widget. The QPointer
// turns null once Qt destroys the bar, so users test it first.
struct Bar {
  HMENU menu = nullptr;
  QPointer<QMenuBar> widget;
};

// The map is never destroyed, so a widget that dies during program exit can still look up its
// entry.
std::map<HWND, Bar>& Bars() {
  static auto* bars = new std::map<HWND, Bar>;
  return *bars;
}

int BarHeight(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !it->second.menu) return 0;
  if (QMenuBar* widget = it->second.widget.data()) return widget->sizeHint().height();
  return GetSystemMetrics(SM_CYMENU);
}

// The bar lies in the non-client area, just above the client area.
void PlaceBar(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !it->second.widget) return;
  RECT inset{};
  SIZE client{};
  {
    // The geometry is copied out and the lock released before setGeometry, which can run event
    // handlers.
    auto lock = pl::LockWindows();
    const pl::WindowObject* window = pl::LookupWindow(hwnd);
    if (!window) return;
    inset = window->inset;
    client = pl::ClientSizeOf(*window);
  }
  QMenuBar* widget = it->second.widget.data();
  const int height = widget->sizeHint().height();
  // With inset.top 50 and a height of 22 the bar starts at y 28 and ends where the client area
  // begins.
  widget->setGeometry(inset.left, inset.top - height, client.cx, height);
}

class BarPlacer : public QObject {
 public:
  BarPlacer(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) PlaceBar(hwnd_);
    // False lets the host go on to handle its own resize.
    return false;
  }

 private:
  HWND hwnd_;
};

void FillBar(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !it->second.widget) return;
  QMenuBar* bar = it->second.widget.data();
  bar->clear();
  const pl::MenuObject* object = pl::LiveMenu(it->second.menu);
  if (!object) return;
  // Posted rather than sent, so the window acts after the toolkit has finished with the click. The
  // zero high word marks the command as coming from a menu.
  auto chosen = [hwnd](UINT id) { PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
  for (int position = 0; position < static_cast<int>(object->items.size()); ++position) {
    const pl::MenuItem& item = object->items[static_cast<size_t>(position)];
    const QString text = QString::fromStdU16String(item.text);
    if (item.submenu) {
      auto* popup = new QMenu(text, bar);
      QAction* action = bar->addMenu(popup);
      action->setEnabled(!(item.state & MFS_GRAYED));
      const HMENU sub = item.submenu;
      const HMENU top = it->second.menu;
      // Both messages are sent, not posted: the window may change its items while handling them,
      // and FillMenu must read the result.
      QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, sub, top, hwnd, position, chosen]() {
        SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
        SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(position, FALSE));
        pl::FillMenu(popup, sub, hwnd, true, chosen);
      });
      QObject::connect(popup, &QMenu::aboutToHide, popup, [hwnd, bar]() {
        SendMessageW(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        // The bar took the toolkit's keyboard for the menu; once it is done
        // the keys go back to the window with the focus.
        QTimer::singleShot(0, bar, [bar]() {
          // When the user moves on to a neighbouring pop-up the bar still has an active action and
          // keeps the keyboard. With bar as its context, the timer does nothing if the bar is gone
          // by then.
          if (!bar->activeAction()) pl::FocusWidget(GetFocus());
        });
      });
      // Filled here too, so that the pop-up has items before it first opens.
      pl::FillMenu(popup, sub, hwnd, false, chosen);
    } else if (!(item.type & MFT_SEPARATOR)) {
      QAction* action = bar->addAction(text);
      action->setEnabled(!(item.state & MFS_GRAYED));
      // Copied, because item refers into the menu's vector, which may have changed when the action
      // fires.
      const UINT id = item.id;
      QObject::connect(action, &QAction::triggered, bar, [chosen, id]() { chosen(id); });
    }
  }
}

}  // namespace

// Replacing a menu reuses the widget and leaves the former menu alive, still the caller's to
// destroy.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (hMenu && !pl::LiveMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  static const bool installed = (pl::SetMenuBarHeightProvider(&BarHeight), true);
  (void)installed;
  Bar& bar = Bars()[hWnd];
  bar.menu = hMenu;
  QWidget* host = pl::WidgetOf(hWnd);
  if (hMenu && host && !bar.widget) {
    auto* widget = new QMenuBar(host);
    // Keeps the bar inside the window on platforms that would move it to a shared menu bar.
    widget->setNativeMenuBar(false);
    bar.widget = widget;
    host->installEventFilter(new BarPlacer(hWnd, widget));
    // The window's menu goes with its window.
    QObject::connect(widget, &QObject::destroyed, [hWnd]() {
      auto it = Bars().find(hWnd);
      if (it == Bars().end()) return;
      const HMENU menu = it->second.menu;
      Bars().erase(it);
      // The widget can also be deleted while the window lives, by SetMenu with a null menu; then
      // no menu is destroyed.
      if (menu && !IsWindow(hWnd)) DestroyMenu(menu);
    });
  }
  if (!hMenu) {
    // The deletion runs the destroyed handler at once, which erases the entry, so bar is dangling
    // from here on. The erase below serves entries that never had a widget.
    delete bar.widget.data();
    Bars().erase(hWnd);
  } else {
    FillBar(hWnd);
    if (bar.widget) bar.widget->show();
  }
  // The bar takes its height from the client area, which the window hears
  // as a new size.
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  PlaceBar(hWnd);
  return TRUE;
}

HMENU GetMenu(HWND hWnd) {
  auto it = Bars().find(hWnd);
  return it != Bars().end() ? it->second.menu : nullptr;
}

// Brings the bar up to date after items of the attached menu have changed; a window without a menu
// also gets TRUE.
BOOL DrawMenuBar(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  FillBar(hWnd);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  if (!lprcItem) return FALSE;
  QWidget* shownIn = nullptr;
  QRect area;
  auto it = hWnd ? Bars().find(hWnd) : Bars().end();
  if (it != Bars().end() && it->second.menu == hMenu && it->second.widget) {
    QMenuBar* bar = it->second.widget.data();
    const QList<QAction*> actions = bar->actions();
    if (uItem >= static_cast<UINT>(actions.size())) return FALSE;
    area = bar->actionGeometry(actions[static_cast<int>(uItem)]);
    shownIn = bar;
    RECT window{};
    GetWindowRect(hWnd, &window);
    // A window at (100, 200), a bar at (8, 28) and an item at (60, 0) give (168, 228). Width is
    // added because QRect::right() is one less than the exclusive edge a RECT wants.
    const QPoint origin = QPoint(window.left, window.top) + bar->pos() + area.topLeft();
    *lprcItem = RECT{origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()};
    return TRUE;
  }
  QMenu* open = pl::OpenMenuOf(hMenu);
  if (!open || !open->isVisible()) {
    // A pop-up that is not open: its item laid out as it would open, at the
    // place it would take inside the menu.
    if (!pl::LiveMenu(hMenu) || !IsWindow(hWnd)) return FALSE;
    QMenu laidOut;
    pl::FillMenu(&laidOut, hMenu, hWnd, false, [](UINT) {});
    const QList<QAction*> actions = laidOut.actions();
    if (uItem >= static_cast<UINT>(actions.size())) return FALSE;
    area = laidOut.actionGeometry(actions[static_cast<int>(uItem)]);
    *lprcItem = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return TRUE;
  }
  const QList<QAction*> actions = open->actions();
  if (uItem >= static_cast<UINT>(actions.size())) return FALSE;
  area = open->actionGeometry(actions[static_cast<int>(uItem)]);
  shownIn = open;
  const QPoint origin = shownIn->mapToGlobal(area.topLeft());
  *lprcItem = RECT{origin.x(), origin.y(), origin.x() + area.width(), origin.y() + area.height()};
  return TRUE;
}
