/*
 * Keeps the modal depth, busy count and default owner in globals, and disables a thread's other
 * windows for one modal level. Enter raises the depth and records what it disables; Leave works
 * from that record, so each Enter needs its own Leave.
 */
#include "foundation/desktop/modal_state.h"

#include <unistd.h>

#include "platform/win/input/activation.h"

namespace {
int g_modalDepth = 0;
int g_busyCount = 0;
CWnd* g_defaultOwner = nullptr;
int g_windowArrangement = 1;
}  // namespace

bool IsModalStateActive() { return g_modalDepth > 0 && g_busyCount == 0; }
bool IsInModalState() { return g_modalDepth > 0; }
// The count is not clamped, so each true needs one later false.
void SetAppBusy(bool busy) { g_busyCount += busy ? 1 : -1; }

void SetDefaultModalOwner(CWnd* window, bool keepExisting) {
  if (g_defaultOwner && keepExisting) return;
  g_defaultOwner = window;
}

void ClearDefaultModalOwner(CWnd* window) {
  if (g_defaultOwner == window) g_defaultOwner = nullptr;
}

CWnd* GetDefaultModalOwner() { return g_defaultOwner; }

void DefaultModalOwnerIfNone(CWnd*& window) {
  if (!window) window = g_defaultOwner;
}

void SetWindowArrangementFlag(int value) { g_windowArrangement = value; }
int GetWindowArrangementFlag() { return g_windowArrangement; }

int GetModalDepth() { return g_modalDepth; }
void EnterModalDepth() { ++g_modalDepth; }
void LeaveModalDepth() {
  if (g_modalDepth > 0) --g_modalDepth;
}

namespace {

constexpr UINT kDisabledBuckets = 17;

struct EnterScan {
  HWND keep;
  CMap<HWND, HWND, BOOL, BOOL>* disabled;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM lParam) {
  auto* scan = reinterpret_cast<EnterScan*>(lParam);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  // Only windows still enabled are recorded, so an inner level does not enable what an outer one
  // disabled.
  if (hwnd != scan->keep && process == static_cast<DWORD>(getpid()) && ::IsWindowEnabled(hwnd)) {
    scan->disabled->SetAt(hwnd, TRUE);
    ::EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}

BOOL CALLBACK EnableOne(HWND hwnd, LPARAM lParam) {
  auto* disabled = reinterpret_cast<CMap<HWND, HWND, BOOL, BOOL>*>(lParam);
  BOOL ignored;
  if (disabled->Lookup(hwnd, ignored)) ::EnableWindow(hwnd, TRUE);
  return TRUE;
}

}  // namespace

ModalWindowState::ModalWindowState() : disabled_(10) { disabled_.InitHashTable(kDisabledBuckets); }

void ModalWindowState::Enter(CWnd* keepEnabled) {
  EnterModalDepth();
  keep_ = keepEnabled ? keepEnabled->m_hWnd : nullptr;
  // Read before the disabling below, which may move the activation.
  active_ = ::GetActiveWindow();
  EnterScan scan{keep_, &disabled_};
  ::EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&scan));
}

// EnumWindows visits existing windows only, so a recorded handle destroyed meanwhile is passed
// over. Enabling comes before activation because the remembered window may be among those
// disabled.
CWnd* ModalWindowState::Leave(bool reactivate) {
  LeaveModalDepth();
  ::EnumWindows(&EnableOne, reinterpret_cast<LPARAM>(&disabled_));
  disabled_.RemoveAll();
  if (!reactivate || !::IsWindow(active_)) return nullptr;
  ::SetActiveWindow(active_);
  return CWnd::FromHandle(::GetActiveWindow() == active_ ? active_ : nullptr);
}
