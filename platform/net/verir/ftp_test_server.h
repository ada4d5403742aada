// Runs ftp_test_server.py for one test: its own temporary root, its own
// free loopback port, stopped and removed with the object, so tests can run
// side by side. A test may stop the server and start it again on the same
// port and root.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/scratch_folder.h"

extern char** environ;

namespace QVVerIR::testing {

struct FtpServerOptions {
  std::string listing = "unix";  // or "dos"
  std::string charset = "utf8";
  // A command, or its N-th use over all connections ("RNFR:2"), that the
  // server leaves unanswered, refuses with 550, or dies on by SIGKILL.
  std::string stall;  // or "greeting"
  std::string refuse;
  std::string kill;
  std::string root;         // serve this folder instead of a fresh one
  std::string masquerade;   // the host passive replies name
  std::string timezone;     // list times in this TZ zone rather than UTC
  std::string stallMark;    // a file the server makes when it goes silent
  int maxNameLength = 0;    // longer names are refused on upload; 0: any
  int throttle = 0;         // bytes a second data transfers may move; 0: any
  int port = 0;             // listen here; 0: a free port
  std::string refuseReply;  // the refusal's reply line; empty: a 550
  // Misbehaviours on purpose (see ftp_test_server.py).
  std::string banner;        // the greeting; empty: "ready"
  std::string phantom;       // SIZE and MDTM answer for this missing name
  std::string mdtm;          // every file's MDTM time, "YYYYMMDDHHMMSS"
  std::string extraEntry;    // a file name every listing adds
  std::string emptyListing;  // "LIST:N": that listing answers empty
  bool emptyRetr = false;
  bool fakeRename = false;
  bool partialStor = false;
};

class FtpTestServer {
 public:
  static constexpr const char* kUser = "user";
  static constexpr const char* kPassword = "s3cret-pw";

  explicit FtpTestServer(const FtpServerOptions& options = {}) : options_(options), port_(options.port) {
    if (options.root.empty()) {
      ownRoot_.emplace("ql-ftp");
      root_ = ownRoot_->path();
    } else {
      root_ = options.root;
    }
    start();
  }

  ~FtpTestServer() { stop(); }

  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  // Stops the server (its connections dropped) and starts it again.
  void Restart() {
    stop();
    start();
  }

  int port() const { return port_; }
  const std::string& root() const { return root_; }
  // "ftp://user:password@127.0.0.1:port" + path
  std::string address(const std::string& path = "/", const std::string& password = kPassword) const {
    return std::string("ftp://") + kUser + ":" + password + "@127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void start() {
    const FtpServerOptions& options = options_;
    const std::string script = ScriptPath();
    std::vector<std::string> args = {"/usr/bin/python3", script,          "--root",     root_,
                                     "--user",           kUser,           "--password", kPassword,
                                     "--listing",        options.listing, "--charset",  options.charset};
    if (!options.stall.empty()) args.insert(args.end(), {"--stall", options.stall});
    if (!options.refuse.empty()) args.insert(args.end(), {"--refuse", options.refuse});
    if (!options.kill.empty()) args.insert(args.end(), {"--kill", options.kill});
    if (options.throttle > 0) args.insert(args.end(), {"--throttle", std::to_string(options.throttle)});
    if (!options.masquerade.empty()) args.insert(args.end(), {"--masquerade", options.masquerade});
    if (!options.stallMark.empty()) args.insert(args.end(), {"--stall-mark", options.stallMark});
    if (port_ != 0) args.insert(args.end(), {"--port", std::to_string(port_)});
    if (options.maxNameLength > 0) args.insert(args.end(), {"--max-name", std::to_string(options.maxNameLength)});
    const std::pair<const char*, const std::string*> texts[] = {
        {"--refuse-reply", &options.refuseReply}, {"--banner", &options.banner},
        {"--phantom", &options.phantom},          {"--mdtm", &options.mdtm},
        {"--extra-entry", &options.extraEntry},   {"--empty-listing", &options.emptyListing}};
    for (const auto& [flag, value] : texts)
      if (!value->empty()) args.insert(args.end(), {flag, *value});
    const std::pair<const char*, bool> flags[] = {{"--empty-retr", options.emptyRetr},
                                                  {"--fake-rename", options.fakeRename},
                                                  {"--partial-stor", options.partialStor}};
    for (const auto& [flag, on] : flags)
      if (on) args.push_back(flag);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).substr(0, 3) != "TZ=") env.emplace_back(*e);
    if (!options.timezone.empty()) {
      args.push_back("--local-times");
      env.push_back("TZ=" + options.timezone);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
      ::close(pipeFds[0]);
      throw std::runtime_error("cannot start the FTP server");
    }
    std::FILE* out = ::fdopen(pipeFds[0], "r");
    char line[64] = {};
    const bool got = std::fgets(line, sizeof line, out) && std::sscanf(line, "PORT %d", &port_) == 1;
    std::fclose(out);
    if (!got) {
      stop();
      throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib installed?)");
    }
  }

  // Under CTest the source tree is named; run by hand, the build folder lies
  // inside it.
  static std::string ScriptPath() {
    const std::filesystem::path relative = "platform/net/verir/ftp_test_server.py";
    if (const char* source = std::getenv("QUILLORY_SOURCE_DIR"); source && *source) return (source / relative).string();
    for (std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
         folder.has_relative_path(); folder = folder.parent_path())
      if (std::filesystem::exists(folder / relative)) return (folder / relative).string();
    return relative.string();
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  FtpServerOptions options_;
  std::optional<pl::ScratchFolder> ownRoot_;  // removed after the server stops
  std::string root_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace QVVerIR::testing
