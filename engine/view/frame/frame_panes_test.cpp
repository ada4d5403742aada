// An editor frame made by the document template on the offscreen platform:
// its splitter holds the head view above and the ruler below, the ruler
// holds the frameset view, the ruler starts from its saved defaults and its
// changes are saved and reach the active editing view.
#include <filesystem>
#include <string>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "engine/view/frames/frameset_view_test_support.h"
#include "engine/view/head/corvel_header_view.h"
#include "platform/reg/profile.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// The document template makes this frame through its run-time class, and the template's context
// passes straight to CreateEditorPanes, so the tests run on the panes of the editor and not on a
// plain client view.
class EditorPanesFrame : public CorvelFrame {
  DECLARE_DYNCREATE(EditorPanesFrame)

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override { return CreateEditorPanes(context); }
};
IMPLEMENT_DYNCREATE(EditorPanesFrame, CorvelFrame)

class EditorPanesTest : public FramesetViewTest {
 protected:
  EditorPanesTest() {
    // The pointer stays here for opening pages and listing open documents; the template itself is
    // handed to the application and not deleted by the fixture.
    panes_ = new CMultiDocTemplate(1, RUNTIME_CLASS(CZCorvelDoc), RUNTIME_CLASS(EditorPanesFrame),
                                   RUNTIME_CLASS(CZCorvelView));
    app_.AddDocTemplate(panes_);
  }
  // Answers null when the page does not open as a CorvelDoc, has no view, or its first view sits
  // in another kind of frame. Each call replaces page_, so a test that opens a second page must
  // keep the first pointer itself. The messages are pumped after sizing and showing, so callers
  // start from a settled layout.
  EditorPanesFrame* OpenInPanes(const std::string& name) {
    CDocument* doc = panes_->OpenDocumentFile(CString(pl::FromUtf8(Path(name))).GetString());
    page_ = dynamic_cast<CorvelDoc*>(doc);
    if (!page_ || page_->GetViews().empty()) return nullptr;
    auto* frame = dynamic_cast<EditorPanesFrame*>(page_->GetViews().front()->GetParentFrame());
    if (!frame) return nullptr;
    frame->MoveWindow(0, 0, 820, 640);
    frame->ShowWindow(SW_SHOW);
    PumpUntilIdle();
    return frame;
  }

  CMultiDocTemplate* panes_ = nullptr;
};

TEST_F(EditorPanesTest, TheHeadViewIsAboveTheRulerThatHoldsTheFramesetView) {
  // Both values must be stored before the page opens, because the ruler takes its starting state
  // while the frame is being made. "Centimeters" is expected to come back as unit 2.
  double_.SetString(u"Ruler Defaults", u"Visible", u"TRUE");
  double_.SetString(u"Ruler Defaults", u"Units", u"Centimeters");
  EditorPanesFrame* frame = OpenInPanes("about.html");
  ASSERT_NE(frame, nullptr);
  WysiwygSplitterWnd* splitter = frame->GetEditorSplitter();
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->GetDlgCtrlID(), 59648);
  CRulerWnd* ruler = frame->GetRulerWnd();
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(splitter->GetPane(WysiwygSplitterWnd::kDesignRow, 0), ruler);
  EXPECT_TRUE(ruler->visible);
  EXPECT_EQ(ruler->units, 2);

  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_NE(frameset, nullptr);
  EXPECT_EQ(ruler->GetHostedView(), frameset);
  // Checked apart from GetHostedView: the frameset must also be the ruler's child window, not just
  // a view the ruler has a pointer to.
  EXPECT_EQ(::GetParent(frameset->m_hWnd), ruler->m_hWnd);

  auto* head = dynamic_cast<CorvelHeaderView*>(splitter->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetHeaderDocument(), page_);
  EXPECT_GT(head->ElementCount(), 0) << "the page's TITLE at least";
  EXPECT_TRUE(splitter->IsHeadPaneShowing());

  // The activation has to end on the editing view inside the frameset, not on the frameset view
  // that hosts it.
  auto* editing = CorvelView::CastToCorvelView(frame->GetActiveView());
  ASSERT_NE(editing, nullptr) << "the page's editing view is the active view";
  EXPECT_EQ(editing->GetCorvelDocument(), page_);
  ASSERT_NE(frame->GetRuler(), nullptr);
  EXPECT_EQ(frame->GetRuler()->GetUnits(), 2);
}

// Each setting is read back straight after the ruler call without pumping messages, so the save
// has to happen within the call itself.
TEST_F(EditorPanesTest, RulerChangesAreSavedAndReachTheActiveView) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // settings.
  const std::filesystem::path registry =
      std::filesystem::temp_directory_path() / ("quillory-editor-panes-" + std::to_string(::getpid()));
  setenv("QUILLORY_REGISTRY_DIR", registry.c_str(), 1);
  pl::Profile& profile = pl::AppProfile();
  // Kept as strings of their own because SetRegistryKey below replaces both, and the end of the
  // test needs them to restore the profile.
  const CString company = profile.Company();
  const CString name = profile.ProfileName();
  profile.SetRegistryKey(u"Orvanel", u"Quillory Editor Panes");

  EditorPanesFrame* frame = OpenInPanes("about.html");
  ASSERT_NE(frame, nullptr);
  CRulerWnd* ruler = frame->GetRulerWnd();
  auto* editing = CorvelView::CastToCorvelView(frame->GetActiveView());
  ASSERT_NE(editing, nullptr);
  ruler->ShowRulers(TRUE);
  // Unit 1 is stored as the word INCHES, not as a number.
  ruler->SetUnits(1, TRUE);
  EXPECT_EQ(profile.GetProfileString(u"Ruler Defaults", u"Visible", u""), CString(u"TRUE"));
  EXPECT_EQ(profile.GetProfileString(u"Ruler Defaults", u"Units", u""), CString(u"INCHES"));
  ruler->SetOrigin(-30, -12, TRUE);
  // The expected point comes from the ruler's own answer for this view, so the test holds the
  // ruler and the view to agreement and not to the raw -30 and -12.
  const POINT expected = ruler->GetViewOrigin(editing);
  EXPECT_EQ(editing->GetRulerOrigin().x, expected.x);
  EXPECT_EQ(editing->GetRulerOrigin().y, expected.y);
  ruler->ShowRulers(FALSE);
  EXPECT_EQ(profile.GetProfileString(u"Ruler Defaults", u"Visible", u""), CString(u"FALSE"));

  profile.SetRegistryKey(company.GetString(), name.GetString());
  unsetenv("QUILLORY_REGISTRY_DIR");
  std::filesystem::remove_all(registry);
}

