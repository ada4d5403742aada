// What the dialog and control tests share: an owner window that records
// what its controls tell it and draws what they ask it to, and real key
// input sent to a control's widget.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"

namespace dlgtest {

// A top-level window whose procedure writes what its controls send into the public fields, which a
// test sets before and reads after. Messages find their instance through a map from window handle
// to Owner, so several owners can live side by side.
class Owner {
 public:
  Owner() {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The static makes the registration run once per process; registering the same class name
    // again for a second Owner would fail.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &Procedure;
      wc.lpszClassName = u"DialogTestOwner";
      return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowExW(0, u"DialogTestOwner", u"owner", WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr, nullptr,
                           nullptr);
    // The entry is made only after creation, so messages sent while the window is being created go
    // to DefWindowProcW and are not recorded.
    Owners()[hwnd] = this;
  }
  ~Owner() {
    // The entry goes first: messages sent by controls during the teardown then reach
    // DefWindowProcW instead of an object that is being destroyed.
    Owners().erase(hwnd);
    DestroyWindow(hwnd);
    PumpUntilIdle();
  }

  // Stacks the controls downwards with a gap of 4. With the default height of 20 they start at y
  // 10, 34 and 58. For a child window the menu argument carries the id.
  HWND Make(const char16_t* className, const char16_t* text, DWORD style, int id, int width = 100, int height = 20) {
    const HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, nextY_, width, height,
                                         hwnd, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
    nextY_ += height + 4;
    PumpUntilIdle();
    return control;
  }

  int Count(int id, WORD code) const {
    int n = 0;
    for (const auto& [i, c] : seen) n += (i == id && c == code) ? 1 : 0;
    return n;
  }

  HWND hwnd = nullptr;
  std::vector<std::pair<int, WORD>> seen;  // WM_COMMAND: id, code
  // Copies of the structures as received; the hDC inside one belongs to a paint that is over and
  // must not be drawn on.
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<WPARAM> scrolls;
  // Zero leaves the height that the control proposed.
  UINT itemHeight = 0;
  // Heights answered per item id (-1 the selection field), else itemHeight.
  std::unordered_map<UINT, UINT> itemHeights;
  int measured = 0;
  // Each entry is copied before the answer is filled in, so it shows the height proposed, not the
  // one given.
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DELETEITEMSTRUCT> deleted;
  // CLR_INVALID leaves the colours to DefWindowProcW; the requests are counted either way.
  COLORREF staticColor = CLR_INVALID;
  int colorRequests = 0;

