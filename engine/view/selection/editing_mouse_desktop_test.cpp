// The mouse on a page on a desktop of the test's own: the button held from
// one cell's text into the next selects both cells for the table's
// commands, in a table that lies deep in the page's blocks, where the
// table's own coordinates differ from the view's; a selected word dragged
// elsewhere moves there, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace editing_mouse_desktop_test {

using program_process::ReadFile;

constexpr char kHeading[] = "<h1>About us</h1>";
constexpr char kTable[] =
    "\r\n<table width=\"300\" border=\"1\"><tr><td>Rye loaf</td><td>Spelt loaf</td></tr>"
    "<tr><td>Oat</td><td>Corn</td></tr></table>";

class TableEditingMouseRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  TableEditingMouseRoadTest() : ProgramDesktopTest("editing-mouse-desktop") {}

  // The sample's about page with the table under its heading, inside the
  // page's content box.
  std::string WritePageWithTable() {
    std::string text = ReadFile(page_);
    text.insert(text.find(kHeading) + std::string(kHeading).size(), kTable);
    std::ofstream(page_, std::ios::binary) << text;
    return text;
  }
  std::string SavedAfter(const std::string& before) {
    std::string now;
    EXPECT_TRUE(WaitFor([&] {
      now = ReadFile(page_);
      return now != before;
    })) << "nothing saved";
    return now;
  }

  const std::string page_ = scratch_ / "site/about.html";
};

TEST_F(TableEditingMouseRoadTest, ADragFromOneCellsTextIntoTheNextSelectsBothForMerging) {
  const std::string original = WritePageWithTable();
  child_ = program_.Start({page_});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  // From the word "Rye" to the end of "Spelt loaf", the cell beside it.
  ASSERT_TRUE(desktop_.DragPage(160, 354, 340, 354));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_mouse") / "cells-dragged.xwd");
  Menu({"t", "m"});
  SaveAndPublish();
  const std::string saved = SavedAfter(original);
  const size_t table = saved.find("<table");
  const size_t after = saved.find("</table>");
  ASSERT_NE(table, std::string::npos) << saved;
  ASSERT_NE(after, std::string::npos) << saved;
  const std::string merged = saved.substr(table, after - table);
  EXPECT_NE(merged.find("colspan=\"2\""), std::string::npos) << merged;
  EXPECT_NE(merged.find("Rye loaf"), std::string::npos) << merged;
  EXPECT_NE(merged.find("Spelt loaf"), std::string::npos) << merged;
  EXPECT_NE(merged.find("<td>Oat</td>"), std::string::npos) << merged;
  EXPECT_NE(merged.find("<td>Corn</td>"), std::string::npos) << merged;
  // The page outside the table as it was.
  const size_t was = original.find("<table"), wasAfter = original.find("</table>");
  EXPECT_EQ(saved.substr(0, table), original.substr(0, was));
  EXPECT_EQ(saved.substr(after), original.substr(wasAfter));
}

constexpr char kWords[] =
    "<html><head><title>Words</title></head><body>\r\n<h1>Spring</h1>\r\n<p>Alpha Beta Gamma Delta</p>\r\n"
    "</body></html>\r\n";

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct WordDrag {
  const char* name;
  const char* word;
  int wordX;  // where the word lies on the screen, its line at y 222
  int dropX;
  const char* before;  // the word that the dragged one then follows
  const char* after;   // and the one it then comes before
};

class DragEditingMouseRoadTest : public desktop_session::ProgramDesktopTest,
                                 public testing::WithParamInterface<WordDrag> {
 protected:
  DragEditingMouseRoadTest() : ProgramDesktopTest("editing-mouse-drag-desktop") {}
};

TEST_P(DragEditingMouseRoadTest, ASelectedWordDraggedElsewhereMovesThereOnce) {
  const WordDrag& drag = GetParam();
  const std::string page = scratch_.Write("site/words.html", kWords);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Words")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.ClickPage(drag.wordX, 222, "1", 2));
  ASSERT_TRUE(desktop_.DragPage(drag.wordX, 222, drag.dropX, 222));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_mouse") / (std::string("dragged-") + drag.name + ".xwd"));
  SaveAndPublish();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != kWords;
  })) << "nothing saved";
  const size_t paragraph = saved.find("<p>"), end = saved.find("</p>");
  ASSERT_NE(paragraph, std::string::npos) << saved;
  ASSERT_NE(end, std::string::npos) << saved;
  const std::string words = saved.substr(paragraph, end - paragraph);
  EXPECT_EQ(Count(words, drag.word), 1u) << words;
  const size_t at = words.find(drag.word);
  if (*drag.before) EXPECT_LT(words.find(drag.before), at) << words;
  if (*drag.after) EXPECT_GT(words.find(drag.after), at) << words;
  const std::string original = kWords;
  EXPECT_EQ(saved.substr(0, paragraph), original.substr(0, original.find("<p>")));
  EXPECT_EQ(saved.substr(end), original.substr(original.find("</p>")));
}

INSTANTIATE_TEST_SUITE_P(Words, DragEditingMouseRoadTest,
                         testing::Values(WordDrag{"ToTheEnd", "Beta", 70, 180, "Delta", ""},
                                         WordDrag{"ToTheStart", "Delta", 160, 13, "", "Alpha"}),
                         [](const testing::TestParamInfo<WordDrag>& info) { return std::string(info.param.name); });

}  // namespace editing_mouse_desktop_test
