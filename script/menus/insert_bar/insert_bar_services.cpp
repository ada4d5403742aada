#include "script/menus/insert_bar/insert_bar_services.h"

InsertBarServices& GetInsertBarServices() {
  static InsertBarServices services;
  return services;
}

CString FocusAreaName() {
  auto name = GetInsertBarServices().focusAreaName;
  return name ? name() : CString(u"document");
}

CorvelDoc* InsertionTarget() {
  auto target = GetInsertBarServices().insertionTarget;
  return target ? target() : nullptr;
}

void SetTrackingMode(int mode, const RECT& rect, ObjectMarqueeHandler handler, CPod* button) {
  if (auto set = GetInsertBarServices().setTrackingMode) set(mode, rect, handler, button);
}

int TrackingMode() {
  auto mode = GetInsertBarServices().trackingMode;
  return mode ? mode() : kTrackNone;
}
