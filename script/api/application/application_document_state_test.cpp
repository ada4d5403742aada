// The application natives over one page's document object, the later
// subsystems' lists stood in for.
#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/recent_file_list.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_document_state.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

constexpr int kSetAttributeOpcode = 236;

class ApplicationDocumentStateTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  // The slots outlive a single test, so they go back to empty here; otherwise an installed
  // opensAsCode would change the next test's answers.
  void TearDown() override {
    GetDocumentStateNeighbours() = DocumentStateNeighbours{};
    GetApplicationNeighbours().opensAsCode = nullptr;
    ScriptApiTest::TearDown();
  }
};

TEST_F(ApplicationDocumentStateTest, AnswersForAPagesDocumentObject) {
  CorvelDoc* page = OpenPage("state.htm", "<html><body><p>x</p></body></html>");
  // The made document is released before the question, so its variable still holds an object but
  // no page stands behind it. That gives false next to the open page's true.
  EXPECT_EQ(Evaluate(page,
                     u"var made = tl.getNewDocumentDOM(); tl.releaseDocument(made);"
                     u"tl.canFinishDocLater(document) + ',' + tl.canFinishDocLater(made)"),
            "true,false");
  EXPECT_EQ(Evaluate(page, u"tl.canShowDesignView(document)"), "true");
  // Now every extension counts as opening in code, so the same unchanged page loses its design
  // view.
  GetApplicationNeighbours().opensAsCode = [](const CString&) { return true; };
  EXPECT_EQ(Evaluate(page, u"tl.canShowDesignView(document)"), "false");
}

// The program's own lists: the shipped translators, the tags the shipped
// libraries give a script model, and no recent files without a list.
TEST_F(ApplicationDocumentStateTest, TheProgramsLists) {
  CorvelDoc* page = OpenPage("lists.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"tl.getTranslatorList().length"), "3");
  EXPECT_EQ(Evaluate(page, u"tl.getThirdPartyNonEmptyScriptModelTags().join()"), "bqoutput,bqmail");
  std::unique_ptr<CWinApp> ownApp;
  // An application object is made only when the process has none; an existing one is borrowed, and
  // its list is put back at the end.
  if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  // Moving the list out leaves the application without one, which is the case the next check
  // needs.
  std::unique_ptr<CRecentFileList> kept = std::move(app->m_pRecentFileList);
  EXPECT_EQ(Evaluate(page, u"typeof tl.getRecentFileList()"), "undefined");
  // Room for 4 entries, so both files added below stay in the list.
  app->m_pRecentFileList =
      std::make_unique<CRecentFileList>(0, CString(u"Recent File List"), CString(u"File%d"), 4, 30);
  // The list puts the newest entry first, so adding b and then a must read back as a, b.
  app->m_pRecentFileList->Add(u"/s/b.htm");
  app->m_pRecentFileList->Add(u"/s/a.htm");
  EXPECT_EQ(Evaluate(page,
                     u"tl.getRecentFileList().map(function (url) {"
                     u"  return url.slice(0, 5) + url.slice(url.lastIndexOf('/s/')); }).join()"),
            "file:/s/a.htm,file:/s/b.htm");
  app->m_pRecentFileList = std::move(kept);
}

TEST_F(ApplicationDocumentStateTest, UndoAndRedoTextsNameTheRunningPagesNextStep) {
  CorvelDoc* page = OpenPage("steps.htm", "<html><body><p id=\"p\">x</p></body></html>");
  auto* frame = new CorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"frame", WS_POPUP, RECT{0, 0, 100, 100}));
  // Static because the slot's lambda has no captures and can read only objects of static lifetime.
  static CWnd* target = nullptr;
  target = frame;
  GetScriptApiNeighbours().applicationCommandTarget = [] { return target; };
  const std::string undo = api_test::Utf8(FormatScriptMessage(2043));
  const std::string redo = api_test::Utf8(FormatScriptMessage(2039));
  // The page has no steps yet, so both texts are the bare words even though the target is a
  // document frame.
  EXPECT_EQ(Evaluate(page, u"tl.getUndoText() + '|' + tl.getRedoText()"), undo + "|" + redo);
  EditDescriptor step(kSetAttributeOpcode);
  step.SetLabel(u"Title");
  RunRange body;
  body.SetRunSpan(page->GetBodyRun(), page->GetBodyRun());
  // Builds one labelled undo step by hand. The range edit lies inside the edit, so it is committed
  // before EndEdit closes the step.
  page->BeginEdit(body, step);
  page->BeginRangeEdit(body);
  page->GetBodyRun()->SetAttribute(ATTR_TITLE, u"t", nullptr);
  page->CommitRangeEdit(body, 1, 0);
  page->EndEdit();
  EXPECT_EQ(Evaluate(page, u"tl.getUndoText()"), undo + " Title");
  // Emptied before the frame is destroyed, or the slot would go on handing out the dead window.
  GetScriptApiNeighbours().applicationCommandTarget = nullptr;
  frame->DestroyWindow();
  CWnd::DeleteTempMap();
}

TEST_F(ApplicationDocumentStateTest, APageWithoutAFrameIsNotClosedByCommand) {
  CorvelDoc* page = OpenPage("close.htm", "<html><body><p>x</p></body></html>");
  Evaluate(page, u"tl.closeDocument(document)", false);
  // The body still answers as an element, node type 1, so the page survived the refused close.
  EXPECT_EQ(Evaluate(page, u"document.body.nodeType"), "1");
}

}  // namespace
