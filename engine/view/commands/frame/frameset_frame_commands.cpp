// The editor frame's frameset commands: saving the frameset page on its
// own or under a new name, and splitting the current frame.
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"

namespace {

// The frameset view the frame's document view is, else the frame's own.
CorvelFramesetView* FramesetViewToSave(CorvelFrame& frame) {
  if (auto* active = dynamic_cast<CorvelFramesetView*>(frame.GetActiveView())) return active;
  return frame.GetFramesetView();
}

// Library items and templates are pages, never framesets.
bool FramesetEditsRefused(CorvelFramesetView* view) {
  CorvelDoc* doc = view ? view->GetListenedDocument() : nullptr;
  return doc && (doc->IsLibraryItem() || doc->IsTemplate());
}

int SplitDirectionOf(UINT id) {
  switch (id) {
    case kSplitFrameRightCommand: return 2;
    case kSplitFrameLeftCommand: return 3;
    case kSplitFrameDownCommand: return 0;
    default: return 1;
  }
}

}  // namespace

void CorvelFrame::OnSaveFrameset() {
  if (CorvelFramesetView* view = FramesetViewToSave(*this)) view->SaveFramesetDocument(false);
}

void CorvelFrame::OnSaveFramesetAs() {
  if (CorvelFramesetView* view = FramesetViewToSave(*this)) view->SaveFramesetDocumentAs();
}

void CorvelFrame::OnUpdateSaveFrameset(CCmdUI* ui) {
  ui->Enable(framesetView_ && framesetView_->IsShowingFrameset() ? TRUE : FALSE);
}

void CorvelFrame::OnSplitFrame(UINT id) {
  CorvelFramesetView* frameset = framesetView_;
  if (!frameset) return;
  auto* editing = CorvelView::CastToCorvelView(GetActiveView());
  CorvelDoc* page = editing ? editing->GetCorvelDocument() : nullptr;
  CorvelDoc* framesetDoc = frameset->GetListenedDocument();
  // The frameset takes the page's XHTML before it holds the page.
  if (page && framesetDoc && page->IsXHTML() && !framesetDoc->IsXHTML()) {
    framesetDoc->ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  frameset->SplitFrame(SplitDirectionOf(id));
}

void CorvelFrame::OnUpdateSplitFrame(CCmdUI* ui) {
  const bool editingActive = CorvelView::CastToCorvelView(GetActiveView()) != nullptr;
  ui->Enable(!IsHiddenStart() && framesetView_ && editingActive && !FramesetEditsRefused(framesetView_) ? TRUE : FALSE);
}
