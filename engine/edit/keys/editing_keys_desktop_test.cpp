// The keys a user presses all day in the editing view, typed on a desktop of
// the test's own into small pages: each case opens its page with the caret or
// the selection where its markers stand, presses its keys, and the page saved
// afterwards must be the page expected, whole.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/accessible_texts.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace editing_keys_desktop_test {

using program_process::ProgramFileAddress;
using program_process::ReadFile;

struct KeyCase {
  const char* name;
  // The page's body; "|" marks the caret, "[" and "]" a selection.
  const char* body;
  // xdotool key names, pressed in turn; a name starting with ":" types the
  // rest, one starting with "@" chooses a menu item by the access keys after it,
  // one starting with "#" clicks the page at the "x,y" after it, one starting
  // with "^" the screen there (the toolbars), one starting with "=" waits
  // until the window so named is active, one starting with "?" until a box
  // shows a label holding the rest.
  std::vector<std::string> keys;
  const char* expected;  // the body saved
};

std::string Page(const std::string& body) { return "<html>\r\n<body>\r\n" + body + "\r\n</body>\r\n</html>\r\n"; }

// Forty one-line paragraphs, the marker before the text of the one given:
// longer than two windows.
std::string Lines(const std::string& marker, int markedLine) {
  std::string lines;
  for (int line = 1; line <= 40; ++line) {
    const std::string number = (line < 10 ? "0" : "") + std::to_string(line);
    lines += (line > 1 ? "\r\n<p>" : "<p>") + (line == markedLine ? marker : "") + "Line " + number + "</p>";
  }
  return lines;
}

const std::string kLongPage = Lines("|", 1);
const std::string kLongPageTypedAtLine18 = Lines("Z", 18);
const std::string kLongPageTypedAtLine24 = Lines("Z", 24);

constexpr char kHeadingAndParagraph[] = "<h1>About us</h1>\r\n<p>The bakery was opened in 1952.</p>";

