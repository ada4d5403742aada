// The application's command bridge on a real frame on the offscreen
// platform, and the document-level save on a real page.
#include <QClipboard>
#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/msg_map.h"
#include "platform/base/system/show_window.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/frame/api_neighbours.h"
#include "script/commands/command_map.h"
#include "script/runtime/script_messages.h"
#include "shell/app/frames/document/cz_corvel_frame.h"

namespace {

using api_test::ScriptApiTest;

enum : UINT {
  kUndo = 57643,
  kSelectAll = 30009,
  kAbout = 57664,
  kFind = 57636,
  kReplace = 57641,
  kPaste = 57637,
  kStatusBar = 59393
};

// Records what reaches a document frame, so a test can tell a command that was sent from one that
// was refused. Undo has both a command handler and an update handler that turns it off, so undone
// rises only if a native sends the command without asking first. Select all, find, replace and
// paste have command handlers alone, which leaves them enabled.
class TargetFrame : public CorvelFrame {
 public:
  void OnUpdateUndo(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUndo() { ++undone; }
  void OnSelectAll() { ++selected; }
  void OnFind() { commands.push_back("find"); }
  void OnReplace() { commands.push_back("replace"); }
  void OnPaste() { commands.push_back("paste"); }
  // The count comes first and the real activation still runs, so the frame behaves as usual while
  // the test watches it.
  void ActivateFrame(int nCmdShow) override {
    ++activated;
    CorvelFrame::ActivateFrame(nCmdShow);
  }

  int activated = 0;
  int undone = 0;
  int selected = 0;
  std::vector<std::string> commands;

  DECLARE_MESSAGE_MAP()
};

// Commands without a row here fall through to CorvelFrame's own map, so print, which has none, is
// answered by the base class.
BEGIN_MESSAGE_MAP(TargetFrame, CorvelFrame)
ON_UPDATE_COMMAND_UI(kUndo, OnUpdateUndo)
ON_COMMAND(kUndo, OnUndo)
ON_COMMAND(kSelectAll, OnSelectAll)
ON_COMMAND(kFind, OnFind)
ON_COMMAND(kReplace, OnReplace)
ON_COMMAND(kPaste, OnPaste)
END_MESSAGE_MAP()

TargetFrame* g_target = nullptr;

// A document frame with its status bar, whose command is counted.
class StatusBarFrame : public CZCorvelFrame {
 public:
  void OnToggleStatusBar() { ++toggled; }
  int toggled = 0;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StatusBarFrame, CZCorvelFrame)
ON_COMMAND(kStatusBar, OnToggleStatusBar)
END_MESSAGE_MAP()

StatusBarFrame* g_statusFrame = nullptr;
const char16_t* g_focusArea = u"document";

// Gives each test a real frame that the script natives see as the one document frame. The
// neighbour slots are global state, so whatever a test installs in them has to be undone in
// TearDown.
class ApplicationCommandsTest : public ScriptApiTest {
 protected:
  // Creating windows needs the GUI application, so it is set up once before the first test makes a
  // frame.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    frame_ = new TargetFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"frame", WS_POPUP, RECT{0, 0, 300, 200}));
    g_target = frame_;
    // DocumentFrames() asks this slot before the application, so the natives get g_target without
    // a running program behind them. The lambda cannot capture frame_, hence the global.
    GetScriptApiNeighbours().documentFrames = [] { return std::vector<CorvelFrame*>{g_target}; };
  }

