// One SOAP exchange over HTTP or HTTPS, the one client of the publishing
// server's two services: the envelope posted with the caller's headers,
// the status and body read back. Every new connection verifies the
// server's certificate chain and host name, or finds the certificate among
// those the user approved for that server; a connection is kept for the
// next exchange unless the exchange asks for its close.
#pragma once

#include <string>
#include <vector>

#include "platform/net/verir/curl_transfer.h"
#include "platform/net/verir/http_client.h"

struct SoapExchange {
  std::string address;  // http or https, escaped
  std::vector<std::string> headers;
  std::string body;
  // The longest wait for the connection and for each silence of the server.
  long timeoutSeconds = 20;
  // SHA-256 digests (lower-case hexadecimal) of certificates the user
  // approved for the server.
  std::vector<std::string> approvedCertificates;
  // The TLS library's security level; -1 its default.
  int securityLevel = -1;
  bool keepAlive = true;
};

struct SoapAnswer {
  // 0, or the networking library's code (kNetTimedOut...) when no answer
  // came.
  int failure = 0;
  long status = 0;
  std::string body;
};

class SoapTransport : private QVVerIR::CurlTransferOwner {
 public:
  SoapTransport() = default;
  SoapTransport(const SoapTransport&) = delete;
  SoapTransport& operator=(const SoapTransport&) = delete;

  SoapAnswer Post(const SoapExchange& exchange);
  // The certificate the server showed at the last secure handshake, also
  // one that was refused.
  const std::string& CertificateFingerprint() const { return client_.certificateFingerprint(); }

 private:
  bool transferAborted() const override { return false; }
  void transferProgress(int64_t, int64_t) override {}
  void transferLine(bool, std::string_view) override {}

  QVVerIR::HttpClient client_{*this};
};
