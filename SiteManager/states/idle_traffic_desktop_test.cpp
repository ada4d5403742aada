// A page of a WebDAV site left alone asks its server nothing, browsed or
// edited as a draft: its state is asked for when it is shown and when the
// user acts, never again on the quick timer of a running check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/verir/dav_test_server.h"
#include "testing/dav_home_site.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace idle_traffic_desktop_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;

class IdleTrafficTest : public DavHomeSiteDesktopTest {
 protected:
  IdleTrafficTest() : DavHomeSiteDesktopTest("idle-traffic") {}
};

// Whether, within the tests' patience, the server is asked nothing over a
// stretch of the program left alone: a page checked on a timer never is.
testing::AssertionResult ServerLeftAlone(const DavTestServer& dav) {
  constexpr auto kStretch = std::chrono::seconds(3);
  std::string log = dav.accessLog();
  for (int stretches = 0; stretches < 10; ++stretches) {
    std::this_thread::sleep_for(kStretch);
    const std::string now = dav.accessLog();
    if (now == log) return testing::AssertionSuccess();
    log = now;
  }
  return testing::AssertionFailure() << "the server was asked all along:\n" << log;
}

TEST_F(IdleTrafficTest, APageBrowsedOrEditedAndLeftAloneAsksTheServerNothing) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Dav home]")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "browsing";

  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "editing the draft";

  ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Fresh"));
  Keys("ctrl+s");
  const fs::path draft = scratch_ / "dav-local/index.htm";
  ASSERT_TRUE(WaitFor([&] { return program_process::ReadFile(draft.string()).find("Fresh") != std::string::npos; }));
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "a saved draft";
  EXPECT_EQ(program_process::ReadFile((www_ / "index.htm").string()), kLivePage);
  EXPECT_EQ(WorkspaceState(), "edit");
}

}  // namespace idle_traffic_desktop_test
