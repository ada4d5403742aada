// Frame documents on real files of a scratch copy of the sample site: what
// a frame shows for a source with a query, on another server or naming its
// own frameset; SRC following the names frame documents are saved under;
// and Save All naming the frameset and each new frame in turn.
#include <functional>
#include <string>
#include <vector>

#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/document/files/save_as_file_dialog.h"
#include "engine/document/files/save_as_prompt.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view_test_support.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"

namespace {

struct SavedCallback {
  FramesetServices::DocumentSavedCallback callback;
  void* cookie;
};
// Kept outside the fixture because the lambdas that use it capture nothing.
std::vector<SavedCallback> savedCallbacks;

// The application's side as the frames need it: its document-saved
// callbacks called by every save, and links relative to a document's
// folder made for files inside that folder.
class FrameDocumentsTest : public FramesetViewTest {
 protected:
  // Remembers each global service before replacing it. The destructor puts them back, so that
  // other tests find them unchanged.
  FrameDocumentsTest() {
    FramesetServices& frames = GetFramesetServices();
    framesBefore_ = frames;
    frames.addDocumentSavedCallback = [](FramesetServices::DocumentSavedCallback callback, void* cookie) {
      savedCallbacks.push_back({callback, cookie});
    };
    frames.removeDocumentSavedCallback = [](void* cookie) {
      std::erase_if(savedCallbacks, [cookie](const SavedCallback& c) { return c.cookie == cookie; });
    };
    DocumentSaveServices& saving = GetDocumentSaveServices();
    saveBefore_ = saving.documentSaved;
    saving.documentSaved = [](CorvelDoc* doc, const CString& oldPath, const CString& newPath, bool, bool) {
      // Walks a copy of the list, because a callback may add or remove registrations while it
      // runs.
      for (const SavedCallback& c : std::vector<SavedCallback>(savedCallbacks))
        c.callback(c.cookie, doc, oldPath, newPath);
    };
    AppNeighbours& neighbours = GetAppNeighbours();
    linksBefore_ = neighbours.makeRelativeLinkPath;
    // Makes a link by cutting the folder off the front of the target: folder "site/" and target
    // "site/frames/nav.html" give "frames/nav.html" and 1. A target outside the folder gives 0, on
    // which FolderLinkTo returns the full URL.
    neighbours.makeRelativeLinkPath = [](const CString& folder, const CString&, const CString& target, CString& link,
                                         int, int) {
      if (folder.IsEmpty() || target.Left(folder.GetLength()) != folder) return 0;
      link = target.Mid(folder.GetLength());
      return 1;
    };
  }
  // The documents are closed while the replaced services are still installed, so that a callback
  // removed during closing is looked up in the list it was added to.
  ~FrameDocumentsTest() override {
    app_.CloseAllDocuments(FALSE);
    PumpUntilIdle();
    GetFramesetServices() = framesBefore_;
    GetDocumentSaveServices().documentSaved = saveBefore_;
    GetAppNeighbours().makeRelativeLinkPath = linksBefore_;
    // Also reached when a failed ASSERT left a test early, before it could clear its own dialog
    // handler.
    pl::SetDialogAutomation({});
  }

  // Null for a missing frame and for one that holds a nested frameset view, since neither has an
  // editing view.
  static CorvelDoc* DocumentOf(CorvelFramesetManager* frame) {
    auto* view = frame ? CorvelView::CastToCorvelView(frame->GetFrameView()) : nullptr;
    return view ? view->GetCorvelDocument() : nullptr;
  }
  // The document's source as it would be written, or an empty text for no document.
  static std::u16string TextOf(CorvelDoc* doc) {
    CString text;
    if (doc) doc->WriteSource(text);
    return std::u16string(text.View());
  }
  static CString SourceAttribute(CorvelFramesetManager* frame) {
    CString source;
    frame->GetElement()->GetAttributeInto(ATTR_SRC, u"", source, false);
    return source;
  }

