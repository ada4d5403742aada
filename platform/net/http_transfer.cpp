/*
 * Runs one HTTP exchange on libcurl inside the caller's own calls: it advances only while Start or
 * Read is waiting. Start turns the setup into libcurl options and then waits in Drive for the
 * response headers; Read waits there again when no body bytes are at hand. Drive pumps libcurl,
 * which calls the functions in Callbacks, and these store status, headers, body and the time of
 * the last activity in the HttpTransfer. Drive measures the receive timeouts against that time. An
 * error recorded by Fail stays and is returned by every later Drive.
 */
#include "platform/net/http_transfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/base/strings/ascii_case.h"
#include "platform/base/system/winerror.h"
#include "platform/net/tls/certificate_check.h"
#include "platform/net/wininet.h"

namespace pl {

namespace {

using Clock = std::chrono::steady_clock;

// The library's global set-up is not safe to race, so it runs once, before
// the first transfer on whichever thread comes first.
void EnsureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD WithDefault(DWORD timeout) { return timeout ? timeout : HttpTransfer::kDefaultTimeout; }

// The blank line that ends a header block becomes empty here, which is how OnHeader recognizes it.
std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// "HTTP/1.1 301 Moved": the number after the first blank.
long ParseStatusLine(std::string_view line) {
  // Digits are taken until something else comes: 3, 30, 301, then the blank stops it. A number
  // above 999 gives 0 at once, so a long run of digits cannot overflow.
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return 0;
  long status = 0;
  for (size_t i = blank + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    status = status * 10 + (line[i] - '0');
    if (status > 999) return 0;
  }
  return status;
}

// Transfers begin on http or https URLs, so a scheme the library refuses
// came from a redirect.
DWORD MapCurlResult(CURLcode result) {
  switch (result) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    // A chain that OnVerify refuses ends up here too.
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_INTERNET_OPERATION_CANCELLED;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace

// Static functions, as libcurl's C interface needs, yet nested so that they reach the private
// fields. Start registers the transfer as their user pointer; OnVerify finds it through the
// certificate store instead. They run inside Drive's call to curl_multi_perform, on the caller's
// thread, and so need no lock.
struct HttpTransfer::Callbacks {
  // Notes the fingerprint of the server's own certificate at every step of
  // its chain's check; an accepted certificate passes on its fingerprint
  // alone, every other one as the check found.
  static int OnVerify(int verified, X509_STORE_CTX* store) {
    auto* self = static_cast<HttpTransfer*>(pl::CheckingConnectionOwner(store));
    const std::optional<std::string> hex = pl::CheckedCertificateFingerprint(store);
    // Without an owner or a fingerprint to judge by, the verdict of the regular check stands; an
    // empty fingerprint is refused outright.
    if (!self || !hex) return verified;
    if (hex->empty()) return 0;
    self->certificateFingerprint_ = *hex;
    if (self->setup_.acceptedCertificate.empty()) return verified;
    // An accepted certificate narrows the choice as well: another certificate is refused here even
    // when its chain is valid.
    if (*hex != self->setup_.acceptedCertificate) return 0;
    return pl::PassRefusedCertificate(store);
  }

  // libcurl calls this with a fresh TLS context before the handshake, in time for OnVerify to be
  // installed.
  static CURLcode OnSslContext(CURL*, void* context, void* user) {
    pl::CheckCertificatesThrough(static_cast<SSL_CTX*>(context), user, &OnVerify);
    return CURLE_OK;
  }

  // libcurl delivers one whole header line per call. Returning any number other than the length
  // received would abort the transfer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpTransfer*>(user);
    const size_t length = size * count;
    self->lastActivity_ = Clock::now();
    // Trailers after the body change nothing.
    if (self->headersFinal_) return length;
    const std::string_view line = TrimLineEnd(std::string_view(data, length));
    // A status line opens a new block, so the headers of an earlier redirect, challenge or interim
    // response are dropped and do not mix with the final ones.
    if (line.starts_with("HTTP/")) {
      self->headers_.clear();
      self->status_ = ParseStatusLine(line);
      self->hasLocation_ = false;
    }
    // Stored again with a uniform CRLF, the separator FindHeader splits at.
    self->headers_.append(line);
    self->headers_.append("\r\n");
    if (line.empty()) {
      // A block that the library answers itself (an interim response, or a
      // redirect it follows) is not the response the caller asked for.
      const bool interim = self->status_ >= 100 && self->status_ < 200;
      // A 302 with a Location header is passed over when redirects are followed, and the 200 after
      // it becomes final. A 302 without one cannot be followed and is final itself.
      const bool followed =
          self->setup_.followRedirects && self->status_ >= 300 && self->status_ < 400 && self->hasLocation_;
      // The first refusal of a request that has credentials for it is
      // answered by the library with them; only a second one is final.
      bool answered = false;
      // With credentials set, the first 401 only marks the challenge and a second 401 is final;
      // without them the first one is. Server and proxy are counted apart, since a request may
      // meet a 407 and then a 401.
      if (self->status_ == 401 && self->HasServerCredentials() && !self->serverChallenged_) {
        self->serverChallenged_ = answered = true;
      } else if (self->status_ == 407 && self->HasProxyCredentials() && !self->proxyChallenged_) {
        self->proxyChallenged_ = answered = true;
      }
      self->headersFinal_ = !interim && !followed && !answered;
    } else if (StartsWithAsciiNoCase(line, "location:")) {
      self->hasLocation_ = true;
    }
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpTransfer*>(user);
    const size_t length = size * count;
    self->lastActivity_ = Clock::now();
    // libcurl does not deliver the body of a response it answers itself, so body bytes prove that
    // the headers at hand are the final ones.
    self->headersFinal_ = true;
    // The buffer is emptied only once all of it was read; otherwise new bytes go behind the unread
    // ones. This keeps it small while the reader keeps up.
    if (self->bodyOffset_ == self->body_.size()) {
      self->body_.clear();
      self->bodyOffset_ = 0;
    }
    self->body_.append(data, length);
    return length;
  }

  static int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* self = static_cast<HttpTransfer*>(user);
    // libcurl also calls this when nothing moves, so only changed counters count as activity.
    // Uploads count too: a long request body does not run into the receive timeout. Returning 0
    // lets the transfer go on.
    if (downloaded != self->lastDownloaded_ || uploaded != self->lastUploaded_) {
      self->lastDownloaded_ = downloaded;
      self->lastUploaded_ = uploaded;
      self->lastActivity_ = Clock::now();
    }
    return 0;
  }

