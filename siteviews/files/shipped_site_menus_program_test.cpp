// The site window's menu bar and the site panel's option menu of the
// shipped menus in the running program: their file commands are greyed
// while no site window is there to act on, and the items that need none
// (the site list, a new site connection) can run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/view/view/corvel_view.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "shell/controls/services/control_services.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_browser_services.h"
#include "siteviews/files/file_view.h"
#include "siteviews/window/site_frame.h"
#include "siteviews/window/testing/test_made_site_window.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace shipped_site_menus_program_test {

// A menu item's id and the answer expected for it while no site window is there.
struct SiteMenuItem {
  const char16_t* id;
  bool enabled;
};

class ShippedSiteMenusProgramTest : public RunningProgramTest {
 protected:
  // Runs a script against the active page and returns its result as text, so a script's boolean
  // arrives as "true" or "false". A page must be open first, as the active view is used without a
  // check. A failed evaluation is recorded but does not end the test.
  std::string Evaluate(const CString& script) {
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menus.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
    return pl::ToUtf8(result.View());
  }
};

TEST_F(ShippedSiteMenusProgramTest, TheFileCommandsWaitForASiteWindowAndTheSiteItemsRun) {
  ASSERT_NE(OpenPage("start.html", "<html><body>start</body></html>"), nullptr);
  const JSMenuManager* menus = ProgramMenuManager();
  ASSERT_NE(menus, nullptr);
  for (const char16_t* bar : {u"TLMainSite", u"SitePanelOptions"}) {
    HMENU menu = menus->FindMenu(bar);
    ASSERT_NE(menu, nullptr) << pl::ToUtf8(bar);
    // The items sit in the first popup of the menu found. The count is a lower bound, so adding
    // items does not break the test.
    EXPECT_GE(::GetMenuItemCount(::GetSubMenu(menu, 0)), 8) << pl::ToUtf8(bar);
  }
  const SiteMenuItem items[] = {
      {u"TLMenu_SiteFile_NewFile", false},        {u"TLMenu_SiteFile_Open", false},
      {u"TLMenu_SiteFile_Rename", false},         {u"TLMenu_SiteFile_RefreshRemote", false},
      {u"TLMenu_SiteFile_ManageSites", true},     {u"TLMenu_SiteFile_NewConnection", true},
      {u"TLMenu_SiteOptions_Get", false},         {u"TLMenu_SiteOptions_CheckIn", false},
      {u"TLMenu_SiteOptions_HiddenFiles", false}, {u"TLMenu_SiteOptions_ManageSites", true},
  };
  for (const SiteMenuItem& item : items) {
    // For the Open item the script reads tl.isMenuItemEnabled('TLMenu_SiteFile_Open') and must
    // give "false".
    EXPECT_EQ(Evaluate(CString(u"tl.isMenuItemEnabled('") + item.id + u"')"), item.enabled ? "true" : "false")
        << pl::ToUtf8(item.id);
  }
  // The site list opens from either menu; Cancel closes it.
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND window) {
    // The callback can see a dialog again after it was told to close. Skipping ended ones keeps
    // the count at one per dialog.
    if (pl::DialogEnded(window)) return;
    ++dialogs;
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
  });
  Evaluate(u"tl.doMenuCommand('TLMenu_SiteFile_ManageSites')");
  Evaluate(u"tl.doMenuCommand('TLMenu_SiteOptions_ManageSites')");
  // The callback holds a reference to the local counter, so it has to be taken out before the test
  // returns.
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(messages_.empty()) << messages_;
}

TEST_F(ShippedSiteMenusProgramTest, TheFileBrowsersContextMenusWaitForASiteWindowAndItsViewFindsTheirItems) {
  ASSERT_NE(OpenPage("start.html", "<html><body>start</body></html>"), nullptr);
  const JSMenuManager* menus = ProgramMenuManager();
  ASSERT_NE(menus, nullptr);
  // The menus the file browser asks for by the row under the pointer.
  for (const char16_t* name : {u"TLLocalSiteFilesContext", u"TLLocalFilesContext", u"TLLocalSiteFilesServerContext",
                               u"TLLocalSiteFilesServersContext"}) {
    HMENU menu = GetConfiguredPopupMenu(name);
    ASSERT_NE(menu, nullptr) << pl::ToUtf8(name);
    EXPECT_GE(::GetMenuItemCount(::GetSubMenu(menu, 0)), 3) << pl::ToUtf8(name);
  }
  // The greyed items act on files in a site window. Those for servers, and Select All, are
  // expected to run without one.
  const SiteMenuItem items[] = {
      {u"TLContext_LocalSite_Open", false},     {u"TLContext_LocalSite_Put", false},
      {u"TLContext_LocalSite_Cloak", false},    {u"TLContext_LocalFiles_Refresh", false},
      {u"TLContext_LocalServer_Edit", true},    {u"TLContext_LocalServers_New", true},
      {u"TLContext_LocalSite_SelectAll", true},
  };
  for (const SiteMenuItem& item : items) {
    EXPECT_EQ(Evaluate(CString(u"tl.isMenuItemEnabled('") + item.id + u"')"), item.enabled ? "true" : "false")
        << pl::ToUtf8(item.id);
  }
  // The view reaches the script menus' commands by their items' ids.
  const FileBrowserServices& browser = GetFileBrowserServices();
  ASSERT_NE(browser.menuCommandOf, nullptr);
  ASSERT_NE(browser.runMenuCommand, nullptr);
  const int open = browser.menuCommandOf(u"TLContext_LocalSite_Open");
  // Checked apart from the comparison below, because GetMenuItemID also reports failure as -1: two
  // failed lookups would otherwise compare equal.
  EXPECT_NE(open, -1);
  EXPECT_EQ(static_cast<UINT>(open),
            ::GetMenuItemID(::GetSubMenu(GetConfiguredPopupMenu(u"TLLocalSiteFilesContext"), 0), 0));
  EXPECT_EQ(browser.menuCommandOf(u"TLContext_LocalSite_DesignNotes"), -1) << "the menus hold no design notes item";
  EXPECT_TRUE(messages_.empty()) << messages_;
}

