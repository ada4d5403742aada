// For tests that run parts of themselves as child processes on an X server
// of their own (Xvfb), on the toolkit's xcb platform.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testkit {

// Starts a program with the given variables added to the environment (and
// the display and toolkit platform of this process left out). -1 on failure.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> all = env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) all.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// An X server for the life of the object.
class XvfbSession {
 public:
  XvfbSession() : display_(":" + std::to_string(100 + getpid() % 400)) {
    server_ = Spawn({"Xvfb", display_, "-nolisten", "tcp", "-screen", "0", "640x480x24"}, {});
    const std::string lock = "/tmp/.X" + display_.substr(1) + "-lock";
    for (int i = 0; i < 100 && !std::filesystem::exists(lock); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~XvfbSession() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    int status = 0;
    waitpid(server_, &status, 0);
  }
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool Started() const { return server_ > 0; }
  // The variables a child needs to run on this server, whichever test entry
  // it starts with (the drawing tests' names the platform of its children).
  std::vector<std::string> Environment() const {
    return {"QT_QPA_PLATFORM=xcb", "QUILLORY_CHILD_QPA_PLATFORM=xcb", "DISPLAY=" + display_};
  }

 private:
  std::string display_;
  pid_t server_ = -1;
};

// This test program, for running one of its tests as a child.
inline std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

}  // namespace testkit
