// What the program's TLS connections share when they check a server's
// certificate chain themselves: the connection's owner found from inside
// OpenSSL's callback, the server certificate's fingerprint, and passing a
// certificate the chain check refused.
#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <optional>
#include <string>

namespace pl {

using CertificateCallback = int (*)(int verified, X509_STORE_CTX* store);

// Every chain check of connections made from the context goes through the
// callback, which finds the owner with CheckingConnectionOwner.
void CheckCertificatesThrough(SSL_CTX* context, void* owner, CertificateCallback callback);
void* CheckingConnectionOwner(X509_STORE_CTX* store);

// The SHA-256 of the certificate the check is at, lower-case hex; none
// without a certificate, empty when the digest could not be taken.
std::optional<std::string> CheckedCertificateFingerprint(X509_STORE_CTX* store);

// Lets a certificate the chain check refused pass; what the callback answers.
int PassRefusedCertificate(X509_STORE_CTX* store);

}  // namespace pl