const KeyCase kCases[] = {
    {"ItalicOnASelection",
     "<h1>About us</h1>\r\n<p>The [bakery] was opened in 1952.</p>",
     {"ctrl+i"},
     "<h1>About us</h1>\r\n<p>The <em>bakery</em> was opened in 1952.</p>"},
    {"ItalicAtTheCaretTypesItalic",
     "<h1>About us</h1>\r\n<p>The |bakery was opened in 1952.</p>",
     {"ctrl+i", ":x"},
     "<h1>About us</h1>\r\n<p>The <em>x</em>bakery was opened in 1952.</p>"},
    {"BoldAtTheCaretTypesBold",
     "<h1>About us</h1>\r\n<p>The |bakery was opened in 1952.</p>",
     {"ctrl+b", ":x"},
     "<h1>About us</h1>\r\n<p>The <strong>x</strong>bakery was opened in 1952.</p>"},
    {"BoldOnASelection",
     "<h1>About us</h1>\r\n<p>The [bakery] was opened in 1952.</p>",
     {"ctrl+b"},
     "<h1>About us</h1>\r\n<p>The <strong>bakery</strong> was opened in 1952.</p>"},
    {"UnderlineOnASelection",
     "<h1>About us</h1>\r\n<p>The [bakery] was opened in 1952.</p>",
     {"ctrl+u"},
     "<h1>About us</h1>\r\n<p>The <u>bakery</u> was opened in 1952.</p>"},
    {"UnderlineAtTheCaretTypesUnderlined",
     "<h1>About us</h1>\r\n<p>The |bakery was opened in 1952.</p>",
     {"ctrl+u", ":x"},
     "<h1>About us</h1>\r\n<p>The <u>x</u>bakery was opened in 1952.</p>"},
    {"DeleteInsideAWord",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"Delete"},
     "<h1>About us</h1>\r\n<p>The baery was opened in 1952.</p>"},
    {"DeleteAtAParagraphStart",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"Delete"},
     "<h1>About us</h1>\r\n<p>he bakery was opened in 1952.</p>"},
    {"DeleteAtABlockEndJoinsTheNextBlock",
     "<h1>Abo|ut us</h1>\r\n<p>The bakery was opened in 1952.</p>",
     {"End", "Delete"},
     "<h1>About usThe bakery was opened in 1952.</h1>"},
    {"BackspaceInsideAWord",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"BackSpace"},
     "<h1>About us</h1>\r\n<p>The bkery was opened in 1952.</p>"},
    {"BackspaceAtAParagraphStartJoinsItToTheBlockAbove",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"BackSpace"},
     "<h1>About usThe bakery was opened in 1952.</h1>"},
    {"BackspaceAtABlockEndDeletesTheLastCharacter",
     "<h1>About us</h1>\r\n<p>The bakery was opened in 1952.|</p>",
     {"BackSpace"},
     "<h1>About us</h1>\r\n<p>The bakery was opened in 1952</p>"},
    // Ctrl+H is the Backspace character in the keyboard's text.
    {"ReplaceShortcutInsideAWordDeletesNothing",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"ctrl+h", "=Find and Replace", "Escape", "=ReplaceShortcutInsideAWordDeletesNothing"},
     kHeadingAndParagraph},
    // The paragraph's last line starts inside a text run, which ends before
    // the entity.
    {"EndGoesPastEntitiesInAWrappedParagraph",
     "<p>The bakery was opened in 1952 by Albert and Ren&eacute;e Thornbury in what had been the\r\nharbour "
     "master&#8217;s coal store. Their granddaughter Ma&#239;t&eacute; still runs the shop,\r\nand the |oven "
     "&ndash; a 1950s brick deck oven rebuilt in 1998 &ndash; is the same one.</p>",
     {"End", ":Z"},
     "<p>The bakery was opened in 1952 by Albert and Ren&eacute;e Thornbury in what had been the\r\nharbour "
     "master&#8217;s coal store. Their granddaughter Ma&#239;t&eacute; still runs the shop,\r\nand the oven "
     "&ndash; a 1950s brick deck oven rebuilt in 1998 &ndash; is the same one.Z</p>"},
    {"HomeGoesToTheLineStart",
     "<p>and the |oven &ndash; a 1950s oven.</p>",
     {"Home", ":Z"},
     "<p>Zand the oven &ndash; a 1950s oven.</p>"},
    {"CtrlHomeGoesToTheDocumentStart",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"ctrl+Home", ":Z"},
     "<h1>ZAbout us</h1>\r\n<p>The bakery was opened in 1952.</p>"},
    {"CtrlEndGoesToTheDocumentEnd",
     "<h1>Abo|ut us</h1>\r\n<p>The bakery was opened in 1952.</p>",
     {"ctrl+End", ":Z"},
     "<h1>About us</h1>\r\n<p>The bakery was opened in 1952.Z</p>"},
    {"CtrlRightGoesToTheNextWord",
     "<h1>About us</h1>\r\n<p>The |bakery was opened in 1952.</p>",
     {"ctrl+Right", ":Z"},
     "<h1>About us</h1>\r\n<p>The bakery Zwas opened in 1952.</p>"},
    {"CtrlLeftGoesToTheWordStart",
     "<h1>About us</h1>\r\n<p>The bak|ery was opened in 1952.</p>",
     {"ctrl+Left", ":Z"},
     "<h1>About us</h1>\r\n<p>The Zbakery was opened in 1952.</p>"},
    {"CtrlDownGoesToTheNextParagraph",
     "<h1>Abo|ut us</h1>\r\n<p>The bakery was opened in 1952.</p>",
     {"ctrl+Down", ":Z"},
     "<h1>About us</h1>\r\n<p>ZThe bakery was opened in 1952.</p>"},
    {"CtrlUpGoesToTheParagraphAbove",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"ctrl+Up", ":Z"},
     "<h1>ZAbout us</h1>\r\n<p>The bakery was opened in 1952.</p>"},
    // A page shorter than the window: Page Down goes to the end of its last
    // text, Page Up to its first line in the caret's column.
    {"PageDownGoesToTheEndOfAShortPage",
     "<h1>|About us</h1>\r\n<p>The bakery was opened in 1952.</p>",
     {"Next", ":Z"},
     "<h1>About us</h1>\r\n<p>The bakery was opened in 1952.Z</p>"},
    {"PageUpGoesUpAPage",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"Prior", ":Z"},
     "<h1>ZAbout us</h1>\r\n<p>The bakery was opened in 1952.</p>"},
    // A long page: Page Down goes a window's height down in the caret's
    // column, Page Up first to the top of the window.
    {"PageDownGoesAWindowDown", kLongPage.c_str(), {"Next", ":Z"}, kLongPageTypedAtLine18.c_str()},
    {"PageUpGoesToTheWindowsTop", kLongPage.c_str(), {"Next", "Next", "Prior", ":Z"}, kLongPageTypedAtLine24.c_str()},
    {"ReturnTenTimesAfterAHeading",
     "<h1>About us|</h1>\r\n<p>The bakery was opened in 1952.</p>",
     {"Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return", "Return"},
     "<h1>About us</h1>\r\n"
     "<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n"
     "<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n"
     "<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n"
     "<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n"
     "<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n<h1 style=\"margin-top: 0; margin-bottom: 0\"></h1>\r\n"
     "<p>The bakery was opened in 1952.</p>"},
    // The caret's item alone changes kind, cut out of its list.
    {"ItemSwitchedToNumbered",
     "<ul>\r\n  <li>o|ne</li>\r\n  <li>two</li>\r\n</ul>",
     {"@olo"},
     "<ol style=\"margin-top: 0; margin-bottom: 0\">\r\n  <li>one</li>\r\n</ol>\r\n"
     "<ul style=\"margin-top: 0; margin-bottom: 0\">\r\n  <li>two</li>\r\n</ul>"},
    {"WholeListSwitchedToNumbered",
     "<ul>\r\n  <li>[one</li>\r\n  <li>two]</li>\r\n</ul>",
     {"@olo"},
     "<ol style=\"margin-top: 0; margin-bottom: 0\">\r\n  <li>one</li>\r\n  <li>two</li>\r\n</ol>"},
    {"WholeListSwitchedToBulleted",
     "<ol>\r\n  <li>[one</li>\r\n  <li>two]</li>\r\n</ol>",
     {"@olu"},
     "<ul style=\"margin-top: 0; margin-bottom: 0\">\r\n  <li>one</li>\r\n  <li>two</li>\r\n</ul>"},
    {"OutdentOfAnEmptyItemLeavesTheList",
     "<ul>\r\n  <li>one</li>\r\n  <li>|</li>\r\n</ul>",
     {"ctrl+alt+bracketleft", ":Z"},
     "<ul>\r\n  <li>one</li>\r\n</ul>\r\n<p>Z</p>"},
    {"BackspaceAtAnItemStartJoinsTheItems",
     "<ul>\r\n  <li>one</li>\r\n  <li>|two</li>\r\n</ul>",
     {"BackSpace"},
     "<ul>\r\n  <li>onetwo</li>\r\n</ul>"},
    // Undo gives the selection back; a click in it places the caret where
    // it is pressed, and a page saved on either side of the undo is no
    // different.
    {"AClickInTheSelectionAfterUndoPlacesTheCaret",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"shift+Right", "shift+Right", "shift+Right", "ctrl+b", "ctrl+z", "#14,222", ":Q"},
     "<h1>About us</h1>\r\n<p>QThe bakery was opened in 1952.</p>"},
    {"AClickInTheSelectionAfterASavedUndoPlacesTheCaret",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"shift+Right", "shift+Right", "shift+Right", "ctrl+b", "ctrl+s", "ctrl+z", "ctrl+s", "#14,222", ":Q"},
     "<h1>About us</h1>\r\n<p>QThe bakery was opened in 1952.</p>"},
    {"AClickInTheSelectionAfterRedoPlacesTheCaret",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"shift+Right", "shift+Right", "shift+Right", "ctrl+b", "ctrl+z", "ctrl+y", "#14,222", ":Q"},
     "<h1>About us</h1>\r\n<p><strong>QThe</strong> bakery was opened in 1952.</p>"},
    {"AClickOutsideTheSelectionAfterUndoPlacesTheCaret",
     "<h1>About us</h1>\r\n<p>|The bakery was opened in 1952.</p>",
     {"shift+Right", "shift+Right", "shift+Right", "ctrl+b", "ctrl+z", "#400,222", ":Q"},
     "<h1>About us</h1>\r\n<p>The bakery was opened in 1952.Q</p>"},
    {"UndoPastTheStartGivesTheOpenedPage",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {":ab", "ctrl+b", ":c", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z", "ctrl+z"},
     kHeadingAndParagraph},
    // Align Left takes off an alignment that is left already and writes it
    // over another one, from the menu and the toolbar alike.
    {"AlignLeftOnAnUnalignedParagraphWritesNothing",
     "<p>The |bakery was opened in 1952.</p>",
     {"@oal"},
     "<p>The bakery was opened in 1952.</p>"},
    {"AlignLeftOnALeftParagraphTakesTheAlignmentOff",
     "<p align=\"left\">The |bakery was opened in 1952.</p>",
     {"^525,126"},
     "<p>The bakery was opened in 1952.</p>"},
    {"AlignLeftOnACentredParagraphAlignsItLeft",
     "<p align=\"center\">The |bakery was opened in 1952.</p>",
     {"@oal"},
     "<p align=\"left\">The bakery was opened in 1952.</p>"},
    {"AlignLeftOnARightHeadingAlignsItLeft",
     "<h2 align=\"right\">The |bakery</h2>",
     {"^525,126"},
     "<h2 align=\"left\">The bakery</h2>"},
    {"ReplaceAllReplacesEveryMatchAndCountsThem",
     "<h1>About the bakery</h1>\r\n<p>The bakery was opened in 1952. The bakery bakes.|</p>",
     {"ctrl+f", "=Find and Replace", ":bakery", "Tab", ":shop", "alt+a", "?3 matches found, 3 replaced", "Return",
      "=ReplaceAllReplacesEveryMatchAndCountsThem"},
     "<h1>About the shop</h1>\r\n<p>The shop was opened in 1952. The shop bakes.</p>"},
    {"UndoWithNothingToUndoChangesNothing",
     "<h1>About us</h1>\r\n<p>The ba|kery was opened in 1952.</p>",
     {"ctrl+z"},
     kHeadingAndParagraph},
};

class EditingKeysRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  EditingKeysRoadTest() : ProgramDesktopTest("editing-keys-road") {}

  // The case's page opened with its markers taken out and the selection
  // they mark made.
  void Open(const KeyCase& keyCase, const std::string& page) {
    std::string body = keyCase.body;
    const std::string head = Page("");
    const size_t bodyAt = head.find("<body>\r\n") + 8;
    size_t start, end;
    if (const size_t caret = body.find('|'); caret != std::string::npos) {
      body.erase(caret, 1);
      start = end = caret;
    } else {
      start = body.find('[');
      body.erase(start, 1);
      end = body.find(']');
      body.erase(end, 1);
    }
    std::ofstream(page, std::ios::binary) << Page(body);
    HandOver("open.htm", "var d = tl.openDocument('" + ProgramFileAddress(page) + "'); d.setSelection(" +
                             std::to_string(bodyAt + start) + ", " + std::to_string(bodyAt + end) + ");");
  }
};

TEST_F(EditingKeysRoadTest, EachKeyDoesWhatEveryDesktopEditorDoes) {
  const std::string start = scratch_.Write("pages/start.html", Page("<p>start</p>"));
  desktop_session::AccessibleTexts texts(scratch_, desktop_);
  ASSERT_TRUE(texts.Ready());
  for (const std::string& entry : texts.Environment()) program_.AddEnvironment(entry);
  child_ = program_.Start({start});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("start.html")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());
  for (const KeyCase& keyCase : kCases) {
    SCOPED_TRACE(keyCase.name);
    const std::string page = scratch_ / (std::string("pages/") + keyCase.name + ".html");
    const std::string saved = scratch_ / (std::string("pages/") + keyCase.name + "-saved.html");
    Open(keyCase, page);
    ASSERT_TRUE(desktop_.WaitForActiveWindow(keyCase.name)) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitFor([&] { return Evaluate(kCaretInBody) == "true"; })) << "the caret is not in the page";
    ASSERT_TRUE(WaitForProgramIdle());
    int step = 0;
    for (const std::string& key : keyCase.keys) {
      SCOPED_TRACE("step " + std::to_string(++step) + ": " + key);
      if (key[0] == ':') {
        ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", key.substr(1)}));
      } else if (key[0] == '#') {
        const size_t comma = key.find(',');
        ASSERT_TRUE(desktop_.ClickPage(std::stoi(key.substr(1, comma - 1)), std::stoi(key.substr(comma + 1))));
      } else if (key[0] == '^') {
        const size_t comma = key.find(',');
        ASSERT_TRUE(desktop_.WaitUntilStill());
        ASSERT_TRUE(desktop_.Xdotool({"mousemove", key.substr(1, comma - 1), key.substr(comma + 1), "click", "1"}));
      } else if (key[0] == '=') {
        ASSERT_TRUE(desktop_.WaitForActiveWindow(key.substr(1))) << desktop_.ActiveWindowName();
      } else if (key[0] == '?') {
        std::vector<std::string> shown;
        const auto told = [&] {
          shown.clear();
          for (const desktop_session::AccessibleTexts::Shown& object : texts.ShownObjects(""))
            if (object.role == "label") shown.push_back(object.name);
          for (const std::string& label : shown)
            if (label.find(key.substr(1)) != std::string::npos) return true;
          return false;
        };
        ASSERT_TRUE(WaitFor(told)) << desktop_.ActiveWindowName() << ": " << testing::PrintToString(shown);
      } else if (key[0] == '@') {
        std::vector<std::string> letters;
        for (char letter : key.substr(1)) letters.emplace_back(1, letter);
        Menu(letters);
      } else {
        Keys(key);
      }
    }
    ASSERT_TRUE(WaitForProgramIdle());
    desktop_.Screenshot(ScreenshotFolder("editing_keys") / (std::string(keyCase.name) + ".xwd"));
    EXPECT_EQ(ProgramWindows(), 1u) << "a box came up";
    HandOver("save.htm", "tl.getDocumentList()[0].saveCopyAs('" + saved + "');");
    EXPECT_EQ(ReadFile(saved), Page(keyCase.expected));
  }
}

}  // namespace editing_keys_desktop_test
