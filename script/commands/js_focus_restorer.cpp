/*
 * Remembers where the focus was, optionally brings the script document's view forward, and then
 * restores focus and panel state. The calls belong in the order SaveFocus, ActivateScriptDocument,
 * RestoreFocus: activation needs the frame linked by the save, and the restore compares against
 * the name and source-only state saved there. Services are optional, and a step whose slot is
 * empty is skipped.
 */
#include "script/commands/js_focus_restorer.h"

#include "foundation/memory/lazy_ptr_array.h"
#include "script/runtime/js_interp.h"

namespace {

int g_liveRestorers = 0;

const FocusRestorerServices& FocusServices() { return GetFocusRestorerServices(); }

bool ActiveDocumentIsSourceOnly() {
  CorvelDoc* doc = FocusServices().activeFrameDocument ? FocusServices().activeFrameDocument() : nullptr;
  return doc && FocusServices().isSourceOnly && FocusServices().isSourceOnly(doc);
}

}  // namespace

FocusRestorerServices& GetFocusRestorerServices() {
  static auto* services = new FocusRestorerServices;
  return *services;
}

JSFocusRestorer::JSFocusRestorer() { ++g_liveRestorers; }

JSFocusRestorer::~JSFocusRestorer() {
  DetachFrame();
  --g_liveRestorers;
}

int JSFocusRestorer::LiveCount() { return g_liveRestorers; }

void JSFocusRestorer::LinkFrame(CFrameWnd* frame) {
  // Drops the earlier link first, so the address of frame_ is never left in an old frame's list.
  DetachFrame();
  LazyPtrArray* watchers = frame && FocusServices().frameWatchers ? FocusServices().frameWatchers(frame) : nullptr;
  if (!watchers) return;
  frame_ = frame;
  frameWatchers_ = watchers;
  // The list gets the address of the member, not the frame, so that the frame can null frame_ when
  // it is destroyed.
  watchers->Add(&frame_);
}

void JSFocusRestorer::DetachFrame() {
  // A destroyed frame nulls frame_ but not frameWatchers_, so only frame_ tells whether the list
  // may still be used.
  if (frame_) frameWatchers_->Remove(&frame_);
  frame_ = nullptr;
  frameWatchers_ = nullptr;
}

bool JSFocusRestorer::SavedInEditingView() const {
  return savedFocusName_ == u"html" || savedFocusName_ == u"textView";
}

void JSFocusRestorer::SaveFocus() {
  savedFocusName_ = FocusServices().focusAreaName ? FocusServices().focusAreaName() : CString();
  sourceOnly_ = ActiveDocumentIsSourceOnly();
  if (SavedInEditingView())
    LinkFrame(FocusServices().activeDocumentFrame ? FocusServices().activeDocumentFrame() : nullptr);
}

void JSFocusRestorer::ActivateScriptDocument(bool onRequest) {
  CorvelDoc* document = GetJSCurrentDocument();
  // frame_ is null when no editing view had the focus at the save, when no watcher list was
  // available, or when the frame has since been destroyed.
  if (!document || !frame_) return;
  if (FocusServices().isSourceOnly && FocusServices().isSourceOnly(document)) return;
  CWnd* view = FocusServices().firstEditingView ? FocusServices().firstEditingView(document) : nullptr;
  if (!view) return;
  // Only ever set here, so a later call with false does not erase an earlier request.
  if (onRequest) activatedOnRequest_ = true;
  if (FocusServices().lockPanelUpdates) FocusServices().lockPanelUpdates(true);
  if (FocusServices().focusView) FocusServices().focusView(view);
  if (FocusServices().activateViewInFrame) FocusServices().activateViewInFrame(frame_, view);
  // Tells RestoreFocus that the panel lock was raised and has to be lowered.
  activated_ = true;
}

void JSFocusRestorer::RestoreFocus() {
  CFrameWnd* frame = FocusServices().focusedFrame ? FocusServices().focusedFrame() : nullptr;
  if (!frame && FocusServices().activeDocumentFrame) frame = FocusServices().activeDocumentFrame();
  if (activated_) {
    // Focus goes back to the frame for any saved name except "textView".
    if (savedFocusName_ != u"textView" && frame && FocusServices().focusFrame) FocusServices().focusFrame(frame);
    if (FocusServices().lockPanelUpdates) FocusServices().lockPanelUpdates(false);
    activated_ = false;
  }
  const bool sourceOnly = ActiveDocumentIsSourceOnly();
  // The active document changed kind during the script. For example, focus saved in "html" with
  // sourceOnly_ false and a source-only document active now gives true against false, so the
  // panels are disabled and the enabling step below is skipped.
  if (SavedInEditingView() && sourceOnly != sourceOnly_) {
    if (FocusServices().setPanelsDisabled) FocusServices().setPanelsDisabled(1, 0);
    return;
  }
  if (savedFocusName_ == u"textView" && frame && FocusServices().setPanelsDisabled)
    FocusServices().setPanelsDisabled(0, 0);
}
