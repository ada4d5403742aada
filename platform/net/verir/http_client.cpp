#include "platform/net/verir/http_client.h"

#include <strings.h>

#include <algorithm>
#include <ostream>

#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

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
  CURL* easy = transfer_.prepare(request.url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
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
    throw;
  }
  curl_slist_free_all(headers);
  response.status = transfer_.responseCode();
  response.headers = transfer_.headers();
  if (result != CURLE_OK) {
    const std::string said = transfer_.errorText();
    throw VerIRException(CodeOf(result), said.empty() ? curl_easy_strerror(result) : said);
  }
  return response;
}

}  // namespace QVVerIR
