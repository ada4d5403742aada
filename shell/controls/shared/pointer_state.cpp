/*
 * Answers from live system state which physical button is primary and down, and where a window
 * lies in its own client coordinates.
 */
#include "shell/controls/shared/pointer_state.h"

#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"

namespace {

constexpr int kSwapButtonMetric = 23;  // SM_SWAPBUTTON

}  // namespace

bool PrimaryMouseButtonHeld() {
  // GetAsyncKeyState reports physical buttons, so the swap setting has to be applied here.
  const int primary = ::GetSystemMetrics(kSwapButtonMetric) != 0 ? VK_RBUTTON : VK_LBUTTON;
  return (::GetAsyncKeyState(primary) & 0x8000) != 0;
}

RECT WindowRectInClient(CWnd& window) {
  RECT area;
  window.GetWindowRect(&area);
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  window.ScreenToClient(&corners[0]);
  window.ScreenToClient(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
