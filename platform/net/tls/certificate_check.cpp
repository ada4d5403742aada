/*
 * Ties OpenSSL's chain check to an owner object: the owner's pointer is kept on the context, and
 * the callback gets it back by going from the store to the connection and on to its context.
 * Inside that callback the other functions identify the certificate at hand or let it pass.
 */
#include "platform/net/tls/certificate_check.h"

#include <openssl/evp.h>

namespace pl {

void CheckCertificatesThrough(SSL_CTX* context, void* owner, CertificateCallback callback) {
  SSL_CTX_set_app_data(context, owner);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, callback);
}

void* CheckingConnectionOwner(X509_STORE_CTX* store) {
  SSL* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  return ssl ? SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)) : nullptr;
}

std::optional<std::string> CheckedCertificateFingerprint(X509_STORE_CTX* store) {
  X509* certificate = X509_STORE_CTX_get0_cert(store);
  if (!certificate) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!X509_digest(certificate, EVP_sha256(), digest, &length)) return std::string();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

int PassRefusedCertificate(X509_STORE_CTX* store) {
  // Answering 1 only lets the handshake go on; the error must be cleared too, or
  // SSL_get_verify_result would still report it afterwards.
  X509_STORE_CTX_set_error(store, X509_V_OK);
  return 1;
}

}  // namespace pl
