// The window's browse pane and the editor's embedded objects in the running
// program: the browser's Home goes to the user's welcome page, the browse
// pane's view is known as the window's browser view, and text a script
// inserts without replacing the selection lands after the movie object the
// selection ends in, never among its parameters.
#include <gtest/gtest.h>

#include <string>

#include "engine/model/documents/doc_watcher.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/document/welcome_page.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace browser_view_services_program_test {

class BrowserViewServicesProgramTest : public WorkspaceRunningProgramTest {
 protected:
  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"menu.js", CString(), 1, u"test", &result, 0, true, true, true,
                         true, 0, false);
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }
};

TEST_F(BrowserViewServicesProgramTest, TheBrowsersHomeIsTheWelcomePageAndItsViewIsTheWindowsBrowserView) {
  CZCorvelFrame* frame = OpenPage("home.html", "<html><body><p>home</p></body></html>");
  WorkspaceManager* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  ASSERT_NE(workspace, nullptr);
  Settle();
  TLBrowser* browser = workspace->Browser();
  ASSERT_NE(browser, nullptr);
  const CString welcome = GetWelcomePageURL(false);
  ASSERT_FALSE(welcome.IsEmpty());
  Evaluate(frame->DocumentViewDocument(), u"tl.getBrowser().homePage()");
  CString shown;
  browser->GetURL(shown);
  EXPECT_EQ(pl::FileURLToPath(shown.View()), pl::FileURLToPath(welcome.View())) << pl::ToUtf8(shown.View());

  FrameBrowser* pane = frame->GetBrowser(false);
  ASSERT_TRUE(pane && pane->ViewWindow());
  EXPECT_TRUE(IsBrowserViewOfMainFrame(pane->ViewWindow()->m_hWnd));
  EXPECT_FALSE(IsBrowserViewOfMainFrame(GetActiveCorvelView()->m_hWnd)) << "the editing view is none";
}

TEST_F(BrowserViewServicesProgramTest, TextInsertedAtTheEndOfASelectionInsideAnObjectLandsAfterTheObject) {
  ASSERT_NE(OpenPage("object.html",
                     "<html><body><p>Before<object type=\"application/x-zandor-vyrel\" width=\"16\" height=\"9\">"
                     "<param name=\"movie\" value=\"intro.vyr\"></object>After</p></body></html>"),
            nullptr);
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  const std::string html = Evaluate(page,
                                    u"var dom = tl.getDocumentDOM();"
                                    u"var at = dom.nodeToOffsets(dom.getElementsByTagName('PARAM')[0]);"
                                    u"dom.setSelection(at[0], at[1]);"
                                    u"dom.insertText('Typed', false);"
                                    u"dom.body.innerHTML");
  EXPECT_NE(html.find("</object>TypedAfter"), std::string::npos) << html;
  EXPECT_EQ(html.find("<param name=\"movie\" value=\"intro.vyr\">Typed"), std::string::npos) << html;
}

}  // namespace browser_view_services_program_test