  FramesetServices framesBefore_;
  decltype(DocumentSaveServices::documentSaved) saveBefore_ = nullptr;
  decltype(AppNeighbours::makeRelativeLinkPath) linksBefore_ = nullptr;
};

// Three sources that do not simply name a file to open: one with a query, one on another server
// and one that is the frameset's own page.
TEST_F(FrameDocumentsTest, SourcesWithQueriesOnOtherServersAndOfTheFramesetItself) {
  Write("frames/sources.html",
        "<html><head><title>S</title></head><frameset cols=\"50%,*\"><frame src=\"nav.html?x=1\">"
        "<frame src=\"http://elsewhere.example/page.html\"></frameset></html>");
  CorvelFramesetView* pane = Open("frames/sources.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  CorvelFramesetManager* root = pane->GetRootNode();
  CorvelDoc* nav = DocumentOf(root->GetChild(0, 0));
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(std::u16string(nav->GetPathName().View()).ends_with(u"frames/nav.html"))
      << "the query is ignored: " << pl::ToUtf8(nav->GetPathName().View());
  CorvelDoc* elsewhere = DocumentOf(root->GetChild(0, 1));
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_NE(TextOf(elsewhere).find(std::u16string(LookupNumberedString(kFrameElsewhereText)) +
                                   u"http://elsewhere.example/page.html"),
            std::u16string::npos);
  // The placeholder is a document of its own. It must be known as one and stay unmodified, and the
  // frame's SRC must keep the real address.
  EXPECT_TRUE(IsFramePlaceholder(elsewhere));
  EXPECT_FALSE(elsewhere->IsModified());
  EXPECT_EQ(SourceAttribute(root->GetChild(0, 1)), CString(u"http://elsewhere.example/page.html"));
  // A page on another server is not looked for on disk, so it is not reported as missing.
  EXPECT_TRUE(pane->MissingFiles().empty());
  EXPECT_FALSE(page_->IsModified());

  Write("frames/self.html",
        "<html><head><title>Self</title></head><frameset rows=\"*,*\"><frame src=self.html><frame src=main.html>"
        "</frameset></html>");
  pane = Open("frames/self.html");
  ASSERT_NE(pane, nullptr);
  // The document of the first frame is the one the pane itself listens to. IsAncestorDocument
  // therefore answers true at its first step, and RefreshFrameViews shows the placeholder instead
  // of a nested view.
  CorvelDoc* self = DocumentOf(pane->GetRootNode()->GetChild(0, 0));
  ASSERT_NE(self, nullptr);
  EXPECT_NE(TextOf(self).find(std::u16string(LookupNumberedString(kFrameRecursionText)) + u"self.html"),
            std::u16string::npos);
  // This holds whichever way ShowRecursionPlaceholder went, whether it replaced the text of an
  // unshared document or opened a new one.
  EXPECT_EQ(self->GetFramesetRun(), nullptr) << "the frameset is not nested in itself";
  EXPECT_TRUE(
      std::u16string(DocumentOf(pane->GetRootNode()->GetChild(1, 0))->GetPathName().View()).ends_with(u"main.html"));
}

// Shows what nesting leaves behind: a frameset view in the frame, a link from its root up to that
// frame, and views that are still collected from the top.
TEST_F(FrameDocumentsTest, AFramesFramesetPageIsNestedInAViewOfItsOwn) {
  Write("frames/outer.html",
        "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame src=index.html>"
        "<frame src=main.html></frameset></html>");
  CorvelFramesetView* pane = Open("frames/outer.html");
  ASSERT_NE(pane, nullptr);
  CorvelFramesetManager* top = pane->GetRootNode()->GetChild(0, 0);
  ASSERT_NE(top, nullptr);
  auto* nested = dynamic_cast<CorvelFramesetView*>(top->GetFrameView());
  ASSERT_NE(nested, nullptr) << "the sample frameset nests in the upper frame";
  ASSERT_TRUE(nested->IsShowingFrameset());
  // The link set by NestFramesetView, without which a walk upward would stop at the nested page.
  EXPECT_EQ(nested->GetRootNode()->GetParent(), top);
  EXPECT_EQ(frame_->GetFramesetView(), pane) << "the document frame keeps its own design pane";
  const std::vector<CWnd*> views = pane->CollectFrameViews();
  ASSERT_EQ(views.size(), 3U) << "the nested frameset's two frames and the lower frame";
  auto* nav = CorvelView::CastToCorvelView(views[0]);
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(std::u16string(nav->GetCorvelDocument()->GetPathName().View()).ends_with(u"nav.html"));
  // The search from the outer root goes on into the nested tree, so the node it finds belongs to
  // the nested view and not to the pane.
  EXPECT_EQ(pane->GetRootNode()->FindNodeForView(views[0], true)->GetHost(), nested);
  EXPECT_FALSE(page_->IsModified());
}

// The page of the site's root whose upper frame shows a frameset page of
// the frames folder.
class NestedFramesetTest : public FrameDocumentsTest {
 protected:
  // Opens the outer page and fills pane_, top_ and nested_. It returns null unless the upper frame
  // really holds a nested view, so one ASSERT on the result covers all three. The query in the
  // upper SRC lets the unnest test see that the link is built anew from the file's path.
  CorvelFramesetView* OpenOuter() {
    Write("frames/inner.html",
          "<html><head><title>Inner</title></head><frameset cols=\"50%,*\"><frame src=nav.html>"
          "<frame src=main.html></frameset></html>");
    Write("outer.html",
          "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame name=top "
          "src=\"frames/inner.html?v=2\"><frame src=frames/main.html></frameset></html>");
    pane_ = Open("outer.html");
    if (!pane_) return nullptr;
    top_ = pane_->GetRootNode()->GetChild(0, 0);
    nested_ = top_ ? dynamic_cast<CorvelFramesetView*>(top_->GetFrameView()) : nullptr;
    return nested_ ? pane_ : nullptr;
  }
  std::u16string Outer() const { return TextOf(page_); }
  // One recorded edit of the nested page: its FRAMESET gives way to its
  // first FRAME (keepFrame) or to nothing.
  void ReduceNestedPage(bool keepFrame) {
    CorvelDoc* doc = nested_->GetListenedDocument();
    ::Run* frameset = doc->GetFramesetRun();
    RunRange range;
    range.SetRunSpan(frameset, frameset);
    // An ASSERT leaves this helper and not the test that called it, so a failure here shows up
    // again in the caller's own checks.
    ASSERT_EQ(doc->BeginEdit(range, EditDescriptor(kOpcodeDeleteFrames)), S_OK);
    doc->BeginRangeEdit(range);
    ::Run* kept = keepFrame ? frameset->FirstChildRaw() : nullptr;
    ::Run* after = frameset->GetParent();
    if (kept) {
      // Moved out in front of the frameset first, so that freeing the frameset does not take the
      // kept frame with it.
      kept->Unlink();
      kept->InsertBeforeSibling(frameset);
    }
    frameset->Unlink();
    doc->GetRunFactory().Free(frameset);
    RunRange changed;
    // The changed range must name a run that is still in the tree: the kept frame or, with nothing
    // kept, the former parent of the frameset. That parent was read before the unlinking.
    if (kept) {
      changed.SetRunSpan(kept, kept);
    } else {
      changed.SetRunSpan(after, after);
    }
    doc->MarkRangeChanged(changed);
    doc->EndEdit();
  }
  // Takes back one edit of the outer page and lets pending messages run, so that the views have
  // followed before a test looks at them.
  void UndoOuter() {
    RunRange whole;
    whole.SetRunSpan(page_->GetRootRun()->FirstChildRaw(), page_->GetRootRun()->FirstChildRaw());
    EXPECT_EQ(page_->Undo(whole, 0), S_OK);
    PumpUntilIdle();
  }

  CorvelFramesetView* pane_ = nullptr;
  CorvelFramesetManager* top_ = nullptr;
  CorvelFramesetView* nested_ = nullptr;
};

TEST_F(NestedFramesetTest, DocumentsOfAllFramesAreCollectedOnce) {
  ASSERT_NE(OpenOuter(), nullptr);
  std::vector<CorvelDoc*> documents;
  pane_->CollectDocuments(documents);
  // Added by hand without a check, so the lower document is now in the list twice. Three collected
  // documents and this one make 4, and the second collection must add nothing. Two frames on the
  // same main.html thus have a document each.
  documents.push_back(DocumentOf(pane_->GetRootNode()->GetChild(1, 0)));
  pane_->CollectDocuments(documents);
  ASSERT_EQ(documents.size(), 4U) << "nav and main of the nested page, the lower main, and nothing twice";
  EXPECT_TRUE(std::u16string(documents[0]->GetPathName().View()).ends_with(u"frames/nav.html"));
}

// With a lone FRAME left in the nested page, RefreshFrameViews takes the path through
// FlattenNestedFrameset, and the frame in the outer page becomes a copy of that FRAME.
TEST_F(NestedFramesetTest, ANestedPageReducedToOneFrameIsMergedIntoTheOuterPage) {
  ASSERT_NE(OpenOuter(), nullptr);
  const std::u16string before = Outer();
  // Noted before the merge, since the nested view and its tree are gone afterwards.
  CWnd* navView = nested_->CollectFrameViews().at(0);
  ReduceNestedPage(true);
  pane_->RefreshFrameViews();
  PumpUntilIdle();
  const std::u16string after = Outer();
  EXPECT_EQ(after.find(u"inner.html"), std::u16string::npos) << pl::ToUtf8(after);
  // The outer page lies one folder above the nested one, so "nav.html" has to gain "frames/" to
  // reach the same file.
  EXPECT_NE(after.find(u"src=\"frames/nav.html\""), std::u16string::npos)
      << "the merged frame's link resolves from the outer page:\n"
      << pl::ToUtf8(after);
  EXPECT_TRUE(page_->IsModified());
  // Looked up again because the merge rebuilt the outer tree, which leaves top_ pointing to a node
  // that is gone.
  CorvelFramesetManager* top = pane_->GetRootNode()->GetChild(0, 0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetFrameView(), navView) << "the nested page's view was taken over, not opened again";
  // The pointer is followed only if the frame still holds this view; otherwise the view may have
  // been destroyed.
  if (top->GetFrameView() == navView) {
    EXPECT_EQ(::GetParent(navView->m_hWnd), pane_->m_hWnd);
  }
  UndoOuter();
  // Equal text after a single undo shows that the merge and the rewritten link were recorded as
  // one edit.
  EXPECT_EQ(Outer(), before);
}

// With neither FRAME nor FRAMESET left, RefreshFrameViews goes through UnnestSinglePage. That
// exchanges the view and leaves the outer page's runs alone, so top_ stays valid here.
TEST_F(NestedFramesetTest, ANestedPageThatIsNoFramesetAnyMoreGetsAnEditingView) {
  ASSERT_NE(OpenOuter(), nullptr);
  CorvelDoc* innerDoc = nested_->GetListenedDocument();
  const std::u16string before = Outer();
  ReduceNestedPage(false);
  pane_->RefreshFrameViews();
  PumpUntilIdle();
  auto* editing = CorvelView::CastToCorvelView(top_->GetFrameView());
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->GetCorvelDocument(), innerDoc);
  // UnnestSinglePage selects the frame whose view it exchanged.
  EXPECT_EQ(pane_->GetSelectedNode(), top_);
  EXPECT_EQ(Outer(), before) << "the outer page is left as it was";
}

// Three requests in turn: one the user cancels, one with the wrong node, and one that is carried
// out.
TEST_F(NestedFramesetTest, TheUnnestMessageGivesTheFrameBackItsSource) {
  ASSERT_NE(OpenOuter(), nullptr);
  const std::u16string before = Outer();
  CorvelDoc* innerDoc = nested_->GetListenedDocument();

  // A modified nested page is offered for saving; cancelled, nothing changes.
  innerDoc->SetModifiedFlag(TRUE);
  int asked = 0;
  // Answers the save question with Cancel. SaveModified then fails, and the handler returns before
  // it clears the nested tree.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) {
    ++asked;
    EXPECT_EQ(pane_->GetHighlightedNode(), top_) << "the frame is highlighted while the user is asked";
    return IDCANCEL;
  });
  pane_->SendMessage(kUnnestFramesetMessage, reinterpret_cast<WPARAM>(top_),
                     reinterpret_cast<LPARAM>(nested_->GetRootNode()));
  pl::SetMessageBoxHook(nullptr);
  EXPECT_EQ(asked, 1);
  // The highlight is taken off after the question whatever the answer was.
  EXPECT_EQ(pane_->GetHighlightedNode(), nullptr);
  EXPECT_EQ(Outer(), before);
  // Cleared so that the requests below are not held up by the same question.
  innerDoc->SetModifiedFlag(FALSE);

  // Another node than the frame's nested root is no such request.
  pane_->SendMessage(kUnnestFramesetMessage, reinterpret_cast<WPARAM>(top_),
                     reinterpret_cast<LPARAM>(pane_->GetRootNode()));
  // The node sent was the outer root, which is not the root of the view in the frame, so the
  // handler ignores the message.
  EXPECT_EQ(Outer(), before);

  pane_->SendMessage(kUnnestFramesetMessage, reinterpret_cast<WPARAM>(top_),
                     reinterpret_cast<LPARAM>(nested_->GetRootNode()));
  PumpUntilIdle();
  const std::u16string after = Outer();
  // The query of the original SRC is gone, since the link now comes from the file's path as seen
  // from the outer page's folder.
  EXPECT_NE(after.find(u"src=\"frames/inner.html\""), std::u16string::npos) << pl::ToUtf8(after);
  EXPECT_NE(after.find(u"name=\"top\""), std::u16string::npos) << "the frame keeps its other attributes";
  EXPECT_TRUE(page_->IsModified());
  UndoOuter();
  EXPECT_EQ(Outer(), before);
}

