/*
 * Cuts windows to a region and sets the opacity of layered ones, through the mask and opacity of
 * the Qt widget behind each window. The region is also kept in a map by handle, under a mutex of
 * its own, so GetWindowRgn can answer it without asking the widget. The widget comes from the
 * window table, looked up under that table's lock.
 */
#include "platform/win/windows/window_shape.h"

#include <QRegion>
#include <QWidget>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/gdi_objects.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_table.h"

namespace {

std::mutex& ShapesMutex() {
  static std::mutex m;
  return m;
}

// The regions given to windows; a window's region goes with its handle.
std::unordered_map<HWND, QRegion>& Shapes() {
  static auto* shapes = new std::unordered_map<HWND, QRegion>;
  return *shapes;
}

QWidget* WidgetOfWindow(HWND hWnd) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  return window ? window->widget : nullptr;
}

}  // namespace

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  if (!IsWindow(hWnd)) return 0;
  QRegion shape;
  const bool shaped = hRgn != nullptr;
  if (shaped) {
    const gdi::Region* region = gdi::AsRegion(hRgn);
    // A handle that is no region changes nothing, and ownership does not pass.
    if (!region) return 0;
    shape = region->region;
    // The window owns the region from here on, so the handle is freed once its content is copied.
    DeleteObject(hRgn);
  }
  {
    std::lock_guard lock(ShapesMutex());
    if (shaped) {
      Shapes()[hWnd] = shape;
    } else {
      Shapes().erase(hWnd);
    }
  }
  if (QWidget* widget = WidgetOfWindow(hWnd)) {
    if (!shaped) {
      widget->clearMask();
    } else if (shape.isEmpty()) {
      // An empty mask would mean no mask at all to the toolkit.
      widget->setMask(QRegion(-1, -1, 1, 1));
    } else {
      widget->setMask(shape);
    }
    if (bRedraw) widget->update();
  }
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  gdi::Region* target = gdi::AsRegion(hRgn);
  if (!target) return 0;
  std::lock_guard lock(ShapesMutex());
  auto it = Shapes().find(hWnd);
  if (it == Shapes().end() || !IsWindow(hWnd)) return 0;
  target->region = it->second;
  if (target->region.isEmpty()) return NULLREGION;
  // One rectangle is simple; a frame, which takes several, is complex.
  return target->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE bAlpha, DWORD dwFlags) {
  if (!(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & WS_EX_LAYERED)) return FALSE;
  QWidget* widget = WidgetOfWindow(hwnd);
  if (!widget) return FALSE;
  // A bAlpha of 128 gives an opacity of about 0.5.
  if (dwFlags & LWA_ALPHA) widget->setWindowOpacity(bAlpha / 255.0);
  return TRUE;
}
