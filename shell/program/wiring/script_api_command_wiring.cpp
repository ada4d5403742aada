/*
 * Connects the script layer's command slots to the editing view, its frame and its page. The
 * adapters take the general types the slots use, find the object that does the work, and answer
 * false or do nothing when a view is not a CorvelView or the page has no render builder. They keep
 * no state between calls.
 */
#include "shell/program/wiring/script_api_command_wiring.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/markup/rendering/render_dom_builder.h"
#include "engine/view/commands/format_commands.h"
#include "engine/view/commands/grid_commands.h"
#include "engine/view/commands/table_commands.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// The slot passes a frame and nothing else, so the switch is fixed as a template argument:
// GridSwitchOn<GridSwitch::kSnap> is a function of its own that fits snapToGrid.
template <GridSwitch Which>
bool GridSwitchOn(CorvelFrame* frame) {
  return IsFrameGridSwitchOn(frame, Which);
}

bool RulersShown(CorvelFrame* frame) {
  const CRulerWnd* ruler = frame->GetRulerWnd();
  // A frame without a ruler window counts as one whose rulers are hidden.
  return ruler && ruler->visible;
}

bool MarkupCoversSelection(CView* view, const CString& tag) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  return editing && HasCharacterMarkup(*editing, tag);
}

bool RemoveAlignment(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  return editing && RemoveSelectionAlignment(*editing);
}

bool SplitCell(CView* view, int newPieces, bool byColumns) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  return editing && SplitSelectedCell(*editing, newPieces, byColumns);
}

void DiscardViewFormats(CorvelDoc* page) { InvalidateDocument(page->GetRootRun()); }

void RebuildRenderedCopy(CorvelDoc* page) {
  if (RenderDOMBuilder* builder = page->GetRenderDOMBuilder()) builder->RefreshAll();
}

// Both rectangles are written only when the answer is true. The client rectangle is in the view's
// own coordinates and the window rectangle in screen coordinates, so the two can't be compared
// directly.
bool FirstViewRects(CorvelDoc* doc, RECT& client, RECT& window) {
  CView* view = FindFirstDocOfKind(doc, false);
  if (!view || !view->m_hWnd) return false;
  view->GetClientRect(&client);
  view->GetWindowRect(&window);
  return true;
}

}  // namespace

void WireScriptApiCommands() {
  CommandNeighbours& n = GetCommandNeighbours();
  n.gridShown = GridSwitchOn<GridSwitch::kVisible>;
  n.snapToGrid = GridSwitchOn<GridSwitch::kSnap>;
  n.rulersShown = RulersShown;
  n.markupCoversSelection = MarkupCoversSelection;
  n.removeAlignment = RemoveAlignment;
  n.splitSelectedCell = SplitCell;
  n.discardViewFormats = DiscardViewFormats;
  n.rebuildRenderedCopy = RebuildRenderedCopy;
  GetScriptApiNeighbours().firstViewRects = FirstViewRects;
}

// firstViewRects is cleared alone because the other slots of GetScriptApiNeighbours() belong to
// the script frame wiring.
void UnwireScriptApiCommands() {
  CommandNeighbours& n = GetCommandNeighbours();
  n.gridShown = nullptr;
  n.snapToGrid = nullptr;
  n.rulersShown = nullptr;
  n.markupCoversSelection = nullptr;
  n.removeAlignment = nullptr;
  n.splitSelectedCell = nullptr;
  n.discardViewFormats = nullptr;
  n.rebuildRenderedCopy = nullptr;
  GetScriptApiNeighbours().firstViewRects = nullptr;
}
