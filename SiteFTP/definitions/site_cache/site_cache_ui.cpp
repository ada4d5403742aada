/*
 * Small helpers around windows: a wait cursor that lasts as long as its scope, a numbered text
 * filled in and shown as a warning, and a keeper that notes the focused top-level window so
 * Restore can bring it forward.
 */
#include "SiteFTP/definitions/site_cache/site_cache_ui.h"

#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"

WaitCursorScope::WaitCursorScope() : former_(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}

WaitCursorScope::~WaitCursorScope() { ::SetCursor(former_); }

void ShowNumberedMessage(int textId, const CString& argument) {
  CString text;
  FormatNumberedString(text, textId, argument);
  AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}

FocusKeeper::FocusKeeper() {
  CWnd* focus = CWnd::FromHandle(::GetFocus());
  CWnd* top = focus ? focus->GetTopLevelParent() : nullptr;
  window_ = top ? top->GetSafeHwnd() : nullptr;
}

void FocusKeeper::Restore() const {
  // The window may have been destroyed since the constructor noted it.
  if (window_ && ::IsWindow(window_)) ::SetForegroundWindow(window_);
}
