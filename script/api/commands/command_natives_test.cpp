// The Document rows that test and run menu commands, through a real frame
// window whose handlers note what they were asked and sent.
#include <set>
#include <string>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/commands/command_neighbours.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Enables every command but those disabled, checks those checked, and
// notes the commands it receives.
class CommandFrame : public CorvelFrame {
 public:
  // Only notes the number and changes no state, so a toggled switch still reads as before in the
  // next call.
  void OnAnyCommand(UINT id) { received.push_back(id); }
  void OnUpdateAny(CCmdUI* ui) {
    // Commands are enabled unless a test lists them, so each test names only its exceptions.
    ui->Enable(disabled.count(ui->m_nID) == 0);
    ui->SetCheck(checked.count(ui->m_nID) ? 1 : 0);
  }

  std::set<UINT> disabled;
  std::set<UINT> checked;
  std::vector<UINT> received;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandFrame, CorvelFrame)
ON_UPDATE_COMMAND_UI_RANGE(20000, 60000, OnUpdateAny)
ON_COMMAND_RANGE(20000, 60000, OnAnyCommand)
END_MESSAGE_MAP()

CView* g_commandView = nullptr;
// Global because the gridShown slot is a plain function pointer, and a lambda stored there can't
// capture the fixture.
bool g_gridShown = false;

// What the view and the spelling command were asked.
struct ViewSide {
  std::set<std::string> covered;  // tags the selection carries
  bool headView = false;
  int batchMode = 0;
  std::vector<int> batchModesSet;
  bool reachedEnd = false;
  std::vector<std::string> calls;
};
// Points at the running test's side_ from SetUp to TearDown; the lambdas in the slots follow it,
// so they may only be called in between.
ViewSide* g_side = nullptr;

