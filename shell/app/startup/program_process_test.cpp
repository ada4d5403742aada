// The built program in processes of its own, on the offscreen platform,
// with private home, settings and runtime folders: its command line, one
// running copy, automated-test mode and a command file that edits, saves
// and snapshots a page and quits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

constexpr auto kRunLimit = std::chrono::seconds(120);

std::string ReadProgramOutputFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home", "config", "registry", "tmp", "pages"}) fs::create_directories(scratch_ / folder);
    fs::create_directories(scratch_ / "run");
    fs::permissions(scratch_ / "run", fs::perms::owner_all);
  }

  // Starts the program; its output goes to files of the scratch folder.
  pid_t Start(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> environment = {
        "HOME=" + (scratch_ / "home"),           "XDG_CONFIG_HOME=" + (scratch_ / "config"),
        "XDG_RUNTIME_DIR=" + (scratch_ / "run"), "QUILLORY_REGISTRY_DIR=" + (scratch_ / "registry"),
        "TMPDIR=" + (scratch_ / "tmp"),          "QT_QPA_PLATFORM=offscreen"};
    for (char** variable = environ; *variable; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" && name != "QUILLORY_REGISTRY_DIR" &&
          name != "TMPDIR" && name != "QT_QPA_PLATFORM" && name != "DISPLAY")
        environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned(args);
    std::vector<char*> argv{const_cast<char*>(QUILLORY_PROGRAM_FILE)};
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string inFile = scratch_.Write("stdin-" + std::to_string(runs_), input);
    const std::string outFile = scratch_ / ("out-" + std::to_string(runs_));
    ++runs_;
    const pid_t child = ::fork();
    if (child == 0) {
      const int in = ::open(inFile.c_str(), O_RDONLY);
      const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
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

  // The program's test output lies below the user's configuration folder.
  fs::path Output(const std::string& name) const {
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename() == name) return entry.path();
    return {};
  }
  void ForgetOutput() {
    for (const char* name : {"app_finished", "testenv.xml", "probe.txt", "messages.xml"}) {
      const fs::path found = Output(name);
      if (!found.empty()) fs::remove(found);
    }
  }

  std::string Page(const std::string& name, const std::string& text = "<html><body><p>page</p></body></html>") {
    return scratch_.Write("pages/" + name, text);
  }
  // A command file run by "-qvjs": the open pages' addresses noted in
  // "probe.txt", then the program quits.
  std::string ProbeSwitch() {
    const std::string file = scratch_.Write("pages/probe.htm",
                                            "<html><head><script>function run() {"
                                            " var list = tl.getDocumentList(); var text = '';"
                                            " for (var i = 0; i < list.length; ++i) text += list[i].URL + ';';"
                                            " tl.snapshotString('probe.txt', text);"
                                            " tl.quitApplication(); }"
                                            "</script></head><body onLoad=\"run()\"></body></html>");
    return "-qvjs=file://" + file;
  }
  std::string Probe() const { return ReadProgramOutputFile(Output("probe.txt")); }

  pl::ScratchFolder scratch_{"program-process"};
  int runs_ = 0;
};

TEST_F(ProgramProcessTest, CommandLinesAsTheApplicationReadsThem) {
  const std::string page = Page("a-at.htm");
  // "-at" alone is the switch: the run ends with its markers.
  EXPECT_EQ(Run({"-at", ProbeSwitch()}), 0);
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_FALSE(Output("testenv.xml").empty());
  EXPECT_THAT(Probe(), Not(HasSubstr("a-at.htm"))) << "a line that starts with a switch opens no file";
  ForgetOutput();

  // Inside a file name it is none; the file named first is opened.
  EXPECT_EQ(Run({page, ProbeSwitch()}), 0);
  EXPECT_TRUE(Output("app_finished").empty());
  EXPECT_THAT(Probe(), HasSubstr("a-at.htm"));
  ForgetOutput();

  // A key with an empty password (given, or read from standard input)
  // ends the program at once.
  const std::string key = Page("site.stc", "key");
  for (const std::string& password : {std::string("-qvconnectionpw="), std::string("-qvconnectionpw=-")}) {
    std::chrono::milliseconds took{};
    EXPECT_EQ(Run({"-qvlaunchandadmin", "-qvconnectionkey=" + key, password, "-at"}, "\n", &took), 0) << password;
    EXPECT_TRUE(Output("app_finished").empty()) << password;
    EXPECT_LT(took.count(), 20000) << password;
  }
  // Only first does the switch count: after a page the program runs.
  EXPECT_EQ(Run({page, "-qvlaunchandadmin", "-qvconnectionkey=" + key, "-qvconnectionpw=", "-at", ProbeSwitch()}), 0);
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_TRUE(Output("messages.xml").empty() ||
              ReadProgramOutputFile(Output("messages.xml")).find("<message") == std::string::npos);
}

