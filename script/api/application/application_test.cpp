// The application object's class and the natives that hand scripts the
// objects of pages, over real pages; the frame manager, the command target
// and the pages' views stood in for where the program has not built them.
#include <string>
#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/drop/media_markup.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_class.h"
#include "script/api/frame/api_neighbours.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// A document frame that shows a page and the view the test gives it.
class ShowingFrame final : public CorvelFrame {
 public:
  // Both answers come straight from the public fields, so a test sets what the frame seems to show
  // without building a view in it.
  CZCorvelDoc* DocumentViewDocument() const override { return page; }
  FrameViewKind ActiveViewKind() const override { return kind; }
  CZCorvelDoc* page = nullptr;
  FrameViewKind kind = FrameViewKind::Editing;
};

// An editing view that answers its selection.
class AnsweringView final : public CView, public ICorvelSelectionProvider {
 public:
  // Hands out the stored range with the same kind for a caret and for a wider selection; the two
  // differ in the ends of the range alone.
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
};

struct AppStage {
  std::vector<CorvelFrame*> frames;
  std::vector<CView*> views;
  CWnd* target = nullptr;
  bool clearEnabled = true;
};
// The installed lambdas capture nothing, so they reach the fixture's stage through this pointer.
// They use it without a null check, which holds because it is set before they are installed and
// cleared after they are removed.
AppStage* g_appStage = nullptr;

class ApplicationTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_appStage = &stage_;
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.documentFrames = [] { return g_appStage->frames; };
    n.applicationCommandTarget = [] { return g_appStage->target; };
    // Just one command id is ever enabled, and then as the stage's flag says, so a native that
    // asked about another command would be told it is disabled.
    n.applicationCommandEnabled = [](UINT id) { return id == 57632 && g_appStage->clearEnabled; };
    ScriptViewServices& views = GetScriptViewServices();
    views.documentViews = [](CorvelDoc*) { return g_appStage->views; };
    // Accepts whatever view it is given, which lets a plain CView or an AnsweringView pass for the
    // page's editing view.
    views.isCorvelView = [](CView*) { return true; };
  }

  // Undoes SetUp backwards: the slots are emptied first, then the stage pointer, then the base
  // fixture. Otherwise a call made during the base's clean-up could run a lambda over a null
  // stage.
  void TearDown() override {
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.documentFrames = nullptr;
    n.applicationCommandTarget = nullptr;
    n.applicationCommandEnabled = nullptr;
    GetScriptViewServices() = ScriptViewServices{};
    g_appStage = nullptr;
    ScriptApiTest::TearDown();
  }

  // tl[name](argument) called from the page's window with `running` as the
  // page whose script runs; the answer as text ("null", a document's URL,
  // or the value's string).
  std::string Call(CorvelDoc* page, const char* name, CorvelDoc* running, const char16_t* argument = nullptr) {
    CString ignored;
    // The window exists only once the page has its script scope, so this must come before
    // GetDocumentScope.
    EXPECT_EQ(EnsureDocumentJSScope(page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page));
    // Property reads, new strings and the call itself all need a realm, and this one is the page's
    // own window.
    JSAutoRealm realm(cx, window);
    JS::RootedValue tl(cx), answer(cx);
    EXPECT_TRUE(JS_GetProperty(cx, window, "tl", &tl) && tl.isObject());
    JS::RootedObject application(cx, &tl.toObject());
    JS::RootedValueArray<1> args(cx);
    // With no argument the array stays unused and an empty one is passed below, so the native sees
    // a count of zero and not one undefined value.
    if (argument) args[0].setString(JS_NewUCStringCopyZ(cx, argument));
    // Sets the running page by hand, so it can be null while the call is still made from the
    // window of an existing page. It is put back to null straight after the call.
    SetJSCurrentDocument(running);
    const bool ok = JS_CallFunctionName(cx, application, name,
                                        argument ? JS::HandleValueArray(args) : JS::HandleValueArray::empty(), &answer);
    SetJSCurrentDocument(nullptr);
    if (!ok) {
      // An exception left pending on the shared context would spoil the next script call.
      JS_ClearPendingException(cx);
      return "failed";
    }
    if (answer.isNull()) return "null";
    // An object with a text URL is reported by that URL. Any other object goes on to the plain
    // string conversion below.
    if (answer.isObject()) {
      JS::RootedObject object(cx, &answer.toObject());
      JS::RootedValue url(cx);
      if (JS_GetProperty(cx, object, "URL", &url) && url.isString()) {
        CString text;
        JSValueToCString(cx, url, text);
        return api_test::Utf8(text);
      }
    }
    CString text;
    JSValueToCString(cx, answer, text);
    return api_test::Utf8(text);
  }

  static std::string UrlOf(CorvelDoc* page) {
    CString url;
    PathToFileURL(page->GetPathName().GetString(), url);
    return api_test::Utf8(url);
  }

  AppStage stage_;
};

