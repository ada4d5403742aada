#include "platform/win/input/window_widget.h"

#include <unistd.h>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/image_by_rectangles.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/ime_context.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/mouse_leave.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/messages/commands.h"
#include "platform/win/messages/toolkit_pump.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

thread_local bool defaultNonClientPaint = false;
thread_local HWND paintingWidget = nullptr;

// Marks the window whose widget paints, for nested paints too.
class PaintingScope {
 public:
  explicit PaintingScope(HWND hwnd) : previous_(paintingWidget) { paintingWidget = hwnd; }
  ~PaintingScope() { paintingWidget = previous_; }
  PaintingScope(const PaintingScope&) = delete;
  PaintingScope& operator=(const PaintingScope&) = delete;

 private:
  HWND previous_;
};

RECT InsetOf(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window ? window->inset : RECT{0, 0, 0, 0};
}

// Where a window's widget goes inside its parent's: past the parent's
// non-client area for a child.
QRect WidgetGeometry(const WindowObject& window) {
  const RECT& r = window.rect;
  QPoint origin(r.left, r.top);
  if ((window.style & WS_CHILD) && window.parent && window.parent != HWND_MESSAGE) {
    if (const WindowObject* parent = LookupWindow(window.parent))
      origin += QPoint(parent->inset.left, parent->inset.top);
  }
  return QRect(origin, QSize(r.right - r.left, r.bottom - r.top));
}

// A modifier let go while a menu or another program had the keyboard never
// reached a window here: each input event says which ones are held.
void NoteModifiers(Qt::KeyboardModifiers modifiers, int pressedOrLetGo = 0) {
  constexpr std::pair<int, Qt::KeyboardModifier> kModifierKeys[] = {
      {VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
  for (const auto& [vk, modifier] : kModifierKeys) {
    const bool held = (modifiers & modifier) != 0;
    if (vk != pressedOrLetGo && (GetAsyncKeyState(vk) != 0) != held) NoteKey(vk, held);
  }
}

int ToolkitKey(WPARAM vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= static_cast<WPARAM>(VK_F1) && vk < static_cast<WPARAM>(VK_F1 + 24)) {
    return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  }
  switch (static_cast<int>(vk)) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
  }
}

// The modifiers held as of the message being handled.
Qt::KeyboardModifiers HeldModifiers() {
  Qt::KeyboardModifiers modifiers;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= Qt::AltModifier;
  return modifiers;
}

// The punctuation keys of the US layout, by either character they type:
// shortcuts such as Ctrl+Alt+[ name them by their key.
int PunctuationKey(int key) {
  switch (key) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
  }
}

int VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    default: return PunctuationKey(key);
  }
}

// The operator keys of the numeric keypad, which are keys of their own.
int KeypadKey(const QKeyEvent& event) {
  if (!(event.modifiers() & Qt::KeypadModifier)) return 0;
  switch (event.key()) {
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

void NoteButton(Qt::MouseButton button, bool down) {
  if (button == Qt::LeftButton) NoteKey(VK_LBUTTON, down);
  if (button == Qt::RightButton) NoteKey(VK_RBUTTON, down);
  if (button == Qt::MiddleButton) NoteKey(VK_MBUTTON, down);
}

LPARAM Point(QPoint p) { return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())); }

