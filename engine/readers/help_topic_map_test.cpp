/*
 * Runs the topic map against a scratch program folder, with numbered texts in a generated resource
 * file, a book map assembled from runs in memory and a shell script in place of the browser. The
 * resource library must be loaded before SetUp calls Init, which takes its paths from it. The
 * tests request topics and then compare return values, scripted message boxes and the lines logged
 * by the script. That script runs in separate processes, so Opened polls the log instead of
 * reading it once.
 */
#include "engine/readers/help_topic_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"

namespace {

struct Book {
  const char16_t* id;
  const char16_t* mapping;
};

// A program folder of the test's own: help pages, the two maps, the
// numbered texts naming them, and an opener that notes what it was asked
// to open.
class HelpTopicMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capitals of QUILLORY check that ids are matched without regard to case, and the slash in
    // the last mapping names a folder inside a help file.
    books = {{u"QUILLORY", u"quillory"}, {u"other", u"other"}, {u"man", u"manual/guide"}};
    bookDocuments = 0;
    bookMapOpens = true;
    factory = &factory_;
    for (const char* page :
         {"Help/quillory/index.htm", "Help/other/page.htm", "Help/manual/guide/start.htm", "secret.htm"}) {
      scratch_.Write(page, "<html></html>");
    }
    // The lines cover a comment, blanks and tabs as separators, and topics ended by a bar, a tab
    // or the line end. "x1f5 short" is one character below the minimum of eleven.
    scratch_.Write("Help/contextmap.txt",
                   "| context numbers of the dialogs\n"
                   "x0      index.htm\n"
                   "x1f4\t\tother:page.htm|the site dialog\n"
                   "x1f5 short\n"
                   "x2a     man:start.htm\tnotes\n");
    const std::u16string root = pl::FromNative(scratch_.path());
    std::ostringstream rc;
    rc << "STRINGTABLE\nBEGIN\n";
    auto entry = [&](int id, const std::u16string& text) {
      std::string escaped;
      // Backslashes start escapes in a resource string, so those in the paths are doubled.
      for (char c : pl::ToUtf8(text)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
      rc << "    " << id << " \"" << escaped << "\"\n";
    };
    entry(kHelpFolderText, root + u"\\Help\\index.htm");
    entry(kHelpPathText, root + u"\\Help\\index.htm");
    entry(kHelpContextMapText, root + u"\\Help\\contextmap.txt");
    entry(kHelpBookMapText, root + u"\\Help\\bookmap.xml");
    entry(kHelpMapUnreadableText, u"cannot read %1");
    entry(kHelpTopicFailedText, u"no such topic");
    rc << "END\n";
    const std::string rcPath = scratch_.Write("help.rc", rc.str());
    savedResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(rcPath).c_str()));

    // The script appends its first argument to a file named after itself, opener.log, so the lines
    // of several runs add up.
    const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    // Without the execute permission the script could not be started as a program.
    chmod(opener.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener.c_str(), 1);

    FoundationNeighbourServices& s = GetFoundationNeighbourServices();
    s.openTemporaryDocument = [](const CString&) -> ::Run* {
      // Counted before the refusal below, so failed attempts to open the book map show up in the
      // number too.
      ++bookDocuments;
      if (!bookMapOpens) return nullptr;
      ::Run* root = factory->CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
      ::Run* list = factory->CreateElement(TagNameToId(u"books", false), nullptr, nullptr);
      root->AppendChild(list);
      for (const Book& book : books) {
        ::Run* entry = factory->CreateEmptyTag(TagNameToId(u"Book-Id", false), nullptr, nullptr, false);
        entry->SetAttribute(AttrNameToIdAdding(u"id", false), book.id, nullptr);
        entry->SetAttribute(AttrNameToIdAdding(u"win-mapping", false), book.mapping, nullptr);
        list->AppendChild(entry);
      }
      return root;
    };
    s.closeTemporaryDocument = [](::Run* root) { factory->Free(root); };
    map.Init(this);
  }
  // The services, the resource handle and the environment variable belong to the whole process and
  // would otherwise carry over into later tests.
  void TearDown() override {
    GetFoundationNeighbourServices() = FoundationNeighbourServices();
    AfxSetResourceHandle(savedResources_);
    unsetenv("QUILLORY_OPENER");
  }

  // The addresses the opener was given, once it has run.
  std::vector<std::string> Opened(size_t expected) {
    const std::string log = scratch_ / "opener.log";
    std::vector<std::string> lines;
    // Waits at most 500 times 10 ms, about five seconds. On a timeout the lines found so far are
    // returned and the caller's comparison fails; an expected count of 0 returns after the first
    // look.
    for (int wait = 0; wait < 500; ++wait) {
      // Each round reads the log from its beginning, so lines from the round before must go or
      // they would be counted twice.
      lines.clear();
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  std::string PageURL(const std::string& relative) {
    // Uses the same conversion as Display, so both sides of a comparison are escaped alike.
    return pl::ToUtf8(pl::PathToNativeFileURL(pl::FromNative(scratch_ / relative)));
  }

  // The service lambdas capture nothing, so what they need from the fixture is held in static
  // members, which SetUp sets afresh for each test.
  static inline std::vector<Book> books;
  static inline int bookDocuments = 0;
  static inline bool bookMapOpens = true;
  static inline RunFactory* factory = nullptr;
  RunFactory factory_{4096};
  pl::ScratchFolder scratch_;
  HINSTANCE savedResources_ = nullptr;
  HelpTopicMap map;
};

TEST_F(HelpTopicMapTest, TopicsOpenPagesOfTheirBooks) {
  EXPECT_TRUE(map.IsInitialized());
  EXPECT_EQ(map.ShowTopic(u"index.htm"), 0);  // the program's own book
  // The book is found as "other"; the fragment plays no part in finding the file but must reappear
  // in the URL.
  EXPECT_EQ(map.ShowTopic(u"Other:page.htm#site"), 0);
  EXPECT_EQ(map.ShowTopic(u"man:start.htm"), 0);  // a folder inside the help file
  // Each page opens in a process of its own, so the log's order is theirs.
  EXPECT_THAT(Opened(3), ::testing::UnorderedElementsAre(PageURL("Help/quillory/index.htm"),
                                                         PageURL("Help/other/page.htm") + "#site",
                                                         PageURL("Help/manual/guide/start.htm")));
  EXPECT_EQ(bookDocuments, 1);  // read once
}

TEST_F(HelpTopicMapTest, UnknownTopicsShowTheFailure) {
  pl::ScriptedMessageBoxes boxes;
  // Three different refusals follow: a book without a mapping, a file that does not exist, and a
  // path outside the help folder. secret.htm does exist, so the last one tests the folder check
  // and not the file check.
  EXPECT_EQ(map.ShowTopic(u"nobook:index.htm"), -1);
  EXPECT_EQ(map.ShowTopic(u"missing.htm"), -1);
  EXPECT_EQ(map.ShowTopic(u"quillory:../../secret.htm"), -1);  // outside the help
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, u"no such topic");
  EXPECT_TRUE(Opened(0).empty());
}