TEST_F(ApplicationTest, TheRunningPagesDocumentAndNamedOnes) {
  CorvelDoc* page = OpenPage("dom.htm", "<html><body><p>x</p></body></html>");
  CorvelDoc* other = OpenPage("other.htm", "<html><body></body></html>");
  CString closedUrl;
  // Built on a real page's path, so it is a well-formed file URL that differs from an open page's
  // only by its ending.
  PathToFileURL((page->GetPathName() + u".gone.htm").GetString(), closedUrl);
  // Pages the user has open have their scope.
  CString ignored;
  ASSERT_EQ(EnsureDocumentJSScope(other, ignored), 1);
  // Kept in a variable of its own because the table below stores a bare pointer into it.
  const std::u16string otherUrl = pl::FromUtf8(UrlOf(other));
  const struct {
    const char* name;
    CorvelDoc* running;
    const char16_t* argument;
    std::string answer;
  } cases[] = {
      {"no page script runs", nullptr, nullptr, "null"},
      {"the running page", page, nullptr, UrlOf(page)},
      {"document", page, u"document", UrlOf(page)},
      {"an open page's file URL", page, otherUrl.c_str(), UrlOf(other)},
      {"a file URL of no open page", page, closedUrl.GetString(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(page, "getDocumentDOM", c.running, c.argument), c.answer) << c.name;
  const std::string wrong = api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "getDocumentDOM", 1));
  // A file URL of no open page gives null, but an argument that is neither a file URL nor a known
  // word is an error on argument 1.
  EXPECT_NE(Evaluate(page, u"tl.getDocumentDOM('nowhere')", false).find(wrong), std::string::npos);
  EXPECT_EQ(Evaluate(page, u"String(tl.getDocumentDOM() === document)"), "true");
}

TEST_F(ApplicationTest, APageInAHiddenFrameIsNotGiven) {
  gdi::EnsureGuiApplication();
  CorvelDoc* page = OpenPage("hidden.htm", "<html><body></body></html>");
  auto* frame = new ShowingFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"hidden", WS_POPUP, RECT{0, 0, 200, 100}));
  auto* view = new CView;
  // The view is made without WS_VISIBLE and never shown. Between the two checks only the frame's
  // state changes, so it is the hidden frame that holds the page back.
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 200, 100}, frame, 0xE900));
  stage_.views = {view};
  EXPECT_EQ(Call(page, "getDocumentDOM", page), "null");
  frame->ShowWindow(SW_SHOW);
  EXPECT_EQ(Call(page, "getDocumentDOM", page), UrlOf(page));
  // The stage lets go of the view first, since destroying the frame's window destroys its child
  // window too.
  stage_.views.clear();
  frame->DestroyWindow();
  // Drops the temporary window objects that handle lookups may have made, so none is left for a
  // window that is gone.
  CWnd::DeleteTempMap();
}

TEST_F(ApplicationTest, TheDocumentListFollowsTheFrames) {
  std::vector<CorvelDoc*> pages;
  for (const char* name : {"one.htm", "two.htm", "three.htm"}) {
    pages.push_back(OpenPage(name, "<html><body></body></html>"));
  }
  // One frame more than there are pages: the fourth never gets a page and is used further down as
  // the empty one.
  ShowingFrame frames[4];
  for (size_t i = 0; i < pages.size(); ++i) {
    frames[i].page = static_cast<CZCorvelDoc*>(pages[i]);
    stage_.frames.push_back(&frames[i]);
  }
  // The script cuts each address down to its file name, so the result does not depend on the
  // folder the pages are in.
  EXPECT_EQ(Evaluate(pages[0],
                     u"var l = tl.getDocumentList(); l.length + ',' + l.map(function (d) { return "
                     u"d.URL.replace(/.*\\//, ''); }).join()"),
            "3,one.htm,two.htm,three.htm");
  // A frame without a page keeps its place, empty.
  stage_.frames.insert(stage_.frames.begin() + 1, &frames[3]);
  // The empty frame now stands second, so the length is 4 and index 1 is a hole, not a null entry,
  // while the second page has moved on to index 2.
  EXPECT_EQ(Evaluate(pages[0], u"var l = tl.getDocumentList(); l.length + ',' + (1 in l) + ',' + (2 in l)"),
            "4,false,true");
}

TEST_F(ApplicationTest, TheBrowserIsTheRunningPagesOrNone) {
  CorvelDoc* page = OpenPage("browser.htm", "<html><body></body></html>");
  EXPECT_EQ(Call(page, "getBrowser", nullptr), "null");
  // Identity is compared inside the page's script, so the native must give the very object that
  // the document's own property gives.
  EXPECT_EQ(Evaluate(page, u"String(tl.getBrowser() === document.browser)"), "true");
}