// The deepest visible window under a screen point, leaving out one
// top-level window; the last made of overlapping ones.
HWND DeepestWindowAt(POINT point, HWND leftOut) {
  auto contains = [&point](HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return IsWindowVisible(hwnd) && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  };
  HWND found = nullptr;
  for (HWND top : TopLevelWindows()) {
    if (top != leftOut && contains(top)) found = top;
  }
  if (!found) return nullptr;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (HWND child = GetWindow(found, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (contains(child)) {
        found = child;
        deeper = true;
        break;
      }
    }
  }
  return found;
}

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    // The program moves focus itself (SetFocus), never the toolkit.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (PassedThrough(*event)) return;
    lastPressTime_ = event->timestamp();
    Press(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (PassedThrough(*event)) return;
    // The toolkit's own double click may replace the second press; the
    // system's interval on the program's clock decides instead.
    if (event->timestamp() != lastPressTime_ || lastPressTime_ == 0) Press(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (PassedThrough(*event)) return;
    UINT message = WM_LBUTTONUP;
    if (event->button() == Qt::RightButton) message = WM_RBUTTONUP;
    if (event->button() == Qt::MiddleButton) message = WM_MBUTTONUP;
    NoteButton(event->button(), false);
    PostMouse(message, MouseKeys(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (PassedThrough(*event)) return;
    PostMouse(WM_MOUSEMOVE, MouseKeys(event->buttons(), event->modifiers()), event->position().toPoint());
  }
  void leaveEvent(QEvent*) override { NoteMouseLeft(hwnd_); }
  void wheelEvent(QWheelEvent* event) override {
    const int delta = event->angleDelta().y();
    const WPARAM keys = MouseKeys(event->buttons(), event->modifiers());
    HWND target = GetFocus();
    if (!target) target = hwnd_;
    PostMessageW(target, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(delta))),
                 Point(event->globalPosition().toPoint()));
  }
  void paintEvent(QPaintEvent* event) override {
    const PaintingScope painting(hwnd_);
    if (NeedsPaint(hwnd_)) SendMessageW(hwnd_, WM_PAINT, 0, 0);
    const RECT inset = InsetOf(hwnd_);
    const QRect client(inset.left, inset.top, width() - inset.left - inset.right, height() - inset.top - inset.bottom);
    QPainter painter(this);
    if (const QImage* surface = SurfaceImage(hwnd_))
      gdi::DrawImageByRectangles(painter, event->region(), rect(), QPoint(inset.left, inset.top), *surface,
                                 surface->rect());
    RECT caretRect;
    const QImage* caretShape = nullptr;
    if (CaretShownOn(hwnd_, caretRect, &caretShape)) {
      // The caret inverts what is under it, clipped to the client area.
      const QRect box(caretRect.left + inset.left, caretRect.top + inset.top, caretRect.right - caretRect.left,
                      caretRect.bottom - caretRect.top);
      painter.save();
      painter.setClipRect(client);
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      if (caretShape) {
        painter.drawImage(box.topLeft(), *caretShape);
      } else {
        painter.fillRect(box, Qt::white);
      }
      painter.restore();
    }
    // The frame and its scroll bars are drawn again only where this paint
    // reaches them: a change to them repaints them (RepaintNonClient).
    const bool reachesFrame = !(event->region() - QRegion(client)).isEmpty();
    if (reachesFrame && (inset.left || inset.top || inset.right || inset.bottom)) {
      defaultNonClientPaint = false;
      SendMessageW(hwnd_, WM_NCPAINT, 1, 0);
      if (defaultNonClientPaint) {
        PaintNonClient(hwnd_, painter, style());
      } else if (const QImage* frame = FrameImage(hwnd_)) {
        // The window drew its own frame: everything but the client area.
        gdi::DrawImageByRectangles(painter, event->region() - QRegion(client), rect(), QPoint(0, 0), *frame,
                                   frame->rect());
      }
    }
  }
  bool event(QEvent* event) override {
    // Tab is a key for the focused window, as any other; the toolkit would
    // move its own focus instead. Dialogs step through their controls when
    // the key reaches their message loop.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Key(key, true);
        return true;
      }
    }
    return QWidget::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override { Key(event, true); }
  void keyReleaseEvent(QKeyEvent* event) override { Key(event, false); }
  void focusInEvent(QFocusEvent*) override {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
  }
  // The window manager's close (its button, Alt+F4) asks the window as the
  // system menu's Close does; the window decides whether it goes.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (isWindow() && IsWindowEnabled(hwnd_)) PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void inputMethodEvent(QInputMethodEvent* event) override { DeliverInputMethodEvent(hwnd_, *event); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override { return InputMethodQuery(hwnd_, query); }

 private:
  void Press(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint global = mapToGlobal(at);
    const POINT screen{global.x(), global.y()};
    UINT message;
    switch (event->button()) {
      case Qt::RightButton: message = PressMessage(hwnd_, 2, screen, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK); break;
      case Qt::MiddleButton: message = PressMessage(hwnd_, 3, screen, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK); break;
      default: message = PressMessage(hwnd_, 1, screen, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK); break;
    }
    NoteButton(event->button(), true);
    NoteModifiers(event->modifiers());
    PostMouse(message, MouseKeys(event->buttons() | event->button(), event->modifiers()), at);
  }

  // To the capture window when there is one, at its client coordinates;
  // else to this window, which first says what lies under the mouse
  // (WM_NCHITTEST) and chooses the cursor (WM_SETCURSOR): the client area
  // gets client messages, the rest non-client ones. A thumb being dragged
  // takes the moves and the release; a disabled window gets nothing.
  void PostMouse(UINT message, WPARAM keys, QPoint at) {
    // Screen points follow the windows' own places, as hit testing reads them.
    RECT place = {};
    GetWindowRect(hwnd_, &place);
    const QPoint global = QPoint(place.left, place.top) + at;
    NoteMessagePos(POINT{global.x(), global.y()});
    if (MoveSizeTracking()) {
      if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
        TrackMoveSize(POINT{global.x(), global.y()}, message == WM_LBUTTONUP);
      }
      return;
    }
    if (ScrollBarDragging()) {
      if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
        DragScrollBar(POINT{global.x(), global.y()}, message == WM_LBUTTONUP);
      }
      return;
    }
    const HWND capture = CaptureWindow();
    if (capture) {
      QWidget* captured = WidgetOf(capture);
      if (!captured || !IsWindowEnabled(capture)) return;
      const RECT inset = InsetOf(capture);
      const QPoint local = captured->mapFromGlobal(mapToGlobal(at)) - QPoint(inset.left, inset.top);
      PostMessageW(capture, message, keys, Point(local));
      return;
    }
    if (!IsWindowEnabled(hwnd_)) return;
    const LPARAM screen = Point(global);
    const auto hit = static_cast<int>(SendMessageW(hwnd_, WM_NCHITTEST, 0, screen));
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                       message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
    if (message == WM_MOUSEMOVE || press) {
      SendMessageW(hwnd_, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_), MAKELPARAM(static_cast<WORD>(hit), message));
    }
    if (hit == HTTRANSPARENT) {
      // The window beneath takes the mouse, as if this one were not there.
      if (WindowWidget* below = WidgetBelow(global)) {
        RECT belowPlace = {};
        GetWindowRect(below->hwnd_, &belowPlace);
        below->PostMouse(message, keys, global - QPoint(belowPlace.left, belowPlace.top));
      }
      return;
    }
    if (press && !ActivateOnClick(hwnd_, hit, message)) return;
    if (hit == HTCLIENT) {
      const RECT inset = InsetOf(hwnd_);
      PostMessageW(hwnd_, message, keys, Point(at - QPoint(inset.left, inset.top)));
      return;
    }
    if (const UINT nonClient = NonClientMessage(message)) {
      PostMessageW(hwnd_, nonClient, static_cast<WPARAM>(hit), screen);
    }
  }

  // A child window that lets the mouse through (HTTRANSPARENT, as a static
  // control does) is no target: the toolkit gave it the event only because
  // its widget lies above its siblings'. The event goes on, as the user
  // gave it, to the toolkit's widget of the sibling window at the point
  // (else of the parent), so that a button there is pressed and released
  // as if nothing lay over it. The release follows the press it ends.
  bool PassedThrough(const QMouseEvent& event) {
    QWidget* target = nullptr;
    if (passedTo_ && event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) {
      target = passedTo_;
      if (event.type() == QEvent::MouseButtonRelease && !event.buttons()) passedTo_ = nullptr;
    } else {
      const HWND parent = GetParent(hwnd_);
      const QPoint global = event.globalPosition().toPoint();
      if (!parent || !(GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD) || CaptureWindow() ||
          SendMessageW(hwnd_, WM_NCHITTEST, 0, Point(global)) != HTTRANSPARENT)
        return false;
      target = WidgetBeneath(parent, global);
      if (!target) return false;
      if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick) passedTo_ = target;
    }
    const QPointF global = event.globalPosition();
    QMouseEvent passed(event.type(), target->mapFromGlobal(global), global, event.button(), event.buttons(),
                       event.modifiers());
    QApplication::sendEvent(target, &passed);
    return true;
  }
  // The toolkit's deepest widget at a screen point in the first sibling
  // window there that takes the mouse, else the parent's own widget.
  QWidget* WidgetBeneath(HWND parent, QPoint global) const {
    const POINT point{global.x(), global.y()};
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
      RECT place = {};
      GetWindowRect(sibling, &place);
      if (sibling == hwnd_ || !IsWindowVisible(sibling) || !PtInRect(&place, point) ||
          SendMessageW(sibling, WM_NCHITTEST, 0, Point(global)) == HTTRANSPARENT)
        continue;
      QWidget* host = WidgetOf(sibling);
      if (!host) continue;
      QWidget* deepest = host->childAt(host->mapFromGlobal(global));
      return deepest ? deepest : host;
    }
    return WidgetOf(parent);
  }

  // The window beneath this one's top-level window at a screen point.
  WindowWidget* WidgetBelow(QPoint global) const {
    HWND own = hwnd_;
    while (HWND parent = GetParent(own)) own = parent;
    return dynamic_cast<WindowWidget*>(WidgetOf(DeepestWindowAt(POINT{global.x(), global.y()}, own)));
  }

  static UINT NonClientMessage(UINT message) {
    switch (message) {
      case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
      case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
      case WM_LBUTTONUP: return WM_NCLBUTTONUP;
      case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
      case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
      case WM_RBUTTONUP: return WM_NCRBUTTONUP;
      default: return 0;
    }
  }

  void Key(QKeyEvent* event, bool down) { PostKeyMessages(hwnd_, *event, down); }

  HWND hwnd_;
  quint64 lastPressTime_ = 0;
  // Where the press that passed through this window went.
  QPointer<QWidget> passedTo_;
};

}  // namespace

