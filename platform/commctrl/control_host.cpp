/*
 * Joins toolkit widgets to windows so that they behave as Win32 common controls.
 * RegisterControlClass stores a factory under the class name; when such a window is created, the
 * shared ControlProcedure runs the factory and keeps the resulting CommonControl in the window's
 * extra bytes. Later messages find the control there, and it is deleted at WM_NCDESTROY.
 * DrawSurface and ImageListPixmap carry GDI drawing over into toolkit images.
 */
#include "platform/commctrl/control_host.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/commctrl/image_list_pixmap.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/toolkit_font.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

struct ClassFactories {
  std::mutex mutex;
  std::map<std::u16string, ControlFactory> byName;
};
ClassFactories& Factories() {
  // Allocated once and not destroyed, so it stays usable while static objects are torn down at
  // exit.
  static auto* factories = new ClassFactories;
  return *factories;
}

std::u16string UpperName(LPCWSTR name) {
  std::u16string out = TextOf(name);
  for (char16_t& c : out) {
    // Folds only a to z, so names differing in the case of other letters stay distinct.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return out;
}

CommonControl* StoredControl(HWND hwnd) { return reinterpret_cast<CommonControl*>(GetWindowLongPtrW(hwnd, 0)); }

LRESULT CALLBACK ControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ControlFactory factory = nullptr;
    {
      // The lock covers the lookup alone; the factory runs after it is released and may itself
      // register a class without blocking on this mutex.
      ClassFactories& all = Factories();
      std::lock_guard lock(all.mutex);
      auto it = all.byName.find(UpperName(create->lpszClass));
      if (it != all.byName.end()) factory = it->second;
    }
    // FALSE from WM_NCCREATE makes the window creation fail.
    if (!factory) return FALSE;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(factory(hwnd)));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  CommonControl* control = StoredControl(hwnd);
  // Messages that arrive before the control exists or after it is gone get default handling.
  if (!control) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // Created comes first, since a widget embedded there must exist before it can be fitted.
      control->Created();
      control->FitInner();
      break;
    case WM_SIZE: control->FitInner(); break;
    case WM_SETFONT: control->SetFont(reinterpret_cast<HFONT>(wParam)); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(control->Font());
    case WM_SETFOCUS:
      if (QWidget* inner = control->Inner()) {
        // Together with the GetFocus test in FocusFollower this stops window and widget from
        // passing the focus back and forth without end.
        if (!inner->hasFocus()) inner->setFocus(Qt::OtherFocusReason);
      }
      break;
    case WM_NCDESTROY: {
      // The slot is cleared before the delete, so a message sent during destruction does not reach
      // a half-destroyed control. Returning here keeps Handle from being called on the deleted
      // object.
      SetWindowLongPtrW(hwnd, 0, 0);
      delete control;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default: break;
  }
  return control->Handle(message, wParam, lParam);
}

// Gives the window the focus when its widget takes it from a click.
class FocusFollower : public QObject {
 public:
  FocusFollower(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && GetFocus() != hwnd_) SetFocus(hwnd_);
    // False lets the widget go on to process the event itself.
    return false;
  }

 private:
  HWND hwnd_;
};

}  // namespace

CommonControl::~CommonControl() { delete inner_.data(); }

LRESULT CommonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// An explicitly set window takes the notifications in place of the parent.
HWND CommonControl::NotifyWindow() const { return notify_ ? notify_ : GetParent(hwnd_); }

int CommonControl::ControlId() const { return static_cast<int>(GetWindowLongPtrW(hwnd_, GWLP_ID)); }

DWORD CommonControl::Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

// Completes the header and sends it at once, so the structure may live on the caller's stack. The
// head has to be the first member of any larger notification, because its address is what the
// receiver casts. Without a receiver the answer is 0.
LRESULT CommonControl::Notify(NMHDR& head, UINT code) const {
  head.hwndFrom = hwnd_;
  head.idFrom = static_cast<UINT_PTR>(ControlId());
  head.code = code;
  const HWND to = NotifyWindow();
  if (!to) return 0;
  return SendMessageW(to, WM_NOTIFY, head.idFrom, reinterpret_cast<LPARAM>(&head));
}

