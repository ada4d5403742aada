/*
 * Connects the script's view, toolbar and caret rows to the program's real windows.
 * InstallProgramViewSlots stores the addresses of the small functions above it in shared slot
 * tables, and the rows later call through those tables with a frame, a view or a toolbar owner.
 * Where a function needs a particular kind of window or view, it casts first and answers false,
 * zero or empty, or does nothing, when the cast fails. Nothing is cached here: each call asks the
 * window again, so answers follow the window's current state.
 */
#include "script/api/views/program_view_slots.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/grid_commands.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/selection/script_key_moves.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"
#include "script/api/editing/key_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/views/view_natives.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// The script toolbars a window holds; null for a window without them.
FrameToolbars* ToolbarsOf(CWnd* owner) {
  // A null owner fails both casts and ends at null, so callers may pass on whatever window they
  // were given.
  if (auto* frame = dynamic_cast<CZCorvelFrame*>(owner)) return frame->ScriptToolbars();
  if (auto* main = dynamic_cast<MDIMainFrame*>(owner)) return main->Toolbars();
  return nullptr;
}

// A window without script toolbars reads as having the toolbar hidden.
bool ToolbarVisible(CWnd* owner, const CString& toolbar) {
  FrameToolbars* toolbars = ToolbarsOf(owner);
  return toolbars && toolbars->IsToolbarVisible(toolbar);
}

void ShowProgramToolbar(CWnd* owner, const CString& toolbar, bool show) {
  if (FrameToolbars* toolbars = ToolbarsOf(owner)) toolbars->ShowToolbar(toolbar, show);
}

// The main window answers for itself and every document frame's labels.
bool ToolbarIconLabels(CWnd* owner) {
  // The main window must be tested before ToolbarsOf, which would also accept it and answer from
  // its own toolbars alone.
  if (auto* main = dynamic_cast<MDIMainFrame*>(owner)) return main->GetShowIconLabels();
  FrameToolbars* toolbars = ToolbarsOf(owner);
  return toolbars && toolbars->ShowsIconLabels();
}

void SetToolbarIconLabels(CWnd* owner, bool on) {
  // Returning here keeps the main window's setter the only one called; falling through would set
  // its own toolbars a second time.
  if (auto* main = dynamic_cast<MDIMainFrame*>(owner)) return main->SetShowIconLabels(on);
  if (FrameToolbars* toolbars = ToolbarsOf(owner)) toolbars->SetShowIconLabels(on);
}

void SetProgramToolbarItemAttribute(CWnd* owner, const CString& toolbar, const CString& item, const CString& name,
                                    const CString& value) {
  if (FrameToolbars* toolbars = ToolbarsOf(owner)) toolbars->SetItemAttribute(toolbar, item, name, value);
}

// Without an application object this is false, and the toolbar rows then use the page's own frame.
bool ToolbarsHostedInMainWindow() {
  const CorvelApp* app = GetCorvelApp();
  return app && app->singleWindowMode;
}

// The frame's editing view: its active view when that is one.
CorvelView* EditingViewOf(CorvelFrame* frame) { return CorvelView::CastToCorvelView(frame->GetActiveView()); }

int FrameViewMode(CorvelFrame* frame) { return frame->GetViewMode(); }

// The mode number passes through unchanged, so the frame and the script rows must agree on the
// code: 0 design, 1 browse.
void SetFrameViewMode(CorvelFrame* frame, int mode) { frame->SetViewMode(mode, true); }

// The aids the page frame keeps for all its editing views; the grid is the
// views' own and the rulers the frame's window.
bool FrameAidOn(CorvelFrame* frame, FrameAid which) {
  // Null for a frame of another class. The aids read through page are then off, while rulers,
  // grid, snapping and layout table tabs are asked of the frame itself.
  const auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  switch (which) {
    case FrameAid::kRulers: return frame->GetRulerWnd() && frame->GetRulerWnd()->visible;
    case FrameAid::kGrid: return IsFrameGridSwitchOn(frame, GridSwitch::kVisible);
    case FrameAid::kSnapToGrid: return IsFrameGridSwitchOn(frame, GridSwitch::kSnap);
    case FrameAid::kLayoutTableTabs: return frame->GetShowLayoutTableTabs();
    case FrameAid::kLayoutView: return page && page->GetLayoutMode();
    case FrameAid::kTableWidths: return page && page->GetShowTableWidths();
    case FrameAid::kExpandedTables: return page && page->GetExpandedTablesMode();
    case FrameAid::kTableBorders: return page && page->GetShowTableBorders();
    case FrameAid::kHideAllVisualAids: return page && page->GetHideAllVisualAids();
    case FrameAid::kInvisibleElements: return page && page->GetShowInvisibles();
  }
  return false;
}