// Walking up from a nested page reaches the outer page's nodes; the top
// view holds that selection, and forgets it when a new row rebuilds the
// outer tree.
TEST_F(NestedFramesetTest, ANestedViewSelectsThroughTheTopView) {
  ASSERT_NE(OpenOuter(), nullptr);
  CWnd* nav = nested_->CollectFrameViews().at(0);
  // The walk starts at the view that is passed in, and its first step up reaches the root of the
  // nested page.
  nested_->OnAltKey(VK_UP, nav);
  EXPECT_EQ(pane_->GetSelectedNode(), nested_->GetRootNode());
  // Without a view the walk goes on from the current selection. The step from the nested root
  // crosses into the outer tree and arrives at the frame that holds the nested page.
  nested_->OnAltKey(VK_UP, nullptr);
  EXPECT_EQ(pane_->GetSelectedNode(), top_);
  EXPECT_EQ(nested_->GetSelectedNode(), top_);

  ::Run* frameset = pane_->GetRootNode()->GetElement();
  RunRange range;
  range.SetRunSpan(frameset, frameset);
  // Three row heights for a frameset with two frames change its shape, so the outer tree is built
  // anew and the node selected above no longer exists.
  ASSERT_EQ(SetAttribute(*page_, range, frameset, ATTR_ROWS, CString(u"30%,*,*")), S_OK);
  PumpUntilIdle();
  // Fetched through the new tree, because nested_ and top_ date from before the rebuild.
  auto* nested = dynamic_cast<CorvelFramesetView*>(pane_->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetSelectedNode(), pane_->GetRootNode()) << "the rebuilt frameset is selected";
  DWORD kind = 0;
  RunRange selected;
  HWND window = nullptr;
  // The nested view must still be able to report a selection after the node it last knew has gone.
  EXPECT_EQ(nested->QuerySelection(&kind, &selected, &window), S_OK);
}

