// One HTTP request on libcurl, driven by the thread that owns it: the
// request is sent and the final response's headers awaited, then the body
// is read on demand. Redirects are followed inside the transfer; the time
// limits are idle times measured while the owner waits. Failures are the
// internet library's error numbers. Internal to the internet classes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/system/windef.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace pl {

struct HttpRequestSetup {
  std::string url;  // http or https, escaped
  std::string verb;
  std::vector<std::string> headerLines;
  std::string body;
  std::string userAgent;
  bool followRedirects = true;
  bool http10 = false;
  DWORD accessType = 0;  // INTERNET_OPEN_TYPE_*
  std::string proxy;
  std::string proxyBypass;
  // Milliseconds; 0 takes the default. Connecting includes the name lookup;
  // the two receive limits are the longest silence of the server before
  // the response's headers and while its body arrives.
  DWORD connectTimeout = 0;
  DWORD receiveTimeout = 0;
  DWORD dataReceiveTimeout = 0;
  // Answers to the server's and the proxy's authentication requests; sent
  // only when asked for, in the scheme asked for.
  std::string user;
  std::string password;
  std::string proxyUser;
  std::string proxyPassword;
  // The lower-case hexadecimal SHA-256 of the one server certificate that
  // is taken, whatever its issuer, dates or name; empty: only certificates
  // that verify.
  std::string acceptedCertificate;
};

class HttpTransfer {
 public:
  static constexpr DWORD kDefaultTimeout = 60000;
  static constexpr long kMaxRedirects = 5;

  HttpTransfer() = default;
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sends the request and waits for the final response's headers. 0 or an
  // error number.
  DWORD Start(HttpRequestSetup setup);
  // Up to count bytes of the body; none at its end. 0 or an error number;
  // a failure stays and is answered again by later reads.
  DWORD Read(void* buffer, DWORD count, DWORD& read);

  long StatusCode() const { return status_; }
  // The final response's status line and headers, each line ending in CRLF,
  // with the empty line that ends them.
  const std::string& RawHeaders() const { return headers_; }
  // The value of the first header of that name (ignoring case), without the
  // blanks around it.
  bool FindHeader(std::string_view name, std::string& value) const;
  // The SHA-256 (lower-case hexadecimal) of the certificate the server
  // showed, also when it did not verify; empty before a secure handshake.
  const std::string& CertificateFingerprint() const { return certificateFingerprint_; }

 private:
  using Time = std::chrono::steady_clock::time_point;

  // The library's callbacks, which feed the state below.
  struct Callbacks;
  friend struct Callbacks;

  bool HeadersReady() const { return headersFinal_; }
  bool HasServerCredentials() const { return !setup_.user.empty() || !setup_.password.empty(); }
  bool HasProxyCredentials() const { return !setup_.proxyUser.empty() || !setup_.proxyPassword.empty(); }
  bool BodyReady() const { return bodyOffset_ < body_.size(); }
  // Runs the transfer until the condition holds or it ends; 0 or the error.
  DWORD Drive(bool (HttpTransfer::*ready)() const);
  DWORD Fail(DWORD error);
  void Detach();

  HttpRequestSetup setup_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headerList_ = nullptr;
  bool attached_ = false;
  bool done_ = false;
  int curlResult_ = 0;
  DWORD error_ = 0;

  bool connected_ = false;
  Time lastActivity_{};
  long long lastDownloaded_ = 0;
  long long lastUploaded_ = 0;

  std::string headers_;
  long status_ = 0;
  bool hasLocation_ = false;
  bool headersFinal_ = false;
  bool serverChallenged_ = false;
  bool proxyChallenged_ = false;

  std::string body_;
  size_t bodyOffset_ = 0;
  std::string certificateFingerprint_;
};

}  // namespace pl