TEST_F(ApplicationTest, DeletingNeedsARangeOnTheRunningPage) {
  CorvelDoc* page = OpenPage("delete.htm", "<html><body><p>text</p></body></html>");
  ::Run* text = page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  AnsweringView view;
  stage_.views = {&view};
  ShowingFrame editor;
  stage_.target = &editor;
  RunRange caret;
  // Both ends are at offset 1 of the same text run, which makes a caret; the range below goes from
  // 1 to 3.
  caret.Set(text, 1, text, 1, 1);
  RunRange range;
  range.Set(text, 1, text, 3, 1);
  // The second row is the full case that answers true. The rows around it each change one
  // condition and get false. The last row takes the editor away and answers true even for a caret,
  // so without an editor frame the range does not decide.
  const struct {
    const char* name;
    bool clearEnabled;
    bool editorTarget;
    FrameViewKind kind;
    RunRange selection;
    const char* answer;
  } cases[] = {
      {"a caret", true, true, FrameViewKind::Editing, caret, "false"},
      {"a range", true, true, FrameViewKind::Editing, range, "true"},
      {"Clear disabled", false, true, FrameViewKind::Editing, range, "false"},
      {"another view kind", true, true, FrameViewKind::OtherDocument, range, "false"},
      {"not an editor frame", true, false, FrameViewKind::Editing, caret, "true"},
  };
  for (const auto& c : cases) {
    stage_.clearEnabled = c.clearEnabled;
    stage_.target = c.editorTarget ? &editor : nullptr;
    editor.kind = c.kind;
    view.selection = c.selection;
    EXPECT_EQ(Evaluate(page, u"String(tl.canDeleteSelection())"), c.answer) << c.name;
  }
  // The last row left no editor as the target, so the editor is put back before the next check.
  stage_.target = &editor;
  editor.kind = FrameViewKind::Editing;
  EXPECT_EQ(Call(page, "canDeleteSelection", nullptr), "false");
  // The application's selection is the running page's, as offsets.
  view.selection = caret;
  // A caret comes back as two equal offsets, not as an empty array.
  EXPECT_EQ(Evaluate(page, u"var s = tl.getSelection(); s.length + ',' + (s[0] === s[1])"), "2,true");
  // Without a running page getSelection fails outright, where canDeleteSelection answers false.
  EXPECT_EQ(Call(page, "getSelection", nullptr), "failed");
  // The view is a local variable, so the stage must drop its pointer before the test returns.
  stage_.views.clear();
}

TEST_F(ApplicationTest, SharedRowsAndProgressDialogs) {
  CorvelDoc* page = OpenPage("app.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"[tl.isOSX(), typeof tl.getSystemInfo(), tl === app, tl instanceof Tessaline].join()"),
            "false,undefined,true,true");
  // Static, so that the counter outlives the dialog object, which calls back whenever it is
  // collected. The separate reset matters when the test runs again in the same process, since the
  // initializer runs once.
  static int ended = 0;
  ended = 0;
  JSContext* cx = GetJSContext();
  {
    // The roots live in a block of their own. If they were still in scope at the collection below,
    // the dialog would be reachable and its end callback would not run.
    JS::RootedObject window(cx, GetDocumentScope(page));
    JS::RootedObject dialog(
        cx, NewProgressDialogJSObject(cx, window, &ended, [](void* held) { ++*static_cast<int*>(held); }));
    ASSERT_TRUE(dialog);
  }
  JS_GC(cx);
  // Exactly one: the held pointer is given back a single time when the dialog object is collected.
  EXPECT_EQ(ended, 1);
}

TEST_F(ApplicationTest, AMediaFilesPlayerMarkupIsTheOneADropWrites) {
  CorvelDoc* page = OpenPage("media.htm", "<html><body></body></html>");
  // One address has a space and the four have different extensions, the last of them an image. The
  // expected text comes from the shared markup function with both sides unknown, so the test ties
  // the native to that function and not to fixed wording.
  for (const char16_t* address : {u"movies/a b.dir", u"movies/intro.swf", u"clips/walk.avi", u"loaf.jpg"}) {
    const std::u16string script = u"tl.getMediaMarkup('" + std::u16string(address) + u"')";
    EXPECT_EQ(Evaluate(page, script.c_str()),
              api_test::Utf8(MediaFileMarkup(address, kUnknownMovieSide, kUnknownMovieSide)));
  }
  // Leaving out the address is an error whose text names the native.
  EXPECT_NE(Evaluate(page, u"tl.getMediaMarkup()", false).find("getMediaMarkup"), std::string::npos);
}

}  // namespace
