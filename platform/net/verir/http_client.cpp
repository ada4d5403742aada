#include "platform/net/verir/http_client.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/net/tls/certificate_check.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

std::string HostOf(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  char* host = nullptr;
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
    return {};
  std::string text(host);
  curl_free(host);
  if (text.size() > 1 && text.front() == '[') text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

struct HttpClient::TlsCallbacks {
  // Notes the server certificate's fingerprint at every step of its
  // chain's check; one that fails passes only when it was approved.
  static int OnVerify(int verified, X509_STORE_CTX* store) {
    auto* self = static_cast<HttpClient*>(pl::CheckingConnectionOwner(store));
    const std::optional<std::string> hex = pl::CheckedCertificateFingerprint(store);
    if (!self || !self->checking_ || !hex) return verified;
    if (hex->empty()) return 0;
    self->certificateFingerprint_ = *hex;
    if (verified) return 1;
    const auto& approved = self->checking_->approvedCertificates;
    if (std::find(approved.begin(), approved.end(), *hex) == approved.end()) return 0;
    return pl::PassRefusedCertificate(store);
  }

  static CURLcode OnSslContext(CURL*, void* context, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    auto* self = static_cast<HttpClient*>(user);
    pl::CheckCertificatesThrough(ctx, self, &OnVerify);
    if (self->checking_ && self->checking_->securityLevel >= 0)
      SSL_CTX_set_security_level(ctx, self->checking_->securityLevel);
    // With approvals the host name is checked here, among the chain's
    // checks, so that an approved certificate answers for it as well.
    if (self->checking_ && !self->checking_->approvedCertificates.empty()) {
      X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
      if (!X509_VERIFY_PARAM_set1_ip_asc(param, self->checkedHost_.c_str()))
        X509_VERIFY_PARAM_set1_host(param, self->checkedHost_.c_str(), self->checkedHost_.size());
    }
    return CURLE_OK;
  }
};

std::string HttpResponse::header(std::string_view name) const {
  for (const std::string& line : headers) {
    const size_t colon = line.find(':');
    if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0)
      return Trimmed(std::string_view(line).substr(colon + 1));
  }
  return {};
}

int HttpClient::CodeOf(CURLcode result) {
  switch (result) {
    case CURLE_ABORTED_BY_CALLBACK: return kNetCancelled;
    case CURLE_OPERATION_TIMEDOUT: return kNetTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kNetUnknownHost;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return kNetConnectFailed;
    case CURLE_OUT_OF_MEMORY: return kNetOutOfMemory;
    case CURLE_URL_MALFORMAT: return kNetBadPathname;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR: return kNetLocalIoError;
    case CURLE_UNSUPPORTED_PROTOCOL: return kNetUnknownProtocol;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kNetChannelClosed;
    case CURLE_PARTIAL_FILE: return kNetRemoteIoError;
    default: return kNetProtocolError;
  }
}

HttpResponse HttpClient::send(const HttpSettings& settings, const HttpRequest& request) {
  // Each request is its own operation: an earlier one's time-out is not its.
  transfer_.forgetTimeOut();
  CURL* easy = transfer_.prepare(request.url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, settings.approvedCertificates.empty() ? 2L : 0L);
  // A resumed session would skip the certificate's check.
  curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  checking_ = &settings;
  checkedHost_ = HostOf(request.url);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TlsCallbacks::OnSslContext);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
  if (!settings.trustedCertificates.empty())
    curl_easy_setopt(easy, CURLOPT_CAINFO, settings.trustedCertificates.c_str());
  if (!settings.user.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, settings.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, settings.password.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, settings.auth == "Digest" ? CURLAUTH_DIGEST : CURLAUTH_BASIC);
  }
  if (settings.connectTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeout);
  transfer_.setIdleLimit(settings.silence);
  ApplyProxyInfo(easy, settings.proxyInfo, false);

  curl_slist* headers = nullptr;
  for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());
  // The server's go-ahead costs a round trip; an auth failure ends the
  // request before the body anyway.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  if (request.source) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    transfer_.setSource(request.source);
  } else if (request.hasBody) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    transfer_.setBody(request.body);
  }
  HttpResponse response;
  if (request.sink)
    transfer_.setSink(request.sink, true);
  else
    transfer_.setTextSink(&response.body);

  CURLcode result;
  try {
    result = transfer_.perform();
  } catch (...) {
    curl_slist_free_all(headers);
    checking_ = nullptr;
    throw;
  }
  curl_slist_free_all(headers);
  checking_ = nullptr;
  response.status = transfer_.responseCode();
  response.headers = transfer_.headers();
  if (result != CURLE_OK) {
    const std::string said = transfer_.errorText();
    throw VerIRException(CodeOf(result), said.empty() ? curl_easy_strerror(result) : said);
  }
  return response;
}

}  // namespace QVVerIR
