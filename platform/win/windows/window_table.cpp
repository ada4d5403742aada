/*
 * Hands out window handles and resolves them to window objects through one process-wide table of
 * slots. AddWindow builds a handle from a slot's number and generation; LookupWindow takes it
 * apart and answers the object only while the generation still matches; RemoveWindow steps the
 * generation, which kills the old handle, and puts the slot up for reuse. The functions that lock
 * for themselves must not be called with the lock held, because the mutex is not recursive.
 */
#include "platform/win/windows/window_table.h"

#include <algorithm>

namespace pl {
namespace {

// Handles stay below 2^32 as on Windows, where code may keep them in
// 32-bit fields: a 16-bit generation above a 16-bit slot number.
constexpr size_t kMaxSlots = 0xFFFE;

struct Slot {
  WORD generation = 1;
  std::unique_ptr<WindowObject> window;
};

struct WindowSlots {
  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<size_t> free;
  uint64_t windowsMade = 0;
};

// Never freed, so the table can still be used while statics are destroyed at exit.
WindowSlots& Windows() {
  static WindowSlots* table = new WindowSlots;
  return *table;
}

// 0x00020001 gives index 0 and generation 2. A low word of 0 names no slot, and special values
// such as HWND_TOPMOST, negative numbers widened to 64 bits, lie above the range.
bool Decode(HWND hwnd, size_t& index, WORD& generation) {
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hwnd);
  if (value == 0 || value > 0xFFFFFFFF) return false;
  const size_t slot = value & 0xFFFF;
  if (slot == 0) return false;
  index = slot - 1;
  generation = static_cast<WORD>(value >> 16);
  return true;
}

}  // namespace

std::unique_lock<std::mutex> LockWindows() { return std::unique_lock(Windows().mutex); }

WindowObject* LookupWindow(HWND hwnd) {
  size_t index = 0;
  WORD generation = 0;
  WindowSlots& table = Windows();
  if (!Decode(hwnd, index, generation) || index >= table.slots.size()) return nullptr;
  Slot& slot = table.slots[index];
  return slot.generation == generation ? slot.window.get() : nullptr;
}

HWND AddWindow(std::unique_ptr<WindowObject> window) {
  WindowSlots& table = Windows();
  size_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else if (table.slots.size() < kMaxSlots) {
    index = table.slots.size();
    table.slots.emplace_back();
  } else {
    return nullptr;
  }
  // Taken only after emplace_back, which may move the slots. The window objects stay where they
  // are, each behind its own pointer.
  Slot& slot = table.slots[index];
  const HWND hwnd = reinterpret_cast<HWND>((static_cast<ULONG_PTR>(slot.generation) << 16) | (index + 1));
  window->handle = hwnd;
  window->madeSerial = ++table.windowsMade;
  slot.window = std::move(window);
  return hwnd;
}

void RemoveWindow(HWND hwnd) {
  size_t index = 0;
  WORD generation = 0;
  WindowSlots& table = Windows();
  if (!Decode(hwnd, index, generation) || index >= table.slots.size()) return;
  Slot& slot = table.slots[index];
  if (slot.generation != generation || !slot.window) return;
  slot.window.reset();
  // Wrapping skips generation 0, so the handle of a live window is always above 0xFFFF.
  slot.generation = static_cast<WORD>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
  table.free.push_back(index);
}

bool AnyWindowOfClass(ATOM atom) {
  auto lock = LockWindows();
  for (const Slot& slot : Windows().slots) {
    if (slot.window && slot.window->windowClass->atom == atom) return true;
  }
  return false;
}

std::vector<HWND> WindowsOfThreadLocked(DWORD threadId) {
  std::vector<HWND> handles;
  for (const Slot& slot : Windows().slots) {
    if (slot.window && slot.window->threadId == threadId) handles.push_back(slot.window->handle);
  }
  return handles;
}

std::vector<HWND> TopLevelWindows() {
  auto lock = LockWindows();
  std::vector<const WindowObject*> tops;
  for (const Slot& slot : Windows().slots) {
    // HWND_MESSAGE is not null, so message-only windows drop out here.
    if (slot.window && slot.window->parent == nullptr) tops.push_back(slot.window.get());
  }
  std::sort(tops.begin(), tops.end(),
            [](const WindowObject* a, const WindowObject* b) { return a->madeSerial < b->madeSerial; });
  std::vector<HWND> handles;
  handles.reserve(tops.size());
  for (const WindowObject* top : tops) handles.push_back(top->handle);
  return handles;
}

DWORD WindowThread(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window ? window->threadId : 0;
}

WNDPROC WindowProcedure(HWND hwnd) {
  auto lock = LockWindows();
  const WindowObject* window = LookupWindow(hwnd);
  return window ? window->procedure : nullptr;
}

}  // namespace pl
