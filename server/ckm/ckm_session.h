// Logging a key manager client in: the server's certificate compared with
// the one the user trusted for the address ("Trusted QHS Servers"), the
// login remembered in the keychain, the login dialog when a password is
// missing or refused, at most three attempts. Only a trusted certificate,
// or the one the user approves for the login under way, is taken on any
// connection.
#pragma once

#include <string>
#include <vector>

#include "server/ckm/ckm_client.h"

enum CertificateState : int {
  kCertificateTrusted = 0,
  kCertificateWithoutTls = 1,
  kCertificateNewServer = 2,
  kCertificateChanged = 3,
};

struct CertificateCheck {
  // "a1 07 ..." of the certificate shown; empty without TLS.
  CString digest;
  int state = kCertificateTrusted;
};

// The digest text of a SHA-256 fingerprint (lower-case hexadecimal): each
// byte as two digits and a space.
CString CertificateDigestText(const std::string& fingerprint);

class CKMSession : public CKMSessionHost {
 public:
  bool EnsureLogin(CKMClient& client, LoginReason reason) override;
  void ShowServerException(const CAdminServerException& exception, const CString& serverAddress) override;
  std::vector<std::string> ApprovedCertificates(const std::string& endpoint) override;

  // False when the server did not answer (the user has been told).
  bool VerifyCertificate(CKMClient& client, CertificateCheck& check);
  static void TrustServer(const CKMClient& client, const CString& digest);

 private:
  // The certificate the user approved in the login dialog, taken until
  // the login ends.
  std::string approvingEndpoint_;
  std::string approvedFingerprint_;
};
