// Bookmarks as a user meets them: on a desktop of its own, the editor
// window browses the sample site's home page, Favorites > Add Bookmark
// saves it under its title in the product's bookmark folder, the Favorites
// menu then offers to delete bookmarks, and from another page its new entry
// browses the bookmarked page again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace bookmarks_desktop_test {

namespace fs = std::filesystem;

constexpr const char* kHomeTitle = "Harbour Street Bakery - fresh bread every morning";

class BookmarksDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  BookmarksDesktopTest() : ProgramDesktopTest("bookmarks-desktop") {}

  std::string SiteURL(const std::string& page) const {
    return pl::ToUtf8(pl::PathToFileURL(pl::FromUtf8(scratch_ / ("site/" + page))));
  }
  fs::path Bookmarks() const {
    return fs::path(scratch_ / "home") / ".local/share/Quillory/Favorites/Quillory Bookmarks";
  }
  static std::string Address(const fs::path& file) {
    CString url;
    GetInternetShortcutURL(CString(pl::FromUtf8(file.string()).c_str()), url);
    return pl::ToUtf8(url.GetString());
  }
};

TEST_F(BookmarksDesktopTest, AddBookmarkSavesTheBrowsedPageWhichTheMenuThenOffers) {
  // The page finished later stays a draft: the window manager's close
  // quits without the reminder of open drafts, as a user who switched it
  // off.
  program_.QuitWithoutDraftsReminder();
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  HandOver("browse.htm", "tl.finishCurrentDocLater();");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("About us") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  HandOver("home.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + SiteURL("index.html") + "');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(std::string("[") + kHomeTitle + "]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  Keys("alt+a");
  Keys("a");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Add Bookmark")) << desktop_.ActiveWindowName() << program_.Printed();
  Keys("Return");
  const fs::path saved = Bookmarks() / (std::string(kHomeTitle) + ".url");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(saved); })) << program_.Printed();
  EXPECT_EQ(Address(saved), SiteURL("index.html"));

  ASSERT_TRUE(desktop_.WaitForActiveWindow(kHomeTitle)) << desktop_.ActiveWindowName();
  Keys("alt+a");
  Keys("d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Delete Bookmarks")) << desktop_.ActiveWindowName();
  Keys("Escape");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(kHomeTitle)) << desktop_.ActiveWindowName();
  EXPECT_TRUE(fs::exists(saved)) << "closing the dialog deletes nothing";

  // Elsewhere on the site, the menu's new entry (after Add and Delete)
  // browses the bookmarked page again.
  HandOver("contact.htm",
           "tl.getDocumentDOM(tl.getDocumentList()[0].URL).browser.openURL('" + SiteURL("contact.html") + "');");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Contact us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+a");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Down");
  Keys("Down");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow(std::string("[") + kHomeTitle + "]")) << desktop_.ActiveWindowName();
  Keys("alt+F4");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace bookmarks_desktop_test
