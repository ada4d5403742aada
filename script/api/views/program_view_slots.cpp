#include "script/api/views/program_view_slots.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/selection/script_key_moves.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"
#include "script/api/editing/key_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/views/view_natives.h"
#include "script/nodes/js_view_lookups.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/main/mdi_main_frame.h"

namespace {

// The script toolbars a window holds; null for a window without them.
FrameToolbars* ToolbarsOf(CWnd* owner) {
  if (auto* frame = dynamic_cast<CZCorvelFrame*>(owner)) return frame->ScriptToolbars();
  if (auto* main = dynamic_cast<MDIMainFrame*>(owner)) return main->Toolbars();
  return nullptr;
}

bool ToolbarVisible(CWnd* owner, const CString& toolbar) {
  FrameToolbars* toolbars = ToolbarsOf(owner);
  return toolbars && toolbars->IsToolbarVisible(toolbar);
}

void ShowToolbar(CWnd* owner, const CString& toolbar, bool show) {
  if (FrameToolbars* toolbars = ToolbarsOf(owner)) toolbars->ShowToolbar(toolbar, show);
}

// The frame's editing view: its active view when that is one.
CorvelView* EditingViewOf(CorvelFrame* frame) { return CorvelView::CastToCorvelView(frame->GetActiveView()); }

int RulerUnits(CorvelFrame* frame) {
  CorvelView* view = EditingViewOf(frame);
  return view ? view->GetRulerUnits() : CorvelView::kPixels;
}

void RelayoutView(CView* view) {
  CorvelView* editing = CorvelView::CastToCorvelView(view);
  if (!editing) return;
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
  if (CorvelView* editing = CorvelView::CastToCorvelView(view)) editing->OnSelectionCommitted(range);
}

}  // namespace

void InstallProgramViewSlots() {
  ScriptViewServices& views = GetScriptViewServices();
  views.documentViews = PageViews;
  views.isCorvelView = IsEditingView;
  views.isFramesetView = IsFramesetView;
  GetScriptApiNeighbours().showViewSelection = ShowSelectionInView;
  ToolbarNeighbours& toolbars = GetToolbarNeighbours();
  toolbars.mainWindow = AfxGetMainWnd;
  toolbars.visible = ToolbarVisible;
  toolbars.setVisible = ShowToolbar;
  FrameViewNeighbours& frames = GetFrameViewNeighbours();
  frames.rulerUnits = RulerUnits;
  frames.relayoutView = RelayoutView;
  KeyMoveNeighbours& moves = GetKeyMoveNeighbours();
  moves.arrowKey = ScriptArrowKey;
  moves.pageKey = ScriptPageKey;
  moves.homeKey = ScriptHomeKey;
  moves.endKey = ScriptEndKey;
}
