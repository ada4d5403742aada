#include "platform/win/input/input_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/threads/queue_taking.h"
#include "platform/base/time/clock.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

// Half the system's double-click rectangle (4 by 4 pixels).
constexpr int kDoubleClickSlop = 2;

std::atomic<UINT> doubleClickTime{500};

using KeyboardState = std::array<BYTE, 256>;

struct PostedKey {
  MSG msg;
  KeyboardState state;
  HWND focus;                     // where the focus was when the key was typed
  bool typedByKeyBefore = false;  // a character of the key posted just before
};

// The toolkit hands over a key's press and release, and the modifiers' around
// it, before the queue gives the program the first of them: a program reading
// the state while it handles a key must see it as it was at that key.
struct KeyStates {
  std::mutex mutex;
  KeyboardState state = {};
  std::deque<PostedKey> waiting;
  std::optional<KeyboardState> handled;
  // The key last taken, as the program got it, while its characters wait.
  std::optional<MSG> takenKey;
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
thread_local POINT messagePos = {};

bool WantsDoubleClicks(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window && (window->windowClass->style & CS_DBLCLKS) != 0;
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSCHAR; }

bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// The top-level window a child window sits in.
HWND TypingRootOf(HWND hwnd) {
  while (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
    if (const HWND parent = GetParent(hwnd))
      hwnd = parent;
    else
      break;
  return hwnd;
}

// Typed input goes to the window that has the focus when the program takes
// it, not when it was typed: keys typed ahead of a Tab land in the next field.
// Only within one top-level window: a focus moved to another one leaves the
// keys where the user typed them.
void TakeKeyboardMessage(MSG& msg) {
  if (!IsKeyboardMessage(msg.message)) return;
  KeyStates& keys = Keys();
  HWND typedAt = nullptr;
  {
    std::lock_guard lock(keys.mutex);
    const auto taken = std::find_if(keys.waiting.begin(), keys.waiting.end(),
                                    [&](const PostedKey& posted) { return SameMessage(posted.msg, msg); });
    keys.takenKey.reset();
    if (taken == keys.waiting.end()) return;
    keys.handled = taken->state;
    typedAt = taken->focus;
    keys.waiting.erase(keys.waiting.begin(), taken + 1);
    if (keys.waiting.empty()) keys.handled.reset();
  }
  const HWND focus = GetFocus();
  if (typedAt == msg.hwnd && focus && focus != typedAt && IsWindow(focus) &&
      TypingRootOf(focus) == TypingRootOf(typedAt))
    msg.hwnd = focus;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    std::lock_guard lock(keys.mutex);
    keys.takenKey = msg;
  }
}

const bool takingFollowed = (SetQueueTakingFollower(&TakeKeyboardMessage), true);

void PostKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool typedByKeyBefore) {
  (void)takingFollowed;
  KeyStates& keys = Keys();
  const MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
  {
    std::lock_guard lock(keys.mutex);
    if (keys.waiting.size() >= MessageQueue::kMaxPosted) keys.waiting.pop_front();
    keys.waiting.push_back(PostedKey{msg, keys.state, GetFocus(), typedByKeyBefore});
  }
  if (PostMessageW(hwnd, message, wParam, lParam)) return;
  std::lock_guard lock(keys.mutex);
  const auto refused = std::find_if(keys.waiting.rbegin(), keys.waiting.rend(),
                                    [&](const PostedKey& posted) { return SameMessage(posted.msg, msg); });
  if (refused != keys.waiting.rend()) keys.waiting.erase(std::next(refused).base());
}

}  // namespace

void PostKeyboardMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostKey(hwnd, message, wParam, lParam, false);
}

void PostKeyCharacter(HWND hwnd, UINT message, char16_t character) { PostKey(hwnd, message, character, 1, true); }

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

void NoteMessagePos(POINT screen) { messagePos = screen; }

}  // namespace pl

DWORD GetMessagePos() {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pl::messagePos.x), static_cast<WORD>(pl::messagePos.y)));
}

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey <= 0 || nVirtKey > 0xFF) return 0;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  const BYTE state = keys.handled ? (*keys.handled)[nVirtKey] : keys.state[nVirtKey];
  return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

BOOL GetKeyboardState(BYTE* states) {
  if (states == nullptr) return FALSE;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  const pl::KeyboardState& state = keys.handled ? *keys.handled : keys.state;
  std::copy(state.begin(), state.end(), states);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* states) {
  if (states == nullptr) return FALSE;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  std::copy(states, states + 256, keys.state.begin());
  if (keys.handled) std::copy(states, states + 256, keys.handled->begin());
  return TRUE;
}

SHORT GetAsyncKeyState(int vKey) {
  if (vKey <= 0 || vKey > 0xFF) return 0;
  pl::KeyStates& keys = pl::Keys();
  std::lock_guard lock(keys.mutex);
  return static_cast<SHORT>((keys.state[vKey] & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return pl::doubleClickTime; }

BOOL SetDoubleClickTime(UINT uInterval) {
  pl::doubleClickTime = uInterval == 0 ? 500 : uInterval;
  return TRUE;
}

void DropCharactersOfKey(const MSG& key) {
  pl::KeyStates& keys = pl::Keys();
  std::vector<MSG> characters;
  {
    std::lock_guard lock(keys.mutex);
    if (!keys.takenKey || !pl::SameMessage(*keys.takenKey, key)) return;
    keys.takenKey.reset();
    while (!keys.waiting.empty() && keys.waiting.front().typedByKeyBefore) {
      characters.push_back(keys.waiting.front().msg);
      keys.waiting.pop_front();
    }
  }
  for (const MSG& character : characters) pl::MessageQueue::Current().Withdraw(character);
}