// The nested page gives one row height for two frames and names a file that does not exist. Each
// of the two leads to a notice, and they must come from the outer pane.
TEST_F(FrameDocumentsTest, ANestedPagesNoticesAreToldByTheTopView) {
  Write("frames/broken.html",
        "<html><head><title>B</title></head><frameset rows=\"50%\"><frame src=\"gone.html\"><frame src=main.html>"
        "</frameset></html>");
  Write("frames/outer.html",
        "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame src=broken.html>"
        "<frame src=main.html></frameset></html>");
  CorvelFramesetView* pane = Open("frames/outer.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(dynamic_cast<CorvelFramesetView*>(pane->GetRootNode()->GetChild(0, 0)->GetFrameView()), nullptr);
  // Set up after the pages are open, because the notices are held back until the pane is idle.
  pl::ScriptedMessageBoxes boxes;
  pane->OnIdle(0);
  ASSERT_EQ(boxes.Shown().size(), 2U) << (boxes.Shown().empty() ? "" : pl::ToUtf8(boxes.Shown()[0].text));
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(kChangedWhileLoadingText)));
  EXPECT_NE(boxes.Shown()[1].text.find(u"gone.html"), std::u16string::npos);
}

// Frame-borders mode is the top view's: a nested page's borders follow it,
// and the nested view sets it for the whole page.
TEST_F(FrameDocumentsTest, ANestedViewSharesTheTopViewsFrameBordersMode) {
  Write("frames/borderless.html",
        "<html><head><title>B</title></head><frameset cols=\"50%,*\" border=0><frame src=nav.html>"
        "<frame src=main.html></frameset></html>");
  Write("frames/outer.html",
        "<html><head><title>Outer</title></head><frameset rows=\"40%,*\"><frame src=borderless.html>"
        "<frame src=main.html></frameset></html>");
  CorvelFramesetView* pane = Open("frames/outer.html");
  ASSERT_NE(pane, nullptr);
  auto* nested = dynamic_cast<CorvelFramesetView*>(pane->GetRootNode()->GetChild(0, 0)->GetFrameView());
  ASSERT_NE(nested, nullptr);
  // The gap between the nested page's two frames.
  const auto gap = [&] {
    // Collected and measured anew at each call, so that the value follows the layout after a
    // change of mode.
    const std::vector<CWnd*> views = nested->CollectFrameViews();
    return ChildRect(views.at(1)).left - ChildRect(views.at(0)).right;
  };
  EXPECT_EQ(nested->GetRootNode()->GetBorderWidth(), 0);
  EXPECT_EQ(gap(), 0);
  // Switched on at the top view and read at the nested one, then switched off the other way round
  // below, which covers both directions.
  pane->SetFrameBordersMode(true);
  EXPECT_TRUE(nested->IsFrameBordersMode());
  EXPECT_EQ(nested->GetRootNode()->GetBorderWidth(), 3) << "borders of at least 3 pixels";
  EXPECT_EQ(gap(), 3);
  nested->SetFrameBordersMode(false);
  EXPECT_FALSE(pane->IsFrameBordersMode());
  EXPECT_EQ(nested->GetRootNode()->GetBorderWidth(), 0);
  EXPECT_EQ(gap(), 0);
}

