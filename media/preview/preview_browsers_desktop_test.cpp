// File > Preview in Browser on a desktop of the test's own: the browser list
// a former run kept holds a stand-in browser that records its arguments;
// the keys open the menu and choose it, and the sample site's page being
// edited, its draft, arrives as the browser's one argument.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "media/preview/browser_list.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/store/browser_launch_prefs.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace preview_browsers_desktop_test {

using preview_testing::RecordingBrowser;
using program_process::ReadFile;

class PreviewBrowsersDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PreviewBrowsersDesktopTest() : ProgramDesktopTest("preview-browsers-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    // The page is edited as a draft: the close quits without the reminder
    // of open drafts, as a user who switched it off.
    program_.QuitWithoutDraftsReminder();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    BrowserList list;
    list.Append(u"Lumen", lumen_.Path(), 0);
    list.SetRole(0, kBrowserRolePrimary);
    BrowserLaunchPrefs prefs;
    prefs.SetList(&list);
    ASSERT_TRUE(prefs.Save(true));
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  RecordingBrowser lumen_{scratch_.path(), "lumen"};
};

TEST_F(PreviewBrowsersDesktopTest, FileMenuPreviewsTheSamplePageInTheListedBrowser) {
  const std::string page = scratch_ / "site/about.html";
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(about.html)]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const std::set<std::string> shown = ProgramWindowIds();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return WindowsBesides(shown) > 0; })) << "the File menu did not open";
  Keys("b");
  ASSERT_TRUE(WaitFor([&] { return WindowsBesides(shown) > 1; })) << "Preview in Browser did not open";
  Keys("l");
  // The browser shows the page as it is being edited: its draft.
  const std::vector<std::string> previewed = lumen_.NextArgs();
  ASSERT_EQ(previewed.size(), 1u) << program_.Printed();
  EXPECT_TRUE(previewed[0].ends_with("/Sites/Local1/about.html")) << previewed[0];
  EXPECT_EQ(ReadFile(previewed[0]), ReadFile(page));
  EXPECT_EQ(lumen_.LastFolder(), scratch_.path()) << "the browser starts in its own folder";
  ASSERT_TRUE(WaitFor([&] { return WindowsBesides(shown) == 0; }))
      << "the menus closed; still shown:" << DescribeWindowsBesides(shown);
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace preview_browsers_desktop_test
