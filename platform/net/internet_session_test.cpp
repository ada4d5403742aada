/*
 * Tests URL splitting, the session's timeout options and whole HTTP requests against a loopback
 * server. The request tests share a fixture: Serve starts a server with a handler that shapes each
 * response, Open makes a connection and a request on it, and SendError and ReadError turn a thrown
 * exception into its error number so that it can be compared. What the client received is checked
 * through the request object, and what it sent through the server's record of requests. Serve has
 * to run before Open, which asks the server for its port.
 */
#include "platform/net/internet_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/net/http_file.h"
#include "platform/net/http_transfer.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_url.h"
#include "platform/net/loopback_http_server.h"

namespace {

using pl::LoopbackHttpServer;
using pl::LoopbackRequest;
using pl::LoopbackResponse;

TEST(AfxParseURL, SplitsHttpUrls) {
  struct Case {
    const char16_t* url;
    BOOL ok;
    DWORD service;
    const char16_t* server;
    const char16_t* object;
    INTERNET_PORT port;
  };
  // The accepted rows show what is dropped or filled in: the fragment and the user information
  // disappear, a missing path becomes "/", and a missing or empty port becomes 80 or 443 by
  // scheme. Among the refused ones, 99999 does not fit a 16-bit port and 8a is not a number.
  const Case cases[] = {
      {u"http://example.com/a/b.htm?x=1#top", TRUE, AFX_INET_SERVICE_HTTP, u"example.com", u"/a/b.htm?x=1", 80},
      {u"HTTP://Example.com", TRUE, AFX_INET_SERVICE_HTTP, u"Example.com", u"/", 80},
      {u"http://host:8080?q", TRUE, AFX_INET_SERVICE_HTTP, u"host", u"/?q", 8080},
      {u"http://user:pw@host:81/p", TRUE, AFX_INET_SERVICE_HTTP, u"host", u"/p", 81},
      {u"http://[::1]:8000/p", TRUE, AFX_INET_SERVICE_HTTP, u"[::1]", u"/p", 8000},
      {u"https://secure.example/", TRUE, AFX_INET_SERVICE_HTTPS, u"secure.example", u"/", 443},
      {u"http://host:/p", TRUE, AFX_INET_SERVICE_HTTP, u"host", u"/p", 80},
      {u"http://host:99999/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"http://host:8a/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"http:///path", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"http://bad host/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"ftp://host/file", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"example.com/page.htm", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
      {u"http://[::1/", FALSE, AFX_INET_SERVICE_UNK, u"", u"", 0},
  };
  for (const Case& c : cases) {
    // The outputs start with values that no row expects, so a refused URL passes only if the
    // parser itself resets all four of them.
    DWORD service = 12345;
    CString server = u"old", object = u"old";
    INTERNET_PORT port = 1;
    EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok) << pl::ToUtf8(c.url);
    EXPECT_EQ(service, c.service) << pl::ToUtf8(c.url);
    EXPECT_EQ(server.View(), std::u16string_view(c.server)) << pl::ToUtf8(c.url);
    EXPECT_EQ(object.View(), std::u16string_view(c.object)) << pl::ToUtf8(c.url);
    EXPECT_EQ(port, c.port) << pl::ToUtf8(c.url);
  }
}

TEST(CInternetSession, KeepsTheTimeoutOptions) {
  CInternetSession session(u"agent");
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, INTERNET_OPTION_LISTEN_TIMEOUT}) {
    // Adding the option number gives each option a different value, so a query that answered with
    // the field of an option set earlier would not match.
    EXPECT_TRUE(session.SetOption(option, 1000 + option));
    DWORD value = 0;
    EXPECT_TRUE(session.QueryOption(option, value));
    EXPECT_EQ(value, 1000 + option);
  }
  EXPECT_FALSE(session.SetOption(77, 1));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_OPTION);
}

// Each test talks to its own server on loopback, never through a proxy.
class HttpRequestTest : public ::testing::Test {
 protected:
  HttpRequestTest() {
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    if (const char* kept = std::getenv("no_proxy")) keptNoProxy_ = kept;
    setenv("no_proxy", "*", 1);
  }
  // Later tests of the program choose their own proxies.
  ~HttpRequestTest() override {
    // The optional tells a variable that was unset from one that was set but empty; the first is
    // removed again, the second restored as empty.
    if (keptNoProxy_)
      setenv("no_proxy", keptNoProxy_->c_str(), 1);
    else
      unsetenv("no_proxy");
  }

  // Replaces any earlier server, and its recorded requests go with it.
  void Serve(LoopbackHttpServer::Handler handler) { server_ = std::make_unique<LoopbackHttpServer>(handler); }