// Follows SRC through two ways of naming a frame's document: a real save that reaches the frameset
// by the document-saved callback, and a direct call of OnFrameDocumentSaved.
TEST_F(FrameDocumentsTest, SavingAFrameDocumentRewritesItsSource) {
  Write("frames/untitled.html",
        "<html><head><title>U</title></head><frameset cols=\"50%,*\"><frame src=\"\"><frame src=main.html>"
        "</frameset></html>");
  CorvelFramesetView* pane = Open("frames/untitled.html");
  ASSERT_NE(pane, nullptr);
  CorvelFramesetManager* left = pane->GetRootNode()->GetChild(0, 0);
  CorvelDoc* frameDoc = DocumentOf(left);
  ASSERT_NE(frameDoc, nullptr);
  // An empty SRC gives the frame a new document that has no path until it is saved.
  ASSERT_TRUE(frameDoc->GetPathName().IsEmpty());
  // Cleared so that the modified flag seen after the save can come from nothing but the rewritten
  // SRC.
  page_->SetModifiedFlag(FALSE);

  const CString leftPath(pl::FromUtf8(Path("frames/left.html")));
  ASSERT_TRUE(frameDoc->DoSave(leftPath.GetString(), TRUE));
  PumpUntilIdle();
  EXPECT_EQ(SourceAttribute(left), CString(u"left.html")) << "the bare name next to the frameset";
  EXPECT_TRUE(page_->IsModified());

  // Saved under another name through the frameset: one edit that undo
  // takes back.
  const CString otherPath(pl::FromUtf8(Path("frames/other.html")));
  ASSERT_TRUE(pane->OnFrameDocumentSaved(frameDoc, otherPath));
  EXPECT_EQ(SourceAttribute(left), CString(u"other.html"));
  RunRange whole;
  whole.SetRunSpan(page_->GetRootRun()->FirstChildRaw(), page_->GetRootRun()->FirstChildRaw());
  // One undo goes back from "other.html" to "left.html" and not to the empty source, so the second
  // rename was an edit of its own.
  ASSERT_EQ(page_->Undo(whole, 0), S_OK);
  PumpUntilIdle();
  // The frame is fetched from the root again, as the undo may have replaced its node.
  EXPECT_EQ(SourceAttribute(pane->GetRootNode()->GetChild(0, 0)), CString(u"left.html"));
}

