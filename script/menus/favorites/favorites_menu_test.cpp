// The Favorites menu over a Favorites folder the test makes: the product's
// own bookmarks, the other bookmarks with their id limits, the placeholder
// of empty folders, the separator rule, the refresh when the folder
// changes, and the addresses of shortcut files.
#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "script/menus/favorites/favorites_watch.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"

namespace {

// The Favorites menu has three items of its own, Add, Organize and a separator, which equals
// kStaticFavoritesItems. Filled entries therefore start at position 3.
constexpr char kFavoritesMenuFile[] =
    "<MENUS><MENUBAR id=\"TLMainWindow\"><MENU name=\"_File\" id=\"TLMenu_File\"><SEPARATOR/></MENU>"
    "<MENU name=\"F_avorites\" id=\"TLMenu_Favorites\">"
    "<MENUITEM name=\"Add\" id=\"add\" command=\"\"/><MENUITEM name=\"Organize\" id=\"organize\" command=\"\"/>"
    "<SEPARATOR/></MENU></MENUBAR></MENUS>";

std::string FavoritesText(HMENU menu, int position) {
  char16_t text[256] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return pl::ToUtf8(text);
}

// Gives each test an empty data home in the scratch folder. A test writes its shortcut files
// there, then calls LoadFavorites, which builds the menus from what is on disk at that moment.
class FavoritesMenuTest : public menus_test::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    gdi::EnsureGuiApplication();  // the folder watch reports through the event loop
    dataHome_ = std::filesystem::path(scratch_ / "data");
    // The Favorites folder is found through this variable, which keeps the tests off the user's
    // own bookmarks.
    setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    favorites_ = dataHome_ / "Quillory" / "Favorites";
  }
  void TearDown() override {
    // The manager goes first, while the environment and the base fixture it was built on are still
    // in place.
    manager_.reset();
    unsetenv("XDG_DATA_HOME");
    MenusTest::TearDown();
  }

  void Shortcut(const std::filesystem::path& relative, const std::string& url = "http://example.org/") {
    const std::filesystem::path file = favorites_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[InternetShortcut]\nURL=" << url << "\n";
  }
  void Folder(const std::filesystem::path& relative) { std::filesystem::create_directories(favorites_ / relative); }

  // May be called repeatedly in one test: the new manager is built before the assignment destroys
  // the old one, so menu handles from an earlier load are not to be used afterwards.
  HMENU LoadFavorites() {
    WriteConfig("Menus/czmenus.xml", kFavoritesMenuFile);
    manager_ = std::make_unique<JSMenuManager>();
    EXPECT_EQ(manager_->Load(), 1);
    return manager_->FindMenu(u"TLMenu_Favorites");
  }

  std::filesystem::path dataHome_;
  std::filesystem::path favorites_;
  std::unique_ptr<JSMenuManager> manager_;
};

