// The SSH host keys the user accepted, one line per server: "host:port
// SHA256:hash". A server is trusted only with the key recorded for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace QVVerIR {

class SshKnownHosts {
 public:
  explicit SshKnownHosts(std::string file) : file_(std::move(file)) {}

  // "SHA256:" and the unpadded base64 of the key blob's SHA-256, as the
  // SSH tools print it.
  static std::string KeyHash(const unsigned char* key, size_t size);
  // The default file under the user's configuration folder.
  static std::string DefaultFile();

  std::optional<std::string> find(const std::string& hostPort) const;
  // Records or replaces the server's key; the file is replaced whole.
  void remember(const std::string& hostPort, const std::string& hash) const;

 private:
  std::string file_;
};

}  // namespace QVVerIR
