/*
 * Connects Win32 drag and drop with the toolkit's. For incoming drags, an event filter on a
 * window's widget turns toolkit events into calls on the registered drop target, or posts
 * WM_DROPFILES to a window that accepts files but has no target. For outgoing drags, a nested
 * event loop first decides whether the press becomes a drag at all, and then the data object's
 * formats are converted and handed to the toolkit. Registered targets and watchers are kept in
 * process-wide maps keyed by window.
 */
#include "platform/win/clipboard/drag_drop.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/clipboard/drop_watch.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_state.h"

namespace {

// Holds plain pointers, so a target must stay alive until it is revoked.
std::map<HWND, IDropTarget*>& Targets() {
  static auto* targets = new std::map<HWND, IDropTarget*>;
  return *targets;
}

Qt::DropActions ActionsOf(DWORD effects) {
  Qt::DropActions actions;
  if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

DWORD EffectsOf(Qt::DropActions actions) {
  DWORD effects = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
  return effects;
}

// The toolkit wants a single action, so of several effects move wins over copy and copy over link:
// copy and move together become MoveAction.
Qt::DropAction ActionOf(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

DWORD KeyState(const QDropEvent& event) {
  DWORD keys = 0;
  if (event.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (event.buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  if (event.modifiers() & Qt::AltModifier) keys |= MK_ALT;
  return keys;
}

// Formats that yield no bytes are left out, so the target does not see them offered.
std::unique_ptr<DataObject> DataOf(const QMimeData& mime) {
  auto data = std::make_unique<DataObject>();
  for (UINT format : pl::FormatsOf(mime)) {
    const QByteArray bytes = pl::FormatBytes(mime, format);
    if (!bytes.isEmpty()) data->SetBytes(format, bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  return data;
}

// Watches one window's widget for drags over it.
class DropWatcher : public QObject {
 public:
  DropWatcher(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

  // Drag events are consumed with true, which keeps the widget's own handlers from answering them
  // too.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        // The enter and move events derive from QDropEvent, so one cast serves all three types.
        auto* drop = static_cast<QDropEvent*>(event);
        Handle(static_cast<QWidget*>(watched), *drop, event->type());
        return true;
      }
      case QEvent::DragLeave:
        if (IDropTarget* target = TargetOf()) {
          // A target registered in the middle of a drag has seen no DragEnter and gets no
          // DragLeave either.
          if (entered_) target->DragLeave();
        }
        entered_ = false;
        data_.reset();
        return true;
      default: return false;
    }
  }

 private:
  // Looked up for each event, because a target may be revoked while a drag is over the window.
  IDropTarget* TargetOf() const {
    auto it = Targets().find(hwnd_);
    return it != Targets().end() ? it->second : nullptr;
  }

  void Handle(QWidget* widget, QDropEvent& event, QEvent::Type type) {
    const QPoint at = event.position().toPoint();
    // Screen points follow the windows' own places, as the mouse messages do.
    RECT place{};
    GetWindowRect(hwnd_, &place);
    // Gives the point relative to the window's widget by going through their common top-level
    // widget. If that widget sits at (30,40) and the event at (5,6) in it, (35,46) less (30,40) is
    // (5,6); a window placed at (100,200) then gets (105,206).
    const QPoint fromWindow =
        widget->mapTo(widget->window(), at) -
        (pl::WidgetOf(hwnd_) ? pl::WidgetOf(hwnd_)->mapTo(widget->window(), QPoint(0, 0)) : QPoint());
    const POINTL screen{place.left + fromWindow.x(), place.top + fromWindow.y()};
    const DWORD allowed = EffectsOf(event.possibleActions());
    // The target receives what the source allows and overwrites it with its choice.
    DWORD effect = allowed;
    if (IDropTarget* target = TargetOf()) {
      const DWORD keys = KeyState(event);
      if (type == QEvent::DragEnter) {
        data_ = DataOf(*event.mimeData());
        entered_ = true;
        target->DragEnter(data_.get(), keys, screen, &effect);
      } else if (type == QEvent::DragMove) {
        target->DragOver(keys, screen, &effect);
      } else {
        // Data is normally kept from DragEnter; it is made here if the target came too late for
        // that.
        if (!data_) data_ = DataOf(*event.mimeData());
        target->Drop(data_.get(), keys, screen, &effect);
        entered_ = false;
        // The object dies here, so a target must copy what it wants to keep before Drop returns.
        data_.reset();
      }
    } else if ((GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) &&
               pl::HasFormat(*event.mimeData(), CF_HDROP)) {
      // While the drag only hovers, copying is offered as feedback; the files are posted on the
      // drop alone.
      effect = DROPEFFECT_COPY;
      if (type == QEvent::Drop) PostFiles(*event.mimeData(), screen);
    } else {
      effect = DROPEFFECT_NONE;
    }
    // An effect that the source did not allow is dropped: move (2) against copy only (1) leaves 0,
    // and the event is refused.
    effect &= allowed;
    if (effect == DROPEFFECT_NONE) {
      event.ignore();
      return;
    }
    event.setDropAction(ActionOf(effect));
    event.accept();
  }

  void PostFiles(const QMimeData& mime, POINTL screen) {
    QByteArray bytes = pl::FormatBytes(mime, CF_HDROP);
    // Too short to hold the header that is patched below.
    if (bytes.size() < static_cast<qsizetype>(sizeof(DROPFILES))) return;
    POINT client{screen.x, screen.y};
    ScreenToClient(hwnd_, &client);
    DROPFILES header{};
    // Copied out and back, since the byte array need not be aligned for the struct.
    std::memcpy(&header, bytes.data(), sizeof header);
    header.pt = client;
    RECT area{};
    GetClientRect(hwnd_, &area);
    // The right and bottom edges lie outside: in an area 100 wide, x = 99 is inside and x = 100 is
    // not.
    header.fNC = client.x < 0 || client.y < 0 || client.x >= area.right || client.y >= area.bottom;
    std::memcpy(bytes.data(), &header, sizeof header);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
    if (void* target = block ? GlobalLock(block) : nullptr) {
      std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
      GlobalUnlock(block);
      // The window frees it with DragFinish.
      if (!PostMessageW(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) GlobalFree(block);
    }
  }

  HWND hwnd_;
  // True from DragEnter until the drag leaves or drops.
  bool entered_ = false;
  // Shared with the target by raw pointer for the length of one drag, so it must outlive the calls
  // in between.
  std::unique_ptr<DataObject> data_;
};

// Whether the left button, held since the press, leaves the small square
// around where the pointer stood before it is let go: a press and release in
// place is a click, not a drag. The moves meanwhile are the detection's; the
// release goes on to its window, and keys typed meanwhile reach theirs after.
class DragDetection : public QObject {
 public:
  bool Run() {
    // Let go already: the release waits in the window's queue.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return false;
    start_ = QCursor::pos();
    // A filter on the application sees events before their receivers do, whichever window they are
    // meant for.
    qApp->installEventFilter(this);
    loop_.exec();
    // Removed before the held keys are posted again, so that they reach their windows instead of
    // this filter.
    qApp->removeEventFilter(this);
    for (auto& [receiver, event] : heldKeys_)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    return dragging_;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint moved = move->globalPosition().toPoint() - start_;
        // The button is up although no release was seen, so this is no drag, and the move goes on
        // to its window.
        if (!(move->buttons() & Qt::LeftButton)) {
          Finish(false);
          return false;
        }
        // Half the system's size to either side of the start. With a width of 4 the limit is 2, so
        // a move of 3 pixels starts the drag.
        if (std::abs(moved.x()) > GetSystemMetrics(SM_CXDRAG) / 2 ||
            std::abs(moved.y()) > GetSystemMetrics(SM_CYDRAG) / 2)
          Finish(true);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: return true;
      case QEvent::MouseButtonRelease:
        // Releases of other buttons pass through without ending the wait.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Finish(false);
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // Escape cancels and is swallowed, so the window does not act on it as well.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          Finish(false);
          return true;
        }
        // The toolkit owns the event only for this delivery, so a clone is kept. The QPointer
        // turns null if the receiver is destroyed meanwhile.
        heldKeys_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
      default: return false;
    }
  }

 private:
  void Finish(bool dragging) {
    dragging_ = dragging;
    loop_.exit();
  }

  QEventLoop loop_;
  QPoint start_;
  bool dragging_ = false;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldKeys_;
};

// A watcher is a child of its widget and dies with it; the QPointer then reads null and the entry
// can be filled again.
std::map<HWND, QPointer<DropWatcher>>& Watchers() {
  static auto* watchers = new std::map<HWND, QPointer<DropWatcher>>;
  return *watchers;
}

}  // namespace

namespace pl {

// May be called repeatedly: the same widget keeps its watcher, and a window with a new widget gets
// a new one. A window without a widget is skipped, so the call must be repeated once it has one.
void WatchDrops(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return;
  QPointer<DropWatcher>& watcher = Watchers()[hwnd];
  if (watcher && watcher->parent() == widget) return;
  watcher = new DropWatcher(hwnd, widget);
  widget->installEventFilter(watcher);
  widget->setAcceptDrops(true);
}

bool IsDropTargetAt(POINT screen) {
  // Parents count as well, so a point over a child of a registered window is a hit.
  for (HWND window = WindowFromPoint(screen); window; window = GetParent(window))
    if (Targets().count(window)) return true;
  return false;
}

DWORD ToolkitDragLoop(const DataObject& data, DWORD allowedEffects) {
  // The toolkit needs a widget as the drag's source: the capturing window's, else the focused
  // one's, else the active window.
  QWidget* source = WidgetOf(GetCapture());
  if (!source) source = WidgetOf(GetFocus());
  if (!source) source = QApplication::activeWindow();
  if (!source) return DROPEFFECT_NONE;
  // Runs before any data is read, so a mere click does not render delayed formats.
  if (DragDetection detection; !detection.Run()) return DROPEFFECT_NONE;
  auto mime = std::make_unique<QMimeData>();
  for (UINT format : data.Formats()) {
    // Renders delayed formats now, as the toolkit is given finished bytes.
    const std::string bytes = data.GetBytes(format);
    PutFormatBytes(*mime, format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  auto* drag = new QDrag(source);
  drag->setMimeData(mime.release());
  // The drag owns the capture while it runs.
  if (GetCapture()) ReleaseCapture();
  // Returns only when the drag has ended. The last argument is the preferred action, which is move
  // if that is allowed.
  const Qt::DropAction done = drag->exec(ActionsOf(allowedEffects), ActionOf(allowedEffects));
  drag->deleteLater();
  // A cancelled drag returns IgnoreAction, which maps to no effect.
  return EffectsOf(done) & allowedEffects;
}

}  // namespace pl

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  if (!pDropTarget) return E_INVALIDARG;
  // emplace leaves an existing entry alone, so the first target stays registered.
  if (!Targets().emplace(hwnd, pDropTarget).second) return DRAGDROP_E_ALREADYREGISTERED;
  pl::WatchDrops(hwnd);
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  // The watcher stays on the widget. Later drops find no target and fall back to WM_DROPFILES if
  // the window accepts files.
  if (!Targets().erase(hwnd)) return DRAGDROP_E_NOTREGISTERED;
  return S_OK;
}
