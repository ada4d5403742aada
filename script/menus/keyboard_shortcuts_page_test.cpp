// The keyboard shortcuts help page made from a menu file: each item that
// shows a key under its menu and submenu, and a shortcut list's further key
// beside the item running the same script.
#include "script/menus/keyboard_shortcuts_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"

namespace keyboard_shortcuts_page_test {

// RedoAgain repeats the script of Redo under another key, while Unshown runs a script that no menu
// item has. Plain and the whole View menu carry no key. The submenu's "&amp;&amp;" is read from
// the XML as "&&", which in a menu label stands for one literal ampersand.
constexpr char kMenuFile[] = R"menu(<?xml version="1.0"?>
<MENUS>
  <SHORTCUTLIST id="TLMainWindow">
    <SHORTCUT key="Ctrl+Shift+Z" command="tl.redo()" id="RedoAgain"/>
    <SHORTCUT key="Ctrl+H" command="tl.nothingShown()" id="Unshown"/>
  </SHORTCUTLIST>
  <MENUBAR id="TLMainWindow">
    <MENU name="_Edit" id="TLMenu_Edit">
      <MENUITEM name="_Redo" key="Ctrl+Y" id="Redo" command="tl.redo()"/>
      <MENUITEM name="Plain" id="Plain" command="tl.plain()"/>
      <MENU name="_Paragraph &amp;&amp; Lists" id="Sub">
        <MENUITEM name="Heading _1" key="Ctrl+1" id="H1" command="tl.h1()"/>
      </MENU>
    </MENU>
    <MENU name="_View" id="TLMenu_View">
      <MENUITEM name="Rulers" id="Rulers" command="tl.rulers()"/>
    </MENU>
  </MENUBAR>
</MENUS>
)menu";

class KeyboardShortcutsPageTest : public menus_test::MenusTest {};

TEST_F(KeyboardShortcutsPageTest, ListsEachShownKeyUnderItsMenuWithTheListsFurtherKeys) {
  WriteConfig("Menus/czmenus.xml", kMenuFile);
  JSMenuManager menus;
  // Without loaded menus the checks below would say nothing about the page, so the test stops here
  // on failure.
  ASSERT_EQ(menus.Load(), 1);
  const std::string page = api_test::Utf8(MakeKeyboardShortcutsPage(menus, u"file:///help/guide.css"));
  CString ctrl;
  // The modifier's name comes from the string resources, so the expected rows follow the loaded
  // wording.
  ctrl.LoadString(3075);
  const std::string c = api_test::Utf8(ctrl);
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"file:///help/guide.css\">"), std::string::npos) << page;
  // Matching the table as one string also fixes the order: Redo before the submenu's item, and
  // Redo's own key before the one added from the list.
  const std::string edit =
      "<h2>Edit</h2>\n<table class=\"keys\">\n"
      "<tr><td>Redo</td><td>" +
      c + "+Y, " + c +
      "+Shift+Z</td></tr>\n"
      "<tr><td>Paragraph &amp; Lists &gt; Heading 1</td><td>" +
      c +
      "+1</td></tr>\n"
      "</table>\n";
  EXPECT_NE(page.find(edit), std::string::npos) << page;
  EXPECT_EQ(page.find("Plain"), std::string::npos) << "an item without a key";
  EXPECT_EQ(page.find("<h2>View</h2>"), std::string::npos) << "a menu without keys";
  // Ctrl+H does have an item, made from its shortcut element, but no row shares its script.
  EXPECT_EQ(page.find("+H"), std::string::npos) << "a key no item runs the script of";
}

}  // namespace keyboard_shortcuts_page_test