  // Opens a request on the server; the fixture owns what it opens.
  CHttpFile* Open(const char16_t* verb, const std::string& object, DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE) {
    connection_.reset(session_.GetHttpConnection(u"127.0.0.1", static_cast<INTERNET_PORT>(server_->port())));
    file_.reset(connection_->OpenRequest(verb, CString(object.c_str()), nullptr, 1, nullptr, nullptr, flags));
    // The pointer is good only until the next Open, which deletes this request.
    return file_.get();
  }

  // The error number a request fails with, 0 when it succeeds.
  DWORD SendError(CHttpFile* file) {
    try {
      file->SendRequest();
      return 0;
    } catch (CInternetException* e) {
      // The number is copied out first, since Delete() may free the exception.
      const DWORD error = e->m_dwError;
      e->Delete();
      return error;
    }
  }

  // A result of 0 means only that the read did not throw; the bytes it delivered are discarded.
  static DWORD ReadError(CHttpFile* file) {
    char buffer[16];
    try {
      file->Read(buffer, sizeof buffer);
      return 0;
    } catch (CInternetException* e) {
      const DWORD error = e->m_dwError;
      e->Delete();
      return error;
    }
  }

  // Reads until a call delivers 0 bytes, which marks the end of the body. Shorter reads before
  // that are appended as they come, and a failure leaves as an exception.
  static std::string ReadAll(CHttpFile* file, UINT block = 1024) {
    std::string body;
    std::string buffer(block, '\0');
    while (UINT n = file->Read(buffer.data(), block)) body.append(buffer.data(), n);
    return body;
  }

  // Members are destroyed in reverse order, so the request goes before its connection, and both
  // before the server and the session. Keep this order when adding members.
  CInternetSession session_{u"QuilloryTest/1.0"};
  std::unique_ptr<LoopbackHttpServer> server_;
  std::unique_ptr<CHttpConnection> connection_;
  std::unique_ptr<CHttpFile> file_;
  std::optional<std::string> keptNoProxy_;
};

TEST_F(HttpRequestTest, GetAnswersStatusHeadersAndBody) {
  Serve([](const LoopbackRequest&) {
    LoopbackResponse r;
    r.headers = {{"Content-Type", "Text/HTML; charset=UTF-8"}, {"X-Extra", "yes"}};
    r.body = std::string(5000, 'a') + "end";
    return r;
  });
  CHttpFile* file = Open(u"GET", "/dir/a b.htm?q=1");
  EXPECT_TRUE(file->SendRequest());
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  CString text;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, text));
  EXPECT_EQ(text.View(), u"Text/HTML; charset=UTF-8");
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, text));
  EXPECT_TRUE(text.View().starts_with(u"HTTP/1.1 200 OK\r\n"));
  EXPECT_NE(text.Find(u"X-Extra: yes\r\n"), -1);
  EXPECT_TRUE(text.View().ends_with(u"\r\n\r\n"));
  EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_LOCATION, text));
  // The last error must be read directly after the failed query, before another call can overwrite
  // it.
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
  // The body is 5003 bytes, so blocks of 100 need at least 51 reads and the pieces must join
  // without loss.
  EXPECT_EQ(ReadAll(file, 100), std::string(5000, 'a') + "end");

  const LoopbackRequest request = server_->Requests().at(0);
  EXPECT_EQ(request.method, "GET");
  // The blank in the object name travels as %20, while the query string arrives unchanged.
  EXPECT_EQ(request.target, "/dir/a%20b.htm?q=1");
  EXPECT_EQ(request.Header("User-Agent"), "QuilloryTest/1.0");
}

TEST_F(HttpRequestTest, PostSendsTheGivenHeadersAndBodyOnly) {
  Serve([](const LoopbackRequest& request) {
    LoopbackResponse r;
    r.body = "got " + request.body;
    return r;
  });
  const std::string body = "a=1&b=2";
  CHttpFile* file = Open(u"POST", "/form");
  // Only CRLF separates headers, so this text holds two: X-A, whose value runs on to "text/plain",
  // and X-B. No Content-Type header results.
  const CString headers = u"X-A: 1Content-Type: text/plain\r\nX-B: 2";
  EXPECT_TRUE(file->SendRequest(headers, headers.GetLength(), const_cast<char*>(body.data()), body.size()));
  EXPECT_EQ(ReadAll(file), "got a=1&b=2");
  const LoopbackRequest request = server_->Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.Header("X-A"), "1Content-Type: text/plain");
  EXPECT_EQ(request.Header("X-B"), "2");
  // libcurl by itself gives a POST a form Content-Type, and may add an Expect header to larger
  // bodies. Both must be absent, so that the server sees only what the caller supplied.
  EXPECT_EQ(request.Header("Content-Type"), "");
  EXPECT_EQ(request.Header("Expect"), "");
}

