// The document's behavior rows in the running program: the call goes on the
// element the selection designates, the saved page holds it, and Undo takes
// it back.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/testing/behavior_program_test.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

namespace {

class BehaviorRowsProgramTest : public BehaviorProgramTest {
 protected:
  // Runs the script with the page as the current document, then pumps until idle so that work the
  // script queued is done before the caller looks at the page. A nonzero return from the
  // evaluation fails the test with the result text and messages_, but as an EXPECT it lets the
  // caller go on.
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"rows.js", CString(), 1, u"test", &result, 0, true,
                                   true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View()) << messages_;
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
};

TEST_F(BehaviorRowsProgramTest, ACallGoesOnTheSelectedElementIsSavedAndUndone) {
  struct Case {
    const char* name;
    int tag;
    bool wholeElement;  // else the caret in the element's text
    const char* expected;
  } cases[] = {
      {"image.htm", TAG_IMG, true, "<img src=\"a.gif\" onClick=\"QV_popupMsg('hi')\">"},
      {"text.htm", TAG_P, false, "<p onClick=\"QV_popupMsg('hi')\">Words</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZCorvelFrame* frame = OpenPage(c.name,
                                    "<html><head><title>t</title></head><body><p>Words</p>"
                                    "<img src=\"a.gif\"></body></html>");
    ASSERT_NE(frame, nullptr);
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    CorvelDoc* page = view->GetCorvelDocument();
    ::Run* element = FirstElement(page->GetBodyRun(), c.tag);
    ASSERT_NE(element, nullptr);
    RunRange selection;
    if (c.wholeElement) {
      // The span starts and ends at the same run, so the image itself is the selection.
      selection.SetRunSpan(element, element);
    } else {
      ::Run* words = element->GetFirstChild();
      ASSERT_TRUE(words && words->IsText());
      // Both ends sit at offset 2 of "Words", between "Wo" and "rds", which makes a caret. The
      // call must still go on the surrounding P.
      selection.Set(words, 2, words, 2, 1);
    }
    view->SelectRunRange(selection);
    Evaluate(page, u"tl.getDocumentDOM().addBehavior('onClick', \"QV_popupMsg('hi')\")");
    EXPECT_EQ(Evaluate(page, u"tl.getDocumentDOM().getBehavior('onClick', 0)"), "QV_popupMsg('hi')");
    ASSERT_TRUE(page->OnSaveDocument(page->GetPathName()));
    std::string saved = pl::ReadFileBytes(PagePath(c.name));
    // The expected string is the complete tag, so a call written to the other element or to the
    // BODY would not match.
    EXPECT_NE(saved.find(c.expected), std::string::npos) << saved;

    RunMenuCommandIn(page, u"TLMenu_Edit_Undo");
    PumpUntilIdle();
    // The checks read the file, so the undone page has to be saved again before it is reread.
    ASSERT_TRUE(page->OnSaveDocument(page->GetPathName()));
    saved = pl::ReadFileBytes(PagePath(c.name));
    EXPECT_EQ(saved.find("onClick"), std::string::npos) << saved;
    page->SetModifiedFlag(FALSE);
    // Closed here because the next case takes its page from the active view.
    page->OnCloseDocument();
    PumpUntilIdle();
  }
}

}  // namespace
