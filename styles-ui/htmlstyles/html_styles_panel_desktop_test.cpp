// The HTML styles panel as a user reaches it: on a desktop of its own with a
// window manager, over the sample home page, Window > HTML Styles shows the
// panel; its context menu's New opens the style dialog with the formatting
// of the selection, and the named bold style lands in the user's styles
// file; Apply puts it on the selected paragraph text, and saving writes it
// into the page. A double click edits a style but not a clearing entry;
// with Auto apply on, a click on Clear Selection Style takes the bold off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace html_styles_panel_desktop_test {

using program_process::ReadFile;

constexpr const char* kPage = "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);";
// The page's opening-hours paragraph.
constexpr const char* kParagraph =
    "(function () { var ps = dom.getElementsByTagName('P');"
    " for (var i = 0; i < ps.length; i++) if (ps[i].getAttribute('id') == 'openstate') return ps[i]; })()";

class HtmlStylesPanelDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  HtmlStylesPanelDesktopTest() : ProgramDesktopTest("html-styles-desktop") {}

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
  void Click(int x, int y, const char* button = "1") {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", button}));
  }
  // The user's styles file, wherever the user's data folder put it.
  std::string StylesFile() {
    for (const char* folder : {"home", "config"}) {
      std::error_code failed;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_ / folder, failed))
        if (entry.path().filename() == "styles.xml") return ReadFile(entry.path());
    }
    return std::string();
  }
};

TEST_F(HtmlStylesPanelDesktopTest, ANewStyleFromTheContextMenuGoesOntoTheSelectedParagraphText) {
  const std::string page = scratch_ / "site/index.html";
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The opening-hours paragraph's words are selected first.
  ASSERT_EQ(Ask("select.htm",
                "(function (p) { var at = dom.nodeToOffsets(p.childNodes[0]);"
                " dom.setSelection(at[0], at[1]); return 'set'; })(" +
                    std::string(kParagraph) + ")"),
            "set");

  const size_t shown = ProgramWindows();
  Keys("alt+w");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Window menu did not open";
  const std::string menu = VisibleWindows();
  Keys("h");
  Box panel;
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == shown + 1 && PanelBox(panel, menu); }))
      << "the HTML styles panel did not show";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(PanelBox(panel, menu));

  // Below the two clearing entries, the list's empty space takes the right
  // click; New makes a style from the selection.
  const std::string before = VisibleWindows();
  Click(panel.left + 60, panel.top + panel.height / 2 + 20, "3");
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows() != before; })) << "the context menu did not open";
  Keys("n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("HTML Style")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("End");
  Keys("shift+Home");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Loud"}));
  Keys("alt+s");
  Keys("alt+b");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("HTML Style").empty(); })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitFor([&] {
    return StylesFile() == "<qv:style name=\"Loud\" type=\"char\" apply=\"replace\" bold />\n";
  })) << StylesFile();

  // The new style is the chosen entry: Apply puts it on the selection.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // Apply sits in the bottom-right corner of the panel's content, inside
  // the floater's border.
  Click(panel.left + panel.width - 9 - 30, panel.top + panel.height - 34 - 11);
  const std::string paragraph = std::string(kParagraph) + ".innerHTML";
  EXPECT_TRUE(WaitFor([&] { return Ask("applied.htm", paragraph).find("<b>") == 0; })) << Ask("applied.htm", paragraph);

  // A double click on a style edits it; on a clearing entry it does not.
  const int rowX = panel.left + 60;
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(rowX), std::to_string(panel.top + 71), "click", "--repeat",
                                "2", "--delay", "80", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("HTML Style")) << desktop_.ActiveWindowName();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("HTML Style").empty(); })) << desktop_.ActiveWindowName();
  const size_t windows = ProgramWindows();
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(rowX), std::to_string(panel.top + 35), "click", "--repeat",
                                "2", "--delay", "80", "1"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(ProgramWindows(), windows) << "a clearing entry opened a dialog";

  // With Auto apply on, a click on Clear Selection Style takes the bold off.
  Click(panel.left + 20, panel.top + panel.height - 34 - 11);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Click(rowX, panel.top + 35);
  EXPECT_TRUE(WaitFor([&] { return Ask("cleared.htm", paragraph) == "Opening hours are listed on the right."; }))
      << Ask("cleared.htm", paragraph);

  // A click on the style puts it back; publishing writes the page (the
  // panel has the keyboard, the menus are the page window's).
  Click(rowX, panel.top + 71);
  EXPECT_TRUE(WaitFor([&] { return Ask("again.htm", paragraph).find("<b>") == 0; })) << Ask("again.htm", paragraph);
  SaveAndPublishFromWindow("Quillory - \\[");
  ASSERT_TRUE(WaitFor([&] { return ReadFile(page).find("<p id=\"openstate\"><b>Opening hours") != std::string::npos; }))
      << ReadFile(page);
}

}  // namespace html_styles_panel_desktop_test
