// The say of frames about to disappear from a frameset: the workspace of
// the window checks each page, and a whole frameset asks to save its
// document first.
#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"

namespace {

std::vector<CorvelFramesetManager*> FramesLeaving(CorvelFramesetManager& node, int row, int column) {
  std::vector<CorvelFramesetManager*> frames;
  if (row == -2 || column == -2 || !node.IsFrameset()) {
    node.CollectFrames(frames, true, false);
    return frames;
  }
  for (int i = 0; i < node.GetRowCount(); ++i) {
    for (int j = 0; j < node.GetColumnCount(); ++j) {
      if (i != row && j != column) continue;
      if (CorvelFramesetManager* cell = node.GetChild(i, j)) cell->CollectFrames(frames, true, false);
    }
  }
  return frames;
}

}  // namespace

bool CorvelFramesetView::PrepareToCloseFrames(CorvelFramesetManager* node, int row, int column) {
  if (!node) return true;
  SetNoFramesMode(false, false);
  const bool whole = row == -2 || column == -2;
  if (!whole && row < 0 && column < 0) return true;
  const FramesetServices& services = GetFramesetServices();
  CWnd* frameWindow = GetParentFrame();
  // A lone frame filling the pane needs no highlight to be told apart.
  const bool highlight = !(node == root_.get() && !node->IsFrameset());
  for (CorvelFramesetManager* frame : FramesLeaving(*node, row, column)) {
    auto* view = CorvelView::CastToCorvelView(frame->GetFrameView());
    CorvelDoc* doc = view ? view->GetCorvelDocument() : nullptr;
    if (!doc || !services.workspaceChecksPage) continue;
    if (highlight) HighlightFrame(frame, true);
    if (services.workspaceChecksPage(frameWindow, doc->GetPathName(), true) && services.workspaceSavesFrameset) {
      services.workspaceSavesFrameset(frameWindow);
    }
    if (highlight) HighlightFrame(frame, false);
  }
  if (!whole) return true;
  CorvelDoc* framesetDoc = node->GetHost() ? node->GetHost()->FramesetDocument() : nullptr;
  return !framesetDoc || !framesetDoc->IsModified() || framesetDoc->SaveModified();
}