void PostKeyMessages(HWND hwnd, const QKeyEvent& event, bool down) {
  if (!IsWindowEnabled(hwnd)) return;
  const int keypad = KeypadKey(event);
  const int vk = keypad ? keypad : VirtualKey(event.key());
  const bool alt = (event.modifiers() & Qt::AltModifier) != 0;
  NoteModifiers(event.modifiers(), vk);
  if (vk != 0) {
    NoteKey(vk, down);
    LPARAM flags = 1;
    if (alt) flags |= LPARAM{1} << 29;
    if (event.isAutoRepeat() || !down) flags |= LPARAM{1} << 30;
    if (!down) flags |= LPARAM{1} << 31;
    // Alt with another key, and Alt alone, are system keys.
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostKeyboardMessage(hwnd, message, static_cast<WPARAM>(vk), flags);
  }
  if (!down) return;
  // Delete types nothing: the toolkit's DEL (127) would reach windows as
  // the character of Ctrl+Backspace.
  std::u16string chars = vk == VK_DELETE ? std::u16string() : event.text().toStdU16String();
  // Shift+Tab types a tab as Tab does; the toolkit gives it no text.
  if (chars.empty() && event.key() == Qt::Key_Backtab) chars = u"\t";
  if (chars.empty() && (event.modifiers() & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z') {
    chars.push_back(static_cast<char16_t>(vk - 'A' + 1));
  }
  const UINT charMessage = alt ? WM_SYSCHAR : WM_CHAR;
  for (char16_t c : chars) {
    if (vk != 0)
      PostKeyCharacter(hwnd, charMessage, c);
    else
      PostKeyboardMessage(hwnd, charMessage, c, 1);
  }
}

void SendKeyToWidget(QWidget* target, UINT message, WPARAM wParam) {
  if (!target) return;
  const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR;
  const QEvent::Type type = press ? QEvent::KeyPress : QEvent::KeyRelease;
  if (message == WM_CHAR) {
    const auto c = static_cast<char16_t>(wParam);
    // Characters below the space came with their key already.
    if (c < 0x20) return;
    QKeyEvent event(type, 0, HeldModifiers() & ~Qt::ShiftModifier, QString(QChar(c)));
    QApplication::sendEvent(target, &event);
  } else if (const int key = ToolkitKey(wParam)) {
    QKeyEvent event(type, key, HeldModifiers());
    QApplication::sendEvent(target, &event);
  }
}

UINT SendMouseMessage(HWND hwnd, const QMouseEvent& event, POINT client) {
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  NoteMessagePos(screen);
  NoteModifiers(event.modifiers());
  const bool press = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
  const bool release = event.type() == QEvent::MouseButtonRelease;
  UINT message = WM_MOUSEMOVE;
  if (press || release) {
    NoteButton(event.button(), press);
    switch (event.button()) {
      case Qt::RightButton:
        message = press ? PressMessage(hwnd, 2, screen, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK) : WM_RBUTTONUP;
        break;
      case Qt::MiddleButton:
        message = press ? PressMessage(hwnd, 3, screen, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK) : WM_MBUTTONUP;
        break;
      default: message = press ? PressMessage(hwnd, 1, screen, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK) : WM_LBUTTONUP; break;
    }
  }
  const WPARAM keys = MouseKeys(press ? event.buttons() | event.button() : event.buttons(), event.modifiers());
  const HWND capture = CaptureWindow();
  if (capture && capture != hwnd) {
    POINT local = screen;
    ScreenToClient(capture, &local);
    PostMessageW(capture, message, keys, Point(QPoint(local.x, local.y)));
    return 0;
  }
  if (!IsWindowEnabled(hwnd)) return 0;
  if (!capture && (message == WM_MOUSEMOVE || press)) {
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(HTCLIENT), message));
  }
  if (press && !ActivateOnClick(hwnd, HTCLIENT, message)) return 0;
  SendMessageW(hwnd, message, keys, Point(QPoint(client.x, client.y)));
  return message;
}

