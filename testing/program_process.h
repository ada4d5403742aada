// The built program in a process of its own, on the offscreen platform, with
// private home, settings, runtime and temporary folders; what it prints goes
// to a file of the scratch folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "shell/dialogs/optional/optional_dialog.h"

extern char** environ;

namespace program_process {

inline std::string ReadFile(const std::filesystem::path& path) { return pl::ScratchFolder::Read(path.string()); }

// A file's address as the program writes it ("file:///Z|/..."), for the
// scripts of a test to name a page by.
inline std::string ProgramFileAddress(const std::filesystem::path& file) {
  return pl::ToUtf8(pl::PathToFileURL(pl::FromNative(file.string())));
}

class ProgramProcess {
 public:
  static constexpr auto kRunLimit = std::chrono::seconds(120);

  ProgramProcess(std::string program, pl::ScratchFolder& scratch) : program_(std::move(program)), scratch_(scratch) {
    for (const char* folder : {"home", "config", "registry", "tmp", "pages"})
      std::filesystem::create_directories(scratch_ / folder);
    std::filesystem::create_directories(scratch_ / "run");
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
  }

  // Further variables of the program's environment ("NAME=value"), in place
  // of its own of the same name (QT_QPA_PLATFORM=xcb with a DISPLAY puts it
  // on an X server).
  void AddEnvironment(std::string entry) { extra_.push_back(std::move(entry)); }

  pid_t Start(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> environment = {"HOME=" + (scratch_ / "home"),
                                            "XDG_CONFIG_HOME=" + (scratch_ / "config"),
                                            "XDG_RUNTIME_DIR=" + (scratch_ / "run"),
                                            "QUILLORY_REGISTRY_DIR=" + (scratch_ / "registry"),
                                            "TMPDIR=" + (scratch_ / "tmp"),
                                            "XDG_DATA_HOME=" + (scratch_ / "home/.local/share"),
                                            "QT_QPA_PLATFORM=offscreen"};
    for (const std::string& added : extra_) {
      const std::string name = added.substr(0, added.find('=') + 1);
      std::erase_if(environment, [&](const std::string& own) { return own.rfind(name, 0) == 0; });
      environment.push_back(added);
    }
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = name == "DISPLAY=";
      for (const std::string& own : environment) replaced = replaced || own.rfind(name, 0) == 0;
      if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned(args);
    std::vector<char*> argv{program_.data()};
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string inFile = scratch_.Write("stdin-" + std::to_string(runs_), input);
    const std::string outFile = scratch_ / ("out-" + std::to_string(runs_));
    ++runs_;
    // Spawned, not forked: a fork copied the page tables of the sanitized
    // test process's hundreds of megabytes, for the child to drop at exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + program_ + ": " + std::strerror(failed));
    return child;
  }

  // The exit status, or -1 when the program had to be killed.
  static int Wait(pid_t child, std::chrono::milliseconds* took = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > kRunLimit) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Run(const std::vector<std::string>& args, const std::string& input = {},
          std::chrono::milliseconds* took = nullptr) {
    return Wait(Start(args, input), took);
  }

  // What the last run printed.
  std::string Printed() const { return ReadFile(scratch_ / ("out-" + std::to_string(runs_ - 1))); }

  // The program's test output lies below the user's configuration folder.
  std::filesystem::path Output(const std::string& name) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == name) return entry.path();
    return {};
  }
  // A text a script snapshot, without the byte-order mark snapshots start
  // with.
  std::string Snapshot(const std::string& name) const {
    std::string text = ReadFile(Output(name));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
  }
  void ForgetOutput(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const std::filesystem::path found = Output(name);
      if (!found.empty()) std::filesystem::remove(found);
    }
  }

  // A command file run by "-qvjs" from the pages folder: the script's body
  // runs once the page has loaded. Each file has a name of its own (a count
  // before the extension): the program knows a file it read by its name and
  // its time to the second, and questions asked in quick succession would
  // otherwise rewrite one file within a second.
  std::string CommandFileSwitch(const std::string& name, const std::string& script) {
    const size_t dot = name.rfind('.');
    const std::string own = dot == std::string::npos
                                ? name + "-" + std::to_string(++commandFiles_)
                                : name.substr(0, dot) + "-" + std::to_string(++commandFiles_) + name.substr(dot);
    const std::string file =
        scratch_.Write("pages/" + own, "<html><head><script>function run() {" + script +
                                           "}</script></head><body onLoad=\"run()\"></body></html>");
    return "-qvjs=file://" + file;
  }

  // The user told the reminder of open drafts not to ask again and to
  // quit: a page named on the command line is edited as a draft, and a
  // script's quit ends the run unasked.
  void QuitWithoutDraftsReminder() {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, u"Open Drafts", u"TRUE");
    pl::AppProfile().WriteProfileBool(kOptionalDialogsGroup, u"Open Drafts_Value", true);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  int runs() const { return runs_; }

 private:
  std::string program_;
  pl::ScratchFolder& scratch_;
  std::vector<std::string> extra_;
  int runs_ = 0;
  int commandFiles_ = 0;
};

}  // namespace program_process
