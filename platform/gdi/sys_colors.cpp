/*
 * Keeps one shared table of system colours and a parallel table of brushes, both in a single
 * instance guarded by its mutex. A brush is made on the first request for its index, and the same
 * handle is returned from then on. Changing a colour writes the table and recolours a brush
 * already handed out, so holders of the handle need not ask again.
 */
#include "platform/gdi/sys_colors.h"

#include <array>
#include <mutex>

#include "platform/gdi/gdi_objects.h"

namespace {

constexpr int kColourCount = COLOR_MENUBAR + 1;

struct Scheme {
  std::mutex mutex;
  // A colour's position is its COLOR_ index, so no entry can be dropped: index 25 has no name but
  // keeps 26 to 30 in place.
  std::array<COLORREF, kColourCount> colours{
      RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(192, 192, 192), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
      RGB(192, 192, 192)};
  std::array<gdi::Brush*, kColourCount> brushes{};
};

Scheme& TheScheme() {
  // Never deleted, so the tables stay usable while static destructors run.
  static Scheme* scheme = new Scheme;
  return *scheme;
}

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kColourCount) return 0;
  Scheme& s = TheScheme();
  std::lock_guard lock(s.mutex);
  return s.colours[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColourCount) return nullptr;
  Scheme& s = TheScheme();
  std::lock_guard lock(s.mutex);
  gdi::Brush*& brush = s.brushes[static_cast<size_t>(index)];
  if (!brush) {
    brush = new gdi::Brush;
    brush->stock = true;
    gdi::Register(brush);
  }
  brush->color = s.colours[static_cast<size_t>(index)];
  return reinterpret_cast<HBRUSH>(brush);
}

BOOL SetSysColors(int count, const int* elements, const COLORREF* colours) {
  if (count < 0 || (count && (!elements || !colours))) return FALSE;
  Scheme& s = TheScheme();
  std::lock_guard lock(s.mutex);
  // An unknown element is skipped while the others still apply, and the call succeeds all the
  // same.
  for (int i = 0; i < count; ++i) {
    if (elements[i] < 0 || elements[i] >= kColourCount) continue;
    s.colours[static_cast<size_t>(elements[i])] = colours[i] & 0x00FFFFFF;
    if (gdi::Brush* b = s.brushes[static_cast<size_t>(elements[i])]) b->color = colours[i] & 0x00FFFFFF;
  }
  return TRUE;
}