QWidget* WidgetOf(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window ? window->widget : nullptr;
}

void AttachWidget(HWND hwnd) {
  // The toolkit runs on the process's first thread; a window made earlier on
  // another thread does not start it there.
  if (!QApplication::instance() && gettid() != getpid()) return;
  gdi::EnsureGuiApplication();
  if (QThread::currentThread() != QApplication::instance()->thread()) return;
  QWidget* parentWidget = nullptr;
  {
    auto lock = LockWindows();
    WindowObject* window = LookupWindow(hwnd);
    if (!window || window->parent == HWND_MESSAGE) return;
    if (window->parent) {
      const WindowObject* parent = LookupWindow(window->parent);
      if (!parent || !parent->widget) return;
      // Only children are placed inside their parent; owned pop-ups float.
      if (window->style & WS_CHILD) parentWidget = parent->widget;
    }
  }
  InstallInputContexts();
  static const bool pumpInstalled = (InstallToolkitPump(), FollowDesktopActivation(), true);
  (void)pumpInstalled;
  auto* widget = new WindowWidget(hwnd, parentWidget);
  // A child stays hidden until ShowWindow shows it, also when its parent is
  // shown later (the toolkit would show it with the parent).
  if (parentWidget) widget->hide();
  auto lock = LockWindows();
  if (WindowObject* window = LookupWindow(hwnd)) {
    window->widget = widget;
    widget->setGeometry(WidgetGeometry(*window));
  } else {
    delete widget;
    return;
  }
  lock.unlock();
  ResizeSurface(hwnd);
}

