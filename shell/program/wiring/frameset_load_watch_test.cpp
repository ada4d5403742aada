// The wait for a frameset handed over for editing, on the page browser and
// real files: it outlasts its limit while the frameset's own page is still
// on its way, and ends at the limit when nothing is, or when the loop is to
// end.
#include "shell/program/wiring/frameset_load_watch.h"

#include <gtest/gtest.h>

#include <string>

#include "media/browser/browser_test_support.h"
#include "platform/base/time/clock.h"
#include "platform/fs/file_url.h"
#include "platform/fs/scratch_folder.h"

namespace {

class FramesetLoadWatchTest : public BrowserWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NE(Make(kPageBrowser), nullptr);
    scratch_.Write("frames.htm",
                   "<html><head><title>Frames</title></head><frameset cols=\"30%,*\"><frame src=\"nav.htm\">"
                   "<frame src=\"main.htm\"></frameset></html>");
    for (const char* name : {"nav.htm", "main.htm"})
      scratch_.Write(name, std::string("<html><body><p>") + name + "</p></body></html>");
  }
  CString FileURL(const std::string& name) { return CString(pl::PathToFileURL(pl::FromUtf8(scratch_ / name))); }
  static bool Pump() {
    PumpUntilIdle();
    return false;
  }

  pl::ScratchFolder scratch_{"quillory-frameset-load-watch"};
};

// However long the frameset's page takes to come, a limit of none stands
// for a machine slower than any limit.
TEST_F(FramesetLoadWatchTest, TheFramesetsOwnPageIsWaitedForPastTheLimit) {
  FramesetLoadWatch watch(*browser_, FileURL("frames.htm"));
  browser_->Navigate(FileURL("frames.htm"), 0);
  watch.Wait(0, Pump);
  EXPECT_TRUE(watch.Loaded());
  EXPECT_TRUE(browser_->IsFrameset()) << "the frames to choose from are known";
}

TEST_F(FramesetLoadWatchTest, TheWaitEndsAtTheLimitWhenNothingIsOnItsWay) {
  FramesetLoadWatch watch(*browser_, FileURL("frames.htm"));
  const DWORD start = ::GetTickCount();
  watch.Wait(200, Pump);
  EXPECT_GE(::GetTickCount() - start, 200u);
  EXPECT_FALSE(watch.Loaded());
}

// As when the browser's window closed.
TEST_F(FramesetLoadWatchTest, TheWaitEndsWhenTheLoopIsToEnd) {
  FramesetLoadWatch watch(*browser_, FileURL("frames.htm"));
  browser_->Navigate(FileURL("frames.htm"), 0);
  int pumps = 0;
  watch.Wait(60000, [&] { return ++pumps > 0; });
  EXPECT_EQ(pumps, 1);
  EXPECT_FALSE(watch.Loaded());
}

}  // namespace
