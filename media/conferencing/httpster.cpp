/*
 * Runs GET requests through a libcurl handle and gathers each answer in an AmbrelHTTPResponse. The
 * constructor sets the options shared by all requests and Perform adds those of the current one;
 * while Perform blocks, libcurl calls back into OnHeaderLine, OnBodyData and OnProgress. Accepted
 * key pins live in a map shared by all HTTPster objects and guarded by a mutex. After an untrusted
 * certificate, FetchKeyPin reads the server's key and AcceptKeyPin stores it, and later calls of
 * Perform to that origin require it.
 */
#include "media/conferencing/httpster.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// libcurl's global setup has to precede its handles; call_once makes threads that arrive together
// wait for the one doing it.
void InitialiseCurlForAmbrel() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The steady clock does not jump when the system time is set, so differences between two readings
// stay true.
double AmbrelNowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Accepted keys by scheme, host and port.
std::mutex ambrelPinsMutex;
// Hold ambrelPinsMutex for as long as the returned map is used.
std::map<std::string, std::string>& AmbrelAcceptedPins() {
  static std::map<std::string, std::string> pins;
  return pins;
}

std::string AmbrelOrigin(const QVVerIR::URI& uri) {
  return uri.GetScheme() + "://" + uri.GetHost() + ":" + std::to_string(uri.GetPort());
}

// Returns a copy made under the lock, so it stays valid if another thread accepts a new key. Empty
// means no key was accepted.
std::string AmbrelAcceptedPin(const QVVerIR::URI& uri) {
  std::lock_guard<std::mutex> lock(ambrelPinsMutex);
  const auto found = AmbrelAcceptedPins().find(AmbrelOrigin(uri));
  return found == AmbrelAcceptedPins().end() ? std::string() : found->second;
}

// "sha256//" and the base64 SHA-256 of the certificate's public key, as
// libcurl pins keys.
std::string AmbrelKeyPinOfPem(std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return {};
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!certificate) return {};
  // Given a null pointer, i2d_X509_PUBKEY allocates the buffer itself; it is separate from the
  // certificate, outlives X509_free and needs OPENSSL_free.
  unsigned char* der = nullptr;
  const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
  X509_free(certificate);
  if (length <= 0) return {};
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(der, static_cast<size_t>(length), digest);
  OPENSSL_free(der);
  // For the 32 bytes of a SHA-256 this is 4 * 11 + 1 = 45: 44 base64 characters and the
  // terminating zero EVP_EncodeBlock writes, on which the string below relies.
  unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "sha256//" + std::string(reinterpret_cast<const char*>(encoded));
}

}  // namespace

HTTPster::HTTPster() {
  InitialiseCurlForAmbrel();
  easy_ = curl_easy_init();
  if (!easy_) return;
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HTTPster::OnBodyData);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HTTPster::OnHeaderLine);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HTTPster::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  // Without this libcurl does not call OnProgress, and the stall limit would not work.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT, kTotalSeconds);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
}

HTTPster::~HTTPster() {
  curl_slist_free_all(headers_);
  if (easy_) curl_easy_cleanup(easy_);
}

void HTTPster::AddHeader(const std::string& name, const std::string& value) {
  // A failed append returns null and leaves the old list intact, so the old pointer is kept and
  // just this header is lost.
  if (curl_slist* grown = curl_slist_append(headers_, (name + ": " + value).c_str())) headers_ = grown;
}

bool HTTPster::Perform(const QVVerIR::URI& uri, AmbrelHTTPResponse& response) {
  if (!easy_) {
    // Headers belong to one request, so they are dropped even when it cannot be made.
    curl_slist_free_all(headers_);
    headers_ = nullptr;
    return false;
  }
  const std::string url = uri.ToString();
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &response);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &response);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_DEFAULT));
  curl_easy_setopt(easy_, CURLOPT_SSLCERTTYPE, "PEM");
  curl_easy_setopt(easy_, CURLOPT_SSLENGINE_DEFAULT, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string pin = AmbrelAcceptedPin(uri);
  // An accepted key stands in for the chain the system cannot check; the
  // key itself is still required.
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, pin.empty() ? 1L : 0L);
  // The handle keeps its options between requests; null clears the pin of an earlier server.
  curl_easy_setopt(easy_, CURLOPT_PINNEDPUBLICKEY, pin.empty() ? nullptr : pin.c_str());
  // Restarted for each request, or the idle time since the last one would count as a stall.
  lastProgressTime_ = AmbrelNowSeconds();
  lastDownloaded_ = 0.0;
  const CURLcode result = curl_easy_perform(easy_);
  // libcurl keeps the pointer without copying the list, so the option is cleared before the list
  // is freed.
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers_);
  headers_ = nullptr;
  if (result == CURLE_OK) return true;
  // A stall, a body over the limit and a key that differs from the pin all end in the default
  // case; only a failed certificate check gives kUntrustedCertificate.
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST: response.errorKind = AmbrelHTTPResponse::kUnknownHost; break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: response.errorKind = AmbrelHTTPResponse::kNoConnection; break;
    case CURLE_PEER_FAILED_VERIFICATION: response.errorKind = AmbrelHTTPResponse::kUntrustedCertificate; break;
    default: response.errorKind = AmbrelHTTPResponse::kOtherFailure; break;
  }
  return false;
}

