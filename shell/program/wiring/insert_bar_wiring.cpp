/*
 * Answers the insert bar's questions about the editor and carries out its insertions on whatever
 * frame and view are active when a call comes. Choosing a drawing tool stores its handler and
 * button in one static record and sets the application's tracking mode; the application later
 * calls back with the drawn rectangle, which goes on to that handler. Calls that find no
 * application, frame or view answer with null, zero or a plain refusal. Menus and clipboard reach
 * the bar by object name through the same insertion function.
 */
#include "shell/program/wiring/insert_bar_wiring.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/model_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/menu_host.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/page_frame_facts.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/frames/managers/active_frame.h"

namespace {

// The application keeps an int for the drawing tool's data; the marquee
// handler and its button wait here until the user has drawn.
struct DrawingTool {
  ObjectMarqueeHandler handler = nullptr;
  CPod* button = nullptr;
};

DrawingTool& PendingTool() {
  static DrawingTool tool;
  return tool;
}

int OnToolDrawn(int left, int top, int right, int bottom, const CString&, int) {
  // Taken as a copy, because a handler that sets a new tracking mode replaces the shared record
  // while it runs. The record is not cleared here, so a further rectangle goes to the same handler
  // and button until the next mode is set.
  const DrawingTool tool = PendingTool();
  if (tool.handler) tool.handler(RECT{left, top, right, bottom}, tool.button);
  return 0;
}

void SetAppTrackingMode(int mode, const RECT& rect, ObjectMarqueeHandler handler, CPod* button) {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  // Stored before the application learns of the mode, so that its callback finds the new pair. A
  // mode without a handler also overwrites the record, which drops the handler of the tool before
  // it.
  PendingTool() = DrawingTool{handler, button};
  CorvelApp::TrackingInfo info;
  info.values[0] = rect.left;
  info.values[1] = rect.top;
  info.values[2] = rect.right;
  info.values[3] = rect.bottom;
  app->SetTrackingMode(CorvelApp::TrackingRecord{mode, &info, handler ? OnToolDrawn : nullptr, 0});
}

int AppTrackingMode() {
  const CorvelApp* app = GetCorvelApp();
  return app ? app->GetTrackingMode() : kTrackNone;
}

CString DetailedFocusArea() {
  CString name;
  GetFocusAreaName(name, true);
  return name;
}

// An editing view that is active (the head row's inner view among them)
// takes the object; otherwise the frame's design view does.
CorvelDoc* ActiveFrameTarget() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  if (!frame) return nullptr;
  if (CorvelView* view = CorvelView::CastToCorvelView(frame->GetActiveView())) return view->GetCorvelDocument();
  // With some other view active, the design view's document counts only while that view is being
  // edited; otherwise there is no target and the caller gets null.
  return frame->DocumentViewIsEditing() ? frame->DocumentViewDocument() : nullptr;
}

CorvelView* DesignViewOf(CorvelDoc* document) {
  // A null document gives a null view, so the functions below need to test only the view.
  return document ? CorvelView::CastToCorvelView(FindFirstDocOfKind(document, false)) : nullptr;
}

LayerInsertion InsertAsLayer(CorvelDoc* document, const CString& markup) {
  CorvelFrame* frame = GetActiveCorvelFrame();
  CView* head = document ? GetDocumentHeaderView(document) : nullptr;
  // Asked before the design view is looked for: while the head view is active nothing is inserted,
  // even if the document also has a design view with a layer manager.
  if (frame && head && frame->GetActiveView() == head) return LayerInsertion::kHeadView;
  CorvelView* view = DesignViewOf(document);
  if (!view || !view->GetLayerManager()) return LayerInsertion::kNotDesignView;
  RunRange selection;
  document->GetSelection(&selection);
  // Only the end of the selection is passed on, so a selected range is not handed over as
  // something to replace.
  view->GetLayerManager()->InsertLayerAt(selection.end, markup);
  return LayerInsertion::kInserted;
}

void RebuildLayers(CorvelDoc* document) {
  if (CorvelView* view = DesignViewOf(document); view && view->GetLayerManager()) view->GetLayerManager()->Rebuild();
}

void ActivateDesignView(CorvelDoc* document) {
  CorvelView* view = DesignViewOf(document);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // The view is activated only if it is not active already, which spares the frame a needless
  // change of view.
  if (frame && frame->GetActiveView() != view) frame->SetActiveView(view);
}

int ActiveViewFlags() {
  CorvelView* view = GetActiveCorvelView();
  return view ? view->GetRenderFlags() : 0;
}

bool InsertObjectNamed(const CString& name) {
  CPodFrame* bar = GetInsertBarFrame();
  // Each test guards the next: without a bar, or with a bar that has no document yet, the answer
  // is false and nothing is inserted.
  return bar && bar->Doc() && bar->Doc()->InsertObjectByName(name);
}

}  // namespace

void WireInsertBar() {
  InsertBarServices& bar = GetInsertBarServices();
  bar.focusAreaName = DetailedFocusArea;
  bar.insertionTarget = ActiveFrameTarget;
  bar.setTrackingMode = SetAppTrackingMode;
  bar.trackingMode = AppTrackingMode;
  bar.singleLineParagraphsUseCss = ServiceUsesCssForSingleLineParagraphs;
  bar.insertLayer = InsertAsLayer;
  bar.refreshLayers = RebuildLayers;
  bar.activateTargetView = ActivateDesignView;
  bar.viewDisplayFlags = ActiveViewFlags;
  // An object asks what it needs while it runs (the image object its file
  // chooser), as the user who chose it expects; off, its choosers would
  // answer nothing.
  SetInsertDialogSetting(true);

  InsertBarFactSources& facts = GetInsertBarFactSources();
  facts.designViewActive = [] { return GetActiveCorvelView() != nullptr; };
  facts.layoutMode = [] { return FrameInLayoutMode(GetActiveCorvelFrame()); };
  facts.expandedTablesMode = [] { return FrameInExpandedTablesMode(GetActiveCorvelFrame()); };

  // The menus' call has no use for the outcome, so the lambda drops the answer; the clipboard's
  // call is given the function itself and can read it.
  GetMenuHostServices().insertObjectByName = [](const CString& name) { InsertObjectNamed(name); };
  GetClipboardNeighbours().insertBarObject = InsertObjectNamed;
}

void UnwireInsertBar() {
  GetClipboardNeighbours().insertBarObject = nullptr;
  GetMenuHostServices().insertObjectByName = nullptr;
  GetInsertBarFactSources() = InsertBarFactSources();
  // These fields are cleared one by one, not by assigning an empty InsertBarServices, so any field
  // that WireInsertBar did not set keeps its value.
  InsertBarServices& bar = GetInsertBarServices();
  bar.focusAreaName = nullptr;
  bar.insertionTarget = nullptr;
  bar.setTrackingMode = nullptr;
  bar.trackingMode = nullptr;
  bar.singleLineParagraphsUseCss = nullptr;
  bar.insertLayer = nullptr;
  bar.refreshLayers = nullptr;
  bar.activateTargetView = nullptr;
  bar.viewDisplayFlags = nullptr;
  SetInsertDialogSetting(false);
  // With the handler forgotten, a rectangle that still arrives from the application is ignored by
  // OnToolDrawn.
  PendingTool() = DrawingTool();
}
