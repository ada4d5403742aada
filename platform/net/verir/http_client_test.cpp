#include "platform/net/verir/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>

#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

using testing::DavTestServer;

struct Owner : CurlTransferOwner {
  bool transferAborted() const override { return aborted; }
  void transferProgress(int64_t, int64_t) override {}
  void transferLine(bool, std::string_view line) override { lines += std::string(line) + "\n"; }
  std::atomic<bool> aborted{false};
  std::string lines;
};

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new DavTestServer();
    const std::filesystem::path file = std::filesystem::path(server_->root()) / "hello.txt";
    std::ofstream(file) << "hello";
    server_->handOver(file);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server_->port()) + path;
  }
  static HttpSettings Login() {
    HttpSettings settings;
    settings.user = DavTestServer::kUser;
    settings.password = DavTestServer::kPassword;
    return settings;
  }
  static int CodeOf(HttpClient& client, const HttpSettings& settings, const HttpRequest& request) {
    try {
      client.send(settings, request);
    } catch (const VerIRException& e) {
      return e.code();
    }
    return kNetOk;
  }
  static DavTestServer* server_;
  Owner owner_;
  HttpClient client_{owner_};
};

DavTestServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, AnswersTheStatusAndTheServersChallenge) {
  struct Case {
    const char* path;
    const char* auth;
    bool login;
    long status;
    const char* challenge;
  };
  const Case cases[] = {
      {"/basic/hello.txt", "", false, 401, "Basic realm=\"quillory-test\""},
      {"/digest/hello.txt", "", false, 401, "Digest realm=\"quillory-test\""},
      {"/digest/hello.txt", "", true, 401, "Digest realm=\"quillory-test\""},  // Basic sent where Digest is asked
      {"/basic/hello.txt", "", true, 200, ""},
      {"/digest/hello.txt", "Digest", true, 200, ""},
      {"/basic/missing.txt", "", true, 404, ""},
  };
  for (const Case& c : cases) {
    HttpSettings settings = c.login ? Login() : HttpSettings{};
    settings.auth = c.auth;
    HttpRequest request;
    request.url = Url(c.path);
    std::ostringstream out;
    request.sink = &out;
    HttpResponse response = client_.send(settings, request);
    EXPECT_EQ(response.status, c.status) << c.path << " " << c.auth;
    EXPECT_EQ(response.header("www-authenticate").substr(0, std::string(c.challenge).size()), c.challenge) << c.path;
    // Only a success's body reaches the sink.
    EXPECT_EQ(out.str(), c.status == 200 ? "hello" : "") << c.path;
  }
  EXPECT_EQ(owner_.lines.find(DavTestServer::kPassword), std::string::npos);
  EXPECT_NE(owner_.lines.find("Authorization:"), std::string::npos);
  EXPECT_EQ(owner_.lines.find("Authorization: Basic"), std::string::npos) << owner_.lines;
}

// A reply held as text (listings, PROPFIND answers) stops at its limit with
// a clear failure; a download into a stream has none.
TEST_F(HttpClientTest, ATextReplyPastItsLimitFailsClearly) {
  const std::filesystem::path file = std::filesystem::path(server_->root()) / "huge.txt";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (size_t i = 0; i <= (CurlTransfer::kMaxTextReply >> 20); ++i) out << block;
  }
  server_->handOver(file);
  HttpRequest request;
  request.url = Url("/basic/huge.txt");
  try {
    client_.send(Login(), request);
    ADD_FAILURE() << "a reply past the limit was read whole";
  } catch (const VerIRException& e) {
    EXPECT_EQ(e.code(), kNetProtocolError);
    EXPECT_NE(std::string(e.what()).find("64 MB"), std::string::npos) << e.what();
  }
  std::ostringstream whole;
  request.sink = &whole;
  EXPECT_EQ(client_.send(Login(), request).status, 200);
  EXPECT_EQ(whole.str().size(), std::filesystem::file_size(file));
  std::filesystem::remove(file);
}

TEST_F(HttpClientTest, VerifiesCertificates) {
  HttpRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(server_->tlsPort()) + "/basic/hello.txt";
  std::ostringstream out;
  request.sink = &out;
  EXPECT_EQ(CodeOf(client_, Login(), request), kNetConnectFailed);
  EXPECT_EQ(out.str(), "");
  HttpSettings trusting = Login();
  trusting.trustedCertificates = server_->certificate();
  EXPECT_EQ(client_.send(trusting, request).status, 200);
  EXPECT_EQ(out.str(), "hello");
  // The certificate names 127.0.0.1, not localhost.
  request.url = "https://localhost:" + std::to_string(server_->tlsPort()) + "/basic/hello.txt";
  EXPECT_EQ(CodeOf(client_, trusting, request), kNetConnectFailed);
}

TEST_F(HttpClientTest, TakesACertificateTheCallerApproved) {
  HttpRequest request;
  // The certificate names 127.0.0.1, and verifies by no chain.
  request.url = "https://localhost:" + std::to_string(server_->tlsPort()) + "/basic/hello.txt";
  EXPECT_EQ(CodeOf(client_, Login(), request), kNetConnectFailed);
  const std::string shown = client_.certificateFingerprint();
  ASSERT_EQ(shown.size(), 64u);
  HttpSettings approving = Login();
  approving.approvedCertificates = {std::string(64, 'a')};
  EXPECT_EQ(CodeOf(client_, approving, request), kNetConnectFailed);
  approving.approvedCertificates.push_back(shown);
  const HttpResponse response = client_.send(approving, request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hello");
}

TEST_F(HttpClientTest, GoesThroughTheProxyGivenAndOnlyThat) {
  HttpSettings settings = Login();
  settings.proxyInfo = "127.0.0.1:" + std::to_string(server_->port());
  HttpRequest request;
  request.url = Url("/basic/hello.txt?through-proxy");
  EXPECT_EQ(client_.send(settings, request).status, 200);
  EXPECT_TRUE(server_->accessLogHas("GET " + request.url + " HTTP/1.1 200")) << server_->accessLog();

  // A proxy that is not there fails, unless the host is on the bypass list.
  settings.proxyInfo = "127.0.0.1:1";
  EXPECT_EQ(CodeOf(client_, settings, request), kNetConnectFailed);
  settings.proxyInfo = "127.0.0.1:1;127.0.0.1";
  EXPECT_EQ(client_.send(settings, request).status, 200);
  // The environment's proxy is not used behind the caller's back.
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  settings.proxyInfo.clear();
  EXPECT_EQ(client_.send(settings, request).status, 200);
  ::unsetenv("http_proxy");
}

TEST(HttpClient, ASilentServerTimesOut) {
  pl::LoopbackHttpServer silent([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.kind = pl::LoopbackResponse::Kind::kStallBeforeHeaders;
    return response;
  });
  Owner owner;
  HttpClient client(owner);
  HttpSettings settings;
  settings.silence = 1;
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
  const auto start = std::chrono::steady_clock::now();
  int code = kNetOk;
  try {
    client.send(settings, request);
  } catch (const VerIRException& e) {
    code = e.code();
  }
  EXPECT_EQ(code, kNetTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // A closed port is a failed connection, at once.
  HttpRequest closed;
  closed.url = "http://127.0.0.1:1/";
  try {
    client.send(settings, closed);
    ADD_FAILURE() << "a closed port answered";
  } catch (const VerIRException& e) {
    EXPECT_EQ(e.code(), kNetConnectFailed);
  }
}

}  // namespace
}  // namespace QVVerIR
