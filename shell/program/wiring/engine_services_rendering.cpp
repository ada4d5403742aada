/*
 * Answers the renderer's questions from the page document, the active view and the engine's walk
 * mode, through the RenderServices table. Around a rendering, viewWillRender begins a server
 * markup update on the active view and notes that view with its saved range; viewRendered ends the
 * update with the same range and clears the note. The note is a single static record that each
 * start overwrites, so the two calls must come in pairs.
 */
#include "shell/program/wiring/engine_services_rendering.h"

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_sources.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"

namespace {

// The view told at the start of a rendering, and the range it gives back at
// the end; renderings do not nest.
struct RenderingView {
  // Null when no update was begun, which tells the end call to leave the views alone.
  CorvelView* view = nullptr;
  RunRange saved;
};

RenderingView& CurrentRenderingView() {
  static RenderingView current;
  return current;
}

void WiredViewWillRender(CorvelDoc* document, const RunRange& range) {
  RenderingView& current = CurrentRenderingView();
  // Cleared before the check below, so a rendering that returns early does not leave an earlier
  // view for its end call.
  current = RenderingView{};
  CorvelView* view = ServiceGetActiveCorvelView();
  // A page that is not the one in the active view is rendered without any update.
  if (!view || ServiceViewDocument(view) != document) return;
  current.view = view;
  view->BeginServerMarkupUpdate(range, &current.saved, false);
}

void WiredViewRendered(CorvelDoc* document, const RunRange&) {
  RenderingView& current = CurrentRenderingView();
  // The noted pointer is followed only after it proves to be the active view still, because the
  // view may have changed or gone during the rendering.
  if (current.view && ServiceGetActiveCorvelView() == current.view && ServiceViewDocument(current.view) == document)
    current.view->EndServerMarkupUpdate(current.saved, false);
  current = RenderingView{};
}

void WiredRebuildStyles(CorvelDoc* document) {
  Run* root = document->GetRootRun();
  if (!root) return;
  RunRange whole;
  // From just inside the root's start to just inside its end, so the rebuild covers the whole
  // tree.
  whole.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  document->GetStyleLookupTable().RebuildStyles(whole);
}

}  // namespace

void WireRenderingNeighbours() {
  RenderServices& render = GetRenderServices();
  render.serverLanguage = [](CorvelDoc* document) {
    return ServerLanguageForType(document->GetDocTypeInfo().documentType);
  };
  render.styleContentOfRange = [](CorvelDoc*, const RunRange& range) { return RangeNeedsRestyle(range); };
  render.rebuildStyles = WiredRebuildStyles;
  render.reapplyStyles = [](CorvelDoc* document, const RunRange& range) {
    document->GetStyleLookupTable().ReapplyStylesToRange(range);
  };
  render.viewWillRender = WiredViewWillRender;
  render.viewRendered = WiredViewRendered;
  // The engine's source-mode flag is the process-wide walk mode.
  render.sourceMode = [] { return NestedWalkMode != 0; };
  // Any value but 0 reads as source mode, while only 0 and 1 are written from here.
  render.setSourceMode = [](bool on) { NestedWalkMode = on ? 1 : 0; };
}

void UnwireRenderingNeighbours() {
  RenderServices& render = GetRenderServices();
  render.serverLanguage = nullptr;
  render.styleContentOfRange = nullptr;
  render.rebuildStyles = nullptr;
  render.reapplyStyles = nullptr;
  render.viewWillRender = nullptr;
  render.viewRendered = nullptr;
  render.sourceMode = nullptr;
  render.setSourceMode = nullptr;
}
