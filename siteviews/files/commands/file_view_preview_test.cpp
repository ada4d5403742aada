// Preview in Browser from the file browser through fake browsers that
// note their arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/events/transfer_listener.h"
#include "SiteFTP/transfer/glue/new_page_files.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "platform/win/system/message_box.h"
#include "siteviews/files/commands/file_view_commands_test_support.h"

namespace {

using namespace file_view_testing;

class PreferencesRecorder : public FrameCommandServices {
 public:
  bool ShowPreferences(int page) override {
    pages.push_back(page);
    return false;
  }
  std::vector<int> pages;
};

// A browser that notes the arguments it was started with.
class FakeBrowsers {
 public:
  // The folder must exist already, since opening the script for writing does not create it. All
  // four entries run the same script, so argv.txt shows what was passed but not which entry was
  // started.
  explicit FakeBrowsers(const std::string& folder) : record_(folder + "/argv.txt") {
    const std::string program = folder + "/browser.sh";
    // Each argument goes on a line of its own, and the file is appended to, so pages from several
    // browsers add up. The temporary stream is closed at the end of the statement, before the
    // script can be run.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record_ << "'\n";
    ::chmod(program.c_str(), 0755);
    BrowserList& list = GetBrowserList();
    list.Clear();
    for (const char16_t* name : {u"zero", u"one", u"two", u"three"})
      list.Append(CString(name), CString(pl::FromNative(program)), 0);
  }
  // The list is shared by the whole program, so the entries must not stay behind for later tests.
  ~FakeBrowsers() { GetBrowserList().Clear(); }
  // The browser runs as its own process, so the record is read again every 10 ms until it holds
  // count lines, for at most 500 tries or about five seconds. On a timeout it returns what there
  // is, so callers check the size themselves; lines beyond count are not waited for.
  std::vector<std::string> Arguments(size_t count) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.size() < count; ++i) {
      lines.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

 private:
  std::string record_;
};

TEST_F(FileViewCommandsTest, PreviewStartsTheChosenBrowserOnLocalFilesOnly) {
  scratch_.Write("site/page.htm", "page");
  scratch_.Write("site/docs/a.htm", "a");
  fs::create_directories(scratch_.path() + "/browser");
  FakeBrowsers browsers(scratch_.path() + "/browser");
  ShowFolder(Local(""));
  Select({Local("docs"), Local("page.htm")});
  // The last digits pick the entry: 30203 starts entry 3, the one named three.
  Command(30203);
  const std::vector<std::string> arguments = browsers.Arguments(1);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_NE(arguments[0].find(Local("page.htm")), std::string::npos) << arguments[0];
  // The four entries share one script, so the path kept in the entry's job is what shows that
  // entry 3 ran and the others did not.
  EXPECT_EQ(GetBrowserList().At(3).jobs[0].filePath, CString(pl::FromNative(Local("page.htm"))));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(GetBrowserList().At(i).jobs[0].filePath.IsEmpty()) << i;
}

// The skipped files a command reports at its end, as the listeners hear
// them.
class SkippedFilesHeard : public TransferListener {
 public:
  // The list is copied, because SkippedFiles() is expected to be empty once the command is over.
  int Handle(TransferManager& manager, TransferEvent event) override {
    if (event == kTransferSkippedFiles && manager.skippedFiles) reports.push_back(*manager.skippedFiles);
    return TransferListener::Handle(manager, event);
  }
  std::vector<std::vector<CString>> reports;
};

TEST_F(FileViewCommandsTest, APreviewEndsByReportingTheSkippedFilesOnce) {
  scratch_.Write("site/page.htm", "page");
  fs::create_directories(scratch_.path() + "/browser");
  FakeBrowsers browsers(scratch_.path() + "/browser");
  ShowFolder(Local(""));
  Select({Local("page.htm")});
  SkippedFiles().push_back(u"big.bin was skipped.");
  SkippedFilesHeard heard;
  Command(30203);
  EXPECT_EQ(browsers.Arguments(1).size(), 1u);
  ASSERT_EQ(heard.reports.size(), 1u);
  EXPECT_EQ(heard.reports[0], std::vector<CString>{CString(u"big.bin was skipped.")});
  EXPECT_TRUE(SkippedFiles().empty()) << "the next command starts without them";
}

TEST_F(FileViewCommandsTest, AStopRequestEndsTheSeriesBeforeTheNextFile) {
  for (const char* name : {"site/a.htm", "site/b.htm", "site/c.htm"}) scratch_.Write(name, name);
  fs::create_directories(scratch_.path() + "/browser");
  FakeBrowsers browsers(scratch_.path() + "/browser");
  ShowFolder(Local(""));
  Select({Local("a.htm"), Local("b.htm"), Local("c.htm")});
  window_.stopAfter = 2;
  Command(30200);
  // Waiting for two lines would return before a third browser had written. The pause gives a
  // wrongly started one time to show up in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The two browsers run side by side, so either may note its page first.
  std::vector<std::string> arguments = browsers.Arguments(2);
  std::sort(arguments.begin(), arguments.end());
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_NE(arguments[0].find("/site/a.htm"), std::string::npos);
  EXPECT_NE(arguments[1].find("/site/b.htm"), std::string::npos);
}

TEST_F(FileViewCommandsTest, ABrowserNumberBeyondTheListOffersTheBrowserPreferences) {
  scratch_.Write("site/page.htm", "page");
  FakeBrowsers browsers(scratch_.path());
  PreferencesRecorder preferences;
  // The recorder is a local object, so the former services go back in straight after the command,
  // before an assertion can leave the test.
  FrameCommandServices* former = InstallFrameCommandServices(&preferences);
  ShowFolder(Local(""));
  Select({Local("page.htm")});
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  // 30219 asks for entry 19 of a list that ends at 3.
  Command(30219);
  InstallFrameCommandServices(former);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupNumberedString(9521)));
  EXPECT_EQ(preferences.pages, std::vector<int>{719});
}

