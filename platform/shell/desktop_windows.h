// Other programs' top-level windows on the desktop, as the window manager
// lists them (EWMH _NET_CLIENT_LIST). Without an X display or such a window
// manager there are none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

struct DesktopWindow {
  uint32_t id = 0;
  std::u16string title;  // _NET_WM_NAME, else WM_NAME
  bool visible = false;  // mapped and not minimised
};

std::vector<DesktopWindow> ListDesktopWindows();

// Maps the window; with activate the window manager is asked to bring it to
// the front and give it the focus (_NET_ACTIVE_WINDOW).
void ShowDesktopWindow(uint32_t id, bool activate);

}  // namespace pl