// Both frames lack a SRC and the page loses its path, so three names have to be asked for. The
// order matters because the links of the frames are made relative to the folder of the frameset.
TEST_F(FrameDocumentsTest, SaveAllNamesTheFramesetFirstThenEachNewFrame) {
  Write("frames/fresh.html",
        "<html><head><title>F</title></head><frameset cols=\"40%,*\"><frame><frame></frameset></html>");
  CorvelFramesetView* pane = Open("frames/fresh.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  // Makes the page count as never saved, so that Save All must ask for its name too.
  page_->ClearPathAndType();
  CorvelFramesetManager* root = pane->GetRootNode();
  const std::vector<std::string> names = {"saved.html", "left.html", "right.html"};
  std::vector<CorvelFramesetManager*> highlighted;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Records which node is highlighted while the dialog is open. The length of this list also
    // tells which name is due: the first dialog gets "saved.html", the third "right.html".
    highlighted.push_back(pane->GetHighlightedNode());
    const size_t asked = highlighted.size() - 1;
    const std::u16string name = asked < names.size() ? pl::FromUtf8(Path("frames/" + names[asked])) : u"";
    SetDlgItemTextW(dialog, kFileDialogNameBox, name.c_str());
    // A dialog beyond the third is cancelled, so that an unexpected question ends in a failed
    // count and does not leave the test waiting.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(asked < names.size() ? IDOK : IDCANCEL, BN_CLICKED), 0);
  });
  InstallSaveAsFileDialog();
  EXPECT_TRUE(pane->SaveAll());
  SetSaveAsNameAsker(nullptr);
  pl::SetDialogAutomation({});
  ASSERT_EQ(highlighted.size(), 3U) << "the frameset's name, then each new frame's";
  EXPECT_EQ(highlighted[0], root);
  EXPECT_EQ(highlighted[1], root->GetChild(0, 0));
  EXPECT_EQ(highlighted[2], root->GetChild(0, 1));
  EXPECT_EQ(pane->GetHighlightedNode(), nullptr);
  // Naming the frames changes their SRC after the frameset was named, so an unmodified page means
  // that these changes were written as well.
  EXPECT_FALSE(page_->IsModified());

  // The written files read back as the same frameset.
  auto* reread = dynamic_cast<CorvelDoc*>(pages_->OpenDocumentFile(pl::FromUtf8(Path("frames/saved.html")).c_str()));
  ASSERT_NE(reread, nullptr);
  CString written;
  reread->WriteSource(written);
  const std::u16string text(written.View());
  EXPECT_NE(text.find(u"cols=\"40%,*\""), std::u16string::npos) << pl::ToUtf8(text);
  const size_t first = text.find(u"src=\"left.html\"");
  const size_t second = text.find(u"src=\"right.html\"");
  ASSERT_NE(first, std::u16string::npos) << pl::ToUtf8(text);
  ASSERT_NE(second, std::u16string::npos) << pl::ToUtf8(text);
  // The names must land in the frames in the order they were asked for, with the left frame's link
  // ahead of the right one's.
  EXPECT_LT(first, second);
  EXPECT_TRUE(std::filesystem::exists(Path("frames/left.html")));
  EXPECT_TRUE(std::filesystem::exists(Path("frames/right.html")));
}

}  // namespace
