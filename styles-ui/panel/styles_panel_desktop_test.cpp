// The CSS styles panel as a user reaches it: on a desktop of its own with a
// window manager, over the sample home page and its linked sheet, Window >
// CSS Styles shows the panel; its tree lists the linked sheet first and its
// rules below, reached with the keyboard; Apply puts the chosen class on the
// caret's paragraph and Edit > Undo takes it off; New Style opens the new style
// dialog, and Escape there leaves the sheet and the page as they were; a new
// style defined in the linked sheet and an attached sheet reach the files
// once the page is published.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace styles_panel_desktop_test {

using program_process::ReadFile;

constexpr const char* kPage = "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);";
// The page's opening-hours paragraph.
constexpr const char* kParagraph =
    "(function () { var ps = dom.getElementsByTagName('P');"
    " for (var i = 0; i < ps.length; i++) if (ps[i].getAttribute('id') == 'openstate') return ps[i]; })()";
class StylesPanelDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StylesPanelDesktopTest() : ProgramDesktopTest("styles-panel-desktop") {}

  struct Box {
    int left = 0, top = 0, width = 0, height = 0;
  };
  std::string VisibleWindows() { return desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"}); }
  // Where the program's window that is neither its main window nor one of
  // those named (the menu the panel was chosen from) is on the screen.
  bool PanelBox(Box& box, const std::string& others) {
    std::istringstream windows(VisibleWindows());
    for (std::string window; std::getline(windows, window);) {
      if (others.find(window + "\n") != std::string::npos) continue;
      if (desktop_.Output({"xdotool", "getwindowname", window}).find("Quillory - [") != std::string::npos) continue;
      const std::string geometry = desktop_.Output({"xdotool", "getwindowgeometry", "--shell", window});
      const auto value = [&](const std::string& name) {
        const size_t at = geometry.find(name + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
      };
      box = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
      return box.width > 0 && box.height > 0;
    }
    return false;
  }
  // What a script run in the program wrote.
  std::string Ask(const std::string& name, const std::string& expression) {
    program_.ForgetOutput({"answer.txt"});
    HandOver(name, "var answer; try { " + std::string(kPage) + "answer = '' + (" + expression +
                       "); } catch (e) { answer = 'failed: ' + e; } tl.snapshotString('answer.txt', answer);");
    return program_.Snapshot("answer.txt");
  }
  // Once the screen is still: a script handed over just before moves the
  // keyboard, and a click the program meets before it has done so is lost.
  void Click(int x, int y) {
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
  }
  // The i-th of the panel's buttons from the right (Delete, Edit, New,
  // Attach), in the bottom-right corner of its content inside the
  // floater's border.
  void ClickButton(const Box& panel, int i) {
    Click(panel.left + panel.width - 9 - (i + 1) * 26 + 13, panel.top + panel.height - 34 - 11);
  }
};

TEST_F(StylesPanelDesktopTest, ThePanelListsAppliesMakesAStyleAndAttachesASheet) {
  const std::string page = scratch_ / "site/index.html";
  const std::string sheet = scratch_ / "site/css/site.css";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());

  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  const std::string menu = VisibleWindows();
  Keys("c");
  Box panel;
  // The menu closes as the panel shows: the panel is a window of its own.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1 && PanelBox(panel, menu); }))
      << "the CSS styles panel did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(PanelBox(panel, menu));
  // The rows: the linked sheet first, a sheet (which cannot be
  // duplicated or applied, its rules can); under it its import's rows and
  // then its own rules, the class ".small" the 33rd row. A script handed to
  // the program takes the keyboard from the panel: a click on the first row
  // gives it back.
  const std::string query =
      "tl.cssStylePalette.canEditSelectedStyle() + ' ' + tl.cssStylePalette.canDuplicateSelectedStyle() + ' ' + "
      "tl.cssStylePalette.canApplySelectedStyle()";
  const int firstRowX = panel.left + 60, firstRowY = panel.top + 56;
  // The caret goes into the opening-hours paragraph first: a caret moved
  // afterwards would let go of the rule chosen in the tree.
  ASSERT_EQ(Ask("caret.htm",
                "(function (p) { var at = dom.nodeToOffsets(p.childNodes[0]);"
                " dom.setSelection(at[0] + 3, at[0] + 3); return 'set'; })(" +
                    std::string(kParagraph) + ")"),
            "set");
  Click(firstRowX, firstRowY);
  EXPECT_TRUE(WaitFor([&] { return Ask("sheet.htm", query) == "true false false"; })) << Ask("sheet.htm", query);
  Click(firstRowX, firstRowY);
  ASSERT_TRUE(desktop_.Xdotool({"key", "--delay", "60", "--repeat", "32", "Down"}));
  ASSERT_TRUE(WaitFor([&] { return Ask("rule.htm", query) == "true true true"; })) << Ask("rule.htm", query);

  // Apply puts the chosen class on the caret's paragraph; Edit > Undo
  // takes it off again.
  const std::string paragraph = std::string(kParagraph) + ".outerHTML";
  EXPECT_EQ(Ask("apply.htm", "(tl.cssStylePalette.applySelectedStyle(), " + paragraph + ")"),
            "<p id=\"openstate\" class=\"small\">Opening hours are listed on the right.</p>");
  EXPECT_EQ(Ask("undo.htm", "(tl.doMenuCommand('TLMenu_Edit_Undo'), " + paragraph + ")"),
            "<p id=\"openstate\">Opening hours are listed on the right.</p>");

  // New Style opens the new style dialog over the panel; Escape there
  // leaves the linked sheet and the page as they were.
  const std::string sheetBefore = ReadFile(sheet);
  ClickButton(panel, 2);
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New CSS Style")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "note"}));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("New CSS Style").empty(); })) << "Escape left the dialog open";
  EXPECT_EQ(ReadFile(sheet), sheetBefore) << "a cancelled new style writes nothing";
  EXPECT_EQ(ReadFile(page), original);

  // With the linked sheet chosen in the tree, New Style names ".note" there
  // and its definition gives it a size.
  Click(firstRowX, firstRowY);
  ASSERT_TRUE(WaitFor([&] { return Ask("chosen.htm", query) == "true false false"; })) << Ask("chosen.htm", query);
  ClickButton(panel, 2);
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New CSS Style")) << desktop_.ActiveWindowName();
  // The name offered is replaced.
  Keys("End");
  Keys("shift+Home");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "note"}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("CSS Style Definition for .note")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "15"}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("CSS Style Definition").empty(); }))
      << desktop_.ActiveWindowName();
  // A caret moved in the page lets go of the tree's sheet: Attach Style
  // Sheet links the print sheet to the page itself.
  ASSERT_EQ(Ask("caret-again.htm",
                "(function (p) { var at = dom.nodeToOffsets(p.childNodes[0]);"
                " dom.setSelection(at[0] + 3, at[0] + 3); return 'set'; })(" +
                    std::string(kParagraph) + ")"),
            "set");
  ClickButton(panel, 3);
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Attach Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("End");
  Keys("shift+Home");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "css/print.css"}));
  Keys("alt+l");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Attach Style Sheet").empty(); }))
      << desktop_.ActiveWindowName();
  // Publishing the page writes both back; the panel has the keyboard, the
  // menus are the page window's.
  SaveAndPublishFromWindow("Quillory - \\[");
  ASSERT_TRUE(WaitFor([&] { return ReadFile(page).find("href=\"css/print.css\"") != std::string::npos; }))
      << ReadFile(page);
  ASSERT_TRUE(WaitFor([&] { return ReadFile(sheet).find(".note") != std::string::npos; })) << ReadFile(sheet);
  const std::string css = ReadFile(sheet);
  EXPECT_NE(css.find("font-size: 15px", css.find(".note")), std::string::npos) << css;
}

}  // namespace styles_panel_desktop_test
