/*
 * Checks the request object, the HTTP settings helpers and the callback view against a small
 * server on the local machine, whose Site function picks its answer by path. One fixture calls Run
 * on the test's own thread and looks at the status, the texts and what the server received. The
 * other starts worker threads and pumps the window messages that bring results back to script. The
 * time limit, body limits and user agent are program-wide, so the fixtures set the first two anew
 * before a test. Downloads without a destination go below one scratch user data folder.
 */
#include "script/http/http_request.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "platform/base/time/clock.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/wininet.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window.h"
#include "script/http/http_request_view.h"
#include "script/http/http_result.h"
#include "script/http/http_settings.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using pl::LoopbackHttpServer;
using pl::LoopbackRequest;
using pl::LoopbackResponse;

// The user data folder of the whole test program: the temporary folder is
// worked out once per run.
pl::ScratchFolder& UserData() {
  // Made on first use and kept until the program ends, so a path worked out from it in one fixture
  // still exists in the other.
  static pl::ScratchFolder folder;
  return folder;
}

CString WindowsFormOf(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

CString TempFolder() { return WindowsFormOf(UserData().path()) + u"\\Temp\\"; }

std::string Native(const CString& path) {
  std::string native;
  pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
  return native;
}

LoopbackResponse Answer(int status, std::string body, std::string contentType = "text/plain") {
  LoopbackResponse r;
  r.status = status;
  r.reason = status == 200 ? "OK" : "Other";
  r.body = std::move(body);
  // An empty content type leaves the header out altogether, which the redirect answer uses.
  if (!contentType.empty()) r.headers.emplace_back("Content-Type", contentType);
  return r;
}

// What the test server answers, by path.
LoopbackResponse Site(const LoopbackRequest& request) {
  const std::string& target = request.target;
  // The two bytes C3 B6 are one character in UTF-8, so the test that reads this page also sees
  // whether the body was decoded or merely widened byte by byte.
  if (target == "/hello.txt") return Answer(200, "Hello w\xC3\xB6rld");
  if (target == "/missing.htm") return Answer(404, "nope");
  if (target == "/sjis.htm") {
    // The text between the body tags is Shift_JIS and not valid UTF-8, since 0x93 cannot begin a
    // UTF-8 character. It is read correctly only when the charset in the meta tag wins over the
    // request's default.
    return Answer(200,
                  "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                  "</head><body>\x93\xFA\x96\x7B\x8C\xEA</body></html>",
                  "text/html");
  }
  if (target == "/echo") {
    // The body comes back with a prefix, which shows both that the post arrived and that the
    // answer replaced it. The mixed case of the content type makes the lower-casing in the client
    // visible.
    LoopbackResponse r = Answer(200, "echo:" + request.body, "Text/Plain; Charset=UTF-8");
    r.headers.emplace_back("X-Server", "loopback");
    return r;
  }
  if (target == "/stall") {
    LoopbackResponse r;
    r.kind = LoopbackResponse::Kind::kStallBeforeHeaders;
    return r;
  }
  if (target == "/loop") {
    // The page redirects to itself, so following it never reaches a final answer and the client
    // has to give up.
    LoopbackResponse r = Answer(302, "", "");
    r.headers.emplace_back("Location", "/loop");
    return r;
  }
  // The two big pages have the same size but are refused at different points: this one by its
  // declared length before a byte of the body is read, the next one while reading, because it
  // declares none.
  if (target == "/big-known.htm") return Answer(200, std::string(5000, 'b'));
  if (target == "/big-stream.htm") {
    LoopbackResponse r = Answer(200, std::string(5000, 's'));
    r.kind = LoopbackResponse::Kind::kNoLength;
    return r;
  }
  // Any other path is answered with its own name, so a saved file can be matched to the URL it
  // came from.
  return Answer(200, "page " + target, "text/html");
}

class HttpRequestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Keeps the requests off any proxy the environment names; through one they might not reach the
    // loopback server.
    setenv("no_proxy", "*", 1);
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = WindowsFormOf(UserData().path()) + u"\\";
      return true;
    };
    InitCharSets();
    InitMultiLanguageService();
  }
  static void TearDownTestSuite() { GetAppNeighbours().getUserDataFolder = nullptr; }

  void SetUp() override {
    // Some tests lower these program-wide values, to 300 milliseconds or 1000 bytes for example,
    // and do not put them back; setting them here keeps the tests independent of their order.
    SetHttpTimeout(5000);
    SetHttpBodyLimits(kDefaultHttpBodyLimits);
  }

  // A new request object of the kind for the URL.
  static std::unique_ptr<http> Request(int kind, const std::string& url) {
    auto request = std::make_unique<http>();
    request->kind = kind;
    request->url = CString(url.c_str());
    return request;
  }

  LoopbackHttpServer server_{&Site};
};

