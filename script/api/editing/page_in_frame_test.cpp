// Command files run by name on a sample page that the running program
// shows in a real document frame: the natives find the frame's editing
// view, edit the page through it and save it; the file changes by exactly
// the edit, and undo and a second save give back the original bytes.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/script_api.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_messages.h"
#include "shell/app/launch/program_run_fixture.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PageInFrameTest : public ProgramRunTest {
 protected:
  // As the program does, the natives are in place before it starts. The
  // program makes its application object, and with it the selection
  // manager, before its services; here the services came first, so their
  // interpreter is made again to follow the selection.
  void BeforeStart() override {
    InstallScriptApi();
    DestroyJSInterp();
    CreateJSInterp();
  }
  void TearDown() override {
    UnloadAllJSCommands();
    ProgramRunTest::TearDown();
    RemoveScriptApi();
  }

  // A command file whose BODY's onLoad runs the script; its name is the
  // file's name.
  void RunCommand(const char* name, const std::string& script) {
    const std::string path =
        Write(std::string(name) + ".htm", "<html><head><script>function run() {" + script +
                                              "}</script></head><body onLoad=\"run()\"></body></html>");
    RegisterCommandFile(CString(pl::FromNative(path)));
    RunJSCommandByName(CString(pl::FromUtf8(name)), 0, nullptr);
    PumpUntilIdle();
  }
};

TEST_F(PageInFrameTest, ACommandFileEditsAndSavesThePageItsFrameShows) {
  const std::string original = FileBytes(pl::SourceDir() + "/samples/site/about.html");
  const std::string page = Write("about.html", original);
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(page)));
  PumpUntilIdle();
  ASSERT_EQ(FrameCount(), 1u);
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 1u);
  CorvelView* view = CorvelView::CastToCorvelView(frames[0]->GetActiveView());
  ASSERT_NE(view, nullptr);
  // The page whose view provides the selection is the scripts' current
  // page.
  ViewSelectionManager()->Update();
  ASSERT_EQ(GetJSCurrentDocument(), view->GetCorvelDocument());

  RunCommand("insertfresh",
             "var dom = tl.getDocumentDOM();"
             "var text = dom.getElementsByTagName('P')[0].childNodes[0];"
             "var at = dom.nodeToOffsets(text);"
             "dom.setSelection(at[0], at[0]);"
             "dom.insertText('Fresh bread. ');"
             "tl.saveDocument(dom);");
  std::string expected = original;
  expected.insert(original.find("Baking on Harbour Street"), "Fresh bread. ");
  EXPECT_EQ(FileBytes(page), expected);

  // The page's history through the editing view's undo command, until the
  // page says there is nothing left to undo.
  RunCommand("undoandsave",
             "var dom = tl.getDocumentDOM();"
             "for (var n = 0; n < 50 && dom.canUndo(); ++n) dom.undo();"
             "tl.saveDocument(dom);");
  EXPECT_FALSE(view->GetCorvelDocument()->CanUndo(0));
  EXPECT_EQ(FileBytes(page), original);
}

// A page's script opens another page of its folder: the running program
// shows it in a frame of its own, which becomes current, and the script
// gets its document; a script that may not open documents is told so.
// The page template shows one page a window: the page a script opens takes
// the place of the one shown.
TEST_F(PageInFrameTest, AScriptOpensAPageInPlaceOfItsOwn) {
  const std::string first = Write("first.html", "<html><body><p>first</p></body></html>");
  Write("second.html", "<html><body><p>second</p></body></html>");
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(first)));
  PumpUntilIdle();
  CorvelDoc* page = app_->FindOpenDocument(CString(pl::FromUtf8(first)));
  ASSERT_NE(page, nullptr);
  const auto evaluate = [page](const char16_t* script, bool mayOpen, CString& result) {
    SetJSCurrentDocument(page);
    return JSEvaluateInDocument(nullptr, page, script, u"test.js", CString(), 1, u"test", &result, 0, true, mayOpen,
                                false, true, 0, false);
  };
  CString result;
  EXPECT_NE(evaluate(u"tl.openDocument('second.html')", false, result), 0);
  EXPECT_NE(result.Find(FormatScriptMessage(kMsgMayNotOpenDocuments)), -1) << pl::ToUtf8(result.View());
  EXPECT_EQ(FrameCount(), 1u);
  ASSERT_EQ(
      evaluate(u"tl.openDocument('second.html').body.innerHTML + ',' + tl.getDocumentList().length", true, result), 0)
      << pl::ToUtf8(result.View());
  PumpUntilIdle();
  EXPECT_EQ(FrameCount(), 1u);
  EXPECT_EQ(pl::ToUtf8(result.View()), "<p>second</p>,1");
}