// Follows the head view through three changes of page, then removes the frame of a page the head
// has shown. The head must end on the remaining page and the removed one must be closed.
TEST_F(EditorPanesTest, TheHeadViewFollowsThePageInFocusAndLetsGoOfClosedOnes) {
  Write("frames/two.html",
        "<html><head><title>Two</title></head><frameset rows=\"100,*\"><frame src=nav.html>"
        "<frame src=main.html></frameset></html>");
  EditorPanesFrame* frame = OpenInPanes("frames/two.html");
  ASSERT_NE(frame, nullptr);
  auto* head = dynamic_cast<CorvelHeaderView*>(frame->GetEditorSplitter()->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  ASSERT_NE(head, nullptr);
  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_TRUE(frameset->IsShowingFrameset());
  auto* nav = CorvelView::CastToCorvelView(frameset->GetRootNode()->GetChild(0, 0)->GetFrameView());
  auto* main = CorvelView::CastToCorvelView(frameset->GetRootNode()->GetChild(1, 0)->GetFrameView());
  ASSERT_NE(nav, nullptr);
  ASSERT_NE(main, nullptr);
  CorvelDoc* navDoc = nav->GetCorvelDocument();
  frame->SetActiveView(nav);
  nav->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(head->GetHeaderDocument(), navDoc);
  frame->SetActiveView(main);
  main->SetFocus();
  PumpUntilIdle();
  EXPECT_EQ(head->GetHeaderDocument(), main->GetCorvelDocument());
  // Just the focus moves this time, without SetActiveView, and the head is still expected to
  // change page.
  nav->SetFocus();
  PumpUntilIdle();
  ASSERT_EQ(head->GetHeaderDocument(), navDoc);

  // The nav frame goes from the frameset: its page closes all the same.
  frame->SetActiveView(main);
  ::Run* set = page_->GetFramesetRun();
  ::Run* navFrame = set->FirstChildRaw();
  // The range spans the frameset run itself, since its child list and its ROWS attribute both
  // change. BeginEdit and EndEdit enclose the whole change, and the range is marked as changed
  // before the edit ends.
  RunRange range;
  range.SetRunSpan(set, set);
  ASSERT_EQ(page_->BeginEdit(range, EditDescriptor(kOpcodeDeleteFrames)), S_OK);
  page_->BeginRangeEdit(range);
  // Unlinked before it is freed, so the frameset's child list does not keep a pointer to a dead
  // run.
  navFrame->Unlink();
  page_->GetRunFactory().Free(navFrame);
  // ROWS goes from two entries to one, to match the single frame left.
  set->SetAttribute(ATTR_ROWS, u"*", nullptr);
  page_->MarkRangeChanged(range);
  page_->EndEdit();
  PumpUntilIdle();
  EXPECT_EQ(head->GetHeaderDocument(), main->GetCorvelDocument());
  // The nav page may be gone by now, so navDoc is compared as a pointer and not followed.
  for (CDocument* open : panes_->GetDocuments()) EXPECT_NE(open, navDoc) << "the nav page was closed";
}

TEST_F(EditorPanesTest, ALibraryItemShowsNoHeadAndClosesTheHeadRow) {
  Write("item.lbi", "<p>An item</p>");
  EditorPanesFrame* frame = OpenInPanes("item.lbi");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(page_->IsLibraryItem());
  WysiwygSplitterWnd* splitter = frame->GetEditorSplitter();
  auto* head = dynamic_cast<CorvelHeaderView*>(splitter->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  frame->SetViewDocument(page_);
  EXPECT_EQ(head->GetHeaderDocument(), nullptr);
  EXPECT_FALSE(splitter->IsHeadPaneShowing());

  // OpenInPanes is about to overwrite page_, and the item is needed again at the end.
  CorvelDoc* item = page_;
  EditorPanesFrame* other = OpenInPanes("about.html");
  ASSERT_NE(other, nullptr);
  // The first frame is pointed at the page of the second one, which shows that the head row
  // depends on the document set and not on the one the frame was opened with.
  frame->SetViewDocument(page_);
  EXPECT_EQ(head->GetHeaderDocument(), page_);
  EXPECT_TRUE(splitter->IsHeadPaneShowing()) << "the head row opens again for a page";
  // The frame goes back to its own item, so it does not end the test on a page that belongs to the
  // other frame.
  frame->SetViewDocument(item);
}

}  // namespace