TEST_F(HttpRequestTest, RedirectsAreFollowedWithinTheLimit) {
  Serve([](const LoopbackRequest& request) {
    LoopbackResponse r;
    if (request.target == "/moved") {
      r.status = 302;
      r.reason = "Found";
      r.headers = {{"Location", "/final"}};
      r.body = "the redirect's own body";
    } else if (request.target == "/loop") {
      r.status = 301;
      r.reason = "Moved";
      r.headers = {{"Location", "/loop"}};
    } else if (request.target == "/elsewhere") {
      r.status = 302;
      r.reason = "Found";
      r.headers = {{"Location", "ftp://127.0.0.1/file"}};
    } else {
      r.body = "final";
    }
    return r;
  });
  CHttpFile* file = Open(u"GET", "/moved");
  EXPECT_EQ(SendError(file), 0u);
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  // The 302 response carried a body too; none of it may reach the reader.
  EXPECT_EQ(ReadAll(file), "final");

  EXPECT_EQ(SendError(Open(u"GET", "/loop")), ERROR_HTTP_REDIRECT_FAILED);
  // Two requests came from /moved and /final. The loop adds its first request and the 5 redirects
  // followed, 8 in all; the next redirect exceeds the limit and is not sent.
  EXPECT_EQ(server_->Requests().size(), 2u + 1u + pl::HttpTransfer::kMaxRedirects);
  // The redirect leads to an ftp address, which fails as a redirect error instead of being
  // followed.
  EXPECT_EQ(SendError(Open(u"GET", "/elsewhere")), ERROR_HTTP_REDIRECT_FAILED);

  // Without automatic redirects the caller sees the redirect itself.
  file = Open(u"GET", "/moved", INTERNET_FLAG_NO_AUTO_REDIRECT);
  EXPECT_EQ(SendError(file), 0u);
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 302u);
  CString location;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_LOCATION, location));
  EXPECT_EQ(location.View(), u"/final");
}

TEST_F(HttpRequestTest, SilentServersTimeOut) {
  Serve([](const LoopbackRequest& request) {
    LoopbackResponse r;
    r.kind = request.target == "/no-headers" ? LoopbackResponse::Kind::kStallBeforeHeaders
                                             : LoopbackResponse::Kind::kStallAfterHeaders;
    r.body = "never";
    return r;
  });
  // The two limits differ so that the waits can be told apart: 200 ms applies before the headers,
  // 300 ms while the body arrives.
  session_.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 200);
  session_.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 300);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendError(Open(u"GET", "/no-headers")), ERROR_INTERNET_TIMEOUT);
  auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound leaves 10 ms for timer rounding. The upper one is far below the default of
  // 60000 ms, so passing shows that the session's own limit was used.
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));

  CHttpFile* file = Open(u"GET", "/no-body");
  EXPECT_EQ(SendError(file), 0u);
  // The clock restarts once the headers are in, so only the silence of the body is measured. A
  // wait cut off at the 200 ms limit would miss the 290 ms bound.
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadError(file), ERROR_INTERNET_TIMEOUT);
  waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  // The failure stays with the request.
  EXPECT_EQ(ReadError(file), ERROR_INTERNET_TIMEOUT);
}

TEST_F(HttpRequestTest, ConnectionRefusedAndRequestsSentTwiceFail) {
  Serve([](const LoopbackRequest&) { return LoopbackResponse{}; });
  // The port is read while the server is alive; destroying the server then leaves a port on which
  // nothing listens. Open cannot be used afterwards, as it needs the server.
  const int port = server_->port();
  server_.reset();
  connection_.reset(session_.GetHttpConnection(u"127.0.0.1", static_cast<INTERNET_PORT>(port)));
  file_.reset(connection_->OpenRequest(u"GET", u"/"));
  EXPECT_EQ(SendError(file_.get()), ERROR_INTERNET_CANNOT_CONNECT);
  // A request can be sent only once, even when the first attempt failed; a retry needs a new
  // request object.
  EXPECT_EQ(SendError(file_.get()), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  DWORD status = 0;
  EXPECT_FALSE(file_->QueryInfoStatusCode(status));
}

TEST_F(HttpRequestTest, BodyWithoutLengthEndsWithTheConnection) {
  Serve([](const LoopbackRequest&) {
    LoopbackResponse r;
    r.kind = LoopbackResponse::Kind::kNoLength;
    r.body = std::string(200000, 'z');
    return r;
  });
  CHttpFile* file = Open(u"GET", "/stream");
  EXPECT_EQ(SendError(file), 0u);
  CString length;
  EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length));
  // With no length announced, only the closing of the connection marks the end. At 4096 bytes a
  // block, the 200000 bytes take at least 49 reads.
  EXPECT_EQ(ReadAll(file, 4096), std::string(200000, 'z'));
}

}  // namespace