// The site window with the focus answers for its Delete item by its
// selection.
TEST_F(ShippedSiteMenusProgramTest, TheFileBrowsersDeleteItemFollowsTheSelectionOfTheFocusedSiteWindow) {
  ASSERT_NE(OpenPage("start.html", "<html><body>start</body></html>"), nullptr);
  // The stream is a temporary and closes at the end of this statement, so the file is on disk
  // before its folder is expanded.
  std::ofstream(scratch_ / "pages/gone.html") << "gone";
  TestMadeSiteWindow site;
  ASSERT_TRUE(site.Made());
  CFileView* view = site.Window().GetSiteFileView();
  ASSERT_NE(view, nullptr);
  view->FillTree(1);
  // This root row serves later as the case of a selected row that cannot be deleted.
  const int computer = view->FindItemByKey(0, FileBrowserRootKey(kComputerMarker));
  ASSERT_GE(computer, 0);
  const CString folder(pl::FromNative(scratch_ / "pages"));
  WIN32_FIND_DATAW entry{};
  // Searching for the path without a wildcard returns the entry of the folder itself, which is
  // what the new row is built from.
  const HANDLE search = ::FindFirstFileW(folder.GetString(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  ::FindClose(search);
  // The folder goes in after the last row. Rows count from 0, so with 12 rows the new one is 12,
  // and top keeps that number for expanding it.
  int position = view->Tree()->GetCount();
  const int top = position;
  view->AddFileSystemRow(kFileBrowserPrefix, folder.Left(folder.ReverseFind(u'\\') + 1), CString(), entry, 0, position);
  // Expanding the folder is what gives gone.html its row; the search below would fail without it.
  ASSERT_EQ(view->ToggleExpand(top, FALSE, FALSE), 0);
  const int file = view->FindItemByKey(0, kFileBrowserPrefix + folder + u"\\gone.html");
  ASSERT_GE(file, 0);

  // The user's click on the file brings the browser forward in its window.
  RECT cell{};
  ASSERT_TRUE(
      view->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(file), reinterpret_cast<LPARAM>(&cell)));
  // A point 60 pixels into the cell and halfway down it: a cell from 40 to 56 is clicked at 48.
  const LPARAM at = MAKELPARAM(cell.left + 60, (cell.top + cell.bottom) / 2);
  view->Tree()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  view->Tree()->SendMessage(WM_LBUTTONUP, 0, at);
  // Handling the click may post further messages, so they are worked off before the cases begin.
  PumpUntilIdle();

  struct Case {
    const char* name;
    // -1 stands for no selection.
    int row;
    const char* enabled;
  } cases[] = {
      {"a file", file, "true"},
      {"nothing", -1, "false"},
      {"a browser root", computer, "false"},
  };
  for (const Case& c : cases) {
    // Cleared first, because the click above, or the case before, may have left a row selected.
    view->SelectItem(-1, FALSE);
    if (c.row >= 0) view->SelectItem(c.row, TRUE);
    // The Delete items answer for the focused window, so the tree takes the focus again in each
    // case before the script asks.
    view->Tree()->SetFocus();
    PumpUntilIdle();
    // Two context menus carry a Delete item of their own, and both must give the same answer for
    // the same selection.
    for (const char16_t* item : {u"TLContext_LocalSite_Delete", u"TLContext_LocalFiles_Delete"})
      EXPECT_EQ(Evaluate(CString(u"tl.isMenuItemEnabled('") + item + u"')"), c.enabled) << c.name;
  }
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace shipped_site_menus_program_test