TEST_F(HttpRequestTest, GetTextAnswersStatusAndBodyAndAddsTheScheme) {
  auto request = Request(kHttpGetText, server_.HostAndPath("/hello.txt"));
  EXPECT_EQ(request->Run(), 200);
  EXPECT_EQ(request->status, 200);
  EXPECT_EQ(request->data.View(), u"Hello w\u00F6rld");
  EXPECT_FALSE(request->busy);

  // Every status comes with its body.
  request = Request(kHttpGetText, server_.Url("/missing.htm"));
  EXPECT_EQ(request->Run(), 404);
  EXPECT_EQ(request->data.View(), u"nope");

  const auto requests = server_.Requests();
  // A fatal check, because the lines after it index the list.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/hello.txt");
  EXPECT_EQ(requests[0].Header("User-Agent"), "ZEReva (Windows; Version:3.11)");
}

TEST_F(HttpRequestTest, AUrlThatIsNoHttpUrlFailsWithoutNetworkAccess) {
  // The first URL has no host, the second a port above 65535 and the third a space in its host
  // name. A failed parse must give the invalid URL error and not a connection error.
  for (const char* url : {"http:///page.htm", "http://host:99999/", "http://bad host/", ""}) {
    auto request = Request(kHttpGetText, url);
    EXPECT_EQ(request->Run(), static_cast<int>(ERROR_INTERNET_INVALID_URL)) << url;
  }
  auto file = Request(kHttpGetFile, "http://host:0/x.htm");
  EXPECT_EQ(file->Run(), static_cast<int>(ERROR_INTERNET_INVALID_URL));
  // Perform empties data for a file request whose result is not 200, whether that result is an
  // HTTP status or an error number.
  EXPECT_TRUE(file->data.IsEmpty());
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(HttpRequestTest, AMetaCharsetDecidesTheCodePageOfTheBody) {
  auto request = Request(kHttpGetText, server_.Url("/sjis.htm"));
  // 65001 is UTF-8, the default a request starts with. Reading the body replaces it with what was
  // detected, here 932 for Shift_JIS, so the member has to be read before and after Run.
  EXPECT_EQ(request->codePage, 65001);
  EXPECT_EQ(request->Run(), 200);
  EXPECT_EQ(request->codePage, 932);
  EXPECT_NE(request->data.Find(u"<body>\u65E5\u672C\u8A9E</body>"), -1) << pl::ToUtf8(request->data.View());
}

TEST_F(HttpRequestTest, PostSendsBodyContentTypeAndHeadersAndTakesTheResponse) {
  auto request = Request(kHttpPostText, server_.Url("/echo"));
  // The text holds two characters outside ASCII. With the default code page they leave as UTF-8,
  // each as two bytes, which the check of the raw body further down confirms.
  request->data = u"name=J\u00E9r\u00F4me";
  request->contentType = u"application/x-www-form-urlencoded";
  EXPECT_EQ(request->Run(), 200);
  EXPECT_EQ(request->data.View(), u"echo:name=J\u00E9r\u00F4me");
  EXPECT_EQ(request->contentType.View(), u"text/plain; charset=utf-8");
  // The raw headers start with the status line, and the texts that held the request's values now
  // hold the response's.
  EXPECT_TRUE(request->headers.View().starts_with(u"HTTP/1.1 200 OK\r\n"));
  EXPECT_NE(request->headers.Find(u"X-Server: loopback\r\n"), -1);

  // Given header lines are followed directly by the content type.
  request = Request(kHttpPostText, server_.Url("/echo"));
  request->data = u"x";
  request->contentType = u"text/plain";
  // This text has no line break at its end and nothing is put between it and the content type. The
  // server therefore sees a single header X-A with the value "1Content-Type: text/plain" and no
  // Content-Type of its own.
  request->headers = u"X-A: 1";
  EXPECT_EQ(request->Run(), 200);

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "name=J\xC3\xA9r\xC3\xB4me");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].Header("X-A"), "1Content-Type: text/plain");
  EXPECT_EQ(requests[1].Header("Content-Type"), "");
}

