// Insert > Web Conference Link... as a user reaches it on a desktop of its
// own, against the loopback conferencing server: the server's settings typed
// in, the plain-http warning accepted, a shortcut folder opened, a meeting
// chosen by its first letter; the link written into the page is checked on
// disk, and the server saw the login, the listing and the item's fetch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/conferencing/testing/ambrel_test_server.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace conference_link_desktop_test {

using ambrel_testing::AmbrelTestServer;
using ambrel_testing::Reply;
using ambrel_testing::Results;
using program_process::ReadFile;

class ConferenceLinkDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  ConferenceLinkDesktopTest() : ProgramDesktopTest("conference-link-desktop") {}
};

TEST_F(ConferenceLinkDesktopTest, AMeetingChosenOnTheServerIsLinkedIntoThePage) {
  AmbrelTestServer server;
  server.Script({{"common-info", {Reply{Results("ok", "<common><version>ambrel_500_r1</version></common>")}}},
                 {"login", {Reply{Results("ok"), 200, {{"Set-Cookie", "AMBRELSESSION=desk1; path=/"}}}}},
                 {"sco-shortcuts",
                  {Reply{Results("ok",
                                 "<shortcuts><sco sco-id=\"10\" type=\"my-meetings\"></sco>"
                                 "<sco sco-id=\"11\" type=\"content\"></sco></shortcuts>")}}},
                 {"sco-contents 10",
                  {Reply{Results("ok",
                                 "<scos><sco sco-id=\"20\" type=\"folder\"><name>Archive</name></sco>"
                                 "<sco sco-id=\"21\" type=\"meeting\"><name>Kickoff</name></sco>"
                                 "<sco sco-id=\"22\" type=\"meeting\"><name>Review</name></sco></scos>")}}},
                 {"sco-info 21",
                  {Reply{Results("ok",
                                 "<sco sco-id=\"21\" type=\"meeting\"><url-path>/kickoff/</url-path>"
                                 "<description>Start</description></sco>")}}}});
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  // The caret in the first paragraph, where the link goes.
  ASSERT_TRUE(desktop_.ActAndSettle({"mousemove", "300", "376", "click", "1"}));

  Keys("alt+i");
  Keys("w");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Conferencing Server Settings")) << desktop_.ActiveWindowName() << "\n"
                                                                            << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The address box starts with "http://": the typed address replaces it.
  Keys("End");
  Keys("shift+Home");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", server.address("/portal/")}));
  Keys("Tab");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "ann"}));
  Keys("Tab");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", "secret"}));
  Keys("Return");
  // The login would travel unencrypted: the warning's OK goes on.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Choose an Item of the Conferencing Server"))
      << desktop_.ActiveWindowName() << "\n"
      << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill(2));

  // "My Meetings" is the first row: Enter opens it; "k" finds Kickoff.
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& request : server.Requests())
      if (request.query == "action=sco-contents&sco-id=10") return true;
    return false;
  }));
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Keys("k");
  ASSERT_TRUE(desktop_.WaitUntilStill(2));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();

  SaveAndPublish();
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  const std::string link = "<a href=\"" + server.address("/kickoff/") + "\">" + server.address("/kickoff/") + "</a>";
  EXPECT_NE(saved.find(link), std::string::npos) << saved;

  const auto requests = server.Requests();
  ASSERT_GE(requests.size(), 5u);
  EXPECT_EQ(requests[0].query, "action=common-info");
  EXPECT_EQ(requests[1].query, "action=login&login=ann&password=secret");
  EXPECT_EQ(requests[2].query, "action=sco-shortcuts");
  EXPECT_EQ(requests[2].cookie, "AMBRELSESSION=desk1");
  bool fetched = false;
  for (const auto& request : requests) fetched = fetched || request.query == "action=sco-info&sco-id=21";
  EXPECT_TRUE(fetched);
}

}  // namespace conference_link_desktop_test
