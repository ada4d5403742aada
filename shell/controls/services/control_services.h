// What the controls ask of the application shell, as one table the shell
// fills when it starts: idle-time work (hover polling), the resource
// library the controls' pictures come from, the editing views of a
// document frame, and the configured popup menus. Until the shell installs
// its own, the answers are neutral: no idle processing, the framework's
// current resource module, no frame with editing views, no menus.
#pragma once

#include "foundation/support/idle_handler.h"
#include "platform/base/system/windef.h"

class CView;
class CWnd;

// The node of a queued idle handler; 0 when none.
using IdleRegistration = ULONG_PTR;

struct ControlServices {
  // Queues the handler (E_INVALIDARG for null, E_OUTOFMEMORY without a node).
  HRESULT (*addIdleHandler)(IdleHandler* handler, int priority, IdleRegistration* out) = nullptr;
  void (*removeIdleHandler)(IdleRegistration registration) = nullptr;
  HINSTANCE (*resourceLibrary)() = nullptr;
  // The first of the frame's editing views when it is a document frame.
  CView* (*firstEditingView)(CWnd* frame) = nullptr;
  // The popup menu of that name in the menu configuration; null for none.
  HMENU (*popupMenu)(const char16_t* name) = nullptr;
};

// Entries left null keep their neutral answer.
void InstallControlServices(const ControlServices& services);
void ResetControlServices();
const ControlServices& GetControlServices();

HRESULT AddIdleHandler(IdleHandler* handler, int priority, IdleRegistration* out);
void RemoveIdleHandler(IdleRegistration registration);
HINSTANCE GetResourceLibraryHandle();
CView* FirstEditingViewOfFrame(CWnd* frame);
HMENU GetConfiguredPopupMenu(const char16_t* name);