TEST_F(HttpRequestTest, AFileWithoutDestinationLandsBelowTheTemporaryFolder) {
  const std::string hostFolder = "127.0.0.1_" + std::to_string(server_.port());
  auto request = Request(kHttpGetFile, server_.HostAndPath("/docs/"));
  EXPECT_EQ(request->Run(), 200);
  // The path is built from host and port joined by an underscore, then the folders of the URL. A
  // URL ending in a slash names no file, so index.htm is added: /docs/ becomes docs\index.htm.
  const CString expected = TempFolder() + CString(hostFolder.c_str()) + u"\\docs\\index.htm";
  CString url;
  // On success data holds a file URL and not a path, so the expected path is converted before
  // comparing.
  PathToFileURL(expected, url);
  EXPECT_EQ(request->data.View(), url.View());
  EXPECT_EQ(pl::ScratchFolder::Read(Native(expected)), "page /docs/");

  // A second download of the same name gets a file of its own.
  request = Request(kHttpGetFile, server_.Url("/docs/"));
  EXPECT_EQ(request->Run(), 200);
  // The first index.htm is still there, so a number goes in before the extension and the earlier
  // download keeps its content.
  const CString second = TempFolder() + CString(hostFolder.c_str()) + u"\\docs\\index-1.htm";
  PathToFileURL(second, url);
  EXPECT_EQ(request->data.View(), url.View());
  EXPECT_EQ(pl::ScratchFolder::Read(Native(second)), "page /docs/");

  // A folder name with a dot before a last segment without one names no file.
  request = Request(kHttpGetFile, server_.Url("/v1.2/latest"));
  EXPECT_EQ(request->Run(), 200);
  const CString third = TempFolder() + CString(hostFolder.c_str()) + u"\\v1.2\\latest\\index.htm";
  EXPECT_EQ(pl::ScratchFolder::Read(Native(third)), "page /v1.2/latest");

  // Where the folders cannot be made, temporary names take over, one file
  // for each download even within the same second.
  UserData().Write("Temp/" + hostFolder + "/blocked", "a file, not a folder");
  // A plain file now stands where the folder "blocked" would have to be made. The saved paths go
  // into a set, so a name used twice would leave its size at 1 instead of 2.
  std::set<std::u16string> saved;
  for (int i = 0; i < 2; ++i) {
    request = Request(kHttpGetFile, server_.Url("/blocked/x.htm"));
    EXPECT_EQ(request->Run(), 200);
    CString path;
    FileURLToPath(request->data, path);
    EXPECT_TRUE(path.View().starts_with((TempFolder() + u"TMP").View())) << pl::ToUtf8(path.View());
    EXPECT_EQ(pl::ScratchFolder::Read(Native(path)), "page /blocked/x.htm");
    saved.insert(std::u16string(path.View()));
  }
  EXPECT_EQ(saved.size(), 2u);
}

TEST_F(HttpRequestTest, AFileGoesToTheDestinationItIsGivenOrNowhereWhenTheStatusIsNot200) {
  pl::ScratchFolder scratch;
  // The folder does not exist yet, so the download has to create it. The space in its name also
  // tests the way from path to URL and back, since data must end up equal to the URL passed in.
  const CString path = WindowsFormOf(scratch.path()) + u"\\new folder\\saved.htm";
  CString url;
  PathToFileURL(path, url);
  auto request = Request(kHttpGetFile, server_.Url("/page.htm"));
  request->data = url;
  EXPECT_EQ(request->Run(), 200);
  EXPECT_EQ(request->data.View(), url.View());
  EXPECT_EQ(pl::ScratchFolder::Read(Native(path)), "page /page.htm");

  const CString missing = WindowsFormOf(scratch.path()) + u"\\missing.htm";
  PathToFileURL(missing, url);
  request = Request(kHttpGetFile, server_.Url("/missing.htm"));
  request->data = url;
  EXPECT_EQ(request->Run(), 404);
  EXPECT_TRUE(request->data.IsEmpty());
  // A 404 page has a body too, but it must not be saved under the destination's name.
  EXPECT_FALSE(std::filesystem::exists(Native(missing)));
}