std::string HTTPster::FetchKeyPin(const QVVerIR::URI& uri) {
  CURL* probe = curl_easy_init();
  if (!probe) return {};
  const std::string url = uri.ToString();
  curl_easy_setopt(probe, CURLOPT_URL, url.c_str());
  curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(probe, CURLOPT_CERTINFO, 1L);
  curl_easy_setopt(probe, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(probe, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(probe, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(probe, CURLOPT_NOSIGNAL, 1L);
  std::string pin;
  curl_certinfo* chain = nullptr;
  if (curl_easy_perform(probe) == CURLE_OK && curl_easy_getinfo(probe, CURLINFO_CERTINFO, &chain) == CURLE_OK &&
      chain && chain->num_of_certs > 0) {
    // Entry 0 is the server's own certificate, and its fields read "name:value". The PEM follows
    // the five characters of "Cert:". The list belongs to the probe, so it is read before the
    // cleanup.
    for (curl_slist* field = chain->certinfo[0]; field; field = field->next) {
      const std::string_view text(field->data);
      if (text.rfind("Cert:", 0) == 0) pin = AmbrelKeyPinOfPem(text.substr(5));
    }
  }
  curl_easy_cleanup(probe);
  return pin;
}

// A later key for the same origin replaces the earlier one; an empty pin brings back the normal
// certificate check.
void HTTPster::AcceptKeyPin(const QVVerIR::URI& uri, const std::string& pin) {
  std::lock_guard<std::mutex> lock(ambrelPinsMutex);
  AmbrelAcceptedPins()[AmbrelOrigin(uri)] = pin;
}

size_t HTTPster::OnBodyData(char* data, size_t size, size_t count, void* target) {
  auto& response = *static_cast<AmbrelHTTPResponse*>(target);
  const size_t bytes = size * count;
  // Returning fewer bytes than were delivered makes libcurl end the transfer with an error.
  if (response.body.size() + bytes > kMaxBodyBytes) return 0;
  response.body.append(data, bytes);
  return bytes;
}

size_t HTTPster::OnHeaderLine(char* data, size_t size, size_t count, void* target) {
  auto& response = *static_cast<AmbrelHTTPResponse*>(target);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  const size_t end = line.find_first_of("\r\n");
  if (end != std::string_view::npos) line = line.substr(0, end);
  if (line.rfind("HTTP/", 0) == 0 && response.statusCode == 0) {
    // Numbers by sscanf, the reason phrase by its length: nothing in the
    // line can overrun a buffer.
    const std::string copy(line);
    int major = 0, minor = 0, status = 0, consumed = 0;
    // "HTTP/1.1 404 Not Found" gives 1, 1 and 404 with consumed at 13, where "Not Found" begins.
    // %n does not count in the return value, so 3 means all numbers were read.
    if (std::sscanf(copy.c_str(), "HTTP/%d.%d %d %n", &major, &minor, &status, &consumed) >= 3) {
      response.versionMajor = major;
      response.versionMinor = minor;
      response.statusCode = status;
      if (consumed > 0) response.reason = copy.substr(static_cast<size_t>(consumed));
    }
    return bytes;
  }
  const size_t colon = line.find(':');
  // The blank line that ends the headers has no colon and passes here; returning the full count
  // keeps the transfer going.
  if (colon == 0 || colon == std::string_view::npos) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  if (!value.empty()) response.headers[std::string(line.substr(0, colon))] = std::string(value);
  return bytes;
}

// A nonzero return makes libcurl abort. A change in the byte count restarts the clock, and the
// wait for the first byte counts too: a server silent for more than 15 seconds is dropped long
// before the total limit of 120.
int HTTPster::OnProgress(void* self, curl_off_t, curl_off_t nowDown, curl_off_t, curl_off_t) {
  auto& transport = *static_cast<HTTPster*>(self);
  const double now = AmbrelNowSeconds();
  if (static_cast<double>(nowDown) != transport.lastDownloaded_) {
    transport.lastDownloaded_ = static_cast<double>(nowDown);
    transport.lastProgressTime_ = now;
  }
  return now - transport.lastProgressTime_ > kStallSeconds ? 1 : 0;
}
