/*
 * Forwards gesture requests through one process-wide table of function pointers, and selection
 * notices to the view's selection manager. Each forwarder reads its pointer at call time, so a
 * function installed later takes effect from the next call.
 */
#include "engine/view/selection/view_gesture_services.h"

#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/view/corvel_view.h"

// Built on the first call and kept until the program ends; the reference is writable, so owners
// install their functions through it.
ViewGestureServices& GetViewGestureServices() {
  static ViewGestureServices services;
  return services;
}

bool GestureRunPageCommand(CorvelView* view, const char16_t* name) {
  auto fn = GetViewGestureServices().runPageCommand;
  return fn ? fn(view, name) : false;
}

bool GestureRoleLimitedToText() {
  auto fn = GetViewGestureServices().roleLimitedToText;
  return fn ? fn() : false;
}

HMENU GestureFindContextMenu(const CString& name) {
  auto fn = GetViewGestureServices().findContextMenu;
  return fn ? fn(name) : nullptr;
}

void GestureUpdateSelectionListenersNow(CorvelView* view) {
  if (CorvelSelectionManager* manager = view->GetSelectionManager()) manager->Update();
}

void GestureMarkSelectionChanged(CorvelView* view) {
  if (CorvelSelectionManager* manager = view->GetSelectionManager()) manager->MarkDirty();
}

bool GestureRunRepeatEntryButton(CorvelView* view, int button, Run* region) {
  auto fn = GetViewGestureServices().runRepeatEntryButton;
  return fn ? fn(view, button, region) : false;
}
