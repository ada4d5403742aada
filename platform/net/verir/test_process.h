// What the tests' server fixtures share: a child process started without a
// shell, a free loopback port, a wait for a server to listen, and a fresh
// temporary folder removed with its owner.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/scratch_folder.h"

extern char** environ;

namespace QVVerIR::testing {

// A scratch folder for the servers and channels of the tests, named by its
// prefix and addressed as a path.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : scratch_(prefix), path_(scratch_.path()) {}
  const std::filesystem::path& path() const { return path_; }

 private:
  pl::ScratchFolder scratch_;
  std::filesystem::path path_;
};

// Starts argv[0] (an absolute path) with output to logFile; -1 on failure.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Runs a helper program to its end; true when it exited with 0.
inline bool RunProgram(const std::vector<std::string>& args, const std::string& logFile) {
  const pid_t pid = Spawn(args, logFile);
  if (pid <= 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// Every process pid started, however deep (a server's sessions and
// workers), read from /proc.
inline std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<pid_t> found{pid};
  for (size_t next = 0; next < found.size(); ++next) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string id = entry.path().filename().string();
      if (id.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // "pid (name) state ppid ...": the name may hold blanks and brackets.
      const size_t nameEnd = line.rfind(')');
      if (nameEnd == std::string::npos) continue;
      std::istringstream fields(line.substr(nameEnd + 1));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      if (parent == found[next]) found.push_back(std::stoi(id));
    }
  }
  found.erase(found.begin());
  return found;
}

// Ends a server at once by SIGKILL with every process it started, as a
// crash of its machine would: its connections drop mid-command.
inline void Kill(pid_t& pid) {
  if (pid <= 0) return;
  const std::vector<pid_t> descendants = DescendantsOf(pid);
  ::kill(pid, SIGKILL);
  for (const pid_t descendant : descendants) ::kill(descendant, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// A free loopback port for servers that cannot take port 0. It is drawn
// from below the system's ephemeral range: a port the system handed out
// would be handed out again to some client's connection before the
// server binds it, when many tests run at once.
inline int FreeLoopbackPort() {
  static std::mt19937 draw{std::random_device{}()};
  std::uniform_int_distribution<int> ports(20000, 32000);
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int port = ports(draw);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
  throw std::runtime_error("no free loopback port");
}

// Waits until something accepts on the port, or the process ended.
inline bool WaitForListener(int port, pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A file of the source tree: under CTest the tree is named; run by hand,
// the build folder lies inside it.
inline std::string SourceFile(const std::string& relative) {
  if (const char* source = std::getenv("QUILLORY_SOURCE_DIR"); source && *source)
    return (std::filesystem::path(source) / relative).string();
  for (std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
       folder.has_relative_path(); folder = folder.parent_path())
    if (std::filesystem::exists(folder / relative)) return (folder / relative).string();
  return relative;
}

inline std::string ReadWhole(const std::filesystem::path& path) { return pl::ScratchFolder::Read(path.string()); }

}  // namespace QVVerIR::testing
