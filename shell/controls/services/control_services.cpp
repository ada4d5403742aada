/*
 * Forwards the controls' requests to a process-wide table of function pointers. Every forwarder
 * looks its entry up at the time of the call, so installing or resetting the table takes effect
 * from the next call on.
 */
#include "shell/controls/services/control_services.h"

#include "platform/base/system/winerror.h"
#include "platform/res/resource_library.h"

namespace {

ControlServices& Installed() {
  static ControlServices services;
  return services;
}

}  // namespace

// The whole table is replaced, not merged, so a null entry also drops the function installed there
// before.
void InstallControlServices(const ControlServices& services) { Installed() = services; }

const ControlServices& GetControlServices() { return Installed(); }

void ResetControlServices() { Installed() = ControlServices{}; }

HRESULT AddIdleHandler(IdleHandler* handler, int priority, IdleRegistration* out) {
  // Cleared before the checks, so after a refusal here the caller holds 0, which RemoveIdleHandler
  // skips.
  if (out) *out = 0;
  if (!handler) return E_INVALIDARG;
  if (!Installed().addIdleHandler) return E_NOTIMPL;
  return Installed().addIdleHandler(handler, priority, out);
}

void RemoveIdleHandler(IdleRegistration registration) {
  if (registration && Installed().removeIdleHandler) Installed().removeIdleHandler(registration);
}

HINSTANCE GetResourceLibraryHandle() {
  return Installed().resourceLibrary ? Installed().resourceLibrary() : AfxGetResourceHandle();
}

CView* FirstEditingViewOfFrame(CWnd* frame) {
  return frame && Installed().firstEditingView ? Installed().firstEditingView(frame) : nullptr;
}

HMENU GetConfiguredPopupMenu(const char16_t* name) {
  return name && Installed().popupMenu ? Installed().popupMenu(name) : nullptr;
}