  void TearDown() override {
    // The slots are emptied before the frame is destroyed, so no native can reach the dead window
    // through them.
    GetScriptApiNeighbours().documentFrames = nullptr;
    GetScriptApiNeighbours().applicationCommandTarget = nullptr;
    GetApplicationNeighbours().focusAreaName = nullptr;
    g_target = nullptr;
    // frame_ is still null when SetUp stopped before making it.
    if (frame_) frame_->DestroyWindow();
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  TargetFrame* frame_ = nullptr;
};

TEST_F(ApplicationCommandsTest, CommandsRunOnlyWhenTheirTargetEnablesThem) {
  CorvelDoc* page = OpenPage("commands.htm", "<html><body><p>x</p></body></html>");
  // Undo is false through the update handler, select all is true through its command handler, and
  // print is false because nothing on this frame enables it.
  EXPECT_EQ(Evaluate(page, u"[tl.canUndo(), tl.canSelectAll(), tl.canPrint()].join()"), "false,true,false");
  const std::string error = Evaluate(page, u"tl.undo()", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(kMsgCommandNotCarriedOut, "undo"))), std::string::npos)
      << error;
  // The refusal comes before the command is sent, so the handler must not have run at all.
  EXPECT_EQ(frame_->undone, 0);
  Evaluate(page, u"tl.selectAll()");
  EXPECT_EQ(frame_->selected, 1);
  Evaluate(page, u"tl.showAboutBox()", false);
}

TEST_F(ApplicationCommandsTest, TheFindDialogOpensWhereTheFocusIs) {
  CorvelDoc* page = OpenPage("find.htm", "<html><body><p>x</p></body></html>");
  // The find natives send to the application's command target, so the recording frame is put in
  // that place.
  GetScriptApiNeighbours().applicationCommandTarget = []() -> CWnd* { return g_target; };
  GetApplicationNeighbours().focusAreaName = [](CString& out, bool) { out = g_focusArea; };
  g_focusArea = u"document";
  Evaluate(page, u"tl.showFindDialog(); tl.showFindReplaceDialog()");
  // The browser finds in the page it shows, for either dialog.
  g_focusArea = u"Browser";
  Evaluate(page, u"tl.showFindReplaceDialog()");
  // The third entry is "find" although the replace dialog was asked for: with the focus in
  // "Browser" both natives send the find command.
  EXPECT_EQ(frame_->commands, (std::vector<std::string>{"find", "replace", "find"}));
  // With no target and the focus outside the browser there is nowhere to send the command, so the
  // native must report the message that carries its own name.
  GetScriptApiNeighbours().applicationCommandTarget = []() -> CWnd* { return nullptr; };
  g_focusArea = u"site";
  const std::string error = Evaluate(page, u"tl.showFindDialog()", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(kMsgCommandNotCarriedOut, "showFindDialog"))),
            std::string::npos)
      << error;
}

// The repeating-region paste is the page's when the deciding command file
// says yes and the focus is not in a code panel; otherwise the paste
// command runs.
TEST_F(ApplicationCommandsTest, PasteGoesToTheRepeatingRegionWhenTheCommandFileSaysSo) {
  CorvelDoc* page = OpenPage("paste.htm", "<html><body><p>x</p></body></html>");
  // Paste is offered only with something to paste.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  GetApplicationNeighbours().focusAreaName = [](CString& out, bool) { out = g_focusArea; };
  g_focusArea = u"document";
  // No command file is registered yet, so nothing claims the paste and the ordinary command runs,
  // giving the first "paste".
  Evaluate(page, u"tl.clipPaste()");
  EXPECT_EQ(frame_->commands, (std::vector<std::string>{"paste"}));

  // The file gives its answer by setting returnValue while its body loads; true hands the paste to
  // the page.
  WriteShared("Commands/canPasteRepeatEntry.htm",
              "<html><head><script>function decide() { returnValue = true; }</script></head>"
              "<body onLoad=\"decide()\"></body></html>");
  RegisterCommandFile(Shared(u"Commands\\canPasteRepeatEntry.htm"));
  // The page's method is replaced by one that returns its arguments, so the test can see that it
  // was called and with what.
  EXPECT_EQ(Evaluate(page,
                     u"document.pasteRepeatEntry = function (a, b) { return 'entry ' + a + b; };"
                     u"typeof document.pasteRepeatEntry"),
            "function");
  // getDocumentDOM must lead to the same document object, or the replacement would not be seen
  // through it.
  EXPECT_EQ(Evaluate(page, u"typeof tl.getDocumentDOM().pasteRepeatEntry"), "function");
  // Both arguments are passed on. The join runs from the left as text, 'entry ' + 1 + 2, so the
  // result is "entry 12" and not "entry 3".
  EXPECT_EQ(Evaluate(page, u"tl.clipPaste(1, 2)"), "entry 12");
  // The command file still says yes, but the focus is now in a code panel, so the arguments are
  // dropped and the paste command runs a second time.
  g_focusArea = u"textView";
  Evaluate(page, u"tl.clipPaste(1, 2)");
  EXPECT_EQ(frame_->commands, (std::vector<std::string>{"paste", "paste"}));
  // Drops the registered file so that it cannot decide the paste in a later test.
  UnloadAllJSCommands();
}

