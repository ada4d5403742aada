// The behavior controller in the running program: it follows the selection
// of the editing view to the element behaviors apply to, and after an edit
// runs the behaviors of the edited elements again, as one more step of the
// history.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/testing/behavior_program_test.h"
#include "platform/fs/test_files.h"
#include "script/api/frame/api_neighbours.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "templates/files/updated_page_follow_up.h"

namespace {

// The same number goes into the edit's descriptor and into the call that removes the range. The
// table of the carried-over test lists it as the opcode after which the next page taken up runs
// nothing.
constexpr int kDeleteOpcode = 253;

// The helpers share two pointers: the controller under test and the view that selections are made
// in. Open sets the view, so it has to come before Select and CaretIn, which use it without a
// check. A test that adds an action file has to replace the controller as well, since the one from
// SetUp was there before the file.
class BehaviorControllerProgramTest : public BehaviorProgramTest {
 protected:
  void SetUp() override {
    // The call names RunningProgramTest, so a step put into a SetUp of BehaviorProgramTest would
    // not run for these tests.
    RunningProgramTest::SetUp();
    controller_ = BehaviorPaletteFrame::GetInstance();
    // A fatal failure in SetUp keeps the test's body from running, so the tests use the controller
    // without checking it again.
    ASSERT_NE(controller_, nullptr);
  }
  // Searches depth first in document order and starts with the run itself, so a text run gives
  // itself back. The BODY of kTargets gives "Loose text", not the text of the paragraph after it.
  // A subtree without text gives null.
  static ::Run* FirstText(::Run* run) {
    if (run->IsText()) return run;
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
      if (::Run* found = FirstText(child)) return found;
    return nullptr;
  }

  // Deletes the element after the page's first paragraph as one edit, as
  // the Delete key does.
  static void DeleteTheElementAfterTheFirstParagraph(CorvelDoc* page) {
    ::Run* caller = FirstElement(page->GetBodyRun(), TAG_P)->GetNextSibling();
    // A page whose second element carries no onClick would make the deletion prove nothing, so
    // that is refused here. ASSERT leaves just this function, which is why callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(caller && caller->GetAttribute(ATTR_ONCLICK, nullptr, false));
    RunRange span;
    span.SetRunSpan(caller, caller);
    // The span is handed over before anything is removed, and the removal stays between BeginEdit
    // and EndEdit so that it counts as one edit. What follows from the edit is looked at after the
    // pump below, not before.
    ASSERT_TRUE(SUCCEEDED(page->BeginEdit(span, EditDescriptor(kDeleteOpcode))));
    ASSERT_TRUE(SUCCEEDED(RemoveRangeFromDocument(*page, span, kDeleteOpcode)));
    page->EndEdit();
    PumpUntilIdle();
  }

  // Gives null when the page does not open and also when no view of it is active. The view is
  // replaced on each successful opening, so a test with two pages has to save the first page's
  // view before it opens the second.
  CorvelDoc* Open(const std::string& name, const std::string& markup) {
    if (!OpenPage(name, markup)) return nullptr;
    view_ = GetActiveCorvelView();
    return view_ ? view_->GetCorvelDocument() : nullptr;
  }

  // As the user's click does: the selection in the page, whose view the
  // selection manager then follows.
  void Select(const RunRange& range) {
    // The order matters: the view takes the focus, then the selection, the waiting messages run,
    // and last the selection manager is updated by hand. The tests read the controller's Document
    // and Target right after this, without waiting for the manager to notice the change in its own
    // time.
    view_->SetFocus();
    view_->SelectRunRange(range);
    PumpUntilIdle();
    ViewSelectionManager()->Update();
  }

  // A caret is a range whose two ends are the same place. The offset counts inside the given text
  // run, so 2 in "Words" lies between "Wo" and "rds".
  void CaretIn(::Run* text, int offset) {
    RunRange caret;
    caret.Set(text, offset, text, offset, 1);
    Select(caret);
  }