 private:
  // A static inside the function is made on first use, and needs no definition outside this
  // header.
  static std::unordered_map<HWND, Owner*>& Owners() {
    static std::unordered_map<HWND, Owner*> owners;
    return owners;
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = Owners().find(hwnd);
    Owner* self = it == Owners().end() ? nullptr : it->second;
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_COMMAND: self->seen.emplace_back(LOWORD(wParam), HIWORD(wParam)); return 0;
      case WM_HSCROLL:
      case WM_VSCROLL: self->scrolls.push_back(wParam); return 0;
      case WM_MEASUREITEM: {
        ++self->measured;
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        self->measures.push_back(*measure);
        // A height for this very item wins over the common one. The selection field's id of -1
        // arrives as the largest UINT, which is also what -1 becomes as a key of the map.
        const auto height = self->itemHeights.find(measure->itemID);
        if (height != self->itemHeights.end()) {
          measure->itemHeight = height->second;
        } else if (self->itemHeight) {
          measure->itemHeight = self->itemHeight;
        }
        return TRUE;
      }
      case WM_DELETEITEM: self->deleted.push_back(*reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)); return TRUE;
      // Paints a pattern a test can check by pixel: a one-pixel edge, black when selected and
      // white otherwise, around a fill in the item's own colour.
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        self->drawn.push_back(*item);
        RECT r = item->rcItem;
        HBRUSH frame = CreateSolidBrush((item->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(255, 255, 255));
        FillRect(item->hDC, &r, frame);
        DeleteObject(frame);
        InflateRect(&r, -1, -1);
        // The item data is read as a COLORREF, so a test gives each item its colour as data, such
        // as RGB(255, 0, 0).
        HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(item->itemData));
        FillRect(item->hDC, &r, fill);
        DeleteObject(fill);
        return TRUE;
      }
      case WM_CTLCOLORSTATIC:
        ++self->colorRequests;
        if (self->staticColor != CLR_INVALID) {
          // The brush is made at the first request and reused, so staticColor has to be set before
          // the control first asks.
          if (!self->brush_) self->brush_ = CreateSolidBrush(self->staticColor);
          SetBkColor(reinterpret_cast<HDC>(wParam), self->staticColor);
          return reinterpret_cast<LRESULT>(self->brush_);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
      default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  int nextY_ = 10;
  HBRUSH brush_ = nullptr;
};

inline std::u16string TextOf(HWND hwnd) {
  // The extra place is for the terminator, which GetWindowTextW counts in the buffer size but not
  // in its result: "owner" takes a buffer of 6, returns 5 and is cut to 5.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Works for messages that copy an item's text into a buffer, such as LB_GETTEXT. They are not told
// its size, so the text may have at most 255 characters. A negative answer becomes "<err>".
inline std::u16string ListText(HWND hwnd, UINT message, int index) {
  char16_t buffer[256] = {};
  const auto n = SendMessageW(hwnd, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  return n < 0 ? u"<err>" : std::u16string(buffer, static_cast<size_t>(n));
}

// The toolkit widget of a control that takes its keys.
inline QWidget* KeyTarget(HWND hwnd) {
  QWidget* host = pl::WidgetOf(hwnd);
  if (!host) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  // A widget is not its own ancestor, so when the host itself has the focus the search goes on to
  // its first child.
  if (focus && host->isAncestorOf(focus)) return focus;
  const auto children = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (children.isEmpty()) return host;
  QWidget* widget = children.front();
  // A compound widget may hand its focus to an inner one, which is then the one that takes the
  // keys.
  return widget->focusProxy() ? widget->focusProxy() : widget;
}

// Drains the queue through the dialog's IsDialogMessage (or none).
inline void Pump(HWND dialog = nullptr) {
  // Toolkit events can post messages and messages can cause events, so both are drained in turn
  // until a round finds no message. The limit of 100 rounds keeps a window that posts without end
  // from hanging the test.
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg;
    bool any = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      // The dialog is checked for each message, since an earlier one may have destroyed it; the
      // rest are then dispatched directly.
      if (!dialog || !IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) DispatchMessageW(&msg);
    }
    if (!any) break;
  }
}

inline int ToolkitKey(int vk) {
  switch (vk) {
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_F1: return Qt::Key_F1;
    // Letters and digits have the same code on both sides: 'A' is 0x41, as is Qt::Key_A. The
    // toolkit letter keys that Type passes in meet no case above and come through unchanged.
    default: return vk;
  }
}

inline void SendKey(QWidget* target, QEvent::Type type, int vk, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
  QKeyEvent event(type, ToolkitKey(vk), modifiers, text);
  QApplication::sendEvent(target, &event);
}

// A key pressed and let go on the control that has the focus, as the
// toolkit delivers it.
inline void PressKey(HWND hwnd, int vk, HWND dialog = nullptr, bool shift = false) {
  QWidget* target = KeyTarget(hwnd);
  const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  if (shift) SendKey(target, QEvent::KeyPress, VK_SHIFT, modifiers);
  const QString text = vk == VK_SPACE ? QStringLiteral(" ") : vk == VK_RETURN ? QStringLiteral("\r") : QString();
  SendKey(target, QEvent::KeyPress, vk, modifiers, text);
  // The press takes full effect before the release is sent, as it may move the focus or close the
  // dialog.
  Pump(dialog);
  // A key that ended its dialog: the pump took the wake-up its modal loop
  // waits for, so the loop gets another, and the key is let go where
  // nothing has the focus.
  if (dialog && pl::DialogEnded(dialog)) {
    PostMessageW(dialog, WM_NULL, 0, 0);
    return;
  }
  // The release goes to whatever has the focus by now: after a Tab that is the next control, not
  // hwnd.
  QWidget* released = KeyTarget(GetFocus());
  if (!released) return;
  SendKey(released, QEvent::KeyRelease, vk, modifiers);
  if (shift) SendKey(released, QEvent::KeyRelease, VK_SHIFT);
  Pump(dialog);
}

inline void Type(HWND hwnd, const std::u16string& text, HWND dialog = nullptr) {
  for (char16_t c : text) {
    // Looked up anew for each character, because handling the last one may have moved the focus.
    QWidget* target = KeyTarget(hwnd);
    const QString s{QChar(c)};
    // Both cases of a letter give one key, 'c' and 'C' alike Qt::Key_C, and the case travels in
    // the event's text. Other characters have key 0 and are known by their text alone.
    const int key = c >= u'a' && c <= u'z'   ? Qt::Key_A + (c - u'a')
                    : c >= u'A' && c <= u'Z' ? Qt::Key_A + (c - u'A')
                                             : 0;
    SendKey(target, QEvent::KeyPress, key, Qt::NoModifier, s);
    SendKey(target, QEvent::KeyRelease, key, Qt::NoModifier, s);
    Pump(dialog);
  }
}

inline std::u16string ShownText(HWND label) {
  QWidget* host = pl::WidgetOf(label);
  auto* shown = host ? host->findChild<QLabel*>() : nullptr;
  return shown ? shown->text().toStdU16String() : u"<none>";
}

}  // namespace dlgtest
