// The frame's frameset commands on real frameset pages of a scratch copy of
// the sample site: saving the frameset page, and the split commands with
// their states and the XHTML a split frame brings.
#include <string>

#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frames/frameset_view_test_support.h"

namespace {

struct CommandState {
  bool enabled;
  int checked;
};

// Asks the target by sending the update notification through its command routing, so the handler
// that answers a menu answers here too. The reply is read back from the fields of the CCmdUI,
// which is tied to no menu.
CommandState StateOf(CCmdTarget* target, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  return CommandState{ui.m_bEnabled != FALSE, ui.m_nCheck};
}

// Two rows in a single column, so the frames are children (0, 0) and (1, 0) of the root node, as
// FrameDocument and ActivateFrame address them.
constexpr char kTwoFrames[] =
    "<html><head><title>Two</title></head><frameset rows=\"100,*\"><frame src=nav.html>"
    "<frame src=main.html></frameset></html>";

class FramesetFrameCommandsTest : public FramesetViewTest {
 protected:
  // Null when the frame holds something other than an editing view. The steps up to the frame are
  // not checked, so a frameset page having that row must be open.
  CorvelDoc* FrameDocument(int row) const {
    auto* view =
        CorvelView::CastToCorvelView(frame_->GetFramesetView()->GetRootNode()->GetChild(row, 0)->GetFrameView());
    return view ? view->GetCorvelDocument() : nullptr;
  }
  void ActivateFrame(int row) {
    auto* view = dynamic_cast<CView*>(frame_->GetFramesetView()->GetRootNode()->GetChild(row, 0)->GetFrameView());
    frame_->SetActiveView(view);
  }
};

TEST_F(FramesetFrameCommandsTest, SavingTheFramesetPage) {
  ASSERT_NE(Open("about.html"), nullptr);
  EXPECT_FALSE(StateOf(frame_, kSaveFramesetCommand).enabled) << "a single page is no frameset";

  Write("frames/two.html", kTwoFrames);
  ASSERT_NE(Open("frames/two.html"), nullptr);
  EXPECT_TRUE(StateOf(frame_, kSaveFramesetCommand).enabled);
  EXPECT_TRUE(StateOf(frame_, kSaveFramesetAsCommand).enabled);
  // Set by hand, so that the cleared flag after the command shows that the save ran.
  page_->SetModifiedFlag(TRUE);
  frame_->SendMessage(WM_COMMAND, kSaveFramesetCommand, 0);
  EXPECT_FALSE(page_->IsModified());

  EXPECT_TRUE(FrameDocument(0) != nullptr && !FrameDocument(0)->IsModified()) << "the frames are left alone";
}

TEST_F(FramesetFrameCommandsTest, SplittingTheActiveFrameTakesTheFramesXhtml) {
  // The framed page is XHTML and the frameset page below is plain HTML, the one pairing for which
  // OnSplitFrame converts the frameset.
  Write("frames/xnav.html",
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>X</title></head><body><p>x</p></body></html>");
  Write("frames/two.html",
        "<html><head><title>Two</title></head><frameset rows=\"100,*\"><frame src=xnav.html>"
        "<frame src=main.html></frameset></html>");
  CorvelFramesetView* pane = Open("frames/two.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(FrameDocument(0)->IsXHTML());
  ASSERT_FALSE(page_->IsXHTML());
  frame_->SetActiveView(pane);
  EXPECT_FALSE(StateOf(frame_, kSplitFrameDownCommand).enabled) << "the frameset view is active, no editing view";
  ActivateFrame(0);
  EXPECT_TRUE(StateOf(frame_, kSplitFrameDownCommand).enabled);
  frame_->SendMessage(WM_COMMAND, kSplitFrameDownCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(page_->IsXHTML()) << "the frameset page became XHTML first";
  CString text;
  page_->WriteSource(text);
  const std::u16string written(text.View());
  const size_t outer = written.find(u"<frameset");
  // Starting one past the outer tag finds the nested one; a closing tag does not match, since a
  // slash follows its bracket.
  const size_t inner = written.find(u"<frameset", outer + 1);
  ASSERT_NE(inner, std::u16string::npos) << pl::ToUtf8(written);
  EXPECT_LT(inner, written.find(u"xnav.html")) << "the active frame is wrapped";
  // The two frames of the page and the one the split added.
  EXPECT_EQ(pane->CollectFrameViews().size(), 3U);
}

}  // namespace