  // Called for each request of the transfer once its connection stands; the
  // server's silence is measured from here.
  static int OnConnected(void* user, char*, char*, int, int) {
    auto* self = static_cast<HttpTransfer*>(user);
    // Until this is set Drive measures no silence, and libcurl's own connect timeout is the limit.
    self->connected_ = true;
    self->lastActivity_ = Clock::now();
    return CURL_PREREQFUNC_OK;
  }
};

HttpTransfer::~HttpTransfer() {
  // The order matters: the easy handle leaves the multi handle before either is freed, and the
  // header list goes last because libcurl uses it without copying.
  Detach();
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
  if (headerList_) curl_slist_free_all(headerList_);
}

void HttpTransfer::Detach() {
  // The flag makes repeated calls harmless, as Fail, Drive and the destructor may each come here
  // for the same transfer.
  if (attached_) curl_multi_remove_handle(multi_, easy_);
  attached_ = false;
}

// Ends the transfer for good but keeps the handles for the destructor. The status, headers and
// fingerprint gathered so far stay readable.
DWORD HttpTransfer::Fail(DWORD error) {
  Detach();
  done_ = true;
  error_ = error;
  return error;
}

bool HttpTransfer::FindHeader(std::string_view name, std::string& value) const {
  std::string_view rest = headers_;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    // The colon must follow the name directly, so "Content-Type" does not match
    // "Content-Type-Options: x". The length test comes first to keep the index in range. The first
    // match wins, and value is untouched when there is none.
    if (line.size() > name.size() && line[name.size()] == ':' && StartsWithAsciiNoCase(line, name)) {
      std::string_view v = line.substr(name.size() + 1);
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      value.assign(v);
      return true;
    }
  }
  return false;
}

