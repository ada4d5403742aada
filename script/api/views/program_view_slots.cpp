#include "script/api/views/program_view_slots.h"

#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"
#include "script/api/views/view_natives.h"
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

}  // namespace

void InstallProgramViewSlots() {
  ToolbarNeighbours& toolbars = GetToolbarNeighbours();
  toolbars.mainWindow = AfxGetMainWnd;
  toolbars.visible = ToolbarVisible;
  toolbars.setVisible = ShowToolbar;
  FrameViewNeighbours& frames = GetFrameViewNeighbours();
  frames.rulerUnits = RulerUnits;
  frames.relayoutView = RelayoutView;
}
