// Test support: a TLS server on 127.0.0.1 whose certificate is signed by its
// own key and by no authority a client trusts. Each connection gets the
// handshake (the client is expected to refuse it) and is closed; the
// server counts the handshakes begun and those completed.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace http_test {

// The listener, stop pipe and context are set up before the thread starts and freed only after it
// has been joined, so AcceptLoop reads them without a lock. The two counters change while the test
// reads them, hence the atomics. Connections are served one after the other on that single thread.
class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer() {
    key_ = EVP_RSA_gen(2048);
    certificate_ = X509_new();
    if (!key_ || !certificate_) throw std::runtime_error("no key");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
    // The certificate is valid from the moment of construction for 3600 seconds.
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name. The signature covers these fields, so X509_sign comes
    // after they are all set.
    X509_set_issuer_name(certificate_, name);
    X509_sign(certificate_, key_, EVP_sha256());
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate(context_, certificate_) != 1 ||
        SSL_CTX_use_PrivateKey(context_, key_) != 1)
      throw std::runtime_error("no context");

    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one at bind. getsockname
    // then reads that port back into the same structure for Url.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(stopPipe_, O_CLOEXEC) != 0)
      throw std::runtime_error("no listener");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~SelfSignedTlsServer() {
    // Closing the write end raises a hang-up on the read end, which ends the loop. It has to come
    // before join, or join would wait forever.
    close(stopPipe_[1]);
    acceptor_.join();
    close(stopPipe_[0]);
    close(listener_);
    SSL_CTX_free(context_);
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }

  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int Begun() const { return begun_; }
  int Completed() const { return completed_; }

 private:
  void AcceptLoop() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      // There is no timeout, so the thread sleeps until a client or the stop arrives. Any event on
      // the stop pipe counts, since a closed writer shows up as POLLHUP and not as POLLIN.
      if (poll(fds, 2, -1) < 0 || fds[1].revents) return;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // Counted before the handshake runs, so one refused connection leaves Begun at 1 and
      // Completed at 0.
      ++begun_;
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, client);
      if (SSL_accept(ssl) == 1) {
        ++completed_;
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(client);
    }
  }

  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
  SSL_CTX* context_ = nullptr;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> begun_{0};
  std::atomic<int> completed_{0};
  std::thread acceptor_;
};

}  // namespace http_test