// Works in two stages: rulers and grid are handled for whatever frame is given, then the remaining
// aids need a CZCorvelFrame. Moving the page check to the top would stop rulers and grid from
// switching on other frames.
void SetFrameAid(CorvelFrame* frame, FrameAid which, bool on) {
  auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  switch (which) {
    case FrameAid::kRulers:
      // The ruler window can only toggle, so its state is compared first. With rulers visible and
      // on true, both sides are true and nothing happens; a bare toggle would hide them. Comparing
      // with FALSE turns a nonzero flag into a plain bool.
      if (CRulerWnd* ruler = frame->GetRulerWnd(); ruler && (ruler->visible != FALSE) != on) ruler->ToggleRulers();
      return;
    case FrameAid::kGrid:
    case FrameAid::kSnapToGrid: {
      const GridSwitch grid = which == FrameAid::kGrid ? GridSwitch::kVisible : GridSwitch::kSnap;
      // The grid commands toggle as well, so asking for the state already shown must not reach
      // them.
      if (IsFrameGridSwitchOn(frame, grid) != on) ToggleFrameGrid(frame, grid);
      return;
    }
    default: break;
  }
  if (!page) return;
  switch (which) {
    case FrameAid::kLayoutView: return page->SetLayoutMode(on);
    case FrameAid::kTableWidths: return page->SetShowTableWidths(on);
    case FrameAid::kExpandedTables: return page->SetExpandedTablesMode(on, true);
    case FrameAid::kTableBorders: return page->SetShowTableBorders(on);
    case FrameAid::kHideAllVisualAids: return page->SetHideAllVisualAids(on);
    case FrameAid::kInvisibleElements: return page->SetShowInvisibles(on);
    default: return;
  }
}

// The origin is read for the active view; a frame without a ruler answers 0, 0.
POINT FrameRulerOrigin(CorvelFrame* frame) {
  FrameRuler* ruler = frame->GetRuler();
  return ruler ? ruler->GetOrigin(frame->GetActiveView()) : POINT{0, 0};
}

void SetFrameRulerOrigin(CorvelFrame* frame, POINT origin) {
  if (FrameRuler* ruler = frame->GetRuler()) ruler->SetOrigin(origin.x, origin.y, frame->GetActiveView(), true);
}

CString FrameWindowTitle(CorvelFrame* frame) {
  CView* view = frame->GetActiveView();
  // The title comes from the active view's document, so a frame with no view or no document gives
  // an empty string.
  CDocument* page = view ? view->GetDocument() : nullptr;
  return page ? page->GetTitle() : CString();
}

void SetViewDragAndDrop(CView* view, bool on) {
  if (CorvelView* editing = CorvelView::CastToCorvelView(view)) editing->SetDragDropEnabled(on);
}

int RulerUnits(CorvelFrame* frame) {
  CorvelView* view = EditingViewOf(frame);
  // Pixels stand in when the active view is not an editing view, so the script still gets a unit.
  return view ? view->GetRulerUnits() : CorvelView::kPixels;
}

void RelayoutView(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (!editing) return;
  // The order matters: the layout is rebuilt before it is measured, and the repaint is asked for
  // last so that it draws the new layout.
  editing->ForceRebuild();
  SIZE measured{0, 0};
  editing->MeasureSourceLayout(&measured);
  editing->InvalidateAll();
}

std::vector<CView*> PageViews(CorvelDoc* page) { return page->GetViews(); }

bool IsEditingView(CView* view) { return CorvelView::CastToCorvelView(view) != nullptr; }

bool IsFramesetView(CView* view) { return dynamic_cast<CorvelFramesetView*>(view) != nullptr; }

// The view takes the range as a committed selection would give it.
void ShowSelectionInView(CView* view, const RunRange& range, bool) {
  // Views of other kinds ignore the range.
  if (CorvelView* editing = CorvelView::CastToCorvelView(view)) editing->OnSelectionCommitted(range);
}

}  // namespace

// Run this before scripts use the rows; a row that finds an empty slot falls back to its default.
// Only the slots named here are written, so others, such as activateItem and toolbarIds, keep what
// they held. Running it again stores the same addresses, but also replaces a slot that another
// installer had overridden.
void InstallProgramViewSlots() {
  ScriptViewServices& views = GetScriptViewServices();
  views.documentViews = PageViews;
  views.isCorvelView = IsEditingView;
  views.isFramesetView = IsFramesetView;
  GetScriptApiNeighbours().showViewSelection = ShowSelectionInView;
  ToolbarNeighbours& toolbars = GetToolbarNeighbours();
  toolbars.mainWindow = AfxGetMainWnd;
  toolbars.visible = ToolbarVisible;
  toolbars.setVisible = ShowProgramToolbar;
  toolbars.hostedInMainWindow = ToolbarsHostedInMainWindow;
  toolbars.setItemAttribute = SetProgramToolbarItemAttribute;
  toolbars.iconLabels = ToolbarIconLabels;
  toolbars.setIconLabels = SetToolbarIconLabels;
  FrameViewNeighbours& frames = GetFrameViewNeighbours();
  frames.viewMode = FrameViewMode;
  frames.setViewMode = SetFrameViewMode;
  frames.aid = FrameAidOn;
  frames.setAid = SetFrameAid;
  frames.rulerUnits = RulerUnits;
  frames.rulerOrigin = FrameRulerOrigin;
  frames.setRulerOrigin = SetFrameRulerOrigin;
  frames.windowTitle = FrameWindowTitle;
  frames.relayoutView = RelayoutView;
  frames.setDragAndDrop = SetViewDragAndDrop;
  KeyMoveNeighbours& moves = GetKeyMoveNeighbours();
  moves.arrowKey = ScriptArrowKey;
  moves.pageKey = ScriptPageKey;
  moves.homeKey = ScriptHomeKey;
  moves.endKey = ScriptEndKey;
}