class CommandNativesTest : public ScriptApiTest {
 protected:
  // The application object has to exist before SetUp creates the first window.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    frame_ = new CommandFrame;
    // Created without WS_VISIBLE, so no window appears while the tests run.
    ASSERT_TRUE(frame_->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
    g_commandView = new CView;
    ASSERT_TRUE(g_commandView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, frame_, 0xE900));
    ScriptViewServices& views = GetScriptViewServices();
    // The document is ignored: whichever page is asked for, the answer is the one view inside
    // frame_.
    views.documentViews = [](CorvelDoc*) { return std::vector<CView*>{g_commandView}; };
    views.isCorvelView = [](CView*) { return true; };
    g_gridShown = false;
    g_side = &side_;
    CommandNeighbours& n = GetCommandNeighbours();
    n.gridShown = [](CorvelFrame*) { return g_gridShown; };
    n.markupCoversSelection = [](CView*, const CString& tag) { return g_side->covered.count(api_test::Utf8(tag)) > 0; };
    n.showsHeadView = [](CFrameWnd*) { return g_side->headView; };
    n.spellingBatchMode = [] { return g_side->batchMode; };
    // Notes each mode as well as storing it, so a test can see a mode that was set and then put
    // back.
    n.setSpellingBatchMode = [](int mode) {
      g_side->batchMode = mode;
      g_side->batchModesSet.push_back(mode);
    };
    n.spellingReachedEnd = [] { return g_side->reachedEnd; };
    n.splitSelectedCell = [](CView*, int pieces, bool byColumns) {
      g_side->calls.push_back("split " + std::to_string(pieces) + (byColumns ? " columns" : " rows"));
      return true;
    };
    n.discardViewFormats = [](CorvelDoc*) { g_side->calls.push_back("discard formats"); };
    n.rebuildRenderedCopy = [](CorvelDoc*) { g_side->calls.push_back("rebuild copy"); };
    page_ = OpenPage("commands.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    // Ends the frame, which SetUp made with new, through its window and not with delete.
    frame_->DestroyWindow();
    g_commandView = nullptr;
    // The services and slots outlive the fixture, so they go back to their defaults. Lambdas left
    // behind would read the cleared globals in a later test.
    GetScriptViewServices() = ScriptViewServices{};
    GetCommandNeighbours() = CommandNeighbours{};
    g_side = nullptr;
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  // The error a script stopped without a message of its own shows: the
  // header alone.
  std::string SilentFailure() { return Evaluate(page_, u"document.setTextFormat('x')", false); }

  CommandFrame* frame_ = nullptr;
  CorvelDoc* page_ = nullptr;
  ViewSide side_;
};

// Checks the path from the script name to the command number, with texts in mixed case and in
// sequence.
TEST_F(CommandNativesTest, TestsAndCommandsGoToThePagesFrame) {
  frame_->disabled = {30162};
  const struct {
    const char16_t* script;
    const char* answer;
    std::vector<UINT> sent;
  } cases[] = {
      {u"document.canMergeTableCells()", "false", {}},
      {u"document.canUndo()", "true", {}},
      {u"typeof document.undo()", "undefined", {57643}},
      {u"typeof document.clipCopy()", "undefined", {57634}},
      {u"document.setTextFormat('H2'); document.setTextFormat(''); document.setTextFormat('none')",
       "",
       {30128, 30125, 30125}},
      {u"document.setTextAlignment('Center'); document.setListTag('ol'); document.setRulerUnits('cm')",
       "",
       {30004, 30037, 30226}},
      {u"typeof document.selectAll()", "undefined", {30009}},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the list compared below holds only what this script sent.
    frame_->received.clear();
    const std::string answer = Evaluate(page_, c.script);
    // An empty answer means that the result is not compared, as for the scripts of several
    // statements.
    if (*c.answer) {
      EXPECT_EQ(answer, c.answer) << api_test::Utf8(c.script);
    }
    EXPECT_EQ(frame_->received, c.sent) << api_test::Utf8(c.script);
  }
}

// The two commands fail with different messages: the table command with the table error text, undo
// with the general one. Both carry the script name.
TEST_F(CommandNativesTest, ADisabledCommandReportsItsName) {
  frame_->disabled = {30162, 57643};
  CString tableText;
  FormatLocalizedString(tableText, u"tableOperationsError/tableError", CString(u"mergeTableCells"));
  // An empty text would be found in any answer, and the next check would then prove nothing.
  ASSERT_FALSE(tableText.IsEmpty());
  EXPECT_NE(Evaluate(page_, u"document.mergeTableCells()", false).find(api_test::Utf8(tableText)), std::string::npos);
  const std::string undo = api_test::Utf8(FormatScriptMessage(kMsgCommandNotCarriedOut, "undo"));
  EXPECT_NE(Evaluate(page_, u"document.undo()", false).find(undo), std::string::npos);
  // A disabled command is reported and never reaches the frame.
  EXPECT_TRUE(frame_->received.empty());
}

// These texts are not in the lists of their natives. The menu text is notable because getListTag
// can answer it.
TEST_F(CommandNativesTest, UnknownChoicesFailWithoutAMessage) {
  for (const char16_t* script : {u"document.setTextFormat('x')", u"document.setListTag('menu')",
                                 u"document.setRulerUnits('pt')", u"document.setTextAlignment('middle')"}) {
    const std::string answer = Evaluate(page_, script, false);
    // SilentFailure runs a refused setTextFormat for comparison, so the others must end with the
    // same text, without a message of their own.
    EXPECT_EQ(answer, SilentFailure()) << api_test::Utf8(script);
  }
  EXPECT_TRUE(frame_->received.empty());
}

TEST_F(CommandNativesTest, CheckedStatesAndFrameSwitches) {
  // By the choice tables, 30005 is right and 30038 is ul.
  frame_->checked = {30005, 30038};
  EXPECT_EQ(Evaluate(page_, u"document.getTextAlignment() + ',' + document.getListTag()"), "right,ul");
  frame_->checked.clear();
  // The brackets make two empty answers visible as a pair with nothing inside.
  EXPECT_EQ(Evaluate(page_, u"'[' + document.getTextAlignment() + document.getListTag() + ']'"), "[]");
  // With the grid shown, asking for true sends nothing. Asking for false then sends the toggle
  // 30223 exactly once.
  g_gridShown = true;
  Evaluate(page_, u"document.setShowGrid(true)");
  EXPECT_TRUE(frame_->received.empty());
  Evaluate(page_, u"document.setShowGrid(false)");
  EXPECT_EQ(frame_->received, std::vector<UINT>{30223});
}

// Gives a second page a reference to the first page's document, then calls the same method from
// both pages.
TEST_F(CommandNativesTest, OnlyThePagesOwnScriptDetachesIt) {
  CorvelDoc* other = OpenPage("other.htm", "<html><body></body></html>");
  CString ignored;
  // Both pages need their script scope before their windows can be fetched below.
  ASSERT_EQ(EnsureDocumentJSScope(page_, ignored), 1);
  ASSERT_EQ(EnsureDocumentJSScope(other, ignored), 1);
  JSContext* cx = GetJSContext();
  JS::RootedObject pageWindow(cx, GetDocumentScope(page_));
  JS::RootedObject otherWindow(cx, GetDocumentScope(other));
  JS::RootedValue document(cx);
  {
    // The property is read inside the realm of the window that owns it; the realm is left at the
    // end of the block.
    JSAutoRealm realm(cx, pageWindow);
    ASSERT_TRUE(JS_GetProperty(cx, pageWindow, "document", &document));
  }
  {
    JSAutoRealm realm(cx, otherWindow);
    // An object of one page can't be stored directly in another page's window, so the value is
    // wrapped for the realm entered above.
    ASSERT_TRUE(JS_WrapValue(cx, &document));
    ASSERT_TRUE(JS_DefineProperty(cx, otherWindow, "thatPage", document, 0));
  }
  const int groups = page_->GetEditGroupCount();
  // The document called belongs to page_ while the running script belongs to other, so the call is
  // refused before an edit group is opened.
  Evaluate(other, u"thatPage.detachFromTemplate()", false);
  EXPECT_EQ(page_->GetEditGroupCount(), groups);
  EXPECT_TRUE(frame_->received.empty());
  Evaluate(page_, u"document.detachFromTemplate()");
  // The page's own script opens one group and sends one command.
  EXPECT_EQ(page_->GetEditGroupCount(), groups + 1);
  EXPECT_EQ(frame_->received, std::vector<UINT>{32364});
}

// Each case gives the tags the selection carries and the commands expected. Applying b where
// strong already covers the selection sends nothing, as the two count as the same markup. Removing
// b from a selection not covered by it sends 30000 twice, once to put it on throughout and once to
// take it off.
TEST_F(CommandNativesTest, CharacterMarkupTogglesOnlyWhereItMust) {
  const struct {
    const char16_t* script;
    std::set<std::string> covered;
    std::vector<UINT> sent;
  } cases[] = {
      {u"document.applyCharacterMarkup('B')", {}, {30000}},
      {u"document.applyCharacterMarkup('b')", {"strong"}, {}},
      {u"document.applyCharacterMarkup('em')", {"em"}, {}},
      {u"document.removeCharacterMarkup('b')", {}, {30000, 30000}},
      {u"document.removeCharacterMarkup('i')", {"em"}, {30001}},
      {u"document.removeCharacterMarkup('code')", {"code"}, {30056}},
  };
  for (const auto& c : cases) {
    frame_->received.clear();
    // Replaces the set of the case before, so nothing carries over.
    side_.covered = c.covered;
    Evaluate(page_, c.script);
    EXPECT_EQ(frame_->received, c.sent) << api_test::Utf8(c.script);
  }
  frame_->received.clear();
  // A tag that is not known fails without a message and sends nothing.
  EXPECT_EQ(Evaluate(page_, u"document.applyCharacterMarkup('blink')", false), SilentFailure());
  EXPECT_TRUE(frame_->received.empty());
}

TEST_F(CommandNativesTest, PasteSpellingSplittingAndRefreshing) {
  EXPECT_EQ(Evaluate(page_, u"document.canClipPasteText() + ',' + document.canClipPasteHTML()"), "true,true");
  side_.headView = true;
  // Plain text can't be pasted while the head view is shown, though the paste command itself is
  // still enabled.
  EXPECT_EQ(Evaluate(page_, u"document.canClipPasteText()"), "false");

  // A mode other than the one batchMid sets, so that putting it back can be seen.
  side_.batchMode = 1;
  EXPECT_EQ(Evaluate(page_, u"document.checkSpelling('batchMid')"), "true");
  EXPECT_EQ(side_.batchMode, 1);
  // The mode goes to 2 for the check and then back to 1, the value found before.
  EXPECT_EQ(side_.batchModesSet, (std::vector<int>{2, 1}));
  side_.reachedEnd = true;
  // Having reached the end turns the answer to false; the command is sent all the same, which
  // makes two in the list below.
  EXPECT_EQ(Evaluate(page_, u"document.checkSpelling()"), "false");
  EXPECT_EQ(frame_->received, (std::vector<UINT>{30045, 30045}));

  frame_->received.clear();
  // Without a count, or with a count of 0, the general command is sent and the splitting slot is
  // not called.
  Evaluate(page_, u"document.splitTableCell(); document.splitTableCell('columns', 0)");
  EXPECT_EQ(frame_->received, (std::vector<UINT>{32057, 32057}));
  Evaluate(page_, u"document.splitTableCell('Columns', 3); document.splitTableCell('rows', 2)");
  // The slot gets one less than the script's number: 3 gives 2 and 2 gives 1. The direction is
  // taken in any case.
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"split 2 columns", "split 1 rows"}));

  frame_->received.clear();
  side_.calls.clear();
  Evaluate(page_, u"document.refreshView('code')");
  // For the code view only the formats are discarded; the rendered copy stays and no command is
  // sent.
  EXPECT_EQ(side_.calls, std::vector<std::string>{"discard formats"});
  EXPECT_TRUE(frame_->received.empty());
  Evaluate(page_, u"document.refreshView('Design')");
  // The calls were not cleared in between, so the first entry is still that of the code view.
  // Design adds a discard and then the rebuild.
  EXPECT_EQ(side_.calls, (std::vector<std::string>{"discard formats", "discard formats", "rebuild copy"}));
  EXPECT_EQ(frame_->received, std::vector<UINT>{20004});
}

}  // namespace
