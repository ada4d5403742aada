// Find and Find Next of a document window in the running program: the
// program's search host makes the find window on the program's template and
// searches the page of the active editing view.
#include "shell/app/search_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_context.h"
#include "engine/document/search/search_query.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

// The text runs of the page in document order whose text is the word.
void CollectWord(::Run* run, const CString& word, std::vector<::Run*>& out) {
  // The run passed in is not itself compared; its children are walked through their sibling links.
  // A match is a text run whose whole text equals the word: "apple" matches, "apple one" would
  // not. Finds are appended, so out must come in empty for its size to be a count.
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) {
      CString text;
      child->GetText(text);
      if (text == word) out.push_back(child);
    }
    // Going into a container before its next sibling is visited gives document order, which the
    // tests rely on when they take apples[0] as the first match and apples[1] as the next.
    if (child->IsContainer()) CollectWord(child, word, out);
  }
}

class SearchHostTest : public ProgramRunTest {};

TEST_F(SearchHostTest, FindNextTakesTheSelectedWordToItsNextPlaceAndFindOpensTheWindow) {
  // Each apple stands in a bold element so that it becomes a text run of its own, apart from "
  // one" and " two"; CollectWord compares whole runs and would miss it otherwise.
  const std::string path = Write("fruit.html",
                                 "<html><head><title>Fruit</title></head><body><p><b>apple</b> one</p><p>pear</p>"
                                 "<p><b>apple</b> two</p></body></html>");
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(CString(pl::FromUtf8(path)).GetString()));
  PumpUntilIdle();
  ASSERT_NE(page, nullptr);
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  auto* view = CorvelView::CastToCorvelView(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  std::vector<::Run*> apples;
  CollectWord(page->GetRootRun(), CString(u"apple"), apples);
  ASSERT_EQ(apples.size(), 2U);
  // Offsets 0 to 5 cover the five letters of apple. The test loads no query of its own, so this
  // selection is what Find Next has to take its word from.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{apples[0], 0}, RunPos{apples[0], 5}, 2)));

  pl::ScriptedMessageBoxes boxes;
  frame->SendMessage(WM_COMMAND, kFindNextCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(boxes.Shown().empty());
  const RunRange found = view->GetViewSelection()->range;
  EXPECT_EQ(found.start.run, apples[1]) << "the next apple is selected";
  EXPECT_EQ(found.end.run, apples[1]);
  ASSERT_NE(GetSearchContext(), nullptr);
  EXPECT_EQ(GetSearchContext()->Query().GetTopText(), CString(u"apple"));

  frame->SendMessage(WM_COMMAND, kFindCommand, 0);
  PumpUntilIdle();
  EXPECT_NE(GetVisibleSearchDialog(), nullptr) << "the find window shows";
}

// A frameset page's own text lies in its no-frames content: a match there is
// shown in that content, also when the search starts from the frameset view.
TEST_F(SearchHostTest, AMatchInAFramesetPagesNoFramesContentIsShownThere) {
  // The two frame pages are written first, because the frameset names them by relative src and
  // they have to exist when it is opened.
  Write("top.html", "<html><head><title>Top</title></head><body><p>top</p></body></html>");
  Write("low.html", "<html><head><title>Low</title></head><body><p>low</p></body></html>");
  const std::string path = Write("frames.html",
                                 "<html><head><title>Frames</title></head><frameset rows=\"50%,*\">"
                                 "<frame src=top.html><frame src=low.html><noframes><body>"
                                 "<p><b>apple</b> one</p><p><b>apple</b> two</p></body></noframes>"
                                 "</frameset></html>");
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(CString(pl::FromUtf8(path)).GetString()));
  PumpUntilIdle();
  ASSERT_NE(page, nullptr);
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_NE(frameset, nullptr);
  ASSERT_TRUE(frameset->IsShowingFrameset());
  std::vector<::Run*> apples;
  // Both words are found while the frames still show, so the no-frames content is part of the
  // page's run tree even before it is brought on screen.
  CollectWord(page->GetRootRun(), CString(u"apple"), apples);
  ASSERT_EQ(apples.size(), 2U);

  frame->SendMessage(WM_COMMAND, kToggleNoFramesCommand, 0);
  PumpUntilIdle();
  auto* noFrames = CorvelView::CastToCorvelView(frameset->GetNoFramesView());
  ASSERT_NE(noFrames, nullptr);
  ASSERT_TRUE(noFrames->SelectRunRange(RunRange(RunPos{apples[0], 0}, RunPos{apples[0], 5}, 2)));
  pl::ScriptedMessageBoxes boxes;
  frame->SendMessage(WM_COMMAND, kFindNextCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(frameset->GetNoFramesState());
  EXPECT_EQ(noFrames->GetViewSelection()->range.start.run, apples[1]);

  // From the frameset view with the frames showing: the match brings the
  // no-frames content back.
  frame->SendMessage(WM_COMMAND, kToggleNoFramesCommand, 0);
  PumpUntilIdle();
  ASSERT_FALSE(frameset->GetNoFramesState());
  // Find Next starts from the active view; making the frameset view active is what sets this case
  // apart from the search above.
  frame->SetActiveView(frameset, FALSE);
  frame->SendMessage(WM_COMMAND, kFindNextCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_TRUE(frameset->GetNoFramesState());
  // The view is asked for again rather than taken from noFrames, so the check does not depend on
  // the toggles keeping the same view.
  auto* shown = CorvelView::CastToCorvelView(frameset->GetNoFramesView());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(frame->GetActiveView(), shown);
  const ::Run* found = shown->GetViewSelection()->range.start.run;
  // Either apple will do: the case is about where the match is shown, not about which one a search
  // from the frameset view reaches first.
  EXPECT_TRUE(found == apples[0] || found == apples[1]);
}

// Replace All ends with a box that says what it did, in the program's words.
TEST_F(SearchHostTest, ReplaceAllEndsWithASummaryOfWhatItReplaced) {
  const std::string path =
      Write("pets.html", "<html><head><title>Pets</title></head><body><p>cat one</p><p>cat two</p></body></html>");
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(CString(pl::FromUtf8(path)).GetString()));
  PumpUntilIdle();
  ASSERT_NE(page, nullptr);
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  frame->SendMessage(WM_COMMAND, kFindCommand, 0);
  PumpUntilIdle();
  SearchContext* context = GetSearchContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(GetVisibleSearchDialog(), nullptr);
  context->LoadQueryXML(u"<q><queryparams useregexp=\"false\"/><find><qtext qname=\"cat\"></qtext></find></q>", true);
  // The replacement is put on the query after the XML is loaded, and kSearchQueryChanged is sent
  // once both halves, cat and dog, are in place.
  context->Query().replace = ReplaceRecord{kReplaceText, u"dog", u""};
  context->DoCommand(kSearchQueryChanged, true);

  // Made only now, so the count of one below covers Replace All and not the steps before it.
  pl::ScriptedMessageBoxes boxes;
  context->DoCommand(kSearchReplaceAll, true);
  PumpUntilIdle();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), "Done: 2 matches found, 2 replaced in the document.");
  // CollectWord compares whole runs, so finding "dog one" once shows that cat became dog inside
  // its run, with the rest of the text kept and the run left whole.
  for (const char16_t* text : {u"dog one", u"dog two"}) {
    std::vector<::Run*> found;
    CollectWord(page->GetRootRun(), CString(text), found);
    EXPECT_EQ(found.size(), 1U) << pl::ToUtf8(std::u16string_view(text));
  }
}

}  // namespace