TEST_F(HelpTopicMapTest, ContextNumbersMapToTopics) {
  EXPECT_EQ(map.ShowContextHelp(0x1f4), 0);
  // 12345 is 0x3039, and with no "x3039" in the map the "x0" line supplies index.htm.
  EXPECT_EQ(map.ShowContextHelp(12345), 0);  // not in the map: the default topic
  EXPECT_EQ(map.ShowContextHelp(0x2a), 0);
  EXPECT_THAT(Opened(3),
              ::testing::UnorderedElementsAre(PageURL("Help/other/page.htm"), PageURL("Help/quillory/index.htm"),
                                              PageURL("Help/manual/guide/start.htm")));
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(map.ShowContextHelp(0x1f5), 0);  // a line too short to count: the default
  EXPECT_EQ(Opened(4).size(), 4u);           // the opener ends before the folder goes
}

TEST_F(HelpTopicMapTest, UnreadableMapsAreTriedAgain) {
  pl::ScriptedMessageBoxes boxes;
  std::filesystem::rename(scratch_ / "Help/contextmap.txt", scratch_ / "Help/later.txt");
  // With no entries at all, even "x0" is missing. The first box reports the map and the second the
  // empty topic that could not be shown.
  EXPECT_EQ(map.ShowContextHelp(0x1f4), -1);  // no topic at all
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, u"cannot read contextmap.txt");
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONERROR);
  std::filesystem::rename(scratch_ / "Help/later.txt", scratch_ / "Help/contextmap.txt");
  // The failed read left the map empty, so this call reads the file again, now back in its place.
  EXPECT_EQ(map.ShowContextHelp(0x1f4), 0);
  EXPECT_EQ(Opened(1).size(), 1u);

  // A book map that cannot be opened shows nothing and is tried again.
  HelpTopicMap fresh;
  fresh.Init(this);
  bookMapOpens = false;
  const int before = bookDocuments;
  EXPECT_EQ(fresh.ShowTopic(u"index.htm"), 0);
  EXPECT_EQ(fresh.ShowTopic(u"index.htm"), 0);
  // Each call finds the book map still empty and asks for the document once more.
  EXPECT_EQ(bookDocuments, before + 2);
  // No box was added: a null document is passed over silently, unlike a file exception.
  EXPECT_EQ(boxes.Shown().size(), 2u);
}

}  // namespace
