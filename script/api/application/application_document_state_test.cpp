// The application natives over one page's document object, the later
// subsystems' lists stood in for.
#include <string>

#include "script/api/api_test_fixture.h"
#include "script/api/application/application_document_state.h"

namespace {

using api_test::ScriptApiTest;

class ApplicationDocumentStateTest : public ScriptApiTest {
 protected:
  void TearDown() override {
    GetDocumentStateNeighbours() = DocumentStateNeighbours{};
    ScriptApiTest::TearDown();
  }
};

TEST_F(ApplicationDocumentStateTest, AnswersForAPagesDocumentObject) {
  CorvelDoc* page = OpenPage("state.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page,
                     u"var made = tl.getNewDocumentDOM(); tl.releaseDocument(made);"
                     u"tl.canFinishDocLater(document) + ',' + tl.canFinishDocLater(made)"),
            "true,false");
  EXPECT_EQ(Evaluate(page, u"tl.canShowDesignView(document)"), "true");
  GetDocumentStateNeighbours().opensAsCode = [](const CString&) { return true; };
  EXPECT_EQ(Evaluate(page, u"tl.canShowDesignView(document)"), "false");
  EXPECT_EQ(Evaluate(page, u"typeof tl.getTranslatorList() + ',' + typeof tl.getRecentFileList()"),
            "undefined,undefined");
  GetDocumentStateNeighbours().recentFileURLs = [](CStringArray& urls) {
    urls.Add(u"file:///a.htm");
    urls.Add(u"file:///b.htm");
    return true;
  };
  EXPECT_EQ(Evaluate(page, u"tl.getRecentFileList().join()"), "file:///a.htm,file:///b.htm");
}

TEST_F(ApplicationDocumentStateTest, APageWithoutAFrameIsNotClosedByCommand) {
  CorvelDoc* page = OpenPage("close.htm", "<html><body><p>x</p></body></html>");
  Evaluate(page, u"tl.closeDocument(document)", false);
  EXPECT_EQ(Evaluate(page, u"document.body.nodeType"), "1");
}

}  // namespace
