// The documents a frameset view's frames show: a frame whose document is a
// frameset page shows it in a frameset view of its own, nested in the
// frame, unless the page is that of one of the framesets around it, which
// shows a placeholder instead of nesting the page inside itself.
#include "engine/document/core/corvel_doc.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/doc_template.h"
#include "platform/base/strings/chartype.h"

namespace {

CString FrameFileNameOf(const CString& path) {
  const int cut = path.ReverseFind(u'\\') > path.ReverseFind(u'/') ? path.ReverseFind(u'\\') : path.ReverseFind(u'/');
  return path.Mid(cut + 1);
}

bool SameFrameDocumentFile(CorvelDoc* a, CorvelDoc* b) {
  if (a == b) return true;
  if (!a || !b || a->GetPathName().IsEmpty()) return false;
  return pl::CompareNoCase(a->GetPathName().View(), b->GetPathName().View()) == 0 &&
         a->GetDocumentURL() == b->GetDocumentURL() && a->GetTitle() == b->GetTitle() &&
         FrameFileNameOf(a->GetPathName()) == FrameFileNameOf(b->GetPathName());
}

}  // namespace

bool CorvelFramesetView::IsAncestorDocument(CorvelFramesetManager* node, CorvelDoc* doc) const {
  for (CorvelFramesetManager* up = node; up;) {
    auto* view = dynamic_cast<CorvelFramesetView*>(up->GetHost());
    if (!view) return false;
    if (SameFrameDocumentFile(view->GetListenedDocument(), doc)) return true;
    up = view->GetRootNode() ? view->GetRootNode()->GetParent() : nullptr;
  }
  return false;
}

void CorvelFramesetView::RefreshFrameViews() {
  if (!root_) return;
  std::vector<CorvelFramesetManager*> frames;
  root_->CollectFrames(frames, false, false);
  for (CorvelFramesetManager* frame : frames) {
    if (frame->GetHost() != this) continue;
    auto* editing = CorvelView::CastToCorvelView(frame->GetFrameView());
    CorvelDoc* shown = editing ? editing->GetCorvelDocument() : nullptr;
    if (!shown || !shown->GetFramesetRun()) continue;
    if (IsAncestorDocument(frame, shown)) {
      ShowRecursionPlaceholder(*frame, shown);
    } else {
      NestFramesetView(*frame, shown);
    }
  }
}

void CorvelFramesetView::NestFramesetView(CorvelFramesetManager& frame, CorvelDoc* shown) {
  auto* nested = new CZCorvelFramesetView;
  CCreateContext context;
  context.m_pCurrentDoc = shown;
  context.m_pNewDocTemplate = frameTemplate_;
  context.m_pNewViewClass = frameViewClass_;
  if (!nested->CreateAsPane(this, &context, true)) {
    if (!nested->m_hWnd) delete nested;
    return;
  }
  nested->GetRootNode()->SetParent(&frame);
  CWnd* old = frame.GetFrameView();
  CString key;
  old->GetWindowText(key);
  nested->SetWindowText(key);
  frame.SetFrameView(nested);
  DestroyFrameView(old);
  nested->SendMessage(WM_INITIALUPDATE, 0, 0);
}

void CorvelFramesetView::ShowRecursionPlaceholder(CorvelFramesetManager& frame, CorvelDoc* shown) {
  const CString name = FrameFileNameOf(shown->GetPathName());
  // A document other views show keeps its page; a new one takes the text.
  CorvelDoc* target = shown->GetViews().size() > 1 ? OpenFrameDocument(nullptr) : shown;
  if (!target) return;
  SetPlaceholderText(CString(LookupNumberedString(kFrameRecursionText)) + name, target);
  CWnd* old = frame.GetFrameView();
  CWnd* fresh = CreateFrameView(target);
  if (!fresh) return;
  CString key;
  old->GetWindowText(key);
  fresh->SetWindowText(key);
  frame.SetFrameView(fresh);
  frame.recordedPath = target->GetPathName();
  frame.recordedTitle = target->GetTitle();
  DestroyFrameView(old);
}
