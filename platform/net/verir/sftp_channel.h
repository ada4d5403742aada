// The "NetIOSFTP" channel on libcurl's SFTP (libssh2). One SSH session,
// opened at connect, serves every operation. The server's host key must be
// known: an unknown key is refused with kNetLoginFailed, "SSH hostkey
// unknown" and its hash as the detail, a changed one with "SSH hostkey
// mismatch"; setting "accept_hostkey_hash" to that hash accepts exactly
// that key and records it for the server's host:port.
//
// Options (set before connect): "accept_hostkey_hash"; "known_hosts_file"
// where accepted keys are kept (default under the user's configuration
// folder); "ssh_private_key" a key file to log in with besides the
// address's password; "CnTOut" seconds to connect and log in (30);
// "TimeOut" seconds the server may stay silent (60); "OpTOut" seconds an
// operation may stay silent when less (0: no limit; a transfer that moves
// is never cut); "ProxyInfo" host:port[;no-proxy hosts] of an
// HTTP proxy to tunnel through. Once connected, the options also name
// "connected_hostkey_hash", the hash of the key the server showed.
#pragma once

#include <optional>

#include "platform/net/verir/remote_path_channel.h"

namespace QVVerIR {

class SftpChannel final : public RemotePathChannel {
 public:
  SftpChannel();
  ~SftpChannel() override;

  void connect(const URI& address, NetCallback* callback) override;
  void getFile(const URI& address, std::ostream& out, NetCallback* callback) override;
  void putFile(std::istream& in, const URI& address, int flags, NetCallback* callback) override;
  void getFileSize(const URI& address, int64_t& size, NetCallback* callback) override;
  void getFileTimes(const URI& address, int64_t& created, int64_t& modified, int64_t& accessed,
                    NetCallback* callback) override;
  void rename(const URI& from, const URI& to, NetCallback* callback) override;
  void deleteFile(const URI& address, NetCallback* callback) override;
  std::string getSystemName() override { return "sftp"; }
  NetOptions getOptions() override;

 private:
  void transferLine(bool outgoing, std::string_view line) override;

  void checkPath(const std::string& path) const override;
  std::string urlFor(const std::string& path, bool folder) const override;
  std::string hostPort() const;
  void prepare(const std::string& url) override;
  [[noreturn]] void fail(CURLcode result, const std::string& path) override;
  std::optional<int> protocolCode(CURLcode result) const override;
  static int onHostKey(void* self, int type, const char* key, size_t size);

  // Runs SFTP commands ("mkdir", "rm", ...) in order; false when one failed.
  bool commands(const std::vector<std::string>& lines);
  bool runCommand(Command command, const std::string& path) override;
  Refusal lastRefusal() const override;
  void changePermissions(const std::string& path, const std::string& octalMode) override;
  void uploadFailed(CURLcode result, const std::string& path) override;

  std::optional<FileFacts> fileFacts(const std::string& path, bool withTime) override;
  bool folderExists(const std::string& path) override;
  Probe probe(const std::string& path) override;
  void listPath(const std::string& path, std::vector<NetDirEntry>& entries) override;

  // The host key check of the running connection attempt.
  std::string hostKeyProblem_;
  std::string hostKeyHash_;
};

}  // namespace QVVerIR