TEST_F(ProgramProcessTest, ALaterCopyHandsItsPageToTheRunningOneAndEnds) {
  const pid_t first = Start({"-at"});
  // The first copy listens once it has started.
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  bool listening = false;
  while (!listening && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& entry : fs::recursive_directory_iterator(scratch_ / "run"))
      listening = listening || entry.is_socket();
  }
  ASSERT_TRUE(listening);
  const std::string page = Page("second.htm");
  std::chrono::milliseconds took{};
  EXPECT_EQ(Run({page}, {}, &took), 0);
  // The script goes over too, and ends the first copy.
  EXPECT_EQ(Run({ProbeSwitch()}), 0);
  EXPECT_EQ(Wait(first), 0);
  EXPECT_THAT(Probe(), HasSubstr("second.htm"));
  EXPECT_FALSE(Output("app_finished").empty());
}

// The page edited through the script API, saved and snapshotted by a
// command file, and the program closed by it.
TEST_F(ProgramProcessTest, ACommandFileEditsSavesAndSnapshotsThePageAndQuits) {
  const std::string original = ReadProgramOutputFile(pl::SourceDir() + "/samples/site/about.html");
  const std::string page = Page("about.html", original);
  const std::string command = scratch_.Write("pages/edit.htm",
                                             "<html><head><script>function run() {"
                                             " var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
                                             " var text = dom.getElementsByTagName('P')[0].childNodes[0];"
                                             " var at = dom.nodeToOffsets(text);"
                                             " dom.setSelection(at[0], at[0]);"
                                             " dom.insertText('Fresh bread. ');"
                                             " tl.saveDocument(dom);"
                                             " tl.snapshotString('edited.txt', 'saved');"
                                             " tl.quitApplication(); }"
                                             "</script></head><body onLoad=\"run()\"></body></html>");
  // The user's own Startup and Shutdown command files run too.
  const std::string configuration = "config/Orvanel/Quillory 3/Configuration/";
  for (const char* when : {"Startup", "Shutdown"})
    scratch_.Write(configuration + when + "/note.htm",
                   std::string("<html><body onLoad=\"tl.snapshotString('") + when + ".txt', 'ran')\"></body></html>");
  std::chrono::milliseconds took{};
  ASSERT_EQ(Run({page, "-at", "-qvjs=file://" + command}, {}, &took), 0) << ReadProgramOutputFile(scratch_ / "out-0");
  EXPECT_THAT(ReadProgramOutputFile(Output("Startup.txt")), HasSubstr("ran"));
  EXPECT_THAT(ReadProgramOutputFile(Output("Shutdown.txt")), HasSubstr("ran"));
  std::string expected = original;
  expected.insert(original.find("Baking on Harbour Street"), "Fresh bread. ");
  EXPECT_EQ(ReadProgramOutputFile(page), expected);
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_THAT(ReadProgramOutputFile(Output("testenv.xml")), HasSubstr("<quit_on_assert>false</quit_on_assert>"));
  EXPECT_THAT(ReadProgramOutputFile(Output("edited.txt")), HasSubstr("saved"));
  const fs::path messages = Output("messages.xml");
  EXPECT_TRUE(messages.empty() || ReadProgramOutputFile(messages).find("<message") == std::string::npos)
      << ReadProgramOutputFile(messages);
}

}  // namespace
