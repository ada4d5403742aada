// The script HTTP object against a loopback HTTP server: synchronous text
// and posts, callbacks through a form view's request list, downloads into
// the temporary folder or through the save-as dialog, and the user agent.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "platform/afx/view.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/loopback_http_server.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "script/api/form_view_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/http/self_signed_tls_server.h"
#include "script/http/http_request_view.h"
#include "script/http/http_settings.h"

namespace api_test {
namespace {

using pl::LoopbackHttpServer;
using pl::LoopbackRequest;
using pl::LoopbackResponse;

// Answers every request with status 200, so another status seen by a test comes from the client
// side. The body names the target or, for /echo, repeats what was posted, which shows that the
// request arrived whole.
LoopbackResponse EchoingSite(const LoopbackRequest& request) {
  LoopbackResponse r;
  r.status = 200;
  r.reason = "OK";
  r.headers.emplace_back("Content-Type", "text/plain");
  if (request.target == "/echo") {
    r.body = "echo:" + request.body;
  } else {
    r.body = "page " + request.target;
  }
  return r;
}

// Each test gets its own fixture object and so its own server, which is why the tests can count
// recorded requests from zero.
class HttpNativesTest : public FormViewPageTest {
 protected:
  void SetUp() override {
    FormViewPageTest::SetUp();
    // By the usual convention a star means no host goes through a proxy, so a proxy set in the
    // environment does not come between the tests and the loopback server.
    setenv("no_proxy", "*", 1);
    SetHttpTimeout(5000);
  }

  void TearDown() override {
    // The user agent and the dialog automation are not part of the fixture object and would carry
    // over into the next test. The automation's lambdas also capture locals of the test body by
    // reference.
    ResetHttpUserAgent();
    pl::SetDialogAutomation(nullptr);
    FormViewPageTest::TearDown();
  }

  std::u16string Url(const char* path) const { return pl::FromUtf8("http://" + server_.HostAndPath(path)); }

  // Scripts run on the fixture's page; expectOk false is for calls that must fail.
  std::string Run(const std::u16string& script, bool expectOk = true) {
    return Evaluate(page_, script.c_str(), expectOk);
  }

  LoopbackHttpServer server_{&EchoingSite};
};

// Joins each name with its function's length, so a changed order, name or argument count shows up
// in one comparison.
TEST_F(HttpNativesTest, TheObjectListsItsEightFunctionsInOrder) {
  EXPECT_EQ(Run(u"var p = Object.getPrototypeOf(ZEReva); [ZEReva instanceof HTTP,"
                u" Object.getOwnPropertyNames(p).filter(function (n) { return n != 'constructor'; })"
                u".map(function (n) { return n + p[n].length; }).join(' ')].join()"),
            "true,getText2 getFile5 postText3 getTextCallback3 getFileCallback6 postTextCallback4 clearTemp0"
            " setUserAgent1");
}

TEST_F(HttpNativesTest, TextIsFetchedAndPostedAtOnce) {
  EXPECT_EQ(Run(u"var r = ZEReva.getText('" + Url("/a.htm") + u"', 'ignored'); r.statusCode + ' ' + r.data"),
            "200 page /a.htm");
  // A call without a URL fails before a request is made, which is why three requests are counted
  // below and not four.
  Run(u"ZEReva.getText()", false);
  EXPECT_EQ(Run(u"ZEReva.postText('" + Url("/echo") + u"').data"), "echo:");
  EXPECT_EQ(Run(u"ZEReva.postText('" + Url("/echo") + u"', 'a=1', 'text/plain').data"), "echo:a=1");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // Index 0 is the getText request; 1 is the post without a content type, which must get the form
  // type, and 2 the one that names text/plain.
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[2].Header("Content-Type"), "text/plain");
}

// The agent is set once and two requests follow, so the second shows that it is not used up by the
// first.
TEST_F(HttpNativesTest, AnAgentSetOnceReachesLaterRequests) {
  Run(u"ZEReva.setUserAgent('Ext/2'); ZEReva.getText('" + Url("/1") + u"'); ZEReva.getText('" + Url("/2") + u"')");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("User-Agent"), "Ext/2");
  EXPECT_EQ(requests[1].Header("User-Agent"), "Ext/2");
  // The agent argument is required; leaving it out is an error and not a reset.
  Run(u"ZEReva.setUserAgent()", false);
}

// The script must get an ordinary result object with some status other than 200 and empty data,
// not an exception.
TEST_F(HttpNativesTest, AServerWithACertificateNoOneVouchesForIsRefused) {
  http_test::SelfSignedTlsServer tls;
  const std::string result =
      Run(u"var r = ZEReva.getText('" + pl::FromUtf8(tls.Url("/secret")) + u"'); r.statusCode + '[' + r.data + ']'");
  // The object speaks HTTP only: nothing is sent in the clear and no
  // handshake completes.
  EXPECT_EQ(tls.Completed(), 0) << result;
  // The text has the form status[data], so these two checks look at the status before the bracket
  // and at the data from it on.
  EXPECT_NE(result.substr(0, 4), "200[") << result;
  EXPECT_EQ(result.substr(result.find('[')), "[]") << result;
}

