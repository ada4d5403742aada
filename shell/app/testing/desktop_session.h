// A desktop of a test's own, as a user has one: an X server (Xvfb) on a free
// display, a window manager (openbox) on it unless the test wants the bare
// server, and the user's keyboard and mouse through the XTest extension
// (xdotool). Everything it starts ends with it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/scratch_folder.h"

extern char** environ;

namespace desktop_session {

// A loaded machine may take long to map a window or answer a key.
constexpr auto kPatience = std::chrono::seconds(60);

inline bool ToolsInstalled() {
  return std::system(
             "command -v Xvfb && command -v openbox && command -v xdotool && command -v xprop >/dev/null 2>&1") == 0;
}

// Polls until the condition holds; false when the patience ran out.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

class DesktopSession {
 public:
  enum class Manager { kOpenbox, kNone };

  explicit DesktopSession(pl::ScratchFolder& scratch, Manager manager = Manager::kOpenbox)
      : scratch_(scratch), managerWanted_(manager == Manager::kOpenbox) {
    for (int number = 200 + getpid() % 300; number < 1000 && !server_; ++number) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") || std::filesystem::exists(socket))
        continue;
      display_ = ":" + std::to_string(number);
      const pid_t server = Spawn({"Xvfb", display_, "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, "xvfb");
      const bool up = WaitFor([&] { return std::filesystem::exists(socket) || Ended(server); });
      if (up && !Ended(server)) {
        server_ = server;
      } else {
        Stop(server);
      }
    }
    if (!server_ || !managerWanted_) return;
    manager_ = Spawn({"openbox", "--sm-disable"}, "openbox");
    managed_ = WaitFor([&] {
      return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
    });
  }
  ~DesktopSession() {
    Stop(manager_);
    Stop(server_);
  }
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The server runs and the window manager, when one was asked for, took it.
  bool Ready() const { return server_ && (managed_ || !managerWanted_); }
  const std::string& Display() const { return display_; }
  // What a program started on this desktop adds to its environment.
  std::vector<std::string> Environment() const { return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}; }

  // Runs an X client to its end on this desktop; its exit status.
  int Run(const std::vector<std::string>& args) {
    const pid_t child = Spawn(args, "client");
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What it printed, or "" when it failed.
  std::string Output(const std::vector<std::string>& args) {
    if (Run(args) != 0) return {};
    return ReadAll(scratch_ / "desktop-client.out");
  }

  // The user's input, as xdotool gives it: "key ctrl+s", "type text",
  // "mousemove X Y click 1".
  bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return Run(args) == 0;
  }

  // The first visible window whose name matches the pattern, or "".
  std::string WindowNamed(const std::string& pattern) {
    const std::string found = Output({"xdotool", "search", "--onlyvisible", "--name", pattern});
    return found.substr(0, found.find('\n'));
  }
  std::string ActiveWindowName() {
    std::string name = Output({"xdotool", "getactivewindow", "getwindowname"});
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  // Waits until the active window's name holds the text.
  bool WaitForActiveWindow(const std::string& part) {
    return WaitFor([&] { return ActiveWindowName().find(part) != std::string::npos; });
  }

  // Waits until two looks at the screen a moment apart find it the same: the
  // windows are drawn and nothing moves.
  bool WaitUntilStill() {
    const std::filesystem::path before = scratch_ / "desktop-before.xwd";
    const std::filesystem::path now = scratch_ / "desktop-now.xwd";
    return WaitFor([&] {
      if (!Screenshot(before)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      return Screenshot(now) && ReadAll(before) == ReadAll(now);
    });
  }

  // The screen as an XWD image, for a person to look at.
  bool Screenshot(const std::filesystem::path& file) {
    return Run({"xwd", "-root", "-silent", "-out", file.string()}) == 0;
  }

 private:
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  pid_t Spawn(const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> environment = {"DISPLAY=" + display_};
    for (char** variable = environ; *variable; ++variable) {
      if (std::string(*variable).rfind("DISPLAY=", 0) != 0) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned(args);
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = scratch_ / ("desktop-" + name + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : child;
  }
  static bool Ended(pid_t child) {
    int status = 0;
    return child <= 0 || ::waitpid(child, &status, WNOHANG) == child;
  }
  static void Stop(pid_t child) {
    if (child <= 0) return;
    ::kill(child, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, std::chrono::seconds(10))) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }

  pl::ScratchFolder& scratch_;
  std::string display_;
  pid_t server_ = 0;
  bool managerWanted_;
  pid_t manager_ = 0;
  bool managed_ = false;
};

}  // namespace desktop_session