TEST_F(HttpRequestTest, SilentServersRedirectLoopsAndOversizedBodiesFailCleanly) {
  SetHttpTimeout(300);
  auto request = Request(kHttpGetText, server_.Url("/stall"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(request->Run(), static_cast<int>(ERROR_INTERNET_TIMEOUT));
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound leaves 10 milliseconds for clock rounding. The upper one stays below the 5000
  // milliseconds from SetUp, so passing it proves that the 300 set here was used.
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));

  request = Request(kHttpGetText, server_.Url("/loop"));
  EXPECT_EQ(request->Run(), static_cast<int>(ERROR_HTTP_REDIRECT_FAILED));
  EXPECT_TRUE(request->data.IsEmpty());

  // Both limits are 1000 and the pages hold 5000 bytes, so the text and the file request must each
  // fail, with and without a declared length.
  SetHttpBodyLimits({1000, 1000});
  for (const char* path : {"/big-known.htm", "/big-stream.htm"}) {
    request = Request(kHttpGetText, server_.Url(path));
    EXPECT_EQ(request->Run(), static_cast<int>(ERROR_FILE_TOO_LARGE)) << path;
    EXPECT_TRUE(request->data.IsEmpty());
    request = Request(kHttpGetFile, server_.Url(path));
    EXPECT_EQ(request->Run(), static_cast<int>(ERROR_FILE_TOO_LARGE)) << path;
    EXPECT_TRUE(request->data.IsEmpty());
  }
  // Nothing of the refused downloads is left.
  const std::string hostFolder = Native(TempFolder()) + "/127.0.0.1_" + std::to_string(server_.port());
  EXPECT_FALSE(std::filesystem::exists(hostFolder + "/big-known.htm"));
  EXPECT_FALSE(std::filesystem::exists(hostFolder + "/big-stream.htm"));
}

TEST_F(HttpRequestTest, AnAgentSetOnceReachesEveryLaterRequest) {
  SetHttpUserAgent(u"Custom/1");
  auto first = Request(kHttpGetText, server_.Url("/a.htm"));
  auto second = Request(kHttpGetText, server_.Url("/a.htm"));
  // Making requests leaves the agent a script set.
  EXPECT_EQ(GetHttpUserAgent().View(), u"Custom/1");
  EXPECT_EQ(first->Run(), 200);
  EXPECT_EQ(second->Run(), 200);
  // Each request takes its copy when it starts.
  EXPECT_EQ(first->UserAgent().View(), u"Custom/1");
  // SetUp leaves the agent alone, so this reset also keeps "Custom/1" out of later tests, which
  // expect the default agent.
  ResetHttpUserAgent();
  auto third = Request(kHttpGetText, server_.Url("/a.htm"));
  EXPECT_EQ(third->Run(), 200);
  ASSERT_EQ(server_.Requests().size(), 3u);
  EXPECT_EQ(server_.Requests().at(0).Header("User-Agent"), "Custom/1");
  EXPECT_EQ(server_.Requests().at(1).Header("User-Agent"), "Custom/1");
  EXPECT_EQ(server_.Requests().at(2).Header("User-Agent"), "ZEReva (Windows; Version:3.11)");
}

TEST_F(HttpRequestTest, TheTimeoutComesFromTheFtpTimeoutPreference) {
  pl::ScratchFolder scratch;
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  // The new scratch folder holds no stored preference, so the first load shows the default of
  // 60000 milliseconds. The preference is in seconds and the setting in milliseconds: 7 becomes
  // 7000. A stored 0 is taken as it stands and does not fall back to the default.
  LoadHttpTimeoutPreference();
  EXPECT_EQ(GetHttpTimeout(), 60000u);
  pl::AppProfile().WriteProfileInt(u"Site Preferences", u"FTP Timeout", 7);
  LoadHttpTimeoutPreference();
  EXPECT_EQ(GetHttpTimeout(), 7000u);
  pl::AppProfile().WriteProfileInt(u"Site Preferences", u"FTP Timeout", 0);
  LoadHttpTimeoutPreference();
  EXPECT_EQ(GetHttpTimeout(), 0u);
  unsetenv("QUILLORY_REGISTRY_DIR");
}

