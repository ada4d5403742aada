/*
 * Forwards the view's requests to one process-wide table of function pointers. Each call reads its
 * slot afresh, so functions installed or swapped later take effect from the next call. An empty
 * slot yields a fixed answer or does nothing, which is why callers need no check of their own
 * before calling.
 */
#include "engine/view/services/view_services.h"

#include "engine/layout/styles/element_formatter.h"

ViewServices& GetViewServices() {
  static ViewServices services;
  return services;
}

HRESULT ViewAddIdleHandler(IdleHandler* handler, int priority, ViewIdleNode* node) {
  // Cleared before the slot is tried, so a failed registration cannot leave an old node in the
  // caller's hands; the null then makes a later removal or priority change answer E_FAIL.
  if (node) *node = nullptr;
  auto fn = GetViewServices().addIdleHandler;
  return fn ? fn(handler, priority, node) : E_FAIL;
}

HRESULT ViewRemoveIdleHandler(ViewIdleNode node) {
  auto fn = GetViewServices().removeIdleHandler;
  return fn && node ? fn(node) : E_FAIL;
}

HRESULT ViewSetIdlePriority(ViewIdleNode node, int priority, int* oldPriority) {
  auto fn = GetViewServices().setIdlePriority;
  // On E_FAIL from here oldPriority is not written, so read it only after success.
  return fn && node ? fn(node, priority, oldPriority) : E_FAIL;
}

void ViewSetTypingDelay(DWORD delayMs) {
  if (auto fn = GetViewServices().setTypingDelay) fn(delayMs);
}

CorvelSelectionManager* ViewSelectionManager() {
  auto fn = GetViewServices().selectionManager;
  return fn ? fn() : nullptr;
}

int ViewProfileInt(LPCTSTR group, LPCTSTR key, int defaultValue) {
  auto fn = GetViewServices().getProfileInt;
  return fn ? fn(group, key, defaultValue) : defaultValue;
}

CString ViewProfileString(LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) {
  auto fn = GetViewServices().getProfileString;
  // A null default becomes an empty string here; an installed function receives the null as it is.
  return fn ? fn(group, key, defaultValue) : CString(defaultValue ? defaultValue : u"");
}

void ViewEncodingFonts(int codePage, EncodingFonts* fonts) {
  // With an empty slot the struct keeps what the caller put in it, so it must hold usable defaults
  // beforehand.
  if (auto fn = GetViewServices().encodingFonts) fn(codePage, fonts);
}

void ViewCheckLowMemory() {
  if (auto fn = GetViewServices().checkLowMemory) fn();
}

void ViewWaitCursor(int code) {
  if (auto fn = GetViewServices().waitCursor) fn(code);
}

void ViewScheduleLowMemoryWarning() {
  if (auto fn = GetViewServices().scheduleLowMemoryWarning) fn();
}

void ViewNotifyClosing(void* view) {
  if (auto fn = GetViewServices().viewClosing) fn(view);
}

int ViewTrackingMode() {
  auto fn = GetViewServices().trackingMode;
  return fn ? fn() : 0;
}

void ViewEnableFloatingPanels() {
  if (auto fn = GetViewServices().enableFloatingPanels) fn();
}

void ViewEndTracking() {
  if (auto fn = GetViewServices().endTracking) fn();
}

// An installed function has to end the tool itself when final is set, as endTracking is not called
// beside it. Without one, the rectangle is dropped and a gesture that is not final changes
// nothing.
void ViewFinishTracking(const RECT& drawn, bool final) {
  if (auto fn = GetViewServices().finishTracking)
    fn(drawn, final);
  else if (final)
    ViewEndTracking();
}

void ViewNotifyLayoutComplete(void* view) {
  if (auto fn = GetViewServices().layoutComplete) fn(view);
}

bool ViewRunPageCommand(const char16_t* name, CorvelDoc* document, RunRange* keep) {
  auto fn = GetViewServices().runPageCommand;
  // False can also mean that no script ran, in which case keep was not touched.
  return fn ? fn(name, document, keep) : false;
}

CString ViewDrawingToolContent() {
  auto fn = GetViewServices().drawingToolContent;
  return fn ? fn() : CString();
}

DWORD ViewInvisiblesMask(bool wanted) {
  auto fn = GetViewServices().invisiblesMask;
  if (fn) return fn(wanted);
  return wanted ? 0x80000000u : 0u;
}