// The Office questions go to the active frame's editing view, through the
// media layer's slots; without them there is no Office document, and no
// link to one is made.
TEST_F(PageInFrameTest, OfficeFilesAreAskedOfTheActiveEditingView) {
  const std::string first = Write("office.html", "<html><body><p>page</p></body></html>");
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(first)));
  PumpUntilIdle();
  CorvelDoc* page = app_->FindOpenDocument(CString(pl::FromUtf8(first)));
  ASSERT_NE(page, nullptr);
  const auto value = [page](const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"test.js", CString(), 1, u"test", &result, 0, true, true,
                                   false, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  };
  EXPECT_EQ(value(u"tl.isOfficeDocument('/s/report.doc', true)"), "false");
  SetJSCurrentDocument(page);
  CString refused;
  EXPECT_NE(JSEvaluateInDocument(nullptr, page, u"tl.insertLinkToDocument('/s/report.doc')", u"test.js", CString(), 1,
                                 u"test", &refused, 0, true, true, false, true, 0, false),
            0);
  EXPECT_NE(pl::ToUtf8(refused.View()).find("insertLinkToDocument could not be carried out"), std::string::npos)
      << pl::ToUtf8(refused.View());
  static std::vector<std::string> asked;
  asked.clear();
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.isOfficeDocument = [](CView* view, const CString& path, bool flag) {
    asked.push_back((CorvelView::CastToCorvelView(view) ? "view " : "") + pl::ToUtf8(path.View()) +
                    (flag ? " flag" : ""));
    return true;
  };
  n.insertLinkToDocument = [](CView*, const CString& path, CString& linkText) {
    linkText = u"<a href=\"" + path + u"\">report</a>";
    return true;
  };
  EXPECT_EQ(value(u"tl.isOfficeDocument('/s/report.doc', true) + ',' + tl.insertLinkToDocument('/s/report.doc')"),
            "true,<a href=\"/s/report.doc\">report</a>");
  EXPECT_EQ(asked, std::vector<std::string>{"view /s/report.doc flag"});
}

}  // namespace

namespace {

// A test's shortcut reaches the view with its modifier pressed, and the
// modifier is released once the view has had the key.
TEST_F(PageInFrameTest, AShortcutGoesToTheEditingViewAndItsModifiersAreReleasedAfterwards) {
  const std::string page = Write("short.html", "<html><body><p>text</p></body></html>");
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(page)));
  PumpUntilIdle();
  CorvelDoc* document = app_->FindOpenDocument(CString(pl::FromUtf8(page)));
  ASSERT_NE(document, nullptr);
  CFrameWnd* frame = app_->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  CView* view = frame->GetActiveView();
  ASSERT_NE(CorvelView::CastToCorvelView(view), nullptr);
  SetJSCurrentDocument(document);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, document, u"tl.doShortcut('S', false, true, false)", u"test.js", CString(), 1,
                                 u"test", &result, 0, true, false, true, true, 0, false),
            0)
      << pl::ToUtf8(result.View());
  EXPECT_NE(result, u"0");
  MSG posted{};
  ASSERT_TRUE(::PeekMessage(&posted, view->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(u'S'));
  EXPECT_NE(::GetKeyState(VK_CONTROL) & 0x8000, 0) << "pressed while the view has the key";
  PumpUntilIdle();
  EXPECT_EQ(::GetKeyState(VK_CONTROL) & 0x8000, 0) << "released afterwards";
}

}  // namespace

namespace {

// A script's new encoding shows in the page's frame at once: the editing
// view lays the page out again with the encoding's fonts, and the status
// bar's download size counts the page in its new bytes.
TEST_F(PageInFrameTest, APagesNewEncodingShowsInItsFrame) {
  const std::string path = Write("wide.html", FileBytes(pl::SourceDir() + "/samples/site/about.html"));
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(path)));
  PumpUntilIdle();
  CorvelDoc* page = app_->FindOpenDocument(CString(pl::FromUtf8(path)));
  ASSERT_NE(page, nullptr);
  const std::vector<CorvelFrame*> frames = app_->Services().DocumentFrames();
  ASSERT_EQ(frames.size(), 1u);
  CorvelView* view = CorvelView::CastToCorvelView(frames[0]->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Reckoned at the first idle time, once the page shows.
  app_->OnIdle(0);
  const CString narrowSize = frames[0]->downloadSizeText;
  ASSERT_FALSE(narrowSize.IsEmpty());
  const int rebuilds = view->RebuildCount();

  SetJSCurrentDocument(page);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.setPageEncoding(1200)", u"test.js", CString(), 1, u"test", &result,
                                 0, true, true, false, true, 0, false),
            0)
      << pl::ToUtf8(result.View());
  EXPECT_EQ(result, u"true");
  EXPECT_EQ(page->GetEncoding(), 1200);
  EXPECT_GT(view->RebuildCount(), rebuilds);
  // Two bytes a character: the page's kilobytes double.
  EXPECT_NE(frames[0]->downloadSizeText, narrowSize);
  EXPECT_NE(frames[0]->downloadSizeText.Find(u"8K"), -1) << pl::ToUtf8(frames[0]->downloadSizeText.View());
  EXPECT_NE(narrowSize.Find(u"4K"), -1) << pl::ToUtf8(narrowSize.View());
}

}  // namespace