  // The page is made the current document first because the scripts ask for tl.getDocumentDOM()
  // without naming a page. A script that fails is reported with its result and the collected
  // messages, but the test goes on: ASSERT cannot be used in a function that returns a value.
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"controller.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View()) << messages_;
    // Behaviors are run again after an edit, so the waiting work is finished here and the caller
    // sees the page and its history in their settled state.
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  // Gives the whole page as UTF-8, so tests can search it with plain literals and compare two
  // states of the page for equality.
  static std::string Source(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // Clearing the modified flag first lets the page go without unsaved changes. The page pointer
  // must not be used afterwards, and the view pointer is left as it was, so Open has to come
  // before the next selection.
  void Close(CorvelDoc* page) {
    page->SetModifiedFlag(FALSE);
    page->OnCloseDocument();
    PumpUntilIdle();
  }

  // Not owned here. DestroyBehaviorPaletteFrame leaves this pointer stale, so a test that calls it
  // has to fetch the instance again before going on.
  BehaviorPaletteFrame* controller_ = nullptr;
  // The view Select works in, null until Open succeeds. Tests with two pages set it by hand to
  // change from one to the other.
  CorvelView* view_ = nullptr;
};

// The loose text stands first so that a search for the first text of the BODY finds text with no
// element of its own. The table is written without TBODY, which makes its body tags implied ones.
constexpr const char* kTargets =
    "<html><head><title>t</title></head><body>Loose text"
    "<p id=\"plain\">Plain <b>bold</b> words</p>"
    "<a href=\"next.htm\"><img src=\"a.gif\"></a>"
    "<table><tr><td>Cell</td></tr></table></body></html>";

TEST_F(BehaviorControllerProgramTest, TheSelectionGivesTheElementBehaviorsApplyTo) {
  CorvelDoc* page = Open("targets.htm", kTargets);
  ASSERT_NE(page, nullptr);
  ::Run* body = page->GetBodyRun();
  ::Run* paragraph = FirstElement(body, TAG_P);
  ::Run* bold = FirstElement(body, TAG_B);
  ::Run* image = FirstElement(body, TAG_IMG);
  ::Run* cell = FirstElement(body, TAG_TD);
  ASSERT_TRUE(paragraph && bold && image && cell);
  // A row fills either the text or the selected element and leaves the other null; the loop takes
  // the text when there is one.
  struct Case {
    const char* name;
    ::Run* text;  // a caret in its text, else the whole element selected
    ::Run* selected;
    ::Run* expected;
  } cases[] = {
      {"image inside a link", nullptr, image, image},
      {"paragraph text", paragraph->GetFirstChild(), nullptr, paragraph},
      {"text of an inline element", bold->GetFirstChild(), nullptr, bold},
      {"text directly in the BODY", FirstText(body), nullptr, body},
      {"cell of a table whose body tags are implied", FirstText(cell), nullptr, cell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) {
      // Two rows take the first child of an element as its text without looking at its kind, so
      // that is checked before a caret is put there.
      ASSERT_TRUE(c.text->IsText());
      CaretIn(c.text, 1);
    } else {
      // The same run at both ends of the span selects the element as a whole. For the image this
      // must give the image and not the link around it.
      RunRange whole;
      whole.SetRunSpan(c.selected, c.selected);
      Select(whole);
    }
    EXPECT_EQ(controller_->Document(), page);
    EXPECT_EQ(controller_->Target(), c.expected);
    EXPECT_TRUE(controller_->HasElementTarget());
  }

  // With the BODY as the tag selector's entry, the BODY is the target.
  GetScriptApiNeighbours().tagSelectorRun = [](CorvelFrame*) -> ::Run* {
    // The hook captures nothing, so it asks the controller for the page being followed, and gives
    // null when there is none.
    CorvelDoc* document = BehaviorPaletteFrame::Existing()->Document();
    return document ? document->GetBodyRun() : nullptr;
  };
  // By the table above, a caret in this text gives the paragraph, so a target of BODY can come
  // only from the hook.
  CaretIn(paragraph->GetFirstChild(), 3);
  // Taken out at once so that later tests do not inherit it. The check that follows still expects
  // the BODY, so the target has to be settled while CaretIn runs, not when it is asked for.
  GetScriptApiNeighbours().tagSelectorRun = nullptr;
  EXPECT_EQ(controller_->Target(), body);

  Close(page);
  EXPECT_EQ(controller_->Document(), nullptr) << "a closed page is forgotten";
  EXPECT_EQ(controller_->Target(), nullptr);
}

TEST_F(BehaviorControllerProgramTest, TheHandlerListFollowsTheElementsThatCarryHandlers) {
  CorvelDoc* page = Open("handlers.htm",
                         "<html><head><title>t</title></head><body>"
                         "<p onClick=\"QV_popupMsg('one')\">One</p><p>Two</p>"
                         "<img src=\"a.gif\" onMouseOver=\"QV_popupMsg('two')\"></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  // The first paragraph and the image carry handlers; the second paragraph does not and is not
  // counted.
  EXPECT_EQ(controller_->HandlerCount(), 2u);
  // A deleted element leaves the list once the edit is done.
  Evaluate(page, u"tl.getDocumentDOM().body.childNodes[0].outerHTML = ''");
  // With the first paragraph gone, the search finds "Two", which has no onClick. The image's
  // handler is then the one left to count.
  EXPECT_EQ(FirstElement(page->GetBodyRun(), TAG_P)->GetAttribute(ATTR_ONCLICK, nullptr, false), nullptr);
  EXPECT_EQ(controller_->HandlerCount(), 1u);
  Close(page);
  EXPECT_EQ(controller_->HandlerCount(), 0u);
}

// An action whose onLoad never ends: re-applying it must not hang.
constexpr const char* kLoopingAction =
    "<html><head><title>Loop</title><script>function behaviorFunction() { return 'QV_loop'; }\n"
    "function QV_loop() {}\n"
    "function applyBehavior() { return 'QV_loop()'; }</script></head>"
    "<body onLoad=\"for (;;) {}\"><form></form></body></html>";

TEST_F(BehaviorControllerProgramTest, ALoopingOnLoadEndsAndLeavesTheCallAsItWas) {
  // The file has to be in place before the controller is made anew, so that the new one starts
  // with the action available. The destroy call ends the instance SetUp fetched, hence the new
  // GetInstance.
  WriteShared("Behaviors/Actions/Loop.htm", kLoopingAction);
  DestroyBehaviorPaletteFrame();
  controller_ = BehaviorPaletteFrame::GetInstance();
  CorvelDoc* page = Open("loop.htm",
                         "<html><head><title>t</title></head><body>"
                         "<p onClick=\"QV_loop()\">Words</p></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  // Counted after the caret is placed, so that the selecting itself cannot be taken for a step of
  // the run.
  const int steps = page->GetHistory().UndoCount();
  const auto start = std::chrono::steady_clock::now();
  Evaluate(page, u"tl.getDocumentDOM().reapplyBehaviors()");
  // A real hang would never reach this check; the bound catches a run that ends but takes far too
  // long. The steady clock keeps a change of the system time out of the measure.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // The flag has to be cleared on the way out of a run that was cut short too, or the controller
  // would go on reporting that it is re-applying.
  EXPECT_FALSE(controller_->Reapplying());
  const std::string source = Source(page);
  EXPECT_NE(source.find("<p onClick=\"QV_loop()\">Words</p>"), std::string::npos) << source;
  EXPECT_EQ(source.find("function QV_loop"), std::string::npos) << "the action was not applied: " << source;
  EXPECT_EQ(page->GetHistory().UndoCount(), steps) << "nothing changed, no step of its own";
  Close(page);
}

TEST_F(BehaviorControllerProgramTest, AnEditOfAnElementWithABehaviorRunsItsActionAgainAsOneMoreStep) {
  struct Case {
    const char* name;
    const char16_t* edit;
    // The page starts with a call but without its function, so the function's appearance in the
    // source is the sign that the action was run. Typing text must leave the page without it.
    bool reapplied;
    int steps;  // new steps of the history
  } cases[] = {
      {"markup with a behavior inserted",
       u"tl.getDocumentDOM().insertHTML(\"<p onClick=\\\"QV_popupMsg('new')\\\">New</p>\")", true, 2},
      {"the page's behaviors run again", u"tl.getDocumentDOM().reapplyBehaviors()", true, 2},
      {"text typed into the element", u"tl.getDocumentDOM().insertText('more ')", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* page = Open("again.htm",
                           "<html><head><title>t</title></head><body>"
                           "<p onClick=\"QV_popupMsg('hi')\">Words</p></body></html>");
    ASSERT_NE(page, nullptr);
    CaretIn(FirstText(page->GetBodyRun()), 2);
    ASSERT_EQ(controller_->Document(), page);
    // Both values are taken after the caret is set and before the edit, so the steps counted below
    // belong to the edit and what it sets off.
    const int steps = page->GetHistory().UndoCount();
    const std::string before = Source(page);
    Evaluate(page, c.edit);
    const std::string source = Source(page);
    EXPECT_EQ(source.find("function QV_popupMsg") != std::string::npos, c.reapplied) << source;
    EXPECT_NE(source.find("onClick=\"QV_popupMsg('hi')\""), std::string::npos) << source;
    EXPECT_EQ(page->GetHistory().UndoCount(), steps + c.steps);
    EXPECT_FALSE(controller_->Reapplying());
    if (c.steps == 2) {
      // The selection's return goes back with the step before it. An Undo
      // that brings elements back runs their behaviors again in turn.
      RunMenuCommandIn(page, u"TLMenu_Edit_Undo");
      PumpUntilIdle();
      const std::string undone = Source(page);
      EXPECT_EQ(undone.find("QV_popupMsg('new')"), std::string::npos) << undone;
      EXPECT_NE(undone.find("<p onClick=\"QV_popupMsg('hi')\">Words</p>"), std::string::npos) << undone;
      // Comparing the pointers picks out the row that only runs the behaviors again. There Undo
      // must give the exact earlier source. Undoing the inserted markup may bring elements back
      // and run their behaviors, so that row is held just to the two looser checks above.
      if (c.edit == cases[1].edit) EXPECT_EQ(undone, before) << "no element came back";
    }
    Close(page);
  }
}

TEST_F(BehaviorControllerProgramTest, MarkupReplacingASelectionAcrossElementsRunsTheNewElementsBehaviors) {
  CorvelDoc* page = Open("across.htm",
                         "<html><head><title>t</title></head><body>"
                         "<p onClick=\"QV_popupMsg('one')\">First words</p><div><b>Bold</b> and more</div>"
                         "<p onClick=\"QV_popupMsg('two')\">Second words</p></body></html>");
  ASSERT_NE(page, nullptr);
  ::Run* first = FirstText(page->GetBodyRun());
  ::Run* second = FirstText(FirstElement(page->GetBodyRun(), TAG_P)->GetNextSibling()->GetNextSibling());
  ASSERT_TRUE(first && second && first != second);
  RunRange across;
  // The range runs from "Fi|rst words" to "Sec|ond words" with the whole DIV between them, so the
  // markup replaces parts of two paragraphs that carry handlers themselves.
  across.Set(first, 2, second, 3, 1);
  Select(across);
  Evaluate(page, u"tl.getDocumentDOM().insertHTML(\"<span onClick=\\\"QV_popupMsg('new')\\\">New</span>\")");
  const std::string source = Source(page);
  EXPECT_NE(source.find("QV_popupMsg('new')"), std::string::npos) << source;
  EXPECT_NE(source.find("function QV_popupMsg"), std::string::npos) << source;
  EXPECT_FALSE(controller_->Reapplying());
  Close(page);
}

TEST_F(BehaviorControllerProgramTest, DeletingTheOnlyCallerTakesItsFunctionAway) {
  CorvelDoc* page = Open("delete.htm",
                         "<html><head><title>t</title></head><body><p>Stays</p>"
                         "<p onClick=\"QV_popupMsg('hi')\">Goes</p></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  // A template's update of the page runs its behaviors as the edits do.
  ASSERT_TRUE(GetTemplateFollowUpServices().refreshDocumentBehaviors(*page));
  // The function has to be in the page before the deletion; otherwise its absence afterwards would
  // say nothing.
  ASSERT_NE(Source(page).find("function QV_popupMsg"), std::string::npos) << Source(page);
  ASSERT_NO_FATAL_FAILURE(DeleteTheElementAfterTheFirstParagraph(page));
  const std::string source = Source(page);
  // The bare name is searched for, which covers the call and the function at once.
  EXPECT_EQ(source.find("QV_popupMsg"), std::string::npos) << source;
  EXPECT_NE(source.find("Stays"), std::string::npos) << source;
  EXPECT_EQ(controller_->HandlerCount(), 0u);
  Close(page);
}

TEST_F(BehaviorControllerProgramTest, UndoOfAnAddedCallGivesThePageBackAsItWasAndRedoTheCall) {
  CorvelDoc* page = Open("undo.htm",
                         "<html><head><title>t</title><script language=\"JavaScript\" type=\"text/JavaScript\">\n"
                         "<!--\nfunction QV_popupMsg(text) { alert(text); }\n//-->\n</script></head>"
                         "<body><p>Words</p></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  // The function is already part of this text, so the comparison after Undo also fails if Undo
  // takes away a function that the added call did not bring.
  const std::string before = Source(page);
  Evaluate(page, u"tl.getDocumentDOM().addBehavior('onClick', \"QV_popupMsg('hi')\")");
  const std::string added = Source(page);
  ASSERT_NE(added.find("<p onClick=\"QV_popupMsg('hi')\">Words</p>"), std::string::npos) << added;

  // The function was there before the call: the Undo leaves it, and adds no
  // step that would take the Redo away.
  RunMenuCommandIn(page, u"TLMenu_Edit_Undo");
  PumpUntilIdle();
  EXPECT_EQ(Source(page), before);
  EXPECT_GT(page->GetHistory().RedoCount(), 0);
  RunMenuCommandIn(page, u"TLMenu_Edit_Redo");
  PumpUntilIdle();
  EXPECT_EQ(Source(page), added);
  Close(page);
}

// An edit that carries elements from one page into another (a drag between
// windows) leaves them selected there: the page taken up next has the
// behaviors of its selection run, once.
TEST_F(BehaviorControllerProgramTest, APageTakenUpAfterAnEditCarryingElementsOverRunsItsSelectionsBehaviors) {
  struct Case {
    const char* name;
    // Given to an edit of the source page that changes nothing, so the opcode alone decides
    // whether the page taken up next has its behaviors run.
    int opcode;
    bool reapplied;
  } cases[] = {
      {"carried over", 67, true}, {"moved over", 83, true}, {"copied over", 84, true}, {"deleted", 253, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* target = Open("target.htm", "<html><head><title>t</title></head><body><p>Before</p></body></html>");
    ASSERT_NE(target, nullptr);
    // Opening the source page replaces the shared view, and the target's view is needed again to
    // take that page up.
    CorvelView* targetView = view_;
    CorvelDoc* source =
        Open("source.htm", "<html><head><title>s</title></head><body><p>Source words</p></body></html>");
    ASSERT_NE(source, nullptr);
    CaretIn(FirstText(source->GetBodyRun()), 1);
    // The controller must be following the source page here. If it followed the target, the
    // insertion below would be an ordinary edit of the followed page and not one carried over.
    ASSERT_EQ(controller_->Document(), source);
    // The elements land in the other page while the controller follows this
    // one, and this page records the edit.
    ::Run* targetBody = target->GetBodyRun();
    RunRange end;
    // Both ends lie at the inside end of the BODY, so the DIV lands after "Before" and replaces
    // nothing.
    end.Set(targetBody, kOffsetInsideEnd, targetBody, kOffsetInsideEnd, 1);
    ASSERT_TRUE(SUCCEEDED(target->BeginEdit(end, EditDescriptor(1))));
    ASSERT_TRUE(SUCCEEDED(
        InsertMarkupAtRange(*target, end, u"<div onClick=\"QV_popupMsg('hi')\">Dropped</div>", 0, CString())));
    target->EndEdit();
    RunRange caret;
    source->GetSelection(&caret);
    // Nothing happens between the beginning and the end of this edit; it just leaves the opcode as
    // the latest edit of the page being followed.
    ASSERT_TRUE(SUCCEEDED(source->BeginEdit(caret, EditDescriptor(c.opcode))));
    source->EndEdit();

    view_ = targetView;
    ::Run* dropped = FirstElement(target->GetBodyRun(), TAG_DIV);
    ASSERT_NE(dropped, nullptr);
    RunRange whole;
    whole.SetRunSpan(dropped, dropped);
    Select(whole);
    // The return of the selection the run recorded is announced in turn.
    PumpUntilIdle();
    ViewSelectionManager()->Update();
    ASSERT_EQ(controller_->Document(), target);
    const std::string written = Source(target);
    // The DIV and its call are there in each row, since the markup was inserted directly. Only the
    // function tells whether the action was run.
    EXPECT_EQ(written.find("function QV_popupMsg") != std::string::npos, c.reapplied) << written;
    EXPECT_NE(written.find("<div onClick=\"QV_popupMsg('hi')\">"), std::string::npos) << written;
    EXPECT_FALSE(controller_->Reapplying());
    // Taken up again, the page runs nothing more.
    const int steps = target->GetHistory().UndoCount();
    view_ = GetActiveCorvelView();
    CaretIn(FirstText(source->GetBodyRun()), 2);
    view_ = targetView;
    Select(whole);
    EXPECT_EQ(target->GetHistory().UndoCount(), steps);
    Close(source);
    Close(target);
  }
}

// Undo and Redo of a deletion: the element Undo brings back has its
// behavior run again without a step of its own, so Redo stays and deletes
// it again, and a second Undo brings it back once more.
TEST_F(BehaviorControllerProgramTest, UndoAndRedoOfADeletedCallerKeepTheHistoryAsItWas) {
  CorvelDoc* page = Open("redo.htm",
                         "<html><head><title>t</title></head><body><p>Stays</p>"
                         "<p onClick=\"QV_popupMsg('hi')\">Goes</p></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  const std::string original = Source(page);
  ASSERT_TRUE(GetTemplateFollowUpServices().refreshDocumentBehaviors(*page));
  // Three states are kept for comparison: the page as opened, with the function added by the run,
  // and with the caller and function gone. The history checks below lead back through them in
  // reverse.
  const std::string applied = Source(page);
  ASSERT_NE(applied.find("function QV_popupMsg"), std::string::npos) << applied;
  ASSERT_NO_FATAL_FAILURE(DeleteTheElementAfterTheFirstParagraph(page));
  const std::string deleted = Source(page);
  ASSERT_EQ(deleted.find("QV_popupMsg"), std::string::npos) << deleted;

  // The source is read after the pump, so a behavior run that Undo sets off is part of the state
  // compared.
  const auto run = [&](const char16_t* command) {
    RunMenuCommandIn(page, command);
    PumpUntilIdle();
    return Source(page);
  };
  // The second round starts from a Redo, so it shows that the run after the first Undo did no
  // lasting harm to the history.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(run(u"TLMenu_Edit_Undo"), applied) << "the caller and its function come back";
    EXPECT_EQ(page->GetHistory().RedoCount(), 1) << "Redo is kept";
    EXPECT_EQ(run(u"TLMenu_Edit_Redo"), deleted);
    EXPECT_EQ(page->GetHistory().RedoCount(), 0);
  }
  // Each Undo takes one change back: the run again after the first left no
  // step that a further Undo would spend on the selection alone.
  EXPECT_EQ(run(u"TLMenu_Edit_Undo"), applied);
  // One Undo for the deletion and one for the first run reach the page as opened, and the count of
  // 0 below shows that no further step was recorded.
  EXPECT_EQ(run(u"TLMenu_Edit_Undo"), original);
  EXPECT_EQ(page->GetHistory().UndoCount(), 0);
  Close(page);
}

// An action that writes where the page's selection is when it runs.
constexpr const char* kWhereAction =
    "<html><head><title>Where</title><script>function behaviorFunction() { return 'QV_where'; }\n"
    "function QV_where(x) {}\n"
    "function applyBehavior() { return \"QV_where('\" + tl.getDocumentDOM().getSelection().join('-') + \"')\"; }"
    "</script></head><body><form></form></body></html>";

TEST_F(BehaviorControllerProgramTest, AScriptOfAPageWithoutViewWorksOnTheElementWhoseBehaviorRuns) {
  WriteShared("Behaviors/Actions/Where.htm", kWhereAction);
  DestroyBehaviorPaletteFrame();
  controller_ = BehaviorPaletteFrame::GetInstance();
  // The page is made without a window, so the shared view stays null and the helpers that select
  // through it cannot be used in this test.
  CorvelDoc* page = host::NewPageDocument();
  ASSERT_NE(page, nullptr);
  const std::string markup =
      "<html><head><title>t</title></head><body><p>First</p><p onClick=\"QV_where('old')\">Words</p></body></html>";
  ASSERT_TRUE(page->ReplaceContentFromNewSource(CString(pl::FromUtf8(markup))));
  const std::string before = Source(page);
  const size_t start = before.find("<p onClick");
  // The 4 is the length of the closing tag, which puts the end just past the element. If the
  // source is written out as given, the element runs from 53 to 91 and the expected call is
  // QV_where('53-91'). The offsets are taken before the run, because the new call and the function
  // in the head move the text.
  const size_t end = before.find("</p>", start) + 4;
  ASSERT_NE(start, std::string::npos) << before;
  // As a template's update of a page that no window shows.
  ASSERT_TRUE(GetTemplateFollowUpServices().refreshDocumentBehaviors(*page));
  const std::string source = Source(page);
  const std::string call = "QV_where('" + std::to_string(start) + "-" + std::to_string(end) + "')";
  EXPECT_NE(source.find(call), std::string::npos) << call << "\n" << source << messages_;
  host::CloseDocument(page);
  PumpUntilIdle();
}

// Actions whose calls re-applying treats apart, and one it rewrites.
constexpr const char* kMenuActions[][2] = {
    {"Show Menu.htm",
     "<html><head><title>Show Menu</title><script>function behaviorFunction() { return 'QV_showMenu'; }\n"
     "function QV_showMenu(x) {}\n"
     "function applyBehavior() { return \"QV_showMenu('new')\"; }</script></head><body><form></form></body></html>"},
    {"Jump Menu.htm",
     "<html><head><title>Jump Menu</title><script>function behaviorFunction() { return 'QV_jumpMenu'; }\n"
     "function QV_jumpMenu(x) {}\n"
     "function applyBehavior() { return \"QV_jumpMenu('new')\"; }</script></head><body><form></form></body></html>"},
    {"Rename.htm",
     "<html><head><title>Rename</title><script>function behaviorFunction() { return 'QV_rename'; }\n"
     "function QV_rename(x) {}\n"
     "function applyBehavior() { return \"QV_rename('new')\"; }</script></head><body><form></form></body></html>"},
};

TEST_F(BehaviorControllerProgramTest, AShownMenuIsNeverRunAgainAndAJumpMenuKeepsItsCall) {
  // The three actions are written before the controller is replaced, so the new one has them from
  // its start.
  for (const auto& action : kMenuActions) WriteShared(std::string("Behaviors/Actions/") + action[0], action[1]);
  DestroyBehaviorPaletteFrame();
  controller_ = BehaviorPaletteFrame::GetInstance();
  CorvelDoc* page = Open("menus.htm",
                         "<html><head><title>t</title></head><body>"
                         "<p onClick=\"QV_showMenu('old')\">Menu</p>"
                         "<form><select onChange=\"QV_jumpMenu('old')\"><option>a</option></select></form>"
                         "<p onClick=\"QV_rename('old')\">Renamed</p></body></html>");
  ASSERT_NE(page, nullptr);
  CaretIn(FirstText(page->GetBodyRun()), 1);
  Evaluate(page, u"tl.getDocumentDOM().reapplyBehaviors()");
  const std::string source = Source(page);
  // Each action would write 'new', so an 'old' that remains means its result was not used. The
  // shown menu gets neither a new call nor its function, the jump menu gets the function but keeps
  // its call, and the renamed one gets both.
  struct Case {
    const char* call;
    bool present;
  } cases[] = {
      {"onClick=\"QV_showMenu('old')\"", true},  {"function QV_showMenu", false},
      {"onChange=\"QV_jumpMenu('old')\"", true}, {"function QV_jumpMenu", true},
      {"onClick=\"QV_rename('new')\"", true},    {"function QV_rename", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(source.find(c.call) != std::string::npos, c.present) << c.call << "\n" << source;
  Close(page);
}

}  // namespace
