// An SFTP server for one test fixture: a temporary host key, a client key
// authorised for the user running the tests, a free loopback port and a
// temporary root that sessions start in. OpenSSH's sshd serves when it can
// log the user in (an unprivileged sshd cannot for a locked account); else,
// or with QUILLORY_SFTP_TEST_SERVER=paramiko, sftp_test_server.py does.
// Stopped and removed with the object.
#pragma once

#include <pwd.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/verir/test_process.h"

namespace QVVerIR::testing {

class SshTestServer {
 public:
  // With a password, the paramiko server serves and takes it too. A server
  // refusing renames answers every rename "permission denied"; with a
  // rate, the paramiko server sends files that slowly but steadily. A
  // request kind ("rename", "open", "remove", "stat", ...), or its N-th use
  // over all sessions ("rename:2"), that the paramiko server refuses as
  // "permission denied", leaves unanswered, or dies on by SIGKILL.
  struct Options {
    std::string password{};
    bool refuseRenames = false;
    int bytesPerSecond = 0;
    std::string refuse{};
    std::string stall{};
    std::string kill{};
  };
  explicit SshTestServer(std::string password = {}) : SshTestServer(Options{std::move(password)}) {}
  explicit SshTestServer(Options options) : folder_("ql-sshd"), options_(std::move(options)) {
    if (options_.refuseRenames && options_.refuse.empty()) options_.refuse = "rename";
    namespace fs = std::filesystem;
    root_ = (folder_.path() / "root").string();
    fs::create_directory(root_);
    makeKey("host_key");
    makeKey("client_key");
    fs::copy_file(folder_.path() / "client_key.pub", folder_.path() / "authorized_keys");
    // Without privilege separation's folder a root sshd will not start.
    if (::geteuid() == 0) {
      std::error_code ignored;
      fs::create_directories("/run/sshd", ignored);
    }
    // Another test's server may take the drawn port before ours binds it.
    for (int attempt = 1;; ++attempt) {
      port_ = FreeLoopbackPort();
      try {
        start();
        return;
      } catch (const std::runtime_error&) {
        if (attempt == 3) throw;
      }
    }
  }

  ~SshTestServer() { Stop(pid_); }
  SshTestServer(const SshTestServer&) = delete;
  SshTestServer& operator=(const SshTestServer&) = delete;

  int port() const { return port_; }
  const std::string& root() const { return root_; }
  // "sshd" or "paramiko"
  const std::string& kind() const { return kind_; }
  std::string clientKey() const { return (folder_.path() / "client_key").string(); }
  static std::string user() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "root";
  }
  // "sftp://user@127.0.0.1:port" + path
  std::string address(const std::string& path = "") const {
    return "sftp://" + user() + "@127.0.0.1:" + std::to_string(port_) + path;
  }
  // The host key's hash as ssh-keygen prints it.
  std::string hostKeyHash() const {
    const std::string out = (folder_.path() / "fingerprint").string();
    std::filesystem::remove(out);
    if (!RunProgram({"/usr/bin/ssh-keygen", "-l", "-E", "sha256", "-f", (folder_.path() / "host_key.pub").string()},
                    out))
      throw std::runtime_error("ssh-keygen cannot read the host key");
    std::istringstream fields(ReadWhole(out));
    std::string bits, hash;
    fields >> bits >> hash;
    return hash;
  }
  // Ends the server and its open sessions at once by SIGKILL; Restart
  // serves the same root on the same port again, refusing, stalling and
  // dying on nothing unless told.
  void Kill() { testing::Kill(pid_); }
  void Restart() { Restart({}); }
  // Restarted refusing, stalling and dying on what faults name; its
  // password and rate stay.
  struct Faults {
    std::string refuse{};
    std::string stall{};
    std::string kill{};
  };
  void Restart(Faults faults) {
    testing::Kill(pid_);
    options_.refuse = std::move(faults.refuse);
    options_.stall = std::move(faults.stall);
    options_.kill = std::move(faults.kill);
    start();
  }
  // The same server on the same port with a new host key.
  void swapHostKey() {
    Stop(pid_);
    std::filesystem::remove(folder_.path() / "host_key");
    std::filesystem::remove(folder_.path() / "host_key.pub");
    makeKey("host_key");
    start();
  }

