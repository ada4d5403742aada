// HTTP requests for the channels that speak HTTP: a method, headers and a
// body go out, the final status, headers and body come back. Certificates
// are verified on every new connection, chain and host name, unless the
// one shown is among those the caller approved; the login is Basic unless
// Digest is asked for; the proxy is only the one given (the environment's
// is not read behind the caller's back). Credentials never reach the
// protocol lines.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/verir/curl_transfer.h"

namespace QVVerIR {

struct HttpSettings {
  std::string user;
  std::string password;
  std::string auth;                 // "Digest", else Basic
  long connectTimeout = 30;         // seconds; 0 none
  long silence = 60;                // seconds the server may stay silent; 0 none
  std::string proxyInfo;            // as Utils::GetHttpProxySettings gives it
  std::string trustedCertificates;  // a PEM file trusted besides the system's
  // SHA-256 digests (lower-case hexadecimal) of server certificates taken
  // although they do not verify, a user having approved them.
  std::vector<std::string> approvedCertificates;
  // The TLS library's security level for the handshake; -1 its default.
  int securityLevel = -1;
};

struct HttpResponse {
  long status = 0;
  std::vector<std::string> headers;  // "Name: value", the status line first
  std::string body;                  // when no sink was given

  // The first header of that name (ignoring case), trimmed; empty if none.
  std::string header(std::string_view name) const;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // escaped
  std::vector<std::string> headers;
  std::string body;  // sent when source is null and hasBody
  bool hasBody = false;
  std::istream* source = nullptr;  // a body streamed from here
  std::ostream* sink = nullptr;    // the response body goes here when 2xx
};

class HttpClient {
 public:
  explicit HttpClient(CurlTransferOwner& owner) : transfer_(owner) {}

  // Answers the final response; raises VerIRException when no response
  // came (connect, time-out, certificate, abort).
  HttpResponse send(const HttpSettings& settings, const HttpRequest& request);
  // Drops cached connections.
  void reconnect() { transfer_.reconnect(); }
  void wake() { transfer_.wake(); }

  // The SHA-256 (lower-case hexadecimal) of the certificate shown at the
  // last secure handshake, also one that did not verify; empty before one.
  const std::string& certificateFingerprint() const { return certificateFingerprint_; }

  // The code a failed transfer stands for.
  static int CodeOf(CURLcode result);

 private:
  struct TlsCallbacks;
  friend struct TlsCallbacks;

  CurlTransfer transfer_;
  // What the handshake of the request under way checks against.
  const HttpSettings* checking_ = nullptr;
  std::string checkedHost_;
  std::string certificateFingerprint_;
};

}  // namespace QVVerIR
