// The program's help as the application shows it: help context numbers
// and topics go through the help-topic map, whose book map is read as the
// application's temporary document. A help folder of the test's own holds
// the maps and pages, and an opener notes the pages it was asked to show.
#include "shell/app/services/program_help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/readers/help_topic_map.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"

namespace {

constexpr UINT kHelpContextCommand = 1;

// Builds a small help folder in the scratch folder, with resource strings that point into it. A
// script that logs addresses takes the place of the page opener, and message boxes are recorded
// instead of shown.
class ProgramHelpTest : public ProgramServicesTest {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    const std::u16string root = pl::FromNative(scratch_.path());
    std::ostringstream rc;
    rc << "STRINGTABLE\nBEGIN\n";
    auto entry = [&](UINT id, const std::u16string& text) {
      std::string escaped;
      // Backslashes are doubled because the resource script reads "\\" as one; \Help\index.htm is
      // written as \\Help\\index.htm.
      for (char c : pl::ToUtf8(text)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
      rc << "    " << id << " \"" << escaped << "\"\n";
    };
    entry(kHelpFolderText, root + u"\\Help\\index.htm");
    entry(kHelpPathText, root + u"\\Help\\index.htm");
    entry(kHelpContextMapText, root + u"\\Help\\contextmap.txt");
    entry(kHelpBookMapText, root + u"\\Help\\bookmap.xml");
    rc << "END\n";
    // The resource handle is shared by the process, so the previous one is kept for TearDown to
    // put back.
    savedResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(scratch_.Write("help.rc", rc.str())).c_str()));
    // The book id is the prefix of a topic and its mapping the folder: "tables:merge.htm" becomes
    // guide/tables/merge.htm. A topic without a prefix, such as start.htm, falls in guide, the
    // folder of the "Quillory" book.
    scratch_.Write("Help/bookmap.xml",
                   "<?xml version=\"1.0\"?>\n<books>\n"
                   "  <book-id id=\"Quillory\" win-mapping=\"guide\"/>\n"
                   "  <book-id id=\"tables\" win-mapping=\"guide/tables\"/>\n</books>\n");
    // Each row pairs a hexadecimal number with a topic, and the text after the bar is a label that
    // does not reach the address. The x0 row serves the numbers that have no row of their own.
    scratch_.Write("Help/contextmap.txt",
                   "| context numbers of the program's help\n"
                   "x0          start.htm\n"
                   "x10064      tables:merge.htm|merging cells\n");
    scratch_.Write("Help/guide/start.htm", "<html></html>");
    scratch_.Write("Help/guide/tables/merge.htm", "<html></html>");
    // Appends its first argument to a log named after the script itself, here opener.log, one
    // address to a line.
    const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod(opener.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener.c_str(), 1);
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
    // Made last, so that the resources, the opener and the message hook are in place before the
    // application's constructor runs.
    app_ = std::make_unique<CorvelApp>();
  }

  void TearDown() override {
    app_.reset();
    pl::SetMessageBoxHook(nullptr);
    unsetenv("QUILLORY_OPENER");
    AfxSetResourceHandle(savedResources_);
    ProgramServicesTest::TearDown();
  }

  // The addresses the opener was given, once it has written them.
  std::vector<std::string> Opened(size_t expected) {
    std::vector<std::string> lines;
    // The opener may still be writing when the request returns, so the log is read up to 500
    // times, 10 ms apart, for about five seconds. After that whatever is there is returned, and a
    // missing page shows up as a mismatch in the caller, not as a hang.
    for (int wait = 0; wait < 500; ++wait) {
      // The whole log is read afresh each round, so lines of an earlier round must not be counted
      // twice.
      lines.clear();
      std::ifstream in(scratch_ / "opener.log");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  std::string PageURL(const std::string& relative) const {
    return pl::ToUtf8(pl::PathToNativeFileURL(pl::FromNative(scratch_ / relative)));
  }

  HINSTANCE savedResources_ = nullptr;
  std::vector<std::string> boxes_;
  std::unique_ptr<CorvelApp> app_;
};

TEST_F(ProgramHelpTest, ContextNumbersShowTheirTopicsThroughTheBookMapFile) {
  ASSERT_NE(GetFoundationNeighbourServices().openTemporaryDocument, nullptr) << "the application's temporary documents";
  // 0x64 becomes 0x10064, which has a row in the map; 0x4242 further down becomes 0x14242, which
  // has none and so falls back to x0.
  app_->ShowHelp(0x64, kHelpContextCommand);  // the application moves it into the program's range
  EXPECT_EQ(Opened(1), std::vector<std::string>{PageURL("Help/guide/tables/merge.htm")});
  app_->ShowHelp(0x4242, kHelpContextCommand);  // not in the map: the default topic
  // The log is not cleared between requests, so the first page is expected again ahead of the
  // second.
  EXPECT_EQ(Opened(2),
            (std::vector<std::string>{PageURL("Help/guide/tables/merge.htm"), PageURL("Help/guide/start.htm")}));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(ProgramHelpTest, AMissingMapIsSaidAndTriedAgainAtTheNextRequest) {
  std::filesystem::rename(scratch_ / "Help/contextmap.txt", scratch_ / "Help/later.txt");
  // The number is given in full because this call goes past the application, which would have
  // added 0x10000.
  ShowProgramContextHelp(0x10064);
  ASSERT_EQ(boxes_.size(), 2u) << "the unreadable map, then the topic that could not be shown";
  std::filesystem::rename(scratch_ / "Help/later.txt", scratch_ / "Help/contextmap.txt");
  // The same request as before now succeeds with no reset in between, which shows that a failed
  // start does not stick.
  ShowProgramContextHelp(0x10064);
  EXPECT_EQ(Opened(1).size(), 1u);
  ShowProgramHelpTopic(u"start.htm");
  EXPECT_EQ(Opened(2),
            (std::vector<std::string>{PageURL("Help/guide/tables/merge.htm"), PageURL("Help/guide/start.htm")}));
  // Still the two boxes of the first request: neither the retry nor the topic shown by name added
  // one.
  EXPECT_EQ(boxes_.size(), 2u);
}

}  // namespace