void CommonControl::Command(UINT id, UINT code) const {
  if (const HWND to = NotifyWindow()) {
    SendMessageW(to, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
  }
}

QWidget* CommonControl::Host() const { return WidgetOf(hwnd_); }

void CommonControl::SetFont(HFONT font) {
  // Kept even when there is no widget yet; Embed applies it later.
  font_ = font;
  if (QWidget* inner = Inner()) inner->setFont(ToolkitFont(font_));
}

void CommonControl::Embed(QWidget* inner) {
  inner_ = inner;
  // The filter is a child of the widget and is deleted along with it.
  inner->installEventFilter(new FocusFollower(hwnd_, inner));
  if (font_) inner->setFont(ToolkitFont(font_));
  FitInner();
  inner->show();
}

void CommonControl::FitInner() {
  QWidget* inner = inner_.data();
  if (!inner) return;
  RECT inset{};
  SIZE size{};
  {
    // Geometry is copied under the lock and applied after it, because setGeometry can trigger
    // events whose handlers need the window table.
    auto lock = LockWindows();
    const WindowObject* window = LookupWindow(hwnd_);
    if (!window) return;
    inset = window->inset;
    size = ClientSizeOf(*window);
  }
  inner->setGeometry(inset.left, inset.top, size.cx, size.cy);
}

void RegisterControlClass(LPCWSTR name, ControlFactory factory, UINT classStyle, HBRUSH background) {
  {
    ClassFactories& all = Factories();
    std::lock_guard lock(all.mutex);
    // The first registration of a name wins; a repeat, in whatever case, keeps the old factory and
    // does not register the class again.
    if (!all.byName.emplace(UpperName(name), factory).second) return;
  }
  WNDCLASSW wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &ControlProcedure;
  // Room for the CommonControl pointer that StoredControl reads at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassW(&wc);
}

CommonControl* AnyControlOf(HWND hwnd) {
  // In a window with another procedure the extra bytes mean something else, so they must not be
  // read as a control. A window whose procedure has been replaced gives null as well.
  if (!IsWindow(hwnd) || WindowProcedure(hwnd) != &ControlProcedure) return nullptr;
  return StoredControl(hwnd);
}

int CopyText(const std::u16string& text, LPWSTR buffer, int cch) {
  if (!buffer || cch <= 0) return 0;
  // cch includes the terminator: with room for 4, "abcdef" is cut to "abc" and 3 is returned.
  const int n = std::min(static_cast<int>(text.size()), cch - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

std::u16string TextOf(LPCWSTR text) {
  // Values up to 0xFFFF are atoms or resource ids and not addresses, so they must not be read as
  // text.
  if (!text || reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF) return {};
  return std::u16string(text);
}

QPixmap ImageListPixmap(HIMAGELIST list, int index) {
  int cx = 0, cy = 0;
  if (!list || index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &cx, &cy)) return {};
  // Drawn twice, on black and on white: a pixel that differs is transparent.
  QImage layers[2];
  const COLORREF grounds[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  for (int i = 0; i < 2; ++i) {
    DrawSurface surface(QRect(0, 0, cx, cy),
                        QColor(GetRValue(grounds[i]), GetGValue(grounds[i]), GetBValue(grounds[i])));
    ImageList_Draw(list, index, surface.Dc(), 0, 0, ILD_TRANSPARENT);
    layers[i] = surface.Image();
  }
  QImage out(cx, cy, QImage::Format_ARGB32);
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      const QRgb dark = layers[0].pixel(x, y);
      const QRgb light = layers[1].pixel(x, y);
      // Pixels the same on both grounds become opaque. Anything the ground shows through, even
      // partly, becomes fully clear, so soft edges are lost.
      out.setPixel(x, y, dark == light ? (dark | 0xFF000000u) : 0u);
    }
  }
  return QPixmap::fromImage(out);
}

DrawSurface::DrawSurface(const QRect& area, const QColor& background) {
  dc_ = CreateCompatibleDC(nullptr);
  HDC screen = GetScreenDC();
  // Made from the screen DC, since a fresh memory DC would yield a monochrome bitmap. An empty
  // area still gets one pixel.
  bitmap_ = CreateCompatibleBitmap(screen, std::max(1, area.width()), std::max(1, area.height()));
  old_ = SelectObject(dc_, bitmap_);
  const RECT all{0, 0, std::max(1, area.width()), std::max(1, area.height())};
  HBRUSH brush = CreateSolidBrush(RGB(background.red(), background.green(), background.blue()));
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
  // Set after the fill, which works in bitmap coordinates. From here on callers draw in the area's
  // own coordinates: with left at 40, x = 40 lands in column 0.
  SetViewportOrgEx(dc_, -area.left(), -area.top(), nullptr);
}

DrawSurface::~DrawSurface() {
  // The bitmap has to be selected out before it can be deleted.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

QImage DrawSurface::Image() const {
  // A deep copy, so the image outlives the surface and its bitmap.
  if (auto* bitmap = gdi::As<gdi::Bitmap>(bitmap_, gdi::Kind::Bitmap)) return bitmap->image.copy();
  return {};
}

}  // namespace pl
