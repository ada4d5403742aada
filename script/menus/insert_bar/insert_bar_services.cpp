/*
 * Holds the one table of application callbacks and the insert-dialog flag for the whole process,
 * and wraps some slots so that callers get a neutral answer while a slot is empty.
 */
#include "script/menus/insert_bar/insert_bar_services.h"

namespace {

bool& InsertDialogFlag() {
  static bool on = false;
  return on;
}

}  // namespace

InsertBarServices& GetInsertBarServices() {
  static InsertBarServices services;
  return services;
}

bool InsertDialogSetting() { return InsertDialogFlag(); }

void SetInsertDialogSetting(bool on) { InsertDialogFlag() = on; }

BrowseDialogScope::BrowseDialogScope() {
  const InsertBarServices& s = GetInsertBarServices();
  // Both slots are needed, since a value that cannot be read could not be put back. With either
  // empty, set_ stays false and the destructor leaves the flag alone.
  if (!s.browseDialogFlag || !s.setBrowseDialogFlag) return;
  // The old value must be read before the next line overwrites it.
  saved_ = s.browseDialogFlag();
  s.setBrowseDialogFlag(InsertDialogSetting());
  set_ = true;
}

BrowseDialogScope::~BrowseDialogScope() {
  if (set_) GetInsertBarServices().setBrowseDialogFlag(saved_);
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
  // Without an installed slot the request is dropped, and TrackingMode goes on answering
  // kTrackNone.
  if (auto set = GetInsertBarServices().setTrackingMode) set(mode, rect, handler, button);
}

int TrackingMode() {
  auto mode = GetInsertBarServices().trackingMode;
  return mode ? mode() : kTrackNone;
}
