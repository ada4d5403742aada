// The Insert and Format menus' entries of the objects folder and the
// command folder, over files the test writes into the configuration copy.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/menu/menu.h"
#include "script/commands/command_map.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"

namespace {

// Names one object file and one command file, so the tests can tell entries that come from the
// menu file from those added out of the folders.
constexpr char kFolderItemsMenuFile[] =
    "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"_File\" id=\"TLMenu_File\"><SEPARATOR/></MENU>"
    "<MENU name=\"_Insert\" id=\"TLMenu_Insert\">"
    "<MENUITEM name=\"Table\" file=\"Objects/Common/Table.htm\" id=\"table\"/></MENU>"
    "<MENU name=\"F_ormat\" id=\"TLMenu_Format\">"
    "<MENUITEM name=\"Named\" file=\"Commands/Named.htm\" id=\"named\"/></MENU>"
    "</MENUBAR></MENUS>";

// The smallest page that serves as a command here: it defines runCommand and nothing else.
constexpr char kCommandPage[] = "<html><head><script>function runCommand() {}</script></head><body></body></html>";

// Reads the labels by position, so the result shows the menu's order as well as its content.
std::vector<std::string> FolderMenuLabels(HMENU menu) {
  std::vector<std::string> labels;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char16_t text[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    labels.push_back(pl::ToUtf8(text));
  }
  return labels;
}

// Ids come in the same order as the labels, so one index serves both lists.
std::vector<UINT> FolderMenuIds(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
  return ids;
}

// Holds a manager that each test creates through Load once its files are written, because the
// folders are read while loading.
class MenuFolderItemsTest : public menus_test::MenusTest {
 protected:
  JSMenuManager& Load() {
    WriteConfig("Menus/czmenus.xml", kFolderItemsMenuFile);
    manager_ = std::make_unique<JSMenuManager>();
    EXPECT_EQ(manager_->Load(), 1);
    return *manager_;
  }
  void TearDown() override {
    // The manager goes before the base class takes down the surroundings it was loaded in.
    manager_.reset();
    MenusTest::TearDown();
  }
  std::unique_ptr<JSMenuManager> manager_;
};

// Covers each reason for leaving an object file out: named in the menu file, hidden by its header
// comment, called InsertMenu.htm, or not a page file.
TEST_F(MenuFolderItemsTest, ObjectFilesTheMenuFileDoesNotNameJoinTheInsertMenu) {
  WriteConfig("Objects/Common/Table.htm", "<html></html>");
  WriteConfig("Objects/Forms/Table.htm", "<html></html>");
  // The upper-case extension checks that case is ignored when page files are picked.
  WriteConfig("Objects/Media/Flash.HTML", "<html></html>");
  // The value has a capital and is followed by a second setting; it must still be read as "none".
  WriteConfig("Objects/Media/Hidden.htm", "<!-- menu-location: None, other=1 --><html></html>");
  WriteConfig("Objects/Media/InsertMenu.htm", "<html></html>");
  WriteConfig("Objects/Media/notes.txt", "text");
  WriteConfig("Objects/Image.htm", "<html><!-- menu-location: none --></html>");
  JSMenuManager& m = Load();
  HMENU insert = m.FindMenu(u"TLMenu_Insert");
  ASSERT_NE(insert, nullptr);
  const std::vector<std::string> labels = FolderMenuLabels(insert);
  ASSERT_EQ(labels.size(), 3u) << "Table is named in one folder and left out in all";
  EXPECT_EQ(labels[0], "Table");
  // The first label belongs to the menu file's own item. The rest are sorted because the test
  // doesn't depend on the order in which the folders are read.
  std::vector<std::string> added(labels.begin() + 1, labels.end());
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"Flash", "Image"})) << "a comment after <html is no header";

  const std::vector<UINT> ids = FolderMenuIds(insert);
  for (UINT id : std::vector<UINT>(ids.begin() + 1, ids.end())) {
    const JSMenuItem* item = m.FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->insertObject, 1);
    EXPECT_TRUE(m.ExecuteCommand(id));
  }
  std::sort(host_.inserted.begin(), host_.inserted.end());
  EXPECT_EQ(host_.inserted, (std::vector<std::string>{"Flash", "Image"}));
  // An added object has an empty insert name, since the listing stores none for it.
  EXPECT_EQ(m.GetInsertObjectName(u"Flash.HTML"), u"");
}

// Separates being registered from being listed: the hidden page appears in no menu but is an
// available command, while the script file is neither.
TEST_F(MenuFolderItemsTest, CommandFilesAreRegisteredAndListedUnlessNamedOrHidden) {
  WriteConfig("Commands/Named.htm", kCommandPage);
  WriteConfig("Commands/Shown.htm", kCommandPage);
  WriteConfig("Commands/Hidden.htm", std::string("<!-- menu-location: none -->") + kCommandPage);
  WriteConfig("Commands/Other.js", "function runCommand() {}");
  JSMenuManager& m = Load();
  HMENU format = m.FindMenu(u"TLMenu_Format");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(FolderMenuLabels(format), (std::vector<std::string>{"Named", "Shown"}));
  for (const char16_t* command : {u"Named", u"Shown", u"Hidden"}) {
    EXPECT_TRUE(IsJSCommandAvailable(command)) << pl::ToUtf8(command);
  }
  EXPECT_FALSE(IsJSCommandAvailable(u"Other"));
  // Index 0 is the item from the menu file, so index 1 is the one added from the folder.
  const JSMenuItem* shown = m.FindItem(FolderMenuIds(format)[1]);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->fromCommandFolder, 1);
  CStringArray names;
  // Just the listed command is counted; the named and the hidden one are left out although both
  // are registered.
  EXPECT_EQ(m.GetFormatCommandNames(names), 1);
  EXPECT_EQ(names[0], u"Shown");
}

// Checks that removing and listing again ends with the same ids, which holds when the listed ids
// are consecutive and no other item has taken an id after them.
TEST_F(MenuFolderItemsTest, EditingTheCommandListTwiceKeepsTheFormatIds) {
  WriteConfig("Commands/Alpha.htm", kCommandPage);
  WriteConfig("Commands/Beta.htm", kCommandPage);
  JSMenuManager& m = Load();
  HMENU format = m.FindMenu(u"TLMenu_Format");
  ASSERT_NE(format, nullptr);
  const std::vector<UINT> before = FolderMenuIds(format);
  // One item comes from the menu file and two from the folder.
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(before[2], before[1] + 1);

  m.RefreshCommandFolderItems();
  EXPECT_EQ(FolderMenuIds(format), before);
  // The second refresh shows that the first one recorded the new items' ids properly; otherwise
  // old entries would remain or ids would move on.
  m.RefreshCommandFolderItems();
  EXPECT_EQ(FolderMenuIds(format), before);
  EXPECT_EQ(FolderMenuLabels(format), (std::vector<std::string>{"Named", "Alpha", "Beta"}));
  EXPECT_NE(m.FindItem(before[2]), nullptr);

  // A file that came since is listed after the others, with the next id.
  WriteConfig("Commands/Gamma.htm", kCommandPage);
  m.RefreshCommandFolderItems();
  const std::vector<UINT> after = FolderMenuIds(format);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(std::vector<UINT>(after.begin(), after.begin() + 3), before);
  // If Alpha and Beta had ids 40 and 41, numbering restarts at 40 and Gamma receives 42.
  EXPECT_EQ(after[3], before[2] + 1);
}

}  // namespace
