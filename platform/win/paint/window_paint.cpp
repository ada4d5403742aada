#include "platform/win/paint/window_paint.h"

#include <algorithm>

#include <QPainter>
#include <QWidget>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/display_dc.h"
#include "platform/gdi/drawn_area.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/top_down_dib.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_table.h"

namespace {

// Under the lock: the client rectangle of a window.
RECT ClientRect(const pl::WindowObject& window) {
  const SIZE size = pl::ClientSizeOf(window);
  return RECT{0, 0, size.cx, size.cy};
}

// Under the lock: whether the window draws on a surface, made or due.
bool HasSurface(const pl::WindowObject& window) { return window.surface || window.surfaceDue; }

// Under the lock: whether what the window leaves unpainted shows the
// windows beneath it.
bool SeeThrough(const pl::WindowObject& window) { return (window.exStyle & WS_EX_TRANSPARENT) != 0; }

// A surface of the size; one that lets the windows beneath show starts clear
// (a 32-bit section with alpha), the others black.
HBITMAP NewSurface(SIZE size, bool seeThrough) {
  const int width = std::max<int>(size.cx, 1);
  const int height = std::max<int>(size.cy, 1);
  if (!seeThrough) return CreateBitmap(width, height, 1, 32, nullptr);
  const BITMAPINFO info = TopDownRgb32Info(width, height);
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

// Under the lock: the window's surface, made now when a resize left it due;
// null for a window that has none.
HBITMAP CurrentSurface(pl::WindowObject& window) {
  if (window.surfaceDue) {
    window.surface = NewSurface(window.surfaceSize, SeeThrough(window));
    window.surfaceDue = false;
  }
  return window.surface;
}

// A see-through window's paint starts from what lies beneath it: the part
// being painted is cleared of what the window drew there before.
void ClearSeeThroughPart(HWND hwnd, HRGN part) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hwnd);
  if (!window || !SeeThrough(*window)) return;
  gdi::Bitmap* surface = gdi::AsBitmap(CurrentSurface(*window));
  const gdi::Region* region = part ? gdi::AsRegion(part) : nullptr;
  if (!surface || !region || !surface->image.hasAlphaChannel()) return;
  QPainter painter(&surface->image);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setClipRegion(region->region);
  painter.fillRect(surface->image.rect(), Qt::transparent);
}

bool CoversClient(HRGN update, const RECT& client) {
  RECT box;
  return update && GetRgnBox(update, &box) == SIMPLEREGION && box.left == client.left && box.top == client.top &&
         box.right == client.right && box.bottom == client.bottom;
}

// The part of a rectangle given by any two opposite corners that lies in
// the client area; empty when none does.
RECT ClientPart(const RECT& r, const RECT& client) {
  return RECT{std::max(std::min(r.left, r.right), client.left), std::max(std::min(r.top, r.bottom), client.top),
              std::min(std::max(r.left, r.right), client.right), std::min(std::max(r.top, r.bottom), client.bottom)};
}

// Adds a region (null: the client area) to the invalid part.
BOOL Invalidate(HWND hwnd, HRGN region, const RECT* rect, BOOL erase) {
  RECT shown;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!HasSurface(*window)) return TRUE;
    const RECT client = ClientRect(*window);
    RECT box;
    HRGN added = nullptr;
    if (region) {
      added = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(added, region, region, RGN_COPY);
      HRGN clientRegion = CreateRectRgnIndirect(&client);
      CombineRgn(added, added, clientRegion, RGN_AND);
      DeleteObject(clientRegion);
      if (GetRgnBox(added, &box) == NULLREGION) {
        DeleteObject(added);
        return TRUE;
      }
    } else {
      // Controls and layouts invalidate item by item, mostly outside the
      // window: a rectangle is clipped without making regions, and while
      // all of the client still waits for its paint there is nothing to add
      // (the paint already asked for covers it).
      box = rect ? ClientPart(*rect, client) : client;
      if (box.left >= box.right || box.top >= box.bottom) return TRUE;
      if (CoversClient(window->update, client)) {
        if (erase) window->erase = true;
        return TRUE;
      }
      added = CreateRectRgnIndirect(&box);
    }
    if (window->update) {
      CombineRgn(window->update, window->update, added, RGN_OR);
      DeleteObject(added);
    } else {
      window->update = added;
    }
    if (erase) window->erase = true;
    shown = box;
  }
  pl::RepaintClient(hwnd, &shown);
  return TRUE;
}

// Whether the DC draws on the window's frame (a window DC's surface).
bool OnWindowFrame(HWND hwnd, HDC dc) {
  const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hwnd);
  return window && window->frame && bitmap == window->frame;
}

HDC SurfaceDc(HWND hwnd) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hwnd);
  HBITMAP surface = window ? CurrentSurface(*window) : nullptr;
  if (!surface) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, surface);
  return dc;
}

}  // namespace

