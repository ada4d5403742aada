/*
 * Answers the focus restorer's questions about frames, views and panels through a table of
 * function pointers. The answers are looked up at the time of the call, so no frame or document is
 * held here between calls. Two of the frame lookups differ: one follows the active Corvel frame,
 * the other the window that has the keyboard focus.
 */
#include "shell/program/wiring/script_runtime_focus.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "script/commands/js_focus_restorer.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

CString FocusedAreaName() {
  CString name;
  GetFocusAreaName(name, true);
  return name;
}

// Only a CorvelFrame has watched pointers to give; for another frame, or null, the caller gets
// null and has no list to add its link to.
LazyPtrArray* FrameWatchers(CFrameWnd* frame) {
  auto* page = dynamic_cast<CorvelFrame*>(frame);
  return page ? &page->GetWatchedPointers() : nullptr;
}

// Null when no window of the calling thread has the focus, or when the focused window has no
// parent frame.
CFrameWnd* FocusedFrame() {
  CWnd* focus = CWnd::GetFocus();
  return focus ? focus->GetParentFrame() : nullptr;
}

CorvelDoc* ActiveFrameDocument() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame ? frame->DocumentViewDocument() : nullptr;
}

void ActivateViewInFrame(CFrameWnd* frame, CWnd* view) {
  auto* shown = dynamic_cast<CView*>(view);
  // A view of another frame is refused, since SetActiveView would otherwise be given a view that
  // this frame does not hold.
  if (shown && view->GetParentFrame() == frame) frame->SetActiveView(shown);
}

void LockPanelUpdates(bool lock) {
  CFloaterManager* panels = GetFloaterManager();
  if (!panels) return;
  // Calls are passed on one for one, so a caller has to pair each true with a false.
  if (lock) {
    panels->IncLock();
  } else {
    panels->DecLock();
  }
}

void SetPanelsDisabled(int disabled, int reason) {
  if (CFloaterManager* panels = GetFloaterManager()) panels->SetFloatersDisabled(disabled, reason);
}

}  // namespace

void WireScriptRuntimeFocus() {
  FocusRestorerServices& focus = GetFocusRestorerServices();
  focus.focusAreaName = FocusedAreaName;
  focus.activeDocumentFrame = [] { return static_cast<CFrameWnd*>(GetActiveCorvelFrame()); };
  focus.frameWatchers = FrameWatchers;
  focus.focusedFrame = FocusedFrame;
  focus.activeFrameDocument = ActiveFrameDocument;
  focus.firstEditingView = [](CorvelDoc* doc) -> CWnd* { return FindFirstDocOfKind(doc, false); };
  focus.focusView = [](CWnd* view) { view->SetFocus(); };
  focus.activateViewInFrame = ActivateViewInFrame;
  focus.focusFrame = [](CFrameWnd* frame) { frame->SetFocus(); };
  focus.lockPanelUpdates = LockPanelUpdates;
  focus.setPanelsDisabled = SetPanelsDisabled;
}

void UnwireScriptRuntimeFocus() {
  FocusRestorerServices& focus = GetFocusRestorerServices();
  focus.focusAreaName = nullptr;
  focus.activeDocumentFrame = nullptr;
  focus.frameWatchers = nullptr;
  focus.focusedFrame = nullptr;
  focus.activeFrameDocument = nullptr;
  focus.firstEditingView = nullptr;
  focus.focusView = nullptr;
  focus.activateViewInFrame = nullptr;
  focus.focusFrame = nullptr;
  focus.lockPanelUpdates = nullptr;
  focus.setPanelsDisabled = nullptr;
}