// The eight items expected are the three static ones, "a", "Docs" and "Empty" from the own folder,
// the separator, and the popup of other bookmarks.
TEST_F(FavoritesMenuTest, OwnBookmarksComeFirstAndOtherBookmarksStopAtTheirLimit) {
  Shortcut("Quillory Bookmarks/a.url", "http://own.example/a");
  Shortcut("Quillory Bookmarks/Docs/b.url");
  Folder("Quillory Bookmarks/Empty");
  // 1999 entries take the other ids 41000-42998; the next folder starts
  // below the limit and keeps its three, the one after starts past it.
  for (int i = 0; i < 1999; ++i) Shortcut("A Many/" + std::to_string(10000 + i) + ".url");
  // The limit is tested when a folder starts, not at each entry, so x, y and z get 42999, 43000
  // and 43001.
  for (const char* name : {"x", "y", "z"}) Shortcut(std::string("B Started/") + name + ".url");
  // The counter stands at 43002 when this folder starts, past the last id 42999, so its popup is
  // added without entries.
  Shortcut("C Late/lost.url");
  Folder("D Empty");
  // Lies directly in the Favorites folder, whose fill began at 41000, so it is still added after
  // the limit has been passed, with id 43002.
  Shortcut("top.url", "http://top.example/");
  std::ofstream(favorites_ / "notes.txt") << "not a shortcut";

  HMENU menu = LoadFavorites();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(::GetMenuItemCount(menu), 8);
  EXPECT_EQ(FavoritesText(menu, 3), "a");
  EXPECT_EQ(::GetMenuItemID(menu, 3), JSMenuManager::kFirstOwnFavoriteId);
  EXPECT_EQ(FavoritesText(menu, 4), "Docs");
  // Popups use up no id: "a" took the first one, so "b" inside "Docs" gets the next.
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(menu, 4), 0), JSMenuManager::kFirstOwnFavoriteId + 1);
  HMENU empty = ::GetSubMenu(menu, 5);
  ASSERT_EQ(::GetMenuItemCount(empty), 1) << "the own folder's empty folder shows a placeholder";
  EXPECT_EQ(::GetMenuItemID(empty, 0), JSMenuManager::kEmptyFavoritesId);
  EXPECT_EQ(FavoritesText(empty, 0), "(Empty)");
  EXPECT_TRUE(::GetMenuState(empty, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(::GetMenuState(menu, 6, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(FavoritesText(menu, 7), "Other &Bookmarks");

  HMENU others = ::GetSubMenu(menu, 7);
  ASSERT_EQ(::GetMenuItemCount(others), 5) << "the own folder is left out, the text file too";
  EXPECT_EQ(FavoritesText(others, 0), "A Many");
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(others, 0)), 1999);
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(others, 0), 0), JSMenuManager::kFirstOtherFavoriteId);
  HMENU started = ::GetSubMenu(others, 1);
  ASSERT_EQ(::GetMenuItemCount(started), 3) << "started at 42999, so filled whole";
  EXPECT_EQ(::GetMenuItemID(started, 2), JSMenuManager::kLastFavoriteId + 2);
  EXPECT_EQ(FavoritesText(others, 2), "C Late");
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(others, 2)), 0) << "started past the limit";
  // Placeholders are put in before the popup of other bookmarks is attached to the menu, so the
  // walk never reaches its subfolders.
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(others, 3)), 0) << "no placeholder among the other bookmarks";
  EXPECT_EQ(FavoritesText(others, 4), "top");

  CString url;
  EXPECT_EQ(GetInternetShortcutURL(manager_->GetFavoritePath(JSMenuManager::kFirstOwnFavoriteId), url), S_OK);
  EXPECT_EQ(url, u"http://own.example/a");
  // Both kinds of bookmark share one path map, and their separate id ranges keep the entries
  // apart.
  EXPECT_EQ(GetInternetShortcutURL(manager_->GetFavoritePath(::GetMenuItemID(others, 4)), url), S_OK);
  EXPECT_EQ(url, u"http://top.example/");
  manager_->ClearFavoritePaths();
  EXPECT_TRUE(manager_->GetFavoritePath(JSMenuManager::kFirstOwnFavoriteId).IsEmpty());
}

// With an own folder the count is 3 static items, 1 bookmark, the separator and the popup, which
// makes 6. Without one nothing follows the static items but the popup, which makes 4.
TEST_F(FavoritesMenuTest, TheSeparatorComesOnlyAfterOwnBookmarks) {
  struct Case {
    const char* name;
    bool ownFolder;
    bool missingFavorites;
    int items;
  };
  const Case cases[] = {
      {"no own folder", false, false, 4},
      {"an own folder", true, false, 6},
      {"no Favorites folder", false, true, 4},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, since the cases share one Favorites folder.
    std::filesystem::remove_all(favorites_);
    if (!c.missingFavorites) Shortcut("elsewhere.url");
    if (c.ownFolder) Shortcut("Quillory Bookmarks/mine.url");
    HMENU menu = LoadFavorites();
    ASSERT_NE(menu, nullptr) << c.name;
    ASSERT_EQ(::GetMenuItemCount(menu), c.items) << c.name;
    EXPECT_EQ(FavoritesText(menu, c.items - 1), "Other &Bookmarks") << c.name;
    const bool separator = ::GetMenuState(menu, static_cast<UINT>(c.items - 2), MF_BYPOSITION) & MF_SEPARATOR;
    // With 4 items, position 2 holds the menu file's own separator, so a separator counts as the
    // added one only beyond position 2.
    EXPECT_EQ(separator && c.items - 2 > 2, c.ownFolder) << c.name;
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(menu, c.items - 1)), c.missingFavorites ? 0 : 1) << c.name;
  }
}

