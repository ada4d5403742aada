/*
 * Checks that suspend and release calls stay balanced when views come and go under nested
 * suspensions, and when the document ends before the suspension does. The counting view exposes
 * its balance, so the tests read the effect straight from the numbers.
 */
#include "engine/document/core/doc_view_suspension.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/afx/view.h"

namespace {

// An editing view that counts its suspensions.
class CountingView : public CView, public ISuspendableView {
 public:
  void SuspendDrawing() override { ++suspended; }
  void ReleaseDrawing() override {
    --suspended;
    ++releases;
  }
  int suspended = 0;
  int releases = 0;
};

// A view of another kind, which suspensions leave alone.
class OtherView : public CView {};

class DocViewSuspensionTest : public ::testing::Test {
 protected:
  DocumentTestServices services_;
};

TEST_F(DocViewSuspensionTest, ViewsJoiningOrLeavingFollowTheLiveSuspensions) {
  CorvelDoc doc;
  CountingView first, late, leaving;
  OtherView other;
  doc.AddView(&first);
  doc.AddView(&leaving);
  doc.AddView(&other);
  {
    DocViewSuspension outer(&doc);
    EXPECT_EQ(first.suspended, 1);
    {
      DocViewSuspension inner(&doc);
      EXPECT_EQ(first.suspended, 2);
      doc.AddView(&late);
      EXPECT_EQ(late.suspended, 2) << "one suspend call from each live suspension";
      doc.RemoveView(&leaving);
      EXPECT_EQ(doc.GetViewSuspensions().knownViews.count(&leaving), 0u);
    }
    EXPECT_EQ(first.suspended, 1);
    EXPECT_EQ(late.suspended, 1);
  }
  EXPECT_EQ(first.suspended, 0);
  EXPECT_EQ(late.suspended, 0);
  // The count stays at 2 because ForgetView dropped the entry in both suspensions, so neither
  // destructor calls this view again.
  EXPECT_EQ(leaving.suspended, 2) << "a view that left is not released by the suspensions";
  EXPECT_EQ(leaving.releases, 0);
  EXPECT_TRUE(doc.GetViewSuspensions().suspensions.empty());
  // The views are declared after the document and so destroyed before it; they have to leave it
  // first.
  doc.RemoveView(&first);
  doc.RemoveView(&late);
  doc.RemoveView(&other);
}

TEST_F(DocViewSuspensionTest, ASuspensionOutlivingItsDocumentStillReleasesItsViews) {
  CountingView view;
  std::unique_ptr<DocViewSuspension> suspension;
  {
    CorvelDoc doc;
    doc.AddView(&view);
    suspension = std::make_unique<DocViewSuspension>(&doc);
    EXPECT_EQ(view.suspended, 1);
  }
  // The document's end cleared only the suspension's document pointer; its count of 1 for the view
  // remains and gives one release here.
  suspension.reset();
  EXPECT_EQ(view.suspended, 0);
}

}  // namespace
