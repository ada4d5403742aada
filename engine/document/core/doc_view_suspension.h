// Keeping a document's editing views from laying out and repainting while a
// change runs. Each suspension suspends every editing view of the document
// once and releases it when it ends; a view that joins the document
// meanwhile is suspended by every live suspension, and a view that leaves
// is forgotten by all of them.
#pragma once

#include <map>
#include <set>

class CorvelDoc;

// What an editing view offers: it counts suspensions and lays out and
// repaints when the count returns to 0.
class ISuspendableView {
 public:
  virtual void SuspendDrawing() = 0;
  virtual void ReleaseDrawing() = 0;

 protected:
  ~ISuspendableView() = default;
};

class DocViewSuspension {
 public:
  explicit DocViewSuspension(CorvelDoc* doc);
  ~DocViewSuspension();
  DocViewSuspension(const DocViewSuspension&) = delete;
  DocViewSuspension& operator=(const DocViewSuspension&) = delete;

  // The document's side.
  void SuspendView(ISuspendableView* view);
  void ForgetView(ISuspendableView* view);
  void DocumentGone() { doc_ = nullptr; }

 private:
  CorvelDoc* doc_;
  std::map<ISuspendableView*, int> suspended_;  // suspend calls made per view
};

// The document's record of its suspensions and of the editing views they
// know, both ordered by pointer. Ending the document lets go of them.
class DocViewSuspensions {
 public:
  DocViewSuspensions() = default;
  ~DocViewSuspensions();
  DocViewSuspensions(const DocViewSuspensions&) = delete;
  DocViewSuspensions& operator=(const DocViewSuspensions&) = delete;

  std::set<DocViewSuspension*> suspensions;
  std::set<ISuspendableView*> knownViews;
};
