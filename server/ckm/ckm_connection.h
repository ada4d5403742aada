// How one client's calls travel: each request posted to the service with
// an empty SOAPAction over the shared SOAP transport, on a connection kept
// between calls unless the settings say otherwise, and the reply read for
// its result.
#pragma once

#include <string>
#include <vector>

#include "server/ckm/ckm_messages.h"
#include "server/notification/soap_transport.h"

struct CkmCallSettings {
  std::string endpoint;  // http or https
  // The connect, send and receive limits of a call.
  long timeoutSeconds = 20;
  // SHA-256 digests (lower-case hexadecimal) of certificates the user
  // approved for this server.
  std::vector<std::string> approvedCertificates;
  // The TLS library's security level; -1 its default.
  int securityLevel = -1;
  bool keepAlive = true;
};

class CkmConnection {
 public:
  // kCkmOk with the result, a fault's result with its texts, an HTTP
  // status, kCkmTransportError when no answer came (the fault then has a
  // code and no string).
  int Call(const CkmCallSettings& settings, const CkmRequest& request, CkmResultKind kind,
           const std::string& entityNamespace, CkmResult& result, CkmFault& fault);

  // The certificate the server showed at the last secure handshake.
  const std::string& CertificateFingerprint() const { return transport_.CertificateFingerprint(); }

 private:
  SoapTransport transport_;
};
