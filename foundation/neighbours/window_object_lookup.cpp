/*
 * Resolves a window to its frame window by walking up the parents, then asks the map for it.
 */
#include "foundation/neighbours/window_object_lookup.h"

#include "foundation/desktop/desktop_services.h"
#include "platform/win/windows/window.h"

void* LookupWindowObject(const CMapPtrToPtr& windowMap, HWND window) {
  if (!window) window = ServiceForegroundWindow();
  if (!window) return nullptr;
  if (!ServiceIsFrameWindow(window)) {
    // When no ancestor is a frame window, window keeps its value and the map is searched for the
    // original one.
    for (HWND parent = GetParent(window); parent; parent = GetParent(parent)) {
      if (ServiceIsFrameWindow(parent)) {
        window = parent;
        break;
      }
    }
  }
  void* object = nullptr;
  return windowMap.Lookup(window, object) ? object : nullptr;
}
