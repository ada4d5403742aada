// The routines the Document natives share, over real pages and a real frame
// window with a view on the offscreen platform.
#include <string>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/routines/command_probe.h"
#include "script/api/routines/document_helpers.h"
#include "script/api/routines/page_windows.h"
#include "script/api/routines/shared_assets.h"
#include "script/nodes/js_view_lookups.h"

namespace {

using api_test::ScriptApiTest;

// Each id stands for one pairing of update handler and command handler in PageFrame's message map,
// so that every branch of the probe is reached.
enum : UINT {
  kDisabledByHandler = 30001,  // its update handler disables it
  kHandledOnly,                // no update handler, a command handler
  kUnhandled,                  // neither
  kSilentUpdate,               // an update handler that sets nothing, no command handler
  kChecked,                    // its update handler checks it
};

// Deriving from CorvelFrame lets the probe's cast to CFrameWnd succeed, so m_bAutoMenuEnable takes
// part. OnHandled is empty because only its presence in the map counts.
class PageFrame : public CorvelFrame {
 public:
  void OnHandled() {}
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUpdateSilent(CCmdUI*) {}
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }

  DECLARE_MESSAGE_MAP()
};

// kDisabledByHandler has a command handler too, which alone would mean enabled, so its answer of 0
// shows that the update handler has the last word.
BEGIN_MESSAGE_MAP(PageFrame, CorvelFrame)
ON_UPDATE_COMMAND_UI(kDisabledByHandler, OnUpdateDisabled)
ON_COMMAND(kDisabledByHandler, OnHandled)
ON_COMMAND(kHandledOnly, OnHandled)
ON_UPDATE_COMMAND_UI(kSilentUpdate, OnUpdateSilent)
ON_UPDATE_COMMAND_UI(kChecked, OnUpdateChecked)
END_MESSAGE_MAP()

// The page's one view, as the view classes would report it.
CorvelDoc* g_viewed = nullptr;
// Global because the view service hooks are plain function pointers that cannot capture the
// fixture.
CView* g_view = nullptr;

class RoutinesTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    ScriptViewServices& views = GetScriptViewServices();
    // Only the page given to Show has a view. Any other page gets an empty list, which is how the
    // hidden page comes to have no frame.
    views.documentViews = [](CorvelDoc* page) {
      return page == g_viewed && g_view ? std::vector<CView*>{g_view} : std::vector<CView*>{};
    };
    // Says yes to every view, so that the bare CView made by Show passes for an editing view.
    views.isCorvelView = [](CView*) { return true; };
  }

  void TearDown() override {
    // Destroying the frame destroys its child view as well, so the view pointer is dropped right
    // after.
    if (frame_) frame_->DestroyWindow();
    g_view = nullptr;
    g_viewed = nullptr;
    // A fresh value clears the hooks set in SetUp, so they do not reach the tests of another
    // suite.
    GetScriptViewServices() = ScriptViewServices{};
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  // The page shown in a frame of its own.
  void Show(CorvelDoc* page) {
    frame_ = new PageFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
    g_view = new CView;
    // Made as a child of frame_, which is what lets GetParentFrame lead from the view back to it.
    ASSERT_TRUE(g_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, frame_, 0xE900));
    // Set last: a failed assertion above returns early and leaves the page without a view.
    g_viewed = page;
  }

  JSObject* DocumentObject(CorvelDoc* page) {
    CString ignored;
    // The page's script scope must exist before GetDocumentScope is asked for its window object.
    EXPECT_EQ(EnsureDocumentJSScope(page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page));
    JSAutoRealm realm(cx, window);
    JS::RootedValue document(cx);
    EXPECT_TRUE(JS_GetProperty(cx, window, "document", &document) && document.isObject());
    // The returned pointer is no longer rooted, so a caller roots it at once or only tests it for
    // null.
    return document.isObject() ? &document.toObject() : nullptr;
  }

  PageFrame* frame_ = nullptr;
};

TEST_F(RoutinesTest, CommandStateIsAskedOfThePagesFrame) {
  CorvelDoc* page = OpenPage("shown.htm", "<html><body><p>x</p></body></html>");
  CorvelDoc* hidden = OpenPage("hidden.htm", "<html><body><p>y</p></body></html>");
  Show(page);
  JSContext* cx = GetJSContext();
  JS::RootedObject document(cx, DocumentObject(page));
  JS::RootedObject noViews(cx, DocumentObject(hidden));
  EXPECT_EQ(GetDocumentParentFrame(document), frame_);
  EXPECT_EQ(GetDocumentCorvelFrame(document), frame_);
  EXPECT_EQ(GetDocumentParentFrame(noViews), nullptr);

  // In the silent case nothing calls Enable, so the probe asks for a command handler, finds none
  // and answers 0. With automatic enabling off that question is skipped and the probe's starting
  // value of 1 stands. The checked case is disabled because SetCheck does not count as enabling
  // and the id has no command handler.
  const struct {
    const char* name;
    UINT command;
    bool autoEnable;
    int enabled;
    int checked;
  } cases[] = {
      {"disabled by its handler", kDisabledByHandler, true, 0, 0},
      {"handled, no update handler", kHandledOnly, true, 1, 0},
      {"not handled", kUnhandled, true, 0, 0},
      {"silent update handler", kSilentUpdate, true, 0, 0},
      {"silent update handler, menus enabled by hand", kSilentUpdate, false, 1, 0},
      {"not handled, menus enabled by hand", kUnhandled, false, 1, 0},
      {"checked", kChecked, true, 0, 1},
  };
  for (const auto& c : cases) {
    // Set for each case because all of them share one frame.
    frame_->m_bAutoMenuEnable = c.autoEnable;
    EXPECT_EQ(IsDocumentCommandEnabled(c.command, document), c.enabled) << c.name;
    EXPECT_EQ(IsDocumentCommandChecked(c.command, document), c.checked) << c.name;
    // The hidden page has no frame, so the answer is 0 even for commands the shown page's frame
    // would enable.
    EXPECT_EQ(IsDocumentCommandEnabled(c.command, noViews), 0) << c.name;
  }
}

