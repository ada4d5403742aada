// The machinery each common control is built on: the control's state object
// lives in the window's extra bytes from WM_NCCREATE to WM_NCDESTROY, its Qt
// widget fills the client area of the window's own widget, and its
// notifications go to the parent (or the window a control is told to notify)
// as WM_NOTIFY and WM_COMMAND. Internal to the controls.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/image_list_pixmap.h"
#include "platform/image/image_list.h"

namespace pl {

class CommonControl {
 public:
  explicit CommonControl(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~CommonControl();
  CommonControl(const CommonControl&) = delete;
  CommonControl& operator=(const CommonControl&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // The control's message, after the host's own handling; what it does not
  // take goes to DefWindowProc.
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Called once the window is complete (WM_CREATE): the place to make the
  // widget.
  virtual void Created() {}

  // Fills the head (from, id, code) and sends WM_NOTIFY to the notify window.
  LRESULT Notify(NMHDR& head, UINT code) const;
  // WM_COMMAND with the control's handle to the notify window.
  void Command(UINT id, UINT code) const;
  HWND NotifyWindow() const;
  void SetNotifyWindow(HWND hwnd) { notify_ = hwnd; }
  int ControlId() const;
  DWORD Style() const;

  // The Qt widget showing the control, placed over the client area; null
  // for a window that has no widget (one of a thread without the toolkit).
  QWidget* Inner() const { return inner_.data(); }
  // The window's own widget, parent of the inner one; null likewise.
  QWidget* Host() const;
  void Embed(QWidget* inner);
  // The font of WM_SETFONT, shown by the inner widget; null for the
  // toolkit's own. A control that lays itself out by its font also does so.
  virtual void SetFont(HFONT font);
  HFONT Font() const { return font_; }
  void FitInner();
  // The client rectangle in the inner widget's coordinates.
  static RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
  static QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

 private:
  HWND hwnd_;
  HWND notify_ = nullptr;
  QPointer<QWidget> inner_;
  HFONT font_ = nullptr;
};

// Registers a control class whose procedure makes a T for each window;
// background is the class brush its windows erase with (none by default).
using ControlFactory = CommonControl* (*)(HWND hwnd);
void RegisterControlClass(LPCWSTR name, ControlFactory factory, UINT classStyle = 0, HBRUSH background = nullptr);
template <typename T>
CommonControl* MakeControl(HWND hwnd) {
  return new T(hwnd);
}
// The state of a control window of that type, or null.
template <typename T>
T* ControlOf(HWND hwnd);
CommonControl* AnyControlOf(HWND hwnd);
template <typename T>
T* ControlOf(HWND hwnd) {
  return dynamic_cast<T*>(AnyControlOf(hwnd));
}

// Copies text into a caller's buffer of cch units (cut, terminated);
// answers the units copied.
int CopyText(const std::u16string& text, LPWSTR buffer, int cch);
std::u16string TextOf(LPCWSTR text);

// A bitmap to draw on for the length of a custom-draw or owner-draw stage:
// a memory DC whose viewport is moved so that the owner draws at the
// control's client coordinates of `area`.
class DrawSurface {
 public:
  DrawSurface(const QRect& area, const QColor& background);
  ~DrawSurface();
  DrawSurface(const DrawSurface&) = delete;
  DrawSurface& operator=(const DrawSurface&) = delete;
  HDC Dc() const { return dc_; }
  // What was drawn, area-sized.
  QImage Image() const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace pl
