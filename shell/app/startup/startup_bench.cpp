// The program's start-up, in a process of its own as a user starts it: from
// the start until its start-up is done and the message loop would first go
// idle (the "-qvjs" command file it then runs notes it), on the offscreen
// platform. Cold: new settings and configuration folders each time; warm:
// the folders a first run made. The program is the one built beside this
// benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ProgramBesideThis() { return fs::read_symlink("/proc/self/exe").parent_path() / "Quillory"; }

class StartupFolders {
 public:
  StartupFolders() {
    std::string pattern = (fs::temp_directory_path() / "quillory-startup-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    for (const char* folder : {"home", "config", "registry", "run"}) fs::create_directories(root_ / folder);
    fs::permissions(root_ / "run", fs::perms::owner_all);
    command_ = root_ / "ready.htm";
    std::ofstream(command_) << "<html><body onLoad=\"tl.snapshotString('ready.txt', 'ready'); "
                               "tl.quitApplication()\"></body></html>";
  }
  ~StartupFolders() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void Forget() {
    for (const char* folder : {"home", "config", "registry"}) {
      fs::remove_all(root_ / folder);
      fs::create_directories(root_ / folder);
    }
  }
  bool Ready() const { return !ReadyNote().empty(); }
  fs::path ReadyNote() const {
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "config"))
      if (entry.path().filename() == "ready.txt") return entry.path();
    return {};
  }

  // Milliseconds until the program is ready; negative when it never was.
  double Start() {
    // A warm start finds the last run's note: it goes first.
    if (const fs::path note = ReadyNote(); !note.empty()) fs::remove(note);
    std::vector<std::string> environment = {
        "HOME=" + (root_ / "home").string(), "XDG_CONFIG_HOME=" + (root_ / "config").string(),
        "XDG_RUNTIME_DIR=" + (root_ / "run").string(), "QUILLORY_REGISTRY_DIR=" + (root_ / "registry").string(),
        "QT_QPA_PLATFORM=offscreen"};
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" && name != "QUILLORY_REGISTRY_DIR" &&
          name != "QT_QPA_PLATFORM")
        environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ProgramBesideThis().string();
    std::string at = "-at";
    std::string script = "-qvjs=file://" + command_.string();
    char* argv[] = {program.data(), at.data(), script.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    double ready = -1;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (ready < 0 && Ready())
        ready = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (std::chrono::steady_clock::now() - start > std::chrono::minutes(2)) ::kill(child, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ready < 0 && Ready())
      ready = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return ready;
  }

 private:
  fs::path root_;
  fs::path command_;
};

void Measure(benchmark::State& state, bool cold) {
  StartupFolders folders;
  if (!cold) folders.Start();
  for (auto _ : state) {
    if (cold) folders.Forget();
    const double ms = folders.Start();
    if (ms < 0) {
      state.SkipWithError("the program did not start");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

void BM_StartupCold(benchmark::State& state) { Measure(state, true); }
void BM_StartupWarm(benchmark::State& state) { Measure(state, false); }

BENCHMARK(BM_StartupCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
