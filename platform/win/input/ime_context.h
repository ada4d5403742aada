// The input contexts of windows with widgets: the toolkit's input-method
// events become the composition messages, and the input-method calls read
// what the last event carried. Internal to the window layer.
#pragma once

#include <QInputMethodEvent>
#include <QVariant>

#include "platform/base/system/windef.h"

namespace pl {

// Installs the windows' contexts as the input-method calls' provider, unless
// another provider (a test's) is installed already.
void InstallInputContexts();
void ForgetInputContext(HWND hwnd);
// WM_IME_STARTCOMPOSITION when a composition opens, WM_IME_COMPOSITION with
// the parts that changed, WM_IME_ENDCOMPOSITION when it closes.
void DeliverInputMethodEvent(HWND hwnd, const QInputMethodEvent& event);
// Where the candidate list goes, as the window last placed it.
QVariant InputMethodQuery(HWND hwnd, Qt::InputMethodQuery query);

}  // namespace pl
