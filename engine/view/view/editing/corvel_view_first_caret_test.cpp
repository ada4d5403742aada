// Keys that reach a page's view before it has placed its first caret go
// into the page's BODY and are saved with it.
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"

namespace {

TEST_F(ViewWindowTest, KeysTypedBeforeTheViewIsBuiltAreSavedInTheBody) {
  WritePage("early.html", "<html><head><title>t</title></head><body><p>Rye</p></body></html>");
  // The frame and its view are there and have the keyboard; the view has
  // not had its first update, so it has no caret yet.
  CorvelView* view = Open("early.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView), false);
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->IsReady());
  ASSERT_FALSE(view->GetViewSelection()->IsValid());
  Type(view, "Qu");
  PumpUntilIdle();
  frame_->InitialUpdateFrame(doc_, TRUE);
  PumpUntilIdle();
  // The keys after it follow those before.
  Type(view, "ill");
  PumpUntilIdle();
  ASSERT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("early.html")))));
  EXPECT_EQ(pl::ReadFileBytes(SitePath("early.html")),
            "<html><head><title>t</title></head><body>Quill<p>Rye</p></body></html>");
}

}  // namespace
