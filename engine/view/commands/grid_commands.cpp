/*
 * Switches the grid's visibility and snapping for a frame and reports their state to the menu. The
 * first editing view of the active document is the reference: its settings are read, one switch is
 * flipped, and the result goes to the program's preferences and to every editing view, those
 * inside frames included. Without such a view the preferences stand in for it.
 */
#include "engine/view/commands/grid_commands.h"

#include <algorithm>
#include <vector>

#include "engine/view/commands/editor_grid.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/document.h"

namespace {

// The editing views of the frame's active document.
std::vector<CorvelView*> DocumentViewsOf(CorvelFrame* frame) {
  // Views of other kinds, such as a frameset view, fail the cast and are left out.
  std::vector<CorvelView*> views;
  CDocument* doc = frame->GetActiveDocument();
  if (!doc) return views;
  for (CView* view : doc->GetViews()) {
    if (auto* editing = CorvelView::CastToCorvelView(view)) views.push_back(editing);
  }
  return views;
}

GridSettings CurrentSettings(CorvelFrame* frame) {
  const std::vector<CorvelView*> views = DocumentViewsOf(frame);
  return views.empty() ? ReadProgramGridSettings() : views.front()->GetGrid().settings;
}

}  // namespace

GridCommandServices& GetGridCommandServices() {
  static GridCommandServices services;
  return services;
}

void ToggleFrameGrid(CorvelFrame* frame, GridSwitch which) {
  // Starting from one view brings differing views together: with the grid shown in the first and
  // hidden in the second, toggling visibility hides it in both.
  GridSettings settings = CurrentSettings(frame);
  if (which == GridSwitch::kVisible) {
    settings.visible = !settings.visible;
  } else {
    settings.snap = !settings.snap;
  }
  StoreProgramGridSettings(settings);
  ApplyGridToFrame(frame, settings);
}

void ApplyGridToFrame(CorvelFrame* frame, const GridSettings& settings) {
  std::vector<CorvelView*> views = DocumentViewsOf(frame);
  if (CorvelFramesetView* frameset = frame->GetFramesetView()) {
    for (CWnd* view : frameset->CollectFrameViews()) {
      auto* editing = CorvelView::CastToCorvelView(view);
      // A view in a frame may already be listed as a view of the active document, so the search
      // keeps it from being added twice.
      if (editing && std::find(views.begin(), views.end(), editing) == views.end()) views.push_back(editing);
    }
  }
  for (CorvelView* view : views) {
    view->GetGrid().settings.Assign(settings);
    view->Invalidate(FALSE);
  }
}

void UpdateFrameGridSwitch(CorvelFrame* frame, GridSwitch which, CCmdUI* ui) {
  ui->Enable(!frame->IsHiddenStart());
  ui->SetCheck(IsFrameGridSwitchOn(frame, which) ? 1 : 0);
}

bool IsFrameGridSwitchOn(CorvelFrame* frame, GridSwitch which) {
  const GridSettings settings = CurrentSettings(frame);
  return which == GridSwitch::kVisible ? settings.visible : settings.snap;
}

void RunFrameGridSettings(CorvelFrame* frame) {
  if (!GetGridCommandServices().runGridSettingsDialog) return;
  if (!GetGridCommandServices().runGridSettingsDialog(frame)) return;
  // Reached when the dialog closed with OK; this only redraws and passes no settings on.
  for (CorvelView* view : DocumentViewsOf(frame)) view->Invalidate(FALSE);
}