namespace pl {

void ResizeSurface(HWND hwnd) {
  {
    auto lock = LockWindows();
    WindowObject* window = LookupWindow(hwnd);
    if (!window || !window->widget) return;
    if (window->surface) DeleteObject(window->surface);
    window->surface = nullptr;
    window->surfaceDue = true;
    window->surfaceSize = ClientSizeOf(*window);
    if (window->update) DeleteObject(window->update);
    window->update = nullptr;
  }
  Invalidate(hwnd, nullptr, nullptr, TRUE);
}

void FreeSurface(HWND hwnd) {
  auto lock = LockWindows();
  WindowObject* window = LookupWindow(hwnd);
  if (!window) return;
  if (window->surface) DeleteObject(window->surface);
  if (window->update) DeleteObject(window->update);
  if (window->frame) DeleteObject(window->frame);
  window->surface = nullptr;
  window->surfaceDue = false;
  window->update = nullptr;
  window->frame = nullptr;
}

const QImage* FrameImage(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  const gdi::Bitmap* bitmap = window && window->frame ? gdi::AsBitmap(window->frame) : nullptr;
  return bitmap ? &bitmap->image : nullptr;
}

bool NeedsPaint(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window && window->update;
}

const QImage* SurfaceImage(HWND hwnd) {
  auto lock = LockWindows();
  WindowObject* window = LookupWindow(hwnd);
  HBITMAP surface = window ? CurrentSurface(*window) : nullptr;
  const gdi::Bitmap* bitmap = surface ? gdi::AsBitmap(surface) : nullptr;
  return bitmap ? &bitmap->image : nullptr;
}

}  // namespace pl

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) { return Invalidate(hWnd, nullptr, lpRect, bErase); }

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) { return Invalidate(hWnd, hRgn, nullptr, bErase); }

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!window->update) return TRUE;
  if (lpRect) {
    HRGN valid = CreateRectRgnIndirect(lpRect);
    CombineRgn(window->update, window->update, valid, RGN_DIFF);
    DeleteObject(valid);
    RECT box;
    if (GetRgnBox(window->update, &box) != NULLREGION) return TRUE;
  }
  DeleteObject(window->update);
  window->update = nullptr;
  window->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  bool erase = false;
  RECT box = {};
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window || !window->update) {
      if (lpRect) *lpRect = box;
      return FALSE;
    }
    GetRgnBox(window->update, &box);
    erase = bErase && window->erase;
    if (erase) window->erase = false;
  }
  if (erase) {
    HDC dc = GetDC(hWnd);
    SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hWnd, dc);
  }
  if (lpRect) *lpRect = box;
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT invalid;
  if (GetUpdateRect(hWnd, &invalid, FALSE)) {
    SendMessageW(hWnd, WM_PAINT, 0, 0);
    pl::RepaintClient(hWnd, &invalid);
  }
  return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  HRGN update = nullptr;
  bool erase = false;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window || !HasSurface(*window)) {
      SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    std::swap(update, window->update);
    std::swap(erase, window->erase);
  }
  ClearSeeThroughPart(hWnd, update);
  HDC dc = SurfaceDc(hWnd);
  if (!dc) {
    if (update) DeleteObject(update);
    return nullptr;
  }
  if (update) {
    GetRgnBox(update, &lpPaint->rcPaint);
    SelectClipRgn(dc, update);
    DeleteObject(update);
  } else {
    // Nothing invalid: a paint of nothing.
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    SelectClipRgn(dc, none);
    DeleteObject(none);
  }
  lpPaint->hdc = dc;
  lpPaint->fErase = erase && !SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint || !lpPaint->hdc) return FALSE;
  DeleteDC(lpPaint->hdc);
  pl::RepaintClient(hWnd, &lpPaint->rcPaint);
  return TRUE;
}

// A null window stands for the screen: a display DC of its own, whose
// compatible bitmaps are in colour (nothing drawn on it shows).
HDC GetDC(HWND hWnd) { return hWnd ? SurfaceDc(hWnd) : CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr); }

// Origin at the window's top-left corner, frame included.
HDC GetWindowDC(HWND hWnd) {
  if (!hWnd) return GetDC(nullptr);
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window || !window->widget) return nullptr;
  const int width = std::max<int>(window->rect.right - window->rect.left, 1);
  const int height = std::max<int>(window->rect.bottom - window->rect.top, 1);
  const gdi::Bitmap* frame = window->frame ? gdi::AsBitmap(window->frame) : nullptr;
  if (!frame || frame->image.width() != width || frame->image.height() != height) {
    if (window->frame) DeleteObject(window->frame);
    window->frame = CreateBitmap(width, height, 1, 32, nullptr);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, window->frame);
  return dc;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (!hDC) return 0;
  // A client DC shows again only what was drawn on it (one taken to measure
  // text shows nothing); a window DC's drawing, in the frame's coordinates,
  // shows with the whole client area. Drawing done while the widget paints
  // shows in that same paint.
  const RECT drawn = gdi::DrawnArea(hDC);
  const bool onFrame = OnWindowFrame(hWnd, hDC);
  DeleteDC(hDC);
  if (IsRectEmpty(&drawn) || pl::IsPaintingWidget(hWnd)) return 1;
  pl::RepaintClient(hWnd, onFrame ? nullptr : &drawn);
  return 1;
}
