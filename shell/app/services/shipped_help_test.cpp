// The help the program ships: every help number its dialogs and commands
// ask for has a topic in the shipped context map, every topic names a page
// of the guide and a section that page has, every link between the guide's
// pages leads somewhere, and the program itself shows a dialog's topic
// through the shipped resources and maps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/fs/test_files.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/services/program_help.h"

namespace shipped_help_test {

namespace fs = std::filesystem;

// What dialogs, sheet pages and commands add to the numbers they ask for:
// a dialog's template id is asked for plus 0x20000, and the application
// moves every context number up by 0x10000.
constexpr unsigned kDialogHelpBase = 0x30000;
constexpr unsigned kProgramHelpBase = 0x10000;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path Source() { return pl::SourceDir(); }
fs::path Guide() { return Source() / "config" / "Help" / "guide"; }

// The shipped map as the program reads it: lines over 10 characters not
// starting with "|", the key up to the first blank, the topic up to a bar.
std::map<std::string, std::string> ShippedContextMap() {
  std::map<std::string, std::string> map;
  std::ifstream in(Source() / "config" / "Help" / "contextmap.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.size() <= 10 || line[0] == '|') continue;
    const size_t blank = line.find_first_of(" \t");
    const size_t topic = line.find_first_not_of(" \t", blank);
    if (blank == std::string::npos || topic == std::string::npos) continue;
    map[line.substr(0, blank)] = line.substr(topic, line.find_first_of("|\t", topic) - topic);
  }
  return map;
}

std::string Key(unsigned number) {
  std::ostringstream key;
  key << 'x' << std::hex << number;
  return key.str();
}

// Every dialog template of the resources, by the file that holds it.
std::map<unsigned, std::string> DialogTemplates() {
  std::map<unsigned, std::string> templates;
  const std::regex dialog(R"(^(\d+)\s+DIALOG)");
  for (const fs::directory_entry& entry : fs::directory_iterator(Source() / "resources")) {
    if (entry.path().extension() != ".rc") continue;
    std::ifstream in(entry.path());
    std::smatch match;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, match, dialog))
        templates[static_cast<unsigned>(std::stoul(match[1]))] = entry.path().filename().string();
  }
  return templates;
}

// The help numbers the code names outright ("kHelpTopic = 145098;",
// "constexpr DWORD kSplitHelp = 145130;"), by the file that names each;
// bases that numbers are added to are no topics.
std::map<unsigned, std::string> NamedHelpNumbers() {
  std::map<unsigned, std::string> numbers;
  const std::regex named(R"((?:Help\w*Topic|DWORD\s+k\w*Help\w*)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;)");
  const std::regex base(R"(Base\s*=)");
  for (auto at = fs::recursive_directory_iterator(Source()); at != fs::recursive_directory_iterator(); ++at) {
    const fs::directory_entry& entry = *at;
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && (name.starts_with(".") || name == "build")) at.disable_recursion_pending();
    if (!entry.is_regular_file() || name.ends_with("_test.cpp")) continue;
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    const std::string text = ReadWhole(entry.path());
    if (text.find("Help") == std::string::npos) continue;
    for (std::sregex_iterator at(text.begin(), text.end(), named), end; at != end; ++at)
      if (!std::regex_search(at->str(), base))
        numbers[static_cast<unsigned>(std::stoul((*at)[1], nullptr, 0))] = entry.path().string();
  }
  return numbers;
}

