#include "platform/win/input/input_state.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/base/time/clock.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

// Half the system's double-click rectangle (4 by 4 pixels).
constexpr int kDoubleClickSlop = 2;

std::atomic<UINT> doubleClickTime{500};

struct KeyStates {
  std::mutex mutex;
  BYTE state[256] = {};
};

KeyStates& Keys() {
  static KeyStates* keys = new KeyStates;
  return *keys;
}

struct LastPress {
  HWND hwnd = nullptr;
  int button = 0;
  POINT at = {};
  ULONGLONG time = 0;
};

thread_local LastPress lastPress;

bool WantsDoubleClicks(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window && (window->windowClass->style & CS_DBLCLKS) != 0;
}

}  // namespace

void NoteKey(int vk, bool down) {
  if (vk <= 0 || vk > 0xFF) return;
  KeyStates& keys = Keys();
  std::lock_guard lock(keys.mutex);
  BYTE& state = keys.state[vk];
  if (down) {
    if (!(state & 0x80)) state ^= 0x01;
    state |= 0x80;
  } else {
    state &= static_cast<BYTE>(~0x80);
  }
}

UINT PressMessage(HWND hwnd, int button, POINT screen, UINT downMessage, UINT doubleMessage) {
  const ULONGLONG now = Clock::TickMilliseconds();
  const bool isDouble = lastPress.hwnd == hwnd && lastPress.button == button &&
                        now - lastPress.time <= doubleClickTime &&
                        std::abs(screen.x - lastPress.at.x) <= kDoubleClickSlop &&
                        std::abs(screen.y - lastPress.at.y) <= kDoubleClickSlop && WantsDoubleClicks(hwnd);
  if (isDouble) {
    // A third press starts over, as on the system.
    lastPress = LastPress{};
    return doubleMessage;
  }
  lastPress = LastPress{hwnd, button, screen, now};
  return downMessage;
}

}  // namespace pl

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return 0;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  const BYTE state = keys.state[nVirtKey];
  return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

BOOL GetKeyboardState(BYTE* states) {
  if (states == nullptr) return FALSE;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  std::copy(std::begin(keys.state), std::end(keys.state), states);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* states) {
  if (states == nullptr) return FALSE;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  std::copy(states, states + 256, keys.state);
  return TRUE;
}

SHORT GetAsyncKeyState(int vKey) { return static_cast<SHORT>(GetKeyState(vKey) & 0x8000); }

UINT GetDoubleClickTime() { return pl::doubleClickTime; }

BOOL SetDoubleClickTime(UINT uInterval) {
  pl::doubleClickTime = uInterval == 0 ? 500 : uInterval;
  return TRUE;
}