TEST(HttpSettings, TemporaryNamesAndFolderTrees) {
  pl::ScratchFolder scratch;
  const CString base = WindowsFormOf(scratch.path());
  const CString name = MakeHttpTempFileName(u"C:\\temp\\");
  EXPECT_TRUE(name.View().starts_with(u"C:\\temp\\TMP"));
  EXPECT_TRUE(name.View().ends_with(u".htm"));
  // The prefix "C:\temp\TMP" is 11 characters long and ".htm" is 4, so dropping 15 from the length
  // leaves just the part between them, which must be digits.
  const CString seconds = name.Mid(11, name.GetLength() - 15);
  EXPECT_FALSE(seconds.IsEmpty());
  for (int i = 0; i < seconds.GetLength(); ++i) EXPECT_TRUE(seconds[i] >= u'0' && seconds[i] <= u'9');

  EXPECT_EQ(CreateFolderTree(base + u"\\a\\b\\c"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/b/c"));
  // A folder that already exists counts as success, and so does a backslash at the end.
  EXPECT_EQ(CreateFolderTree(base + u"\\a\\b\\c\\"), 0);
  scratch.Write("file", "x");
  // Failures come back as different negative numbers: -1000 when a file stands where a folder is
  // needed, -260 for a name of 300 characters.
  EXPECT_EQ(CreateFolderTree(base + u"\\file\\sub"), -1000);
  EXPECT_EQ(CreateFolderTree(base + u"\\" + CString(u'x', 300)), -260);
}

// A listener that notes the thread it hears the end of a request on.
class ThreadNoter : public HttpListener {
 public:
  // Runs on the worker before the message to the view is posted, so the test reads both members
  // only after it has received that message. Answering zero lets the broadcast go on to further
  // listeners.
  int ListenToMessage(http*, int status) override {
    thread = GetCurrentThreadId();
    this->status = status;
    return 0;
  }
  // These starting values mark a listener that was never called; a real end of a request replaces
  // both.
  DWORD thread = 0;
  int status = -1;
};

class HttpCallbackTest : public script_test::ScriptTest {
 protected:
  static void SetUpTestSuite() {
    setenv("no_proxy", "*", 1);
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = WindowsFormOf(UserData().path()) + u"\\";
      return true;
    };
  }
  static void TearDownTestSuite() { GetAppNeighbours().getUserDataFolder = nullptr; }
  void SetUp() override {
    // The base class prepares its part first; the lines after it only set the program-wide limits
    // again.
    ScriptTest::SetUp();
    SetHttpTimeout(5000);
    SetHttpBodyLimits(kDefaultHttpBodyLimits);
  }

  // Starts a callback request the way the script natives do.
  http* Start(HttpRequestView& view, const std::string& url, const char16_t* callback) {
    auto* request = new http;
    request->kind = kHttpGetText;
    request->url = CString(url.c_str());
    request->callbackName = callback;
    // Registration must come before the thread starts, because it sets the view and the number
    // that the worker's result is delivered with. From here on the view owns the request, which is
    // why it is made with a plain new and not deleted by the test.
    view.RegisterRequest(request);
    EXPECT_TRUE(request->StartThread());
    return request;
  }

  // Takes the next message for the view, waiting up to two seconds.
  static bool NextMessage(HWND window, MSG& msg) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      // PeekMessage returns at once when the queue is empty, so the loop sleeps briefly between
      // tries instead of blocking without a time limit.
      if (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) return true;
      Sleep(2);
    }
    return false;
  }

  LoopbackHttpServer server_{&Site};
};

TEST_F(HttpCallbackTest, TheResultArrivesOnTheUserInterfaceThreadAsMessage0x900) {
  script_test::TestDocument* doc = NewDocument();
  EXPECT_EQ(EvaluateToText(doc,
                           u"var got = ''; function done(id, result) {"
                           u" got = id + '|' + result.statusCode + '|' + result.data; return 1; } 'ok'")
                .View(),
            u"ok");
  HttpRequestView view(doc->Doc());
  ThreadNoter noter;
  http* request = Start(view, server_.Url("/hello.txt"), u"done");
  request->AddListener(noter);
  // Copied now because dispatching the message frees the request, and the number is still needed
  // for the expected text.
  const int id = request->requestId;
  EXPECT_GT(id, 0);

  MSG msg;
  ASSERT_TRUE(NextMessage(view.GetSafeHwnd(), msg));
  EXPECT_EQ(msg.message, 0x900u);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(request));
  EXPECT_EQ(noter.status, 200);
  EXPECT_NE(noter.thread, 0u);
  // The listener must have heard the end on the worker, while the message itself is taken on this
  // thread.
  EXPECT_NE(noter.thread, GetCurrentThreadId());
  // Runs the window procedure here, which calls the script function and deletes the request; the
  // pointer may not be used after this line.
  DispatchMessage(&msg);
  EXPECT_EQ(view.PendingCount(), 0);
  const std::string expected = std::to_string(id) + "|200|Hello w\xC3\xB6rld";
  EXPECT_EQ(EvaluateToText(doc, u"got").View(), pl::FromUtf8(expected));
}