TEST_F(FavoritesMenuTest, AShortcutAddedToTheFolderRefreshesTheMenu) {
  Shortcut("first.url");
  Shortcut("Quillory Bookmarks/Inner/mine.url");
  HMENU menu = LoadFavorites();
  ASSERT_NE(menu, nullptr);
  FavoritesWatch watch(*manager_);
  // Loading does not set the refresh time, so 0 means that no refresh has run yet and the loop
  // below can wait for it to change.
  EXPECT_EQ(manager_->LastFavoritesRefresh(), 0u);

  Shortcut("Quillory Bookmarks/Inner/second.url");
  Shortcut("later.url");
  // The watch reports through the event loop.
  for (int turn = 0; turn < 500 && manager_->LastFavoritesRefresh() == 0; ++turn) {
    // The pause of 10 ms a turn gives the folder report about five seconds to arrive before the
    // test fails.
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_NE(manager_->LastFavoritesRefresh(), 0u);
  // Lets reports still queued for the two new files run as well, so that a repeated refresh would
  // show up as doubled items.
  for (int turn = 0; turn < 50; ++turn) QCoreApplication::processEvents();
  // A refresh deletes at position 3 until 4 items are left, here "Inner" and the separator, then
  // deletes the last one, the old popup. The 3 static items remain and the fill brings the count
  // back to 6.
  ASSERT_EQ(::GetMenuItemCount(menu), 6) << "the static items, the own folder, separator and others once";
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(menu, 3)), 2) << "the new shortcut in the own subfolder";
  HMENU others = ::GetSubMenu(menu, 5);
  ASSERT_EQ(::GetMenuItemCount(others), 2);
  EXPECT_EQ(FavoritesText(others, 1), "later");
}

TEST_F(FavoritesMenuTest, AFavoritesFolderMadeAfterTheStartIsWatchedToo) {
  // Just the data home exists at the start; the Favorites folder and its parent appear after the
  // watch has been made.
  std::filesystem::create_directories(dataHome_);
  HMENU menu = LoadFavorites();
  ASSERT_NE(menu, nullptr);
  FavoritesWatch watch(*manager_);
  Shortcut("Quillory Bookmarks/first.url");
  // Waits for the item count and not for the refresh time, because a first refresh may run when
  // the folders exist but the shortcut does not yet.
  for (int turn = 0; turn < 1000 && ::GetMenuItemCount(menu) < 6; ++turn) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_EQ(::GetMenuItemCount(menu), 6) << "the static items, the new bookmark, separator and others";
  EXPECT_EQ(FavoritesText(menu, 3), "first");
}

TEST_F(FavoritesMenuTest, TheAddressOfAShortcutFile) {
  struct Case {
    const char* name;
    const char* text;
    HRESULT result;
    const char16_t* url;
  };
  // Section and key names match in any case and spaces around the value are dropped, while BASEURL
  // or a URL in another section does not count.
  const Case cases[] = {
      {"plain", "[InternetShortcut]\nURL=http://a.example/x?y=1,2\n", S_OK, u"http://a.example/x?y=1,2"},
      {"other cases and spaces", "[DEFAULT]\nBASEURL=http://base/\n[internetshortcut]\r\n url = ftp://b/ \r\n", S_OK,
       u"ftp://b/"},
      {"URL in another section", "[Other]\nURL=http://c/\n", E_FAIL, u""},
      {"empty URL", "[InternetShortcut]\nURL=\n", E_FAIL, u""},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(favorites_);
    std::ofstream(favorites_ / "s.url") << c.text;
    // The old text shows that a failed call empties the result instead of leaving it alone.
    CString url = u"stale";
    EXPECT_EQ(GetInternetShortcutURL(CString(pl::FromNative((favorites_ / "s.url").string()).c_str()), url), c.result)
        << c.name;
    EXPECT_EQ(url, c.url) << c.name;
  }
  CString url = u"stale";
  EXPECT_EQ(GetInternetShortcutURL(u"Z:\\no\\such.url", url), E_FAIL);
  EXPECT_TRUE(url.IsEmpty());
}

TEST_F(FavoritesMenuTest, TheTargetNameOfALink) {
  std::filesystem::create_directories(favorites_ / "docs");
  std::ofstream(favorites_ / "plain.url") << "[InternetShortcut]\nURL=http://a/\n";
  std::filesystem::create_symlink(favorites_ / "docs", favorites_ / "to docs");
  // The test makes no such target, so the name has to come from the link's own text and not from
  // an existing file.
  std::filesystem::create_symlink("../elsewhere/page.html", favorites_ / "to page");
  const CString folder(pl::FromNative(favorites_.string()).c_str());
  struct Case {
    const char16_t* item;
    HRESULT result;
    const char16_t* name;
  };
  // A plain file and a missing one fail alike, and both leave the name empty.
  const Case cases[] = {{u"to docs", S_OK, u"docs"},
                        {u"to page", S_OK, u"page.html"},
                        {u"plain.url", E_FAIL, u""},
                        {u"missing", E_FAIL, u""}};
  for (const Case& c : cases) {
    CString name = u"stale";
    EXPECT_EQ(GetShellLinkTargetName(folder, c.item, name), c.result) << pl::ToUtf8(c.item);
    EXPECT_EQ(name, c.name) << pl::ToUtf8(c.item);
  }
}

}  // namespace
