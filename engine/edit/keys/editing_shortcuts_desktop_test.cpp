// Keys on the sample's about page on a desktop of the test's own, each case
// in a program of its own: a shortcut whose item is greyed does nothing and
// shows nothing, Ctrl+Home and Ctrl+End take the caret to the page's very
// start and end, and Ctrl+Tab with one page open types nothing. The page,
// saved afterwards, is the page expected, whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace editing_shortcuts_desktop_test {

using program_process::ReadFile;

struct ShortcutCase {
  const char* name;
  // xdotool key names, pressed in turn; one starting with ":" types the rest.
  std::vector<std::string> keys;
  // The page's markup that the typing replaces and what it becomes; both
  // empty when the page stays as it was.
  const char* before;
  const char* after;
};

class ShortcutsEditingMouseRoadTest : public desktop_session::ProgramDesktopTest,
                                      public testing::WithParamInterface<ShortcutCase> {
 protected:
  ShortcutsEditingMouseRoadTest() : ProgramDesktopTest("editing-shortcuts-road") {}
};

TEST_P(ShortcutsEditingMouseRoadTest, TheKeysDoWhatTheirItemsDo) {
  const ShortcutCase& shortcut = GetParam();
  const std::string page = scratch_ / "site/about.html";
  const std::string saved = scratch_ / "saved.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  // The caret in the first paragraph, mid-page.
  ASSERT_TRUE(desktop_.ClickPage(138, 357));
  ASSERT_TRUE(WaitFor([&] { return Evaluate(kCaretInBody) == "true"; })) << "the caret is not in the page";
  ASSERT_TRUE(WaitForProgramIdle());
  ASSERT_EQ(Evaluate("tl.getBrowserList().length"), "0") << "a browser is listed";
  for (const std::string& key : shortcut.keys) {
    if (key[0] == ':')
      ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", key.substr(1)}));
    else
      Keys(key);
  }
  ASSERT_TRUE(WaitForProgramIdle());
  EXPECT_EQ(ProgramWindows(), 1u) << "a window came up:" << DescribeWindowsBesides({desktop_.ActiveWindow()});
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("editing_shortcuts") / (std::string(shortcut.name) + ".xwd"));
  HandOver("save.htm", "tl.getDocumentList()[0].saveCopyAs('" + saved + "');");
  std::string expected = original;
  if (*shortcut.before) {
    const size_t at = expected.find(shortcut.before);
    ASSERT_NE(at, std::string::npos) << shortcut.before;
    expected.replace(at, std::string(shortcut.before).size(), shortcut.after);
  }
  EXPECT_EQ(ReadFile(saved), expected);
}

INSTANTIATE_TEST_SUITE_P(
    AboutPage, ShortcutsEditingMouseRoadTest,
    testing::Values(ShortcutCase{"UndoAtTheHistorysStart", {"ctrl+z"}, "", ""},
                    ShortcutCase{"PreviewWithNoBrowserListed", {"F12"}, "", ""},
                    ShortcutCase{"CtrlTabWithOnePageOpen", {"ctrl+Tab"}, "", ""},
                    // The header's picture floats: the first line's text
                    // starts beside it, still in the header's link.
                    ShortcutCase{"CtrlHomeThenTyping", {"ctrl+Home", ":Z"}, "border=\"0\"></a>", "border=\"0\">Z</a>"},
                    ShortcutCase{"CtrlEndThenTyping",
                                 {"ctrl+End", ":Z"},
                                 "<a href=\"contact.html\">Contact</a></p>",
                                 "<a href=\"contact.html\">ContactZ</a></p>"}),
    [](const testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

}  // namespace editing_shortcuts_desktop_test
