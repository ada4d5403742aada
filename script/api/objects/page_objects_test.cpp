// Comment, CSS, Attr and CSSStyleProps objects over real pages.
#include <string>
#include <vector>

#include "engine/css/matching/style_selection.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "script/api/api_test_fixture.h"
#include "script/api/objects/page_objects.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Set by Page and read by the script function and the helpers below, so a test calls Page before
// it uses them.
CorvelDoc* g_page = nullptr;

bool IsLayerBox(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERSPAN ||
                             run->tag == TAG_PSEUDO_XLAYERSPANREL);
}

// nodes(kind): the objects of the page's comments ("comment") or layers
// ("layer"), in document order.
bool Nodes(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString kind;
  if (!JSValueToCString(cx, args.get(0), kind)) return false;
  // Rooted, because making a later object can trigger a collection while the earlier ones are held
  // just by this list.
  JS::RootedValueVector objects(cx);
  // A stack in place of recursion: the run at the back is the next one visited.
  std::vector<Run*> pending{g_page->GetRootRun()};
  while (!pending.empty()) {
    Run* run = pending.back();
    pending.pop_back();
    // Any kind other than "comment" selects layers. Comments are matched by the directive kind,
    // not by their text.
    const bool wanted = kind == u"comment" ? run->kind == RUN_DIRECTIVE : IsLayerBox(run);
    if (wanted) {
      JSObject* obj = GetJSObjectForNode(run, g_page);
      if (!obj || !objects.append(JS::ObjectValue(*obj))) return false;
    }
    std::vector<Run*> children;
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) children.push_back(child);
    // Pushed in reverse so that the first child is on top. With children A and B the stack ends in
    // B, A, and A is visited with its whole subtree before B, which gives document order.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  JSObject* array = JS::NewArrayObject(cx, objects);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

class PageObjectsTest : public ScriptApiTest {
 protected:
  // Prepares a page in the order the tests need: open it, turn positioned boxes into layers,
  // create the script scope, then add nodes() to it. Without the second step IsLayerBox would not
  // find the layer tags it looks for.
  CorvelDoc* Page(const std::string& body) {
    g_page = OpenPage("objects.htm", "<html><head><title>t</title></head><body>" + body + "</body></html>");
    // Positioned boxes become layers as the page's views would have them.
    RunRange all;
    all.Set(g_page->GetRootRun(), kOffsetInsideStart, g_page->GetRootRun(), kOffsetInsideEnd, 2);
    g_page->ReEvaluateLayerTags(all, false);
    CString ignored;
    // The scope has to exist before GetDocumentScope below can give a window to define the
    // function in.
    EXPECT_EQ(EnsureDocumentJSScope(g_page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(g_page));
    JSAutoRealm realm(cx, window);
    // Defined on this page's own window, so scripts evaluated in the page can call it by its bare
    // name.
    EXPECT_TRUE(JS_DefineFunction(cx, window, "nodes", Nodes, 1, 0));
    return g_page;
  }

  int UndoSteps() { return g_page->GetHistory().UndoCount(); }

  std::string Source() {
    CString text;
    EXPECT_TRUE(g_page->WriteSource(text));
    return api_test::Utf8(text);
  }
};

// Covers one and two dashes and blanks that belong to the text. Each nodes() call builds a new
// array, so the identity check below shows that the run keeps its one script object.
TEST_F(PageObjectsTest, CommentDataIsTheTextBetweenTheDashes) {
  Page("<p><!-- two blanks --><!--x--><!-one dash--></p>");
  EXPECT_EQ(Evaluate(g_page, u"nodes('comment').map(function (c) { return '[' + c.data + ']'; }).join()"),
            "[ two blanks ],[x],[one dash]");
  EXPECT_EQ(Evaluate(g_page, u"String(nodes('comment')[0] === nodes('comment')[0])"), "true");
  const int before = UndoSteps();
  EXPECT_EQ(Evaluate(g_page,
                     u"var c = nodes('comment'); c[0].data = 'x'; c[2].data = 'y\\r\\nz';"
                     u"c[0].data + '|' + c[2].data"),
            "x|y\nz");
  // Two assignments in one script make two undo steps, one for each comment.
  EXPECT_EQ(UndoSteps(), before + 2);
  const std::string source = Source();
  // The third comment keeps its single dashes, and the CR LF from the script is a lone line feed
  // in the source.
  EXPECT_NE(source.find("<!--x--><!--x--><!-y\nz-->"), std::string::npos) << source;
}

// The two scripts reach separate checks, one in the comment's setter and one in the layer's, which
// is why both are run.
TEST_F(PageObjectsTest, AScriptThatMayNotChangeItsPageCannotChangeItsCommentsOrLayers) {
  Page("<p><!--a--></p><div style='position: absolute'>layer</div>");
  const int before = UndoSteps();
  for (const char16_t* script : {u"nodes('comment')[0].data = 'b'", u"nodes('layer')[0].left = 5"}) {
    // The setters refuse when the object's page is the current document, so the page is made
    // current before each evaluation.
    SetJSCurrentDocument(g_page);
    CString result;
    // A read-only evaluation, as an enable or check test of a menu runs.
    EXPECT_NE(JSEvaluateInDocument(nullptr, g_page, script, u"test.js", CString(), 1, u"test", &result, 0, false, false,
                                   false, false, 0, false),
              0);
    // The refusal has to reach the caller as the permission message, not merely as a failed
    // evaluation.
    EXPECT_NE(api_test::Utf8(result).find(api_test::Utf8(FormatScriptMessage(kMsgScriptNotPermitted))),
              std::string::npos)
        << api_test::Utf8(result);
  }
  // Neither refused write opened an edit, and reading the comment afterwards still works.
  EXPECT_EQ(UndoSteps(), before);
  EXPECT_EQ(Evaluate(g_page, u"nodes('comment')[0].data"), "a");
}

TEST_F(PageObjectsTest, LayerReadsItsComputedStyleAndWritesOneEditAChange) {
  Page("<div id='box' style='position: absolute'>layer</div>");
  // The box has a position and nothing else, so this reads the values given when no length,
  // visibility or stacking is set.
  EXPECT_EQ(Evaluate(g_page, u"var l = nodes('layer')[0]; [l.visibility, l.zIndex, l.left, l.top, l.width].join()"),
            "inherit,0,0,0,0");
  int steps = UndoSteps();
  const struct {
    const char16_t* assignment;
    const char16_t* read;
    const char* answer;
    // Undo steps this assignment alone should add: 1 for a change, 0 for a value that is already
    // there or cannot be read as a number.
    int edits;
  } cases[] = {
      {u"l.left = 10", u"l.left", "10", 1},
      {u"l.left = '10'", u"l.left", "10", 0},
      {u"l.top = '25'", u"l.top", "25", 1},
      {u"l.width = 'wide'", u"l.width", "0", 0},
      {u"l.visibility = 'show'", u"l.visibility", "visible", 1},
      {u"l.visibility = 'visible'", u"l.visibility", "visible", 0},
      {u"l.zIndex = 3", u"l.zIndex", "3", 1},
  };
  // The rows build on one another on the same page: '10' adds no step because the row before set
  // 10, and 'visible' adds none because 'show' was already turned into it. Their order matters.
  for (const auto& c : cases) {
    const std::u16string script =
        std::u16string(u"var l = nodes('layer')[0]; ") + c.assignment + u"; String(" + c.read + u")";
    EXPECT_EQ(Evaluate(g_page, script.c_str()), c.answer) << api_test::Utf8(c.assignment);
    EXPECT_EQ(UndoSteps(), steps + c.edits) << api_test::Utf8(c.assignment);
    // Taken again so the next row is measured from here.
    steps = UndoSteps();
  }
  const std::string source = Source();
  EXPECT_NE(source.find("left: 10px"), std::string::npos) << source;
  EXPECT_NE(source.find("visibility: visible"), std::string::npos) << source;
  // The capital letter keeps the word from being replaced, so it arrives in STYLE as it was typed.
  Evaluate(g_page, u"nodes('layer')[0].visibility = 'Show'");
  EXPECT_NE(Source().find("visibility: Show"), std::string::npos) << Source();
}

// The application's selection as an editing view would give it.
class SelectionOf final : public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    // A failing provider stands for a selection that cannot be read.
    if (fails) return E_FAIL;
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
  bool fails = false;
};

// Checks both which range a write is committed over and that the layer, not the selected text, is
// what changes.
TEST_F(PageObjectsTest, LayerChangesGoOverTheUsersSelectionWhenItIsOnTheLayersPage) {
  // Opened directly and not through Page, so g_page stays free for the page that holds the layers.
  CorvelDoc* other = OpenPage("other.htm", "<html><body><p>elsewhere</p></body></html>");
  Page(
      "<p>before</p><div style='position: absolute;/*kept*/color:red'>layer</div><div style='position: "
      "absolute;/*kept*/color:red'>2</div>");
  ::Run* text = g_page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  ::Run* layer = text->parent->NextRaw();
  // The lookup above relies on the markup: the text is in the first paragraph and the layer is
  // that paragraph's next sibling.
  ASSERT_TRUE(layer && layer->IsTagged()) << Source();
  RunRange onPage;
  // Lies within the word "before", outside the layer, so it cannot be mistaken for the range of
  // the layer itself.
  onPage.Set(text, 1, text, 4, 1);
  RunRange elsewhere;
  elsewhere.Set(other->GetBodyRun()->GetFirstChild()->GetFirstChild(), 0,
                other->GetBodyRun()->GetFirstChild()->GetFirstChild(), 2, 1);
  // The expected range when no usable selection exists: the layer's own run from start to end.
  RunRange wholeLayer;
  wholeLayer.SetRunSpan(layer, layer);

  // The program's selection manager, as the application installs it.
  static CorvelSelectionManager* manager = nullptr;
  CorvelSelectionManager programManager;
  manager = &programManager;
  // A lambda without captures can read the static pointer but not the local manager, so the
  // pointer stands between them.
  GetViewServices().selectionManager = [] { return manager; };
  SelectionOf view;
  SelectionProviderEntry* entry = nullptr;
  const struct {
    const char* name;
    // Whether the view must be registered for this row. It stays registered for the rows after it,
    // so the row without a view has to come first.
    bool provider;
    bool fails;
    RunRange selection;
    const char16_t* assignment;
    RunRange expected;
  } cases[] = {
      {"no view", false, false, {}, u"l.left = 1", wholeLayer},
      {"selection on the page", true, false, onPage, u"l.left = 2", onPage},
      {"selection on another page", true, false, elsewhere, u"l.top = 3", wholeLayer},
      {"unreadable selection", true, true, onPage, u"l.zIndex = 4", wholeLayer},
  };
  for (const auto& c : cases) {
    // Registered once, at the first row that needs it; later rows just change what the view
    // answers.
    if (c.provider && !entry) {
      ASSERT_EQ(manager->AddProvider(&view, &entry), S_OK);
      manager->ActivateProvider(entry);
    }
    if (c.provider) {
      // As the idle loop would, before the script runs.
      view.selection = c.selection;
      view.fails = c.fails;
      manager->Update();
    }
    const std::u16string script = std::u16string(u"var l = nodes('layer')[0]; ") + c.assignment;
    Evaluate(g_page, script.c_str());
    RunRange committed;
    // The page's selection after the script shows the range that the edit was committed over.
    g_page->GetSelection(&committed);
    EXPECT_TRUE(committed.start == c.expected.start && committed.end == c.expected.end) << c.name;
  }
  // The view and the manager are locals, so the entry is removed and the service cleared before
  // they go out of scope.
  manager->RemoveProvider(entry);
  GetViewServices().selectionManager = nullptr;

  // The first row's left of 1 was overwritten by 2 in the second; top and zIndex come from the
  // last two rows.
  EXPECT_EQ(Evaluate(g_page, u"var l = nodes('layer')[0]; [l.left, l.top, l.zIndex].join()"), "2,3,4");
  // Each change is recorded as a change of that layer property, so that it
  // replays as one.
  const EditDescriptor* last = g_page->GetHistory().GetNewestStepDescriptor();
  ASSERT_TRUE(last);
  // The newest step here is the zIndex write of the last row.
  EXPECT_EQ(last->GetOpcode(), 52);
  Evaluate(g_page, u"nodes('layer')[1].width = 30");
  last = g_page->GetHistory().GetNewestStepDescriptor();
  ASSERT_TRUE(last);
  // The width write is recorded under another opcode than the zIndex write, and its script text
  // carries the value.
  EXPECT_EQ(last->GetOpcode(), 152);
  EXPECT_NE(api_test::Utf8(last->GetScriptText()).find("30px"), std::string::npos);
  const std::string source = Source();
  // The new declarations follow the old one, which keeps its spelling without a blank, in the
  // order they were first written. Left was written twice and appears once, with its later value.
  EXPECT_NE(source.find("color:red; left: 2px; top: 3px; z-index: 4'>layer"), std::string::npos) << source;
  EXPECT_NE(source.find("color:red; width: 30px'>2"), std::string::npos) << source;
}

// The layer's document counts just the form inside the layer, while the page's document counts
// that one and the one after it. Its parentWindow is the layer object.
TEST_F(PageObjectsTest, LayerDocumentStaysTheSameObjectAndReachesTheLayer) {
  Page("<div style='position: absolute'><form name='inner'></form></div><form></form>");
  EXPECT_EQ(Evaluate(g_page,
                     u"var l = nodes('layer')[0]; var d = l.document;"
                     u"[d === l.document, d.parentWindow === l, d.forms.length, document.forms.length].join()"),
            "true,true,1,2");
}

TEST_F(PageObjectsTest, AttrAndStylePropsObjects) {
  Page(
      "<p><span style='font-family: Arial; color: red'>a</span><span style='font-family: Courier; color: "
      "red'>b</span></p>");
  JSContext* cx = GetJSContext();
  JS::RootedObject window(cx, GetDocumentScope(g_page));
  JSAutoRealm realm(cx, window);

  JS::RootedObject attr(cx, NewAttrJSObject(cx, window, u"href", u"a.htm"));
  ASSERT_TRUE(attr);
  JS::RootedObject props(cx, NewCSSStylePropsJSObject(cx, window));
  ASSERT_TRUE(props);
  ::Run* paragraph = g_page->GetBodyRun()->GetFirstChild();
  RunRange range;
  // Spans both elements, so the font family has two values and the color one.
  range.SetRunSpan(paragraph->GetFirstChild(), paragraph->GetFirstChild()->NextRaw());
  StylePropertyRecordSelection values;
  values.Fill(g_page->GetStyleLookupTable(), range, 3);
  ASSERT_TRUE(FillCSSStylePropsJSObject(cx, props, values));
  // Put on the window under a name so that the script below can inspect an object made in native
  // code.
  ASSERT_TRUE(JS_DefineProperty(cx, window, "anAttr", attr, 0));
  ASSERT_TRUE(JS_DefineProperty(cx, window, "someProps", props, 0));
  // The differing families give "*", the shared color gives "red", and fontSize, which no span
  // sets, stays undefined. The instanceof checks hold because the objects use the prototypes
  // registered in this window.
  EXPECT_EQ(Evaluate(g_page,
                     u"[anAttr.name, anAttr.value, anAttr instanceof Attr, someProps.fontFamily,"
                     u" someProps.color, typeof someProps.fontSize, someProps instanceof CSSStyleProps].join()"),
            "href,a.htm,true,*,red,undefined,true");
}

}  // namespace