 private:
  std::string logFile() const { return (folder_.path() / "sshd.log").string(); }

  void makeKey(const std::string& name) {
    if (!RunProgram({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (folder_.path() / name).string()},
                    logFile()))
      throw std::runtime_error("cannot make an SSH key (is openssh-client installed?)");
  }

  void start() {
    const char* forced = std::getenv("QUILLORY_SFTP_TEST_SERVER");
    const bool misbehaves =
        !options_.stall.empty() || !options_.kill.empty() || (!options_.refuse.empty() && !options_.refuseRenames);
    const bool paramiko = (forced && std::string(forced) == "paramiko") || !options_.password.empty() ||
                          options_.bytesPerSecond > 0 || misbehaves;
    if (!paramiko && startSshd() && sshdLogsIn()) {
      kind_ = "sshd";
      return;
    }
    Stop(pid_);
    startParamiko();
    kind_ = "paramiko";
  }

  bool startSshd() {
    const std::filesystem::path dir = folder_.path();
    const std::string config = (dir / "sshd_config").string();
    std::ofstream(config) << "ListenAddress 127.0.0.1:" << port_ << "\n"
                          << "HostKey " << (dir / "host_key").string() << "\n"
                          << "PidFile " << (dir / "sshd.pid").string() << "\n"
                          << "AuthorizedKeysFile " << (dir / "authorized_keys").string() << "\n"
                          << "StrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                          << "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\n"
                          << "PermitRootLogin prohibit-password\nMaxStartups 50\n"
                          << "Subsystem sftp internal-sftp\n"
                          << "ForceCommand internal-sftp -d " << root_
                          << (options_.refuseRenames ? " -P rename,posix-rename@openssh.com" : "") << "\n";
    pid_ = Spawn({"/usr/sbin/sshd", "-D", "-e", "-f", config}, logFile());
    return pid_ > 0 && WaitForListener(port_, pid_);
  }

  // The first session is tried with OpenSSH's own client.
  bool sshdLogsIn() const {
    const std::filesystem::path dir = folder_.path();
    const std::string batch = (dir / "probe.batch").string();
    std::ofstream(batch) << "pwd\n";
    return RunProgram(
        {"/usr/bin/sftp", "-b", batch, "-i", clientKey(), "-P", std::to_string(port_), "-o", "StrictHostKeyChecking=no",
         "-o", "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes", user() + "@127.0.0.1"},
        logFile());
  }

  void startParamiko() {
    const std::filesystem::path dir = folder_.path();
    std::vector<std::string> args = {"/usr/bin/python3", SourceFile("platform/net/verir/sftp_test_server.py"),
                                     "--port",           std::to_string(port_),
                                     "--root",           root_,
                                     "--host-key",       (dir / "host_key").string(),
                                     "--client-key",     (dir / "client_key.pub").string(),
                                     "--user",           user(),
                                     "--password",       options_.password};
    const std::pair<const char*, const std::string*> switches[] = {
        {"--refuse", &options_.refuse}, {"--stall", &options_.stall}, {"--kill", &options_.kill}};
    for (const auto& [flag, value] : switches)
      if (!value->empty()) args.insert(args.end(), {flag, *value});
    if (options_.bytesPerSecond > 0)
      args.insert(args.end(), {"--bytes-per-second", std::to_string(options_.bytesPerSecond)});
    pid_ = Spawn(args, logFile());
    if (pid_ <= 0 || !WaitForListener(port_, pid_))
      throw std::runtime_error(
          "neither sshd nor the paramiko SFTP server started (are openssh-server and "
          "python3-paramiko installed?): " +
          ReadWhole(logFile()));
  }

  TempFolder folder_;
  std::string root_;
  std::string kind_;
  Options options_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace QVVerIR::testing