TEST_F(ApplicationCommandsTest, TheStatusBarCommandRunsOnlyForAChange) {
  CorvelDoc* page = OpenPage("status.htm", "<html><body><p>x</p></body></html>");
  // A frame without a status bar has none to show.
  Evaluate(page, u"tl.setShowStatusBar(true)", false);
  // The fixture's frame is a plain CorvelFrame, so a second frame that has a status bar takes its
  // place in the documentFrames slot.
  auto* frame = new StatusBarFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 300, 200}));
  g_statusFrame = frame;
  GetScriptApiNeighbours().documentFrames = [] { return std::vector<CorvelFrame*>{g_statusFrame}; };
  // The starting state is read, not assumed. The test first asks for that same state and expects
  // no command, then asks for the opposite and expects one.
  const bool shown = (frame->StatusBar().GetStyle() & WS_VISIBLE) != 0;
  Evaluate(page, shown ? u"tl.setShowStatusBar(true)" : u"tl.setShowStatusBar(false)");
  // The command toggles, so sending it when the bar is already as asked would turn it the wrong
  // way.
  EXPECT_EQ(frame->toggled, 0);
  Evaluate(page, shown ? u"tl.setShowStatusBar(false)" : u"tl.setShowStatusBar(true)");
  EXPECT_EQ(frame->toggled, 1);
  // Cleared before the window goes, because the slot's lambda still reads this pointer until
  // TearDown empties the slot.
  g_statusFrame = nullptr;
  frame->DestroyWindow();
}

TEST_F(ApplicationCommandsTest, OneMaximisedFrameStaysWhereItIs) {
  CorvelDoc* page = OpenPage("moves.htm", "<html><body><p>x</p></body></html>");
  frame_->ShowWindow(SW_MAXIMIZE);
  // Maximising may itself activate the frame, so the count starts again here and covers just the
  // two moves.
  frame_->activated = 0;
  Evaluate(page, u"tl.goToNextDocument(); tl.goToPrevDocument()");
  // With a single frame the next and the previous document are the frame itself, and neither move
  // may activate it again.
  EXPECT_EQ(frame_->activated, 0);
  EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
}

TEST_F(ApplicationCommandsTest, SavingToAURLWritesACopy) {
  const std::string markup = "<html><body><p>saved</p></body></html>";
  CorvelDoc* page = OpenPage("original.htm", markup);
  const std::filesystem::path original(pl::ToUtf8(page->GetPathName().View()));
  const std::filesystem::path copy = original.parent_path() / "copy.htm";
  // The relative name is resolved against the page's own folder, so the copy lands beside
  // original.htm.
  EXPECT_EQ(Evaluate(page, u"tl.saveDocument(document, 'copy.htm')"), "true");
  ASSERT_TRUE(std::filesystem::exists(copy));
  std::ifstream in(copy, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Looking for the paragraph alone keeps the test independent of how the rest of the markup is
  // written out.
  EXPECT_NE(bytes.str().find("<p>saved</p>"), std::string::npos);
  // Without a URL the native saves the page in place and returns no value, while the form with a
  // URL returned true.
  EXPECT_EQ(Evaluate(page, u"typeof tl.saveDocument(document)"), "undefined");
  // A number is no document object, so the error names argument 1.
  EXPECT_NE(Evaluate(page, u"tl.saveDocument(5)", false)
                .find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "saveDocument", 1))),
            std::string::npos);
}

}  // namespace
