#include "platform/dlg/control_host.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <unordered_map>

#include "platform/gdi/sys_colors.h"
#include "platform/gdi/toolkit_font.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_state.h"

namespace pl {
namespace {

// Controls live on the toolkit's thread only.
std::unordered_map<HWND, Control*>& Controls() {
  static auto* controls = new std::unordered_map<HWND, Control*>;
  return *controls;
}

// Whether the control has borders or scroll bars around its client area.
bool HasFrameOf(HWND control) {
  RECT window{};
  RECT client{};
  GetWindowRect(control, &window);
  GetClientRect(control, &client);
  return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

Control* ControlOf(HWND hwnd) {
  auto& controls = Controls();
  auto it = controls.find(hwnd);
  return it == controls.end() ? nullptr : it->second;
}

Control::Control(HWND hwnd) : hwnd_(hwnd) {}

Control::~Control() { delete widget_.data(); }

DWORD Control::Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }
int Control::Id() const { return static_cast<int>(GetWindowLongPtrW(hwnd_, GWLP_ID)); }
HWND Control::Owner() const { return GetParent(hwnd_); }

void Control::Notify(WORD code) {
  const HWND owner = Owner();
  if (!owner) return;
  SendMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(hwnd_));
}

void Control::StoreText(const std::u16string& text) {
  DefWindowProcW(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::u16string Control::Text() const {
  std::u16string text(static_cast<size_t>(DefWindowProcW(hwnd_, WM_GETTEXTLENGTH, 0, 0)), u'\0');
  DefWindowProcW(hwnd_, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data()));
  return text;
}

void Control::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

LRESULT Control::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Factory make) {
  if (message == WM_NCCREATE) {
    if (!WidgetOf(hwnd)) return FALSE;  // a control needs the toolkit's thread
    Controls()[hwnd] = make(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Control* control = ControlOf(hwnd);
  if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    Controls().erase(hwnd);
    delete control;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (message != WM_CREATE && control->widget_ && control->Message(message, wParam, lParam, result)) return result;
  return control->Common(message, wParam, lParam);
}

LRESULT Control::Common(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      QWidget* host = WidgetOf(hwnd_);
      widget_ = MakeWidget(host, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
      if (!widget_) return -1;
      Watch(widget_);
      host->installEventFilter(this);
      widget_->setEnabled(IsWindowEnabled(hwnd_));
      Place();
      widget_->show();
      Created();
      return 0;
    }
    case WM_SIZE:
    case WM_MOVE: Place(); return DefWindowProcW(hwnd_, message, wParam, lParam);
    // The scroll bar styles are the toolkit widget's, which draws its own
    // bars: the window keeps its frame and gives the bars' strips back to
    // the widget, so no second set shows beside them.
    case WM_NCCALCSIZE: {
      const LRESULT answer = DefWindowProcW(hwnd_, message, wParam, lParam);
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        if (Style() & WS_VSCROLL) r->right += GetSystemMetrics(SM_CXVSCROLL);
        if (Style() & WS_HSCROLL) r->bottom += GetSystemMetrics(SM_CYHSCROLL);
      }
      return answer;
    }
    case WM_ENABLE:
      if (widget_) widget_->setEnabled(wParam != 0);
      return 0;
    case WM_SETFOCUS:
      if (widget_ && !widget_->isAncestorOf(QApplication::focusWidget())) widget_->setFocus(Qt::OtherFocusReason);
      return 0;
    case WM_KILLFOCUS: return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (widget_) {
        widget_->setFont(ToolkitFont(font_));
        FontSet();
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      const std::u16string value = text ? text : u"";
      StoreText(value);
      QuietScope quiet(*this);
      TextSet(value);
      return TRUE;
    }
    case WM_GETDLGCODE: return DialogCode();
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: Replay(message, wParam); return 0;
    case WM_PAINT: {
      ownPaint_ = false;
      PAINTSTRUCT ps;
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      mousePassedOn_ = true;
      if (widget_ && widget_->focusPolicy() != Qt::NoFocus && GetFocus() != hwnd_) SetFocus(hwnd_);
      return 0;
    case WM_RBUTTONUP:
      contextMenuAllowed_ = true;
      mousePassedOn_ = true;
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP: mousePassedOn_ = true; return 0;
    default: return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void Control::RouteFocus(QWidget* part) {
  // The system's default handling of a press gives the focus; the toolkit
  // must not take it before the window has seen the press.
  if (part->focusPolicy() & Qt::ClickFocus) part->setFocusPolicy(Qt::TabFocus);
}

bool Control::RouteMouse(QWidget& part, QEvent& event) {
  if (event.type() == QEvent::ContextMenu) {
    const bool allowed = contextMenuAllowed_;
    contextMenuAllowed_ = false;
    return allowed || static_cast<QContextMenuEvent&>(event).reason() != QContextMenuEvent::Mouse;
  }
  auto& mouse = static_cast<QMouseEvent&>(event);
  const QPoint at = part.mapTo(widget_.data(), mouse.position().toPoint());
  if (mouse.type() == QEvent::MouseButtonRelease && mouse.button() == Qt::RightButton) contextMenuAllowed_ = false;
  mousePassedOn_ = false;
  const QPointer<Control> alive(this);
  const UINT sent = SendMouseMessage(hwnd_, mouse, POINT{at.x(), at.y()});
  return alive && sent != 0 && mousePassedOn_;
}

void Control::Place() {
  if (!widget_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT window{};
  GetWindowRect(hwnd_, &window);
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  widget_->setGeometry(origin.x - window.left, origin.y - window.top, client.right, client.bottom);
}

void Control::Replay(UINT message, WPARAM wParam) {
  if (!widget_) return;
  QWidget* target = QApplication::focusWidget();
  if (!target || (target != widget_ && !widget_->isAncestorOf(target))) target = widget_;
  // The key may press a button whose handler destroys this control.
  const QPointer<Control> alive(this);
  replaying_ = true;
  SendKeyToWidget(target, message, wParam);
  if (alive) replaying_ = false;
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
      if (!widget_ || watched == WidgetOf(hwnd_) || !RoutesMouse(watched)) return false;
      return !RouteMouse(*static_cast<QWidget*>(watched), *event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // A replayed key the widget leaves would climb to the window's own
      // widget and come round again.
      if (replaying_) return watched == WidgetOf(hwnd_);
      if (watched == WidgetOf(hwnd_)) return false;
      PostKeyMessages(hwnd_, *static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
      return true;
    case QEvent::FocusIn:
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      return false;
    case QEvent::Paint:
      // The window paints before its widget: asked then, a null brush can
      // keep the window's own surface off the owner's background.
      if (watched == widget_.data()) {
        AskColors();
        // A widget that covers the window keeps it from painting: its
        // WM_PAINT goes from here.
        if (NeedsPaint(hwnd_)) {
          ownPaint_ = true;
          SendMessageW(hwnd_, WM_PAINT, 0, 0);
        }
        if (ownPaint_) ShowSurface();
        return ownPaint_;
      }
      if (watched != WidgetOf(hwnd_)) return false;
      AskColors();
      // Painting itself until its WM_PAINT reaches the default handling.
      if (NeedsPaint(hwnd_)) ownPaint_ = true;
      return seeThrough_ && !HasFrameOf(hwnd_);
    default: return false;
  }
}

// What the window's procedure painted, in the widget's place.
void Control::ShowSurface() {
  const QImage* surface = SurfaceImage(hwnd_);
  if (!surface) return;
  QPainter painter(widget_.data());
  painter.drawImage(0, 0, *surface);
}

// Asks the owner for the control's colours before each paint, and gives
// the widget the colours the owner chose (the toolkit's own otherwise).
void Control::AskColors() {
  const UINT colorMessage = ColorMessage();
  const HWND owner = Owner();
  if (!colorMessage || !owner || coloring_) return;
  coloring_ = true;
  // A DC of its own: the control's window DC would show itself on release
  // and paint the widget again.
  const HDC dc = CreateCompatibleDC(nullptr);
  if (font_) SelectObject(dc, font_);
  const bool window = colorMessage == WM_CTLCOLOREDIT || colorMessage == WM_CTLCOLORLISTBOX;
  const COLORREF defaultText = GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);
  const COLORREF defaultBack = GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE);
  SetTextColor(dc, defaultText);
  SetBkColor(dc, defaultBack);
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(owner, colorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  const COLORREF text = GetTextColor(dc);
  COLORREF back = defaultBack;
  LOGBRUSH logBrush{};
  const bool described = brush && GetObjectW(brush, sizeof(logBrush), &logBrush);
  if (described && logBrush.lbStyle == BS_SOLID) back = logBrush.lbColor;
  // A null brush leaves the owner's background showing through the control.
  const bool hollow = described && logBrush.lbStyle == BS_NULL;
  DeleteDC(dc);
  QPalette palette = widget_->palette();
  const QColor textColor = ToColor(text);
  const QColor backColor = ToColor(back);
  // The default answer paints the default colour too: the window's own
  // surface beneath the widget is never drawn.
  const bool unfilled = FillsBackground() && !hollow && !widget_->autoFillBackground();
  if (hollow || unfilled || text != defaultText || back != defaultBack) {
    palette.setColor(QPalette::WindowText, textColor);
    palette.setColor(QPalette::Text, textColor);
    palette.setColor(QPalette::ButtonText, textColor);
    const bool fills = FillsBackground() && !hollow;
    if (fills) {
      palette.setColor(QPalette::Window, backColor);
      palette.setColor(QPalette::Base, backColor);
      palette.setColor(widget_->backgroundRole(), backColor);  // a button's is Button
    }
    widget_->setAutoFillBackground(fills);
    if (palette != widget_->palette()) widget_->setPalette(palette);
  }
  if (hollow != seeThrough_) {
    seeThrough_ = hollow;
    WidgetOf(hwnd_)->update();
  }
  coloring_ = false;
}

}  // namespace pl