// The ids a guide page gives its sections.
std::set<std::string> AnchorsOf(const std::string& page) {
  std::set<std::string> anchors;
  const std::string text = ReadWhole(Guide() / page);
  const std::regex id(R"re(\bid="([^"]+)")re");
  for (std::sregex_iterator at(text.begin(), text.end(), id), end; at != end; ++at) anchors.insert((*at)[1]);
  return anchors;
}

// Empty when the topic ("page.htm#section") names a page and a section of
// the guide; else what is wrong.
std::string TopicFault(const std::string& topic) {
  const size_t hash = topic.find('#');
  const std::string page = topic.substr(0, hash);
  if (page.empty() || !fs::is_regular_file(Guide() / page)) return "no page " + page;
  if (hash != std::string::npos && !AnchorsOf(page).contains(topic.substr(hash + 1)))
    return page + " has no section " + topic.substr(hash + 1);
  return {};
}

TEST(ShippedHelp, EveryDialogAndNamedHelpNumberHasATopicOnAPageOfTheGuide) {
  const std::map<std::string, std::string> map = ShippedContextMap();
  ASSERT_TRUE(map.contains("x0")) << "the default topic";
  EXPECT_EQ(TopicFault(map.at("x0")), "");
  const std::map<unsigned, std::string> templates = DialogTemplates();
  ASSERT_GT(templates.size(), 100u) << "the dialog templates of resources/";
  std::map<std::string, std::string> asked;  // key -> who asks for it
  for (const auto& [id, file] : templates) asked[Key(kDialogHelpBase + id)] = file + " dialog " + std::to_string(id);
  const std::map<unsigned, std::string> named = NamedHelpNumbers();
  ASSERT_GT(named.size(), 20u) << "the help numbers the code names";
  for (const auto& [number, file] : named) asked[Key(static_cast<unsigned>(kProgramHelpBase + number))] = file;
  for (const auto& [key, who] : asked) {
    const auto topic = map.find(key);
    if (topic == map.end()) {
      ADD_FAILURE() << key << " (" << who << ") has no topic";
      continue;
    }
    EXPECT_EQ(TopicFault(topic->second), "") << key << " (" << who << ")";
  }
}

TEST(ShippedHelp, EveryLinkOfTheGuideLeadsToAPageAndSectionItHas) {
  const std::regex link(R"re(href="([^"]+)")re");
  size_t pages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Guide())) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    const std::string text = ReadWhole(entry.path());
    for (std::sregex_iterator at(text.begin(), text.end(), link), end; at != end; ++at) {
      std::string target = (*at)[1];
      if (target.starts_with("#")) target = entry.path().filename().string() + target;
      if (target.ends_with(".css")) {
        EXPECT_TRUE(fs::is_regular_file(Guide() / target)) << entry.path().filename() << " links " << target;
        continue;
      }
      EXPECT_EQ(TopicFault(target), "") << entry.path().filename() << " links " << target;
    }
  }
  EXPECT_GE(pages, 15u) << "the guide's pages";
}

// The running program's help over the shipped resources, maps and pages:
// an opener notes the pages it is asked to show.
class ShippedHelpInProgramTest : public ProgramServicesTest {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    savedResources_ = AfxGetResourceHandle();
    // The fixture's configuration is a copy of the shipped one; the
    // resources are the program's own folder of them.
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::GetProgramLocation().resources).c_str()));
    ResetProgramHelp();
    const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod(opener.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener.c_str(), 1);
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
    app_ = std::make_unique<CorvelApp>();
  }
  void TearDown() override {
    app_.reset();
    pl::SetMessageBoxHook(nullptr);
    unsetenv("QUILLORY_OPENER");
    ResetProgramHelp();
    AfxSetResourceHandle(savedResources_);
    ProgramServicesTest::TearDown();
  }
  std::vector<std::string> Opened(size_t expected) {
    std::vector<std::string> lines;
    for (int wait = 0; wait < 1000 && lines.size() < expected; ++wait) {
      lines.clear();
      std::ifstream in(scratch_ / "opener.log");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() < expected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }
  // The page of the fixture's copy of the guide.
  std::string GuideURL(const std::string& topic) const {
    const size_t hash = topic.find('#');
    const fs::path page = fs::path(scratch_ / "program") / "Help" / "guide" / topic.substr(0, hash);
    return pl::ToUtf8(pl::PathToNativeFileURL(pl::FromNative(page.string()))) +
           (hash == std::string::npos ? "" : topic.substr(hash));
  }

  HINSTANCE savedResources_ = nullptr;
  std::vector<std::string> boxes_;
  std::unique_ptr<CorvelApp> app_;
};

TEST_F(ShippedHelpInProgramTest, ADialogsHelpAndTheContentsOpenTheirPagesOfTheGuide) {
  constexpr DWORD kRevertDialogTopic = 131983;  // as the revert dialog's Help button asks
  app_->ShowHelp(kRevertDialogTopic, 1);
  // Each page goes to an opener process of its own: the first must have
  // written its line before the second starts, or the two may race.
  ASSERT_EQ(Opened(1).size(), 1u);
  ShowProgramHelpTopic(u"index.htm");
  EXPECT_EQ(Opened(2), (std::vector<std::string>{GuideURL("revert.htm#revert"), GuideURL("index.htm")}));
  for (const std::string& box : boxes_) ADD_FAILURE() << box;
}

}  // namespace shipped_help_test