TEST_F(HttpNativesTest, CallbacksGetTheirOwnNumbers) {
  // A document without a form view starts nothing.
  EXPECT_EQ(Run(u"var got = []; function done(n, r) { got.push(n + ':' + r.data) }"
                u"ZEReva.getTextCallback('done', '" +
                Url("/x") + u"')"),
            "0");
  // From here on the page has a view with a request list, so the same kind of call that gave 0
  // above gets a number.
  ShowInFormView();
  const std::string numbers = Run(u"var a = ZEReva.getTextCallback('done', '" + Url("/a") +
                                  u"', 'ignored');"
                                  u"var b = ZEReva.postTextCallback('done', '" +
                                  Url("/echo") +
                                  u"', 'q');"
                                  u"(b == a + 1) + ' ' + a");
  // The script returns text such as true 7: the first five characters confirm that the second
  // number follows the first, and the rest is the first number.
  ASSERT_EQ(numbers.substr(0, 5), "true ");
  const std::string a = numbers.substr(5);
  // Messages are dispatched while requests are pending, for at most 500 rounds of 10 ms, about
  // five seconds, so a lost answer fails the test instead of hanging it.
  for (int wait = 0; wait < 500 && view_->requests.PendingCount() > 0; ++wait) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  ASSERT_EQ(view_->requests.PendingCount(), 0);
  // The two threads may finish in either order, so the answers are sorted before they are
  // compared.
  EXPECT_EQ(Run(u"got.sort().join('|')"), a + ":page /a|" + std::to_string(std::stoi(a) + 1) + ":echo:q");
  // A callback name without a URL is one argument short.
  Run(u"ZEReva.getTextCallback('done')", false);
}

TEST_F(HttpNativesTest, DownloadsGoQuietlyOnlyIntoTheTemporaryFolder) {
  pl::RegisterDialogClasses();
  // Overwriting the chosen file is confirmed by the default button.
  pl::ScriptedMessageBoxes boxes;
  int dialogs = 0;
  // Cancels each dialog that opens and counts it, so the count shows whether the user would have
  // been asked.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++dialogs;
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CString tempURL;
  PathToFileURL(GetHttpTempFolder() + u"got.txt", tempURL);
  const std::string saved = Run(u"var r = ZEReva.getFile('" + Url("/f") + u"', false, '" +
                                std::u16string(tempURL.View()) + u"'); r.statusCode + ' ' + r.data");
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(saved.substr(0, 4), "200 ");
  CString savedPath;
  // The script gets a file URL, so it is turned back into a path before being compared with the
  // requested one.
  URLToPath(CString(pl::FromUtf8(saved.substr(4))), savedPath);
  EXPECT_EQ(Utf8(savedPath), Utf8(GetHttpTempFolder() + u"got.txt"));

  // Elsewhere the user is asked; a cancel gives 0 and nothing.
  EXPECT_EQ(Run(u"var r = ZEReva.getFile('" + Url("/f") +
                u"', false, 'file:///C|/elsewhere/x.txt');"
                u"r.statusCode + '[' + r.data + ']'"),
            "0[]");
  EXPECT_EQ(dialogs, 1);

  // The dialog's choice is where the file goes.
  const std::string chosen = scratch_.Write("chosen/out.txt", "old");
  // This automation types the existing file's name and accepts. The file held old before, so the
  // later content check also proves that it was overwritten.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++dialogs;
    SetDlgItemTextW(dialog, kFileDialogNameBox, CString(pl::FromNative(chosen)));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The true flag asks for the dialog even though no save URL is given.
  EXPECT_EQ(Run(u"ZEReva.getFile('" + Url("/chosen") + u"', true).statusCode"), "200");
  EXPECT_EQ(dialogs, 2);
  std::ifstream in(chosen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "page /chosen");

  // clearTemp takes the folder; the next download makes it again.
  std::string tempNative;
  // The native path is worked out before the folder goes, and both existence checks use it.
  pl::ToNative(GetHttpTempFolder().View(), pl::PathLookup::kLexical, tempNative);
  Run(u"ZEReva.clearTemp()");
  EXPECT_FALSE(std::filesystem::exists(tempNative));
  // With neither flag nor save URL the download goes into the temporary folder without a dialog,
  // which brings the folder back.
  EXPECT_EQ(Run(u"ZEReva.getFile('" + Url("/again.htm") + u"').statusCode"), "200");
  EXPECT_TRUE(std::filesystem::exists(tempNative));
}

}  // namespace
}  // namespace api_test
