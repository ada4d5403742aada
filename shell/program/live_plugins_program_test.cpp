// The running program plays a page's movie object through a browser
// plug-in: the plug-in in the configuration's plug-in folder is found by
// the object's type, started in a window of the editing view, fed its movie
// beside the page, and stopped again with the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/windows/window.h"
#include "shell/program/testing/running_program.h"

namespace {

// Plays a movie object through a test plug-in and follows it by the log the plug-in writes. The
// fixture names the log file in an environment variable and copies the plug-in into the
// configuration; the test sends the play command, runs the message loop, and compares the log and
// the view's plug-in item with the page's markup. The stop command is then checked the same way.
constexpr UINT kPlayAllPlugins = 32361;
constexpr UINT kStopAllPlugins = 32362;

class LivePluginsProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    log_ = scratch_ / "plugin.log";
    // Set before the base class's SetUp, so the variable is there for anything started in it.
    setenv("QUILLORY_TEST_PLUGIN_LOG", log_.c_str(), 1);
    RunningProgramTest::SetUp();
  }
  void TearDown() override {
    // The base class is torn down first, so the variable still holds during that work.
    RunningProgramTest::TearDown();
    unsetenv("QUILLORY_TEST_PLUGIN_LOG");
  }
  void AdjustConfiguration(const std::filesystem::path& configuration) override {
    std::filesystem::create_directories(configuration / "Plugins");
    std::filesystem::copy_file(QUILLORY_TEST_NP_PLUGIN, configuration / "Plugins" / "nptestplayer.so");
  }
  // The application's own message loop until the queue is empty: the
  // plug-in's streams run between its messages.
  void RunMessageLoop() {
    MSG msg;
    // Peeking leaves the message in the queue for PumpMessage to take. The limit of 1000 turns
    // ends the loop even if messages keep coming.
    for (int turns = 0; turns < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++turns) app_->PumpMessage();
    PumpUntilIdle();
  }
  // Reads the whole file afresh at each call; a log not yet written gives an empty string.
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string log_;
};

TEST_F(LivePluginsProgramTest, AMovieObjectPlaysInTheViewThroughItsPlugin) {
  // The length matters: the log must later report the stream's end at 50000.
  std::ofstream(PagePath("intro.vyr"), std::ios::binary) << std::string(50000, 'v');
  CZCorvelFrame* frame = OpenPage("movie.html",
                                  "<html><head><title>Movie</title></head><body><p>Our film</p>"
                                  "<p><object type=\"application/x-zandor-vyrel\" width=\"160\" height=\"90\">"
                                  "<param name=\"movie\" value=\"intro.vyr\"><param name=\"vyrelvars\" "
                                  "value=\"title=Intro\"></object></p></body></html>");
  ASSERT_TRUE(frame);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_TRUE(view);
  frame->SendMessage(WM_COMMAND, kPlayAllPlugins, 0);
  RunMessageLoop();
  const std::string log = Log();
  EXPECT_NE(log.find("initialize size="), std::string::npos) << log;
  // The count of 5 is the object's type, width and height plus its two params.
  EXPECT_NE(
      log.find("new type=application/x-zandor-vyrel mode=1 argc=5 TYPE=application/x-zandor-vyrel WIDTH=160 HEIGHT=90 "
               "MOVIE=intro.vyr"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("VYRELVARS=title=Intro"), std::string::npos) << log;
  EXPECT_NE(log.find("setwindow 160x90 window"), std::string::npos) << log;
  EXPECT_NE(log.find("end=50000 type=application/x-zandor-vyrel"), std::string::npos) << log;
  EXPECT_NE(log.find("destroystream reason=0"), std::string::npos) << log;

  ASSERT_EQ(view->GetPluginItems().size(), 1u);
  ViewItemLivePlugin* item = view->GetPluginItems().front();
  ASSERT_TRUE(item->IsPluginRunning());
  HWND window = item->instance->GetWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(::GetParent(window), view->m_hWnd);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_TRUE(item->HasScriptBridge());
  char16_t title[32] = {};
  // 11 is the length of "title=Intro", without the terminator.
  EXPECT_EQ(item->GetPluginVariable(u"vyrelvars", title, 32), 11);
  EXPECT_EQ(CString(title), u"title=Intro");

  frame->SendMessage(WM_COMMAND, kStopAllPlugins, 0);
  RunMessageLoop();
  // The item is still used after the stop: only its plug-in has ended.
  EXPECT_FALSE(item->IsPluginRunning());
  const std::string stopped = Log();
  // The line break keeps the earlier "destroystream" entry from matching.
  EXPECT_NE(stopped.find("destroy\n"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("shutdown"), std::string::npos) << stopped;
}

}  // namespace