TEST_F(FileViewCommandsTest, PreviewOfAServerRowOpensItsWebAddressThroughTheBrowserList) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_URLPrefix = u"http://127.0.0.1:8123/";
  CSiteInfo* listed = CSites::Get().Add(std::move(site));
  fs::create_directories(scratch_.path() + "/browser");
  FakeBrowsers browsers(scratch_.path() + "/browser");
  auto* servers = new SiteTreeItem;
  servers->parentKey = FileBrowserRootKey(kServersMarker);
  servers->name = u"Shop";
  servers->SetIsFolder(1);
  servers->isServerItem = 1;
  // The tree is built by hand: a top row at level 0, the server's row at level 1 and the file at
  // level 2.
  const int top = view_->InsertItem(new SiteTreeItem, 0, -1, {}, false, false);
  const int serverRow = view_->InsertItem(servers, 1, -1, {}, false, false);
  auto* file = new SiteTreeItem;
  file->name = u"spring sale #1.htm";
  file->remoteParent = u"news/";
  file->isServerItem = 1;
  const int fileRow = view_->InsertItem(file, 2, -1, {}, false, false);
  view_->Tree()->Expand(top, TRUE);
  view_->Tree()->Expand(serverRow, TRUE);
  view_->SelectItem(fileRow, TRUE);
  Command(30201);
  const std::vector<std::string> arguments = browsers.Arguments(1);
  // Removed before the assertions, since a failed ASSERT leaves the test at once and would keep
  // the site in the shared list.
  CSites::Get().RemoveSite(listed);
  ASSERT_EQ(arguments.size(), 1u);
  // The address is the site's prefix, the row's remoteParent and its name, with the blanks escaped
  // as %20 and the # as %23. An unescaped # would begin a fragment and cut the name short.
  EXPECT_EQ(arguments[0], "http://127.0.0.1:8123/news/spring%20sale%20%231.htm");
  EXPECT_TRUE(GetBrowserList().At(1).programPath.Right(10) == u"browser.sh") << "the entry is not stored over";
}

}  // namespace