TEST_F(RoutinesTest, DummyUIKeepsWhatTheHandlersSet) {
  DummyUI probe(7);
  EXPECT_EQ(probe.m_nID, 7u);
  EXPECT_EQ(probe.enabled, 1);
  EXPECT_FALSE(probe.enableChanged);
  probe.Enable(FALSE);
  // The value 2 shows that the check state is kept as a number and not reduced to on or off.
  probe.SetCheck(2);
  probe.SetRadio(TRUE);
  probe.SetText(u"Label");
  EXPECT_EQ(probe.enabled, 0);
  EXPECT_TRUE(probe.enableChanged);
  EXPECT_EQ(probe.checked, 2);
  EXPECT_EQ(probe.radio, 1);
  EXPECT_EQ(api_test::Utf8(probe.text), "Label");
}

TEST_F(RoutinesTest, EditableRegionNamesOfATemplateInstance) {
  const std::vector<CString>& names = CollectEditableRegionNames(OpenSample("wholesale.html"));
  std::string joined;
  // Joined before the next call, since names refers to the one shared list that each call empties.
  // The repeated relatedLink shows that equal names are kept.
  for (const CString& name : names) joined += api_test::Utf8(name) + ",";
  EXPECT_EQ(joined, "doctitle,head,content,relatedLink,relatedLink,");
  EXPECT_TRUE(CollectEditableRegionNames(OpenPage("plain.htm", "<html><body></body></html>")).empty());
  EXPECT_TRUE(CollectEditableRegionNames(nullptr).empty());
}

TEST_F(RoutinesTest, AssetCodesAndMarkerComparison) {
  const struct {
    const char16_t* word;
    int code;
  } assets[] = {{u"library", 1}, {u"IMAGE", 2}, {u"Vyrel", 3}, {u"images", 0}, {u"", 0}};
  // The word must match as a whole but in any case: "IMAGE" gives 2, while "images" gives 0.
  for (const auto& a : assets) EXPECT_EQ(AssetTypeCode(a.word), a.code) << api_test::Utf8(a.word);
  const struct {
    const char16_t* string;
    const char* text;
    int differs;
  } texts[] = {{u"*", "*", 0}, {u"x", "*", 1}, {u"**", "*", 1}, {u"", "*", 0}, {u"Ab", "ab", 1}};
  // The empty string compares no characters and so equals "*", while "**" needs two characters
  // where the text has one.
  for (const auto& t : texts) EXPECT_EQ(TextDiffers(t.string, t.text), t.differs) << api_test::Utf8(t.string);
  // An asset of no site is left where it is.
  CString local = u"stale";
  // Starting from "stale" lets the check below show that the call empties local even when it
  // copies nothing.
  EXPECT_EQ(CopySharedAssetToSite(u"http://nowhere.test/assets/a.gif", local), 1);
  EXPECT_TRUE(local.IsEmpty());
}

bool ReadFortyTwo(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setInt32(42);
  return true;
}

TEST_F(RoutinesTest, PropertiesDefinedUnderWideNames) {
  CorvelDoc* page = OpenPage("names.htm", "<html><body></body></html>");
  JSContext* cx = GetJSContext();
  // Called for its side effect of creating the page's script scope, which the next line fetches;
  // the object itself is only tested.
  ASSERT_TRUE(DocumentObject(page));
  JS::RootedObject window(cx, GetDocumentScope(page));
  JSAutoRealm realm(cx, window);
  JS::RootedValue value(cx, JS::Int32Value(7));
  // The accented letter lies outside ASCII, so the name must arrive as UTF-16 for the script to
  // find it. Two null accessors take the plain value path.
  EXPECT_TRUE(DefineJSPropertyByWideName(cx, window, u"wert\u00e9", value, nullptr, nullptr, JSPROP_ENUMERATE));
  // One accessor is enough for the other path, where the undefined value is ignored and the setter
  // stays null.
  EXPECT_TRUE(DefineJSPropertyByWideName(cx, window, u"answer", JS::UndefinedHandleValue, ReadFortyTwo, nullptr,
                                         JSPROP_ENUMERATE));
  // Reading both names from a script checks the stored 7 and runs the getter for 42.
  EXPECT_EQ(Evaluate(page, u"wert\u00e9 + ',' + answer"), "7,42");
}

}  // namespace
