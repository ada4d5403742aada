// The built program in processes of its own, on the offscreen platform,
// with private home, settings and runtime folders: its command line, one
// running copy, automated-test mode and a command file that edits, saves
// and snapshots a page and quits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

std::string ReadProgramOutputFile(const fs::path& path) { return program_process::ReadFile(path); }

class ProgramProcessTest : public ::testing::Test {
 protected:
  pid_t Start(const std::vector<std::string>& args, const std::string& input = {}) {
    return process_.Start(args, input);
  }
  static int Wait(pid_t child, std::chrono::milliseconds* took = nullptr) {
    return program_process::ProgramProcess::Wait(child, took);
  }
  int Run(const std::vector<std::string>& args, const std::string& input = {},
          std::chrono::milliseconds* took = nullptr) {
    return process_.Run(args, input, took);
  }
  fs::path Output(const std::string& name) const { return process_.Output(name); }
  void ForgetOutput() { process_.ForgetOutput({"app_finished", "testenv.xml", "probe.txt", "messages.xml"}); }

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

  void SetUp() override { process_.QuitWithoutDraftsReminder(); }

  pl::ScratchFolder scratch_{"program-process"};
  program_process::ProgramProcess process_{pl::BuiltProgramFile(), scratch_};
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

TEST_F(ProgramProcessTest, SwitchesMayStandAnywhereOnTheLine) {
  const std::string page = Page("anywhere.htm");
  EXPECT_EQ(Run({"-at", page, ProbeSwitch()}), 0);
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_THAT(Probe(), HasSubstr("anywhere.htm"));
  ForgetOutput();

  EXPECT_EQ(Run({ProbeSwitch(), page, "-at"}), 0) << "the script runs, the page opens";
  EXPECT_FALSE(Output("app_finished").empty());
  EXPECT_THAT(Probe(), HasSubstr("anywhere.htm"));
}

TEST_F(ProgramProcessTest, ALaterCopyHandsItsPageToTheRunningOneAndEnds) {
  const pid_t first = Start({"-at"});
  // The first copy listens once it has started.
  const auto deadline = std::chrono::steady_clock::now() + program_process::ProgramProcess::kRunLimit;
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
                                             " tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
                                             " tl.snapshotString('edited.txt', 'saved');"
                                             " tl.quitApplication(); }"
                                             "</script></head><body onLoad=\"run()\"></body></html>");
  // The user's own Startup and Shutdown command files run too.
  const std::string configuration = "home/.local/share/Orvanel/Quillory 3/Configuration/";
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

// The derived texts of the first start on a fresh profile (the parsed
// string files above all) serve the second: it finds every one it asks
// for, so the cache file is only refreshed where the first start left it.
TEST_F(ProgramProcessTest, TheSecondStartFindsWhatTheFirstLeftInTheFileCache) {
  const auto cacheFiles = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
      if (entry.path().filename().string().rfind("WinFileCache", 0) == 0) found.push_back(entry.path());
    return found;
  };
  const auto fileNumber = [](const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
  };
  const std::string probe = ProbeSwitch();
  ASSERT_EQ(Run({"-at", probe}), 0) << ReadProgramOutputFile(scratch_ / "out-0");
  const std::vector<fs::path> first = cacheFiles();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_GT(fs::file_size(first[0]), 10'000u) << "the parsed string files";
  const auto written = fileNumber(first[0]);

  ASSERT_EQ(Run({"-at", probe}), 0) << ReadProgramOutputFile(scratch_ / "out-1");
  EXPECT_EQ(cacheFiles(), first) << "the second start kept its cache elsewhere";
  EXPECT_EQ(fileNumber(first[0]), written) << "the second start missed entries and wrote the cache anew";
}

}  // namespace
