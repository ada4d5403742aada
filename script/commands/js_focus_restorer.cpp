#include "script/commands/js_focus_restorer.h"

#include "foundation/memory/lazy_ptr_array.h"
#include "script/runtime/js_interp.h"

namespace {

int g_liveRestorers = 0;

const FocusRestorerServices& S() { return GetFocusRestorerServices(); }

bool ActiveDocumentIsSourceOnly() {
  CorvelDoc* doc = S().activeFrameDocument ? S().activeFrameDocument() : nullptr;
  return doc && S().isSourceOnly && S().isSourceOnly(doc);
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
  DetachFrame();
  LazyPtrArray* watchers = frame && S().frameWatchers ? S().frameWatchers(frame) : nullptr;
  if (!watchers) return;
  frame_ = frame;
  frameWatchers_ = watchers;
  watchers->Add(&frame_);
}

void JSFocusRestorer::DetachFrame() {
  if (frame_) frameWatchers_->Remove(&frame_);
  frame_ = nullptr;
  frameWatchers_ = nullptr;
}

bool JSFocusRestorer::SavedInEditingView() const {
  return savedFocusName_ == u"html" || savedFocusName_ == u"textView";
}

void JSFocusRestorer::SaveFocus() {
  savedFocusName_ = S().focusAreaName ? S().focusAreaName() : CString();
  sourceOnly_ = ActiveDocumentIsSourceOnly();
  if (SavedInEditingView()) LinkFrame(S().activeDocumentFrame ? S().activeDocumentFrame() : nullptr);
}

void JSFocusRestorer::ActivateScriptDocument(bool onRequest) {
  CorvelDoc* document = GetJSCurrentDocument();
  if (!document || !frame_) return;
  if (S().isSourceOnly && S().isSourceOnly(document)) return;
  CWnd* view = S().firstEditingView ? S().firstEditingView(document) : nullptr;
  if (!view) return;
  if (onRequest) activatedOnRequest_ = true;
  if (S().lockPanelUpdates) S().lockPanelUpdates(true);
  if (S().focusView) S().focusView(view);
  if (S().activateViewInFrame) S().activateViewInFrame(frame_, view);
  activated_ = true;
}

void JSFocusRestorer::RestoreFocus() {
  CFrameWnd* frame = S().focusedFrame ? S().focusedFrame() : nullptr;
  if (!frame && S().activeDocumentFrame) frame = S().activeDocumentFrame();
  if (activated_) {
    if (savedFocusName_ != u"textView" && frame && S().focusFrame) S().focusFrame(frame);
    if (S().lockPanelUpdates) S().lockPanelUpdates(false);
    activated_ = false;
  }
  const bool sourceOnly = ActiveDocumentIsSourceOnly();
  if (SavedInEditingView() && sourceOnly != sourceOnly_) {
    if (S().setPanelsDisabled) S().setPanelsDisabled(1, 0);
    return;
  }
  if (savedFocusName_ == u"textView" && frame && S().setPanelsDisabled) S().setPanelsDisabled(0, 0);
}