DWORD HttpTransfer::Start(HttpRequestSetup setup) {
  // A transfer is used once; a second Start is refused even after the first one failed.
  if (easy_) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
  setup_ = std::move(setup);
  EnsureCurlInitialized();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) return Fail(ERROR_INTERNET_OUT_OF_HANDLES);

  bool hasContentType = false;
  for (const std::string& line : setup_.headerLines) {
    if (StartsWithAsciiNoCase(line, "content-type:")) hasContentType = true;
    headerList_ = curl_slist_append(headerList_, line.c_str());
  }
  // A POST counts as sending a body even when it is empty, so that it goes out with a length of
  // zero.
  const bool sendsBody = setup_.verb == "POST" || !setup_.body.empty();
  if (sendsBody) {
    // The request carries exactly the headers the caller gave: no content
    // type of the library's own, and no wait for a "continue" answer.
    if (!hasContentType) headerList_ = curl_slist_append(headerList_, "Content-Type:");
    // A header name with nothing after the colon tells libcurl to leave that header out.
    headerList_ = curl_slist_append(headerList_, "Expect:");
  }

  CURL* e = easy_;
  curl_easy_setopt(e, CURLOPT_URL, setup_.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect to another scheme, such as a local file, fails with CURLE_UNSUPPORTED_PROTOCOL,
  // which MapCurlResult reports as a failed redirect.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, setup_.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A proxy's own "200" to CONNECT would otherwise reach OnHeader and be taken for the final
  // response.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, setup_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!setup_.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, setup_.userAgent.c_str());
  if (headerList_) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList_);
  // Any other access type sets no proxy here, which leaves libcurl to its proxy environment
  // variables.
  if (setup_.accessType == INTERNET_OPEN_TYPE_DIRECT) {
    curl_easy_setopt(e, CURLOPT_PROXY, "");
  } else if (setup_.accessType == INTERNET_OPEN_TYPE_PROXY) {
    curl_easy_setopt(e, CURLOPT_PROXY, setup_.proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, setup_.proxyBypass.c_str());
  }
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(WithDefault(setup_.connectTimeout)));
  // This stays on for an accepted certificate too; the exception is made in OnVerify by
  // fingerprint, not by switching the check off.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // An accepted certificate was taken for this server as it is, name too.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, setup_.acceptedCertificate.empty() ? 2L : 0L);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Callbacks::OnSslContext);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
  if (HasServerCredentials()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, setup_.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, setup_.password.c_str());
    // With CURLAUTH_ANY libcurl first asks without credentials, learns the offered schemes from
    // the 401 and then repeats the request. That first 401 is the one OnHeader passes over.
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    // A redirect to another server must not carry them along.
    curl_easy_setopt(e, CURLOPT_UNRESTRICTED_AUTH, 0L);
  }
  if (HasProxyCredentials()) {
    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, setup_.proxyUser.c_str());
    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, setup_.proxyPassword.c_str());
    curl_easy_setopt(e, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  }

  if (setup_.verb == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (setup_.verb == "HEAD") {
    // Tells libcurl to expect no body; with only the verb changed it would wait for the bytes that
    // Content-Length announces.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    // Only the verb's word changes here. A PUT with data is built like a POST and sent under the
    // name PUT; a DELETE without data is built like a GET.
    if (setup_.verb != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, setup_.verb.c_str());
    if (sendsBody) {
      // libcurl keeps this pointer instead of copying the data, so setup_.body must stay unchanged
      // until the transfer ends. The explicit size below lets the body hold zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, setup_.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(setup_.body.size()));
    }
  }

  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Callbacks::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Callbacks::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // Despite its name this switches OnProgress on; libcurl does not call it otherwise.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Callbacks::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Callbacks::OnConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, this);

  if (curl_multi_add_handle(multi_, e) != CURLM_OK) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
  attached_ = true;
  // Returns once the headers are ready, usually with the body still on its way; Read fetches the
  // rest.
  return Drive(&HttpTransfer::HeadersReady);
}

DWORD HttpTransfer::Read(void* buffer, DWORD count, DWORD& read) {
  read = 0;
  // Asking for nothing reports a stored error without touching the network.
  if (count == 0) return error_;
  if (!BodyReady()) {
    if (error_) return error_;
    if (done_) return 0;
    if (const DWORD error = Drive(&HttpTransfer::BodyReady)) return error;
  }
  // Hands out what is there instead of waiting to fill the buffer: with 10000 bytes asked for and
  // 4000 held, the caller gets 4000 and the next call waits for more.
  const size_t n = std::min<size_t>(count, body_.size() - bodyOffset_);
  std::memcpy(buffer, body_.data() + bodyOffset_, n);
  bodyOffset_ += n;
  read = static_cast<DWORD>(n);
  return 0;
}

// Pumps the transfer until the given condition holds, the transfer ends or the server is silent
// too long. Start and Read share this loop and differ only in the condition.
DWORD HttpTransfer::Drive(bool (HttpTransfer::*ready)() const) {
  if (error_) return error_;
  // The owner may have left the transfer alone for a while between calls;
  // only the server's silence while it waits counts.
  lastActivity_ = Clock::now();
  for (;;) {
    if (!done_) {
      int running = 0;
      // Does whatever is possible now without blocking, the callbacks included; the waiting
      // happens in curl_multi_poll below.
      if (curl_multi_perform(multi_, &running) != CURLM_OK) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        done_ = true;
        // Copied out because the message is no longer valid once the handle is removed from the
        // multi handle.
        curlResult_ = message->data.result;
      }
    }
    if ((this->*ready)()) return 0;
    if (done_) {
      const DWORD error = MapCurlResult(static_cast<CURLcode>(curlResult_));
      if (error) return Fail(error);
      // The transfer succeeded without meeting the condition, as when Read waits for a body and
      // the response has none.
      Detach();
      return 0;
    }
    int wait = 1000;
    if (connected_) {
      // The wait for the response and the pauses within its body have separate limits; final
      // headers mark the change from one to the other.
      const DWORD limit = WithDefault(headersFinal_ ? setup_.dataReceiveTimeout : setup_.receiveTimeout);
      const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity_);
      if (silent.count() >= limit) return Fail(ERROR_INTERNET_TIMEOUT);
      // Sleeps no longer than the time left, and at most a second. With a limit of 30000 ms and
      // 29400 ms of silence it waits 600 ms; after 5000 ms of silence the remaining 25000 are cut
      // to 1000.
      wait = static_cast<int>(std::clamp<long long>(limit - silent.count(), 1, 1000));
    }
    // Returns early when a socket has something to do, so the wait does not delay incoming data.
    // It also sleeps when there is no socket yet, which keeps the loop from spinning.
    curl_multi_poll(multi_, nullptr, 0, wait, nullptr);
  }
}

}  // namespace pl
