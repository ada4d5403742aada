// The application's command bridge on a real frame on the offscreen
// platform, and the document-level save on a real page.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/msg_map.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/show_window.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

enum : UINT { kUndo = 57643, kSelectAll = 30009, kAbout = 57664 };

class TargetFrame : public CorvelFrame {
 public:
  void OnUpdateUndo(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUndo() { ++undone; }
  void OnSelectAll() { ++selected; }
  void ActivateFrame(int nCmdShow) override {
    ++activated;
    CorvelFrame::ActivateFrame(nCmdShow);
  }

  int activated = 0;
  int undone = 0;
  int selected = 0;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TargetFrame, CorvelFrame)
ON_UPDATE_COMMAND_UI(kUndo, OnUpdateUndo)
ON_COMMAND(kUndo, OnUndo)
ON_COMMAND(kSelectAll, OnSelectAll)
END_MESSAGE_MAP()

TargetFrame* g_target = nullptr;

class ApplicationCommandsTest : public ScriptApiTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ScriptApiTest::SetUp();
    frame_ = new TargetFrame;
    ASSERT_TRUE(frame_->Create(nullptr, u"frame", WS_POPUP, RECT{0, 0, 300, 200}));
    g_target = frame_;
    GetScriptApiNeighbours().documentFrames = [] { return std::vector<CorvelFrame*>{g_target}; };
  }

  void TearDown() override {
    GetScriptApiNeighbours().documentFrames = nullptr;
    g_target = nullptr;
    if (frame_) frame_->DestroyWindow();
    CWnd::DeleteTempMap();
    ScriptApiTest::TearDown();
  }

  TargetFrame* frame_ = nullptr;
};

TEST_F(ApplicationCommandsTest, CommandsRunOnlyWhenTheirTargetEnablesThem) {
  CorvelDoc* page = OpenPage("commands.htm", "<html><body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"[tl.canUndo(), tl.canSelectAll(), tl.canPrint()].join()"), "false,true,false");
  const std::string error = Evaluate(page, u"tl.undo()", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(kMsgCommandNotCarriedOut, "undo"))), std::string::npos)
      << error;
  EXPECT_EQ(frame_->undone, 0);
  Evaluate(page, u"tl.selectAll()");
  EXPECT_EQ(frame_->selected, 1);
  Evaluate(page, u"tl.showAboutBox()", false);
}

TEST_F(ApplicationCommandsTest, OneMaximisedFrameStaysWhereItIs) {
  CorvelDoc* page = OpenPage("moves.htm", "<html><body><p>x</p></body></html>");
  frame_->ShowWindow(SW_MAXIMIZE);
  frame_->activated = 0;
  Evaluate(page, u"tl.goToNextDocument(); tl.goToPrevDocument()");
  EXPECT_EQ(frame_->activated, 0);
  EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
}

TEST_F(ApplicationCommandsTest, SavingToAURLWritesACopy) {
  const std::string markup = "<html><body><p>saved</p></body></html>";
  CorvelDoc* page = OpenPage("original.htm", markup);
  const std::filesystem::path original(pl::ToUtf8(page->GetPathName().View()));
  const std::filesystem::path copy = original.parent_path() / "copy.htm";
  EXPECT_EQ(Evaluate(page, u"tl.saveDocument(document, 'copy.htm')"), "true");
  ASSERT_TRUE(std::filesystem::exists(copy));
  std::ifstream in(copy, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_NE(bytes.str().find("<p>saved</p>"), std::string::npos);
  EXPECT_EQ(Evaluate(page, u"typeof tl.saveDocument(document)"), "undefined");
  EXPECT_NE(Evaluate(page, u"tl.saveDocument(5)", false)
                .find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "saveDocument", 1))),
            std::string::npos);
}

}  // namespace
