#include "foundation/desktop/modal_state.h"

namespace {
int g_modalDepth = 0;
int g_busyCount = 0;
CWnd* g_defaultOwner = nullptr;
int g_windowArrangement = 1;
}  // namespace

bool IsModalStateActive() { return g_modalDepth > 0 && g_busyCount == 0; }
bool IsInModalState() { return g_modalDepth > 0; }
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