TEST_F(HttpCallbackTest, RequestsAreNumberedInTurnAndAFailingCallbackIsReported) {
  script_test::TestDocument* doc = NewDocument();
  EvaluateToText(doc, u"var ids = []; function done(id, result) { ids.push(id + ':' + result.statusCode); } 1");
  HttpRequestView view(doc->Doc());
  // Reading the number from the returned pointer works even when the worker has already finished,
  // since the request is only freed when this thread dispatches its message.
  const int first = Start(view, server_.Url("/a.htm"), u"done")->requestId;
  const int second = Start(view, server_.Url("/missing.htm"), u"done")->requestId;
  const int third = Start(view, server_.Url("/b.htm"), u"noSuchFunction")->requestId;
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, first + 2);
  MSG msg;
  while (view.PendingCount() > 0 && NextMessage(view.GetSafeHwnd(), msg)) DispatchMessage(&msg);
  EXPECT_EQ(view.PendingCount(), 0);
  // The workers may finish in any order, so the entries are sorted first. The 404 is an ordinary
  // result here and reaches the callback like the 200.
  EXPECT_EQ(EvaluateToText(doc, u"ids.sort().join()").View(),
            pl::FromUtf8(std::to_string(first) + ":200," + std::to_string(second) + ":404"));
  // Only the missing function leads to a message box, and its request is freed all the same, as
  // the empty pending list shows.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].Find(u"noSuchFunction"), -1);

  // A message the view did not ask for is left alone.
  http stranger;
  // This object lives on the stack and was never registered, so the view must return before its
  // delete.
  view.OnRequestDone(&stranger);
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(HttpCallbackTest, AViewClosedWhileItsRequestsRunFreesThemWithoutCallingBack) {
  script_test::TestDocument* doc = NewDocument();
  EvaluateToText(doc, u"var called = false; function done() { called = true; } 1");
  // Closing the view waits for its threads, and the stalled one ends only by the time limit; 200
  // milliseconds keeps that wait short.
  SetHttpTimeout(200);
  {
    HttpRequestView view(doc->Doc());
    Start(view, server_.Url("/stall"), u"done");
    Start(view, server_.Url("/a.htm"), u"done");
  }
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // The queue has been emptied for the whole thread by now, so a message left over from the closed
  // view would have shown up as a call or a message box.
  EXPECT_EQ(EvaluateToText(doc, u"called").View(), u"false");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(HttpCallbackTest, TheResultObjectIsOfClassHTTPResult) {
  script_test::TestDocument* doc = NewDocument();
  EvaluateToText(doc, u"1");
  // Never run: the status and text are set by hand, and without a thread the destructor has
  // nothing to wait for.
  http request;
  request.status = 404;
  request.data = u"gone";
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, FindJSScope(nullptr, doc->Doc()));
  JSAutoRealm realm(cx, scope);
  // Building the object and reading its properties can start a garbage collection, so what is held
  // across these calls is kept in rooted variables.
  JS::RootedObject result(cx, BuildHTTPResult(cx, request));
  ASSERT_TRUE(result);
  EXPECT_STREQ(JS::GetClass(result)->name, "HTTPResult");
  JS::RootedValue value(cx);
  ASSERT_TRUE(JS_GetProperty(cx, result, "statusCode", &value));
  EXPECT_EQ(value.toInt32(), 404);
  ASSERT_TRUE(JS_GetProperty(cx, result, "data", &value));
  CString data;
  ASSERT_TRUE(JSValueToCString(cx, value, data));
  EXPECT_EQ(data.View(), u"gone");
}

}  // namespace
