/*
 * Suspends drawing in a document's editing views and pairs each suspend call with one release. A
 * suspension counts its own calls per view, while the document's record lists the live suspensions
 * and the views they know. OnChangedViewList compares that record with the current views and
 * passes the differences to every live suspension.
 */
#include "engine/document/core/doc_view_suspension.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "platform/afx/view.h"

DocViewSuspension::DocViewSuspension(CorvelDoc* doc) : doc_(doc) {
  if (!doc_) return;
  DocViewSuspensions& record = doc_->GetViewSuspensions();
  const std::vector<ISuspendableView*> views = doc_->GetEditingViews();
  // Only the first live suspension takes this snapshot; later ones rely on the set
  // OnChangedViewList keeps current.
  if (record.suspensions.empty()) record.knownViews = std::set<ISuspendableView*>(views.begin(), views.end());
  record.suspensions.insert(this);
  for (ISuspendableView* view : views) SuspendView(view);
}

DocViewSuspension::~DocViewSuspension() {
  for (auto& [view, count] : suspended_) {
    // This runs even when the document is gone, so views still counted here must outlive the
    // suspension.
    for (int i = 0; i < count; ++i) view->ReleaseDrawing();
  }
  if (doc_) doc_->GetViewSuspensions().suspensions.erase(this);
}

void DocViewSuspension::SuspendView(ISuspendableView* view) {
  view->SuspendDrawing();
  ++suspended_[view];
}

void DocViewSuspension::ForgetView(ISuspendableView* view) { suspended_.erase(view); }

DocViewSuspensions::~DocViewSuspensions() {
  for (DocViewSuspension* suspension : suspensions) suspension->DocumentGone();
}

std::vector<ISuspendableView*> CorvelDoc::GetEditingViews() const {
  std::vector<ISuspendableView*> views;
  for (CView* view : GetViews()) {
    if (auto* editing = dynamic_cast<ISuspendableView*>(view)) views.push_back(editing);
  }
  return views;
}

void CorvelDoc::OnChangedViewList() {
  DocViewSuspensions& record = viewSuspensions_;
  if (!record.suspensions.empty()) {
    const std::vector<ISuspendableView*> current = GetEditingViews();
    const std::set<ISuspendableView*> now(current.begin(), current.end());
    for (ISuspendableView* view : now) {
      if (record.knownViews.count(view)) continue;
      for (DocViewSuspension* suspension : record.suspensions) suspension->SuspendView(view);
    }
    for (ISuspendableView* view : record.knownViews) {
      if (now.count(view)) continue;
      // The entry goes without a release call, so a view that left may be destroyed before the
      // suspensions end.
      for (DocViewSuspension* suspension : record.suspensions) suspension->ForgetView(view);
    }
    record.knownViews = now;
  }
  CDocument::OnChangedViewList();
}