void DetachWidget(HWND hwnd) {
  QWidget* widget = nullptr;
  {
    auto lock = LockWindows();
    if (WindowObject* window = LookupWindow(hwnd)) std::swap(widget, window->widget);
  }
  ForgetInputContext(hwnd);
  FreeSurface(hwnd);
  delete widget;
}

void SyncWidgetGeometry(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  if (!window || !window->widget) return;
  const QRect geometry = WidgetGeometry(*window);
  QWidget* widget = window->widget;
  lock.unlock();
  widget->setGeometry(geometry);
}

void SyncWidgetVisibility(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  if (!window || !window->widget) return;
  const bool visible = window->visible;
  QWidget* widget = window->widget;
  lock.unlock();
  widget->setVisible(visible);
}

void SyncWidgetMinimized(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  if (!window || !window->widget || !window->widget->isWindow()) return;
  const bool minimized = window->minimized;
  QWidget* widget = window->widget;
  lock.unlock();
  widget->setWindowState(minimized ? (widget->windowState() | Qt::WindowMinimized)
                                   : (widget->windowState() & ~Qt::WindowMinimized));
}

void SyncWidgetIcon(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  if (!window || !window->widget || !window->widget->isWindow()) return;
  const HICON icon = window->icons[1] ? window->icons[1] : window->icons[0];
  QWidget* widget = window->widget;
  lock.unlock();
  widget->setWindowIcon(icon ? QIcon(QPixmap::fromImage(gdi::IconImage(icon))) : QIcon());
}

void RepaintNonClient(HWND hwnd) {
  if (QWidget* widget = WidgetOf(hwnd)) widget->update();
}

void RepaintClient(HWND hwnd, const RECT* rect) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return;
  QRect area;
  {
    auto lock = LockWindows();
    const WindowObject* window = LookupWindow(hwnd);
    if (!window) return;
    const SIZE client = ClientSizeOf(*window);
    area = QRect(0, 0, client.cx, client.cy);
    if (rect) area &= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    area.translate(window->inset.left, window->inset.top);
  }
  if (area.isEmpty()) return;
  widget->update(area);
  // A control shows a toolkit widget of its own in its window, which the
  // toolkit does not repaint with the window: it is asked itself. Child
  // windows are not, as the system's would not be. A widget painting now
  // (its window's WM_PAINT sent from its paint) shows the result in that
  // same paint: asked again, it would draw twice.
  for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!dynamic_cast<WindowWidget*>(child) && !child->testAttribute(Qt::WA_WState_InPaintEvent) &&
        child->geometry().intersects(area))
      child->update(area.translated(-child->pos()));
}

void NoteDefaultNonClientPaint() { defaultNonClientPaint = true; }

bool IsPaintingWidget(HWND hwnd) { return hwnd && hwnd == paintingWidget; }

bool HasWidget(HWND hwnd) { return WidgetOf(hwnd) != nullptr; }

void FocusWidget(HWND hwnd) {
  if (QWidget* widget = WidgetOf(hwnd)) widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace pl

HWND WindowFromPoint(POINT Point) { return pl::DeepestWindowAt(Point, nullptr); }

// The toolkit knows the display's stacking: over another program's window
// it finds none of its own.
BOOL IsProgramWindowAt(POINT Point) {
  return WindowFromPoint(Point) && QGuiApplication::topLevelAt(QPoint(Point.x, Point.y)) != nullptr;
}
