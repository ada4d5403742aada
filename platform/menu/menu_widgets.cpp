/*
 * Builds Qt menus from the stored items of an HMENU and passes what happens in them back to the
 * owner window and to a callback. FillMenu works recursively: a sub-menu is filled at once and
 * again each time it is about to show, after the owner was told. A triggered command ends in the
 * chosen callback with its id. Owner-drawn items are widgets that ask the owner for their size
 * when they are built and for their face when they are painted. A shared map remembers which QMenu
 * was last filled from an HMENU, and an entry goes when its QMenu is destroyed.
 */
#include "platform/menu/menu_widgets.h"

#include <QActionGroup>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>
#include <map>

#include "platform/commctrl/control_host.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/menu/menu_store.h"

namespace pl {

namespace {

// The map is never freed, so a QMenu destroyed late in the program's exit can still take its entry
// out.
std::map<HMENU, QPointer<QObject>>& OpenMenus() {
  static auto* menus = new std::map<HMENU, QPointer<QObject>>;
  return *menus;
}

// An owner-drawn item: its size and face come from the owner.
class OwnerDrawnItem : public QWidget {
 public:
  // The owner is asked during construction because the menu needs sizeHint for its layout. An
  // owner that leaves the structure alone gets a height of 18 and a width of 0. The item is
  // copied, so later paints do not depend on the menu store.
  OwnerDrawnItem(HWND owner, HMENU menu, const MenuItem& item, QAction* action, QWidget* parent)
      : QWidget(parent), owner_(owner), menu_(menu), item_(item), action_(action) {
    setMouseTracking(true);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = item.id;
    measure.itemData = item.data;
    measure.itemHeight = 18;
    SendMessageW(owner_, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    size_ = QSize(static_cast<int>(measure.itemWidth), static_cast<int>(measure.itemHeight));
  }
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The owner draws through an HDC into an off-screen surface, and the finished image is then
    // painted onto the widget in one step.
    DrawSurface surface(rect(), palette().color(QPalette::Window));
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = item_.id;
    draw.itemAction = ODA_DRAWENTIRE;
    // The selected state follows the mouse: enterEvent and leaveEvent ask for a repaint, and
    // underMouse is read afresh here.
    draw.itemState = (underMouse() ? ODS_SELECTED : 0) | ((item_.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                     ((item_.state & MF_DISABLED) ? ODS_DISABLED : 0) | ((item_.state & MFS_CHECKED) ? ODS_CHECKED : 0);
    draw.hwndItem = reinterpret_cast<HWND>(menu_);
    draw.hDC = surface.Dc();
    draw.rcItem = RECT{0, 0, width(), height()};
    draw.itemData = item_.data;
    SendMessageW(owner_, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    painter.drawImage(0, 0, surface.Image());
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent*) override {
    // A release on a disabled item is swallowed and leaves the menu open.
    if (!action_->isEnabled()) return;
    // Triggered before closing, so the choice is recorded by the time the menu's exec returns. The
    // walk up the parents then closes the whole chain: an item in "Recent" closes that pop-up and
    // the "File" menu holding it.
    action_->trigger();
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
      if (auto* menu = qobject_cast<QMenu*>(up)) menu->close();
    }
  }

 private:
  HWND owner_;
  HMENU menu_;
  MenuItem item_;
  QAction* action_;
  QSize size_;
};

QString ItemText(const MenuItem& item) { return QString::fromStdU16String(item.text); }

}  // namespace

QMenu* OpenMenuOf(HMENU menu) {
  auto it = OpenMenus().find(menu);
  // The QPointer turns null when its menu dies and qobject_cast passes null through, so a leftover
  // entry reads as no open menu.
  return it != OpenMenus().end() ? qobject_cast<QMenu*>(it->second.data()) : nullptr;
}

void FillMenu(QMenu* target, HMENU menu, HWND owner, bool notify, const MenuChosen& chosen) {
  // Emptied first because this also runs as a refill; without it each opening would append the
  // items once more.
  target->clear();
  // Kept as a property because the hover handler below is connected once but must follow the
  // latest fill. A sub-menu is first filled with false and stays silent until it opens and is
  // refilled with the caller's value.
  target->setProperty("quillory_notify", notify);
  OpenMenus()[menu] = target;
  const MenuObject* source = LiveMenu(menu);
  // A dead handle leaves the target empty, though still registered in the map.
  if (!source) return;
  QActionGroup* radios = nullptr;
  for (int position = 0; position < static_cast<int>(source->items.size()); ++position) {
    // Taken by value: building an owner-drawn item sends WM_MEASUREITEM, and the owner's code may
    // change the item list while it answers.
    const MenuItem item = source->items[static_cast<size_t>(position)];
    if (item.type & MFT_SEPARATOR) {
      target->addSeparator();
      // Radio items exclude one another within a run; a separator or a plain item ends the run,
      // and the next radio item starts a new group.
      radios = nullptr;
      continue;
    }
    if (item.submenu) {
      auto* sub = new QMenu(ItemText(item), target);
      QAction* action = target->addMenu(sub);
      action->setEnabled(!(item.state & MFS_GRAYED));
      const HMENU popup = item.submenu;
      // The message goes out before the refill, so changes the owner makes in answer are what the
      // user sees. Everything is captured by value, since the handler runs long after this call
      // has returned.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, owner, notify, chosen, position]() {
        if (notify && owner) {
          SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
        }
        FillMenu(sub, popup, owner, notify, chosen);
      });
      QObject::connect(sub, &QMenu::aboutToHide, sub, [popup, owner, notify]() {
        if (notify && owner) SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
      });
      // Filled now too, so that its items can be read before it opens.
      FillMenu(sub, popup, owner, false, chosen);
      continue;
    }
    QAction* action = nullptr;
    if (item.type & MFT_OWNERDRAW) {
      auto* widgetAction = new QWidgetAction(target);
      // The action takes ownership of its default widget, so both go together when the menu is
      // cleared. The owner is asked to measure again at every fill.
      widgetAction->setDefaultWidget(new OwnerDrawnItem(owner, menu, item, widgetAction, target));
      target->addAction(widgetAction);
      action = widgetAction;
    } else {
      action = target->addAction(ItemText(item));
      // An item whose handle is not a bitmap simply gets no icon.
      if (const gdi::Bitmap* bitmap = (item.type & MFT_BITMAP) ? gdi::AsBitmap(item.bitmap) : nullptr) {
        action->setIcon(QIcon(QPixmap::fromImage(bitmap->image)));
      }
    }
    // The hover handler reads the id back from here for WM_MENUSELECT.
    action->setData(QVariant(static_cast<uint>(item.id)));
    action->setEnabled(!(item.state & MFS_GRAYED));
    // An unchecked radio item is made checkable as well, since it takes part in an exclusive
    // group.
    if (item.state & MFS_CHECKED || (item.type & MFT_RADIOCHECK)) {
      action->setCheckable(true);
      action->setChecked((item.state & MFS_CHECKED) != 0);
    }
    if (item.type & MFT_RADIOCHECK) {
      if (!radios) radios = new QActionGroup(target);
      radios->addAction(action);
    } else {
      radios = nullptr;
    }
    if (item.state & MFS_DEFAULT) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
    const UINT id = item.id;
    QObject::connect(action, &QAction::triggered, target, [chosen, id]() { chosen(id); });
  }
  // clear() drops the items but not the connections made on the menu itself, so a second
  // connection would send WM_MENUSELECT twice per hover. The handler keeps the owner and HMENU of
  // the first fill; refill a QMenu for that same pair.
  if (!target->property("quillory_tracked").toBool()) {
    target->setProperty("quillory_tracked", true);
    // The owner hears which item the mouse is on (for its prompt), once the
    // menu is shown for it.
    QObject::connect(target, &QMenu::hovered, target, [target, owner, menu](QAction* action) {
      if (!owner || !target->property("quillory_notify").toBool()) return;
      const bool popup = action->menu() != nullptr;
      // A pop-up is named by its position, a command by its id: hovering "Recent" as the fourth
      // entry sends 3 with MF_POPUP, hovering "New" sends 101.
      const UINT id = popup ? static_cast<UINT>(target->actions().indexOf(action)) : action->data().toUInt();
      UINT flags = MF_HILITE | MF_MOUSESELECT;
      if (popup) flags |= MF_POPUP;
      if (!action->isEnabled()) flags |= MF_GRAYED | MF_DISABLED;
      SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
    });
    QObject* object = target;
    // The pointer serves for comparison alone, as the menu is already being torn down. If another
    // QMenu has since been filled from the same HMENU, the entry is that one's and stays.
    QObject::connect(target, &QObject::destroyed, [menu, object]() {
      auto it = OpenMenus().find(menu);
      if (it != OpenMenus().end() && (it->second.isNull() || it->second.data() == object)) OpenMenus().erase(it);
    });
  }
}

}  // namespace pl
