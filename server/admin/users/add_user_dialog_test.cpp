// The add-user dialog over a publishing server answering in memory: the
// search, groups expanded to their members (nested and cyclic groups
// included), users already in the site, and the checks of OK.
#include "server/admin/users/add_user_dialog.h"

#include <QImage>
#include <QWidget>
#include <utility>

#include "platform/commctrl/tree_kit.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_widget_qt.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/testing/users_pages_test_support.h"

namespace {

using namespace users_pages_testing;

// Each test works on the fixture's in-memory server: SetUp fills it, Run opens the dialog against
// it, and the checks read chosen_, which the dialog fills through the pointer it is given.
class AddUserDialogTest : public UsersPageTest {
 protected:
  void SetUp() override {
    UsersPageTest::SetUp();
    Manage();
    // The settings are copied only after this fetch has succeeded. The dialog keeps a reference to
    // the copy, so it has to be a fixture member that outlives the dialog.
    ASSERT_TRUE(FetchSiteSettings(true, site_, true));
    settings_ = *GetSiteAdminSettings(index_);
    server_.site.users = {ServerUser(u"cy@example.test", u"Cy Moss", u"Editors")};
    // Cy has no role in the search results, so the "(Editors)" and the member mark in a row can
    // only come from matching the address against the site's users.
    server_.results[""] = {ServerUser(u"bob@example.test", u"Bob Ray", u""),
                           ServerUser(u"cy@example.test", u"Cy Moss", u"")};
    // Results are keyed by the search text and keep this order, which the tests rely on when they
    // select by row: Team is 0, Bob 1, Dan 2.
    server_.results["o"] = {ServerUser(u"Team", u"Team", u"", false), ServerUser(u"bob@example.test", u"Bob Ray", u""),
                            ServerUser(u"dan@example.test", u"Dan Oak", u"")};
    // Team holds Bob and the group Crew, which holds Team again and Eve.
    server_.site.groups["Team"] = {ServerUser(u"bob@example.test", u"Bob Ray", u""),
                                   ServerUser(u"Crew", u"Crew", u"", false),
                                   ServerUser(u"bob@example.test", u"Bob Ray", u"")};
    // Expanding Team gives Bob, then enters Crew, where Team was already visited and is skipped,
    // then Eve and Cy. The second Bob in Team adds nothing, so the order is Bob, Eve, Cy.
    server_.site.groups["Crew"] = {ServerUser(u"Team", u"Team", u"", false),
                                   ServerUser(u"eve@example.test", u"Eve Ash", u""),
                                   ServerUser(u"cy@example.test", u"Cy Moss", u"")};
  }
  // Runs the dialog; onDialog acts on it, other dialogs answer OK.
  bool Run(const std::function<void(HWND, CAddUserDialog&)>& onDialog, CString& role) {
    chosen_.clear();
    // The automation captures this pointer by reference. It is null until the dialog is
    // constructed and must be set before DoModal starts.
    CAddUserDialog* shown = nullptr;
    pl::SetDialogAutomation([&](HWND window) {
      if (!::GetDlgItem(window, CAddUserDialog::kFindButton)) {
        Click(window, IDOK);
        return;
      }
      onDialog(window, *shown);
      // A test that leaves the dialog open gets it cancelled here, as DoModal would otherwise not
      // return.
      if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
    });
    CAddUserDialog dialog(*site_, settings_, &chosen_);
    dialog.SetRoleName(role);
    shown = &dialog;
    // On cancel the caller's role stays as it was, but chosen_ can still hold what was added.
    if (dialog.DoModal() != IDOK) return false;
    role = dialog.GetRoleName();
    return true;
  }
  // Gives each row as its first column and its kind mark, so a site member reads "Cy Moss
  // (Editors) #2" and a group "Team #1".
  static std::vector<std::string> ListRows(CAddUserDialog& dialog, UserTreeList& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetCount(); ++row)
      rows.push_back(Utf8(list.CellText(row, 0)) + " #" + std::to_string(dialog.RowMark(list, row)));
    return rows;
  }
  static void Find(HWND window, const char16_t* text) {
    ::SetDlgItemTextW(window, CAddUserDialog::kSearchBox, text);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(CAddUserDialog::kSearchBox, EN_CHANGE), 0);
    Click(window, CAddUserDialog::kFindButton);
  }
  static void SelectFound(CAddUserDialog& dialog, std::initializer_list<int> rows) {
    // Row -1 with FALSE clears the selection first, so the rows given are the only ones selected.
    // An empty list just clears it.
    dialog.FoundList().SelectItem(-1, FALSE);
    for (int row : rows) dialog.FoundList().SelectItem(row, TRUE);
    dialog.UpdateAddButton();
  }
  std::vector<std::string> ChosenEmails() const {
    std::vector<std::string> out;
    for (const ChosenUser& user : chosen_) out.push_back(Utf8(user.email));
    return out;
  }
  // Whether the row's text shows pixels of the window's text colour and of
  // the grey of disabled text.
  static std::pair<bool, bool> RowColours(UserTreeList& list, int row) {
    RECT area{};
    ::SendMessageW(list.m_hWnd, kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&area));
    // The widget holds the whole window, its client edge included.
    RECT window{};
    ::GetWindowRect(list.m_hWnd, &window);
    // The row rectangle is in client coordinates and the image starts at the window's corner. With
    // the window at x 100 and its client area at 102, a row's left edge 0 becomes 2.
    POINT origin{0, 0};
    ::ClientToScreen(list.m_hWnd, &origin);
    ::OffsetRect(&area, origin.x - window.left, origin.y - window.top);
    const QImage shot = pl::WidgetOf(list.m_hWnd)->grab().toImage();
    const QColor text = QColorOf(::GetSysColor(COLOR_WINDOWTEXT));
    const QColor grey = QColorOf(::GetSysColor(COLOR_GRAYTEXT));
    std::pair<bool, bool> found{false, false};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const QColor pixel(shot.pixel(x, y));
        // Only an exact match counts, so blended pixels at the edges of letters are ignored and
        // one pure pixel is enough.
        found.first = found.first || pixel == text;
        found.second = found.second || pixel == grey;
      }
    return found;
  }
  static QColor QColorOf(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
  static void PickRole(HWND window, int entry) {
    ::SendDlgItemMessageW(window, CAddUserDialog::kRoleBox, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  }

  // These values only serve construction; SetUp replaces them with the settings fetched for the
  // site.
  CZAdminSettings settings_{false, CString()};
  std::vector<ChosenUser> chosen_;
};

TEST_P(AddUserDialogTest, OpeningListsTheEmptySearchAndFindWaitsForNewText) {
  CString role = u"Writers";
  Run(
      [&](HWND window, CAddUserDialog& dialog) {
        EXPECT_EQ(server_.searches, (std::vector<std::string>{""}));
        EXPECT_EQ(ListRows(dialog, dialog.FoundList()),
                  (std::vector<std::string>{"Bob Ray #0", "Cy Moss (Editors) #2"}));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, CAddUserDialog::kFindButton)));
        EXPECT_EQ(ItemText(window, CAddUserDialog::kRoleBox), "Writers");
        // The member's row is drawn grey, Bob's in the text colour.
        SelectFound(dialog, {});
        // Measured after the selection was cleared, so that no selection highlight takes part in
        // the colours.
        EXPECT_EQ(RowColours(dialog.FoundList(), 0), (std::pair<bool, bool>{true, false}));
        EXPECT_EQ(RowColours(dialog.FoundList(), 1), (std::pair<bool, bool>{false, true}));
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(CAddUserDialog::kSearchBox, EN_CHANGE), 0);
        // The change notice alone enables the button; the text in the box was not touched.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, CAddUserDialog::kFindButton)));
        Find(window, u"o");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, CAddUserDialog::kFindButton)));
        EXPECT_EQ(ListRows(dialog, dialog.FoundList()),
                  (std::vector<std::string>{"Team #1", "Bob Ray #0", "Dan Oak #0"}));
        // A member of the site cannot be added.
        Find(window, u"");
        // Row 1 of the empty search is Cy, who is in the site already.
        SelectFound(dialog, {1});
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, CAddUserDialog::kAddButton)));
        Find(window, u"nobody");
        // A search without results shows one row with a message, and it carries the user mark 0.
        EXPECT_EQ(ListRows(dialog, dialog.FoundList()),
                  (std::vector<std::string>{Text(u"sitesetup/wizard/selectusers/emptyfind") + " #0"}));
      },
      role);
}

TEST_P(AddUserDialogTest, AGroupAddsEachMemberOnceThroughNestedAndCyclicGroups) {
  CString role;
  pl::ScriptedMessageBoxes boxes;
  // The answers are used in order: No to the first warning keeps the dialog open, Yes to the
  // second lets it close.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  EXPECT_TRUE(Run(
      [&](HWND window, CAddUserDialog& dialog) {
        Find(window, u"o");
        // Team and Bob are selected together, so Bob is reached three times: twice inside Team and
        // once by his own row.
        SelectFound(dialog, {0, 1});
        Click(window, CAddUserDialog::kAddButton);
        EXPECT_EQ(ChosenEmails(),
                  (std::vector<std::string>{"bob@example.test", "eve@example.test", "cy@example.test"}));
        // One request for each group proves that the cycle ends at the visited check and not by
        // asking the server again.
        EXPECT_EQ(server_.site.groupAsks, (std::map<std::string, int>{{"Crew", 1}, {"Team", 1}}));
        EXPECT_EQ(ListRows(dialog, dialog.ChosenList()),
                  (std::vector<std::string>{"Bob Ray #0", "Eve Ash #0", "Cy Moss (Editors) #2"}));
        // Adding Bob again leaves one row.
        SelectFound(dialog, {1});
        Click(window, CAddUserDialog::kAddButton);
        EXPECT_EQ(dialog.ChosenList().GetCount(), 3);
        PickRole(window, 2);
        Click(window, IDOK);
        EXPECT_FALSE(pl::DialogEnded(window));
        Click(window, IDOK);
      },
      role));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"sitesetup/wizard/warning/users already added"));
  // Cy was in the list when OK was pressed. Once the warning is accepted, members of the site are
  // left out of the result.
  EXPECT_EQ(ChosenEmails(), (std::vector<std::string>{"bob@example.test", "eve@example.test"}));
  EXPECT_EQ(Utf8(role), "Writers");
}

TEST_P(AddUserDialogTest, OkRefusesNoUsersAndTheRoleBoxFirstEntry) {
  CString role;
  pl::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(Run(
      [&](HWND window, CAddUserDialog& dialog) {
        // Nothing is chosen yet, so this OK brings up the first of the two messages checked below.
        Click(window, IDOK);
        // Enter on a found row adds it.
        SelectFound(dialog, {0});
        // The message has to name the found list's window, since the key is meant for that list.
        // Row 0 of the opening search is Bob.
        MSG enter{dialog.FoundList().m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        EXPECT_TRUE(dialog.PreTranslateMessage(&enter));
        ASSERT_EQ(dialog.Chosen().size(), 1u);
        // A user is chosen now but no role was picked, which gives the second message.
        Click(window, IDOK);
        EXPECT_FALSE(pl::DialogEnded(window));
        // Removing and adding again.
        dialog.ChosenList().SelectItem(0, TRUE);
        dialog.UpdateRemoveButton();
        Click(window, CAddUserDialog::kRemoveButton);
        EXPECT_TRUE(dialog.Chosen().empty());
        // The found row is still selected from before, so Add works without selecting it again.
        Click(window, CAddUserDialog::kAddButton);
        ::CheckDlgButton(window, CAddUserDialog::kMailBox, BST_CHECKED);
        PickRole(window, 3);
        Click(window, IDOK);
      },
      role));
  // Two boxes for three presses of OK: the last one, with a user and a role, passes without a
  // message.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"sitesetup/wizard/error/empty/userlist"));
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[1].text), Text(u"sitesetup/wizard/error/group/invalid group"));
  EXPECT_EQ(Utf8(role), "Editors");
  // The mail box was checked, so one mailing goes out, with Bob as its only recipient.
  ASSERT_EQ(HandOuts().mailed.size(), 1u);
  ASSERT_EQ(HandOuts().mailed[0].size(), 1u);
  EXPECT_EQ(Utf8(HandOuts().mailed[0][0].email), "bob@example.test");
}

TEST_P(AddUserDialogTest, AddedUsersReachTheServerInOneBatch) {
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    // The page opens the dialog itself, so only a window handle is at hand and the rows are
    // selected by messages instead of through the dialog object.
    onOther_ = [&](HWND window) {
      if (!::GetDlgItem(window, CAddUserDialog::kFindButton)) {
        Click(window, IDOK);
        return;
      }
      Find(window, u"o");
      ::SendDlgItemMessageW(window, CAddUserDialog::kFoundList, kTreeKitSelect, static_cast<WPARAM>(-1), 0);
      ::SendDlgItemMessageW(window, CAddUserDialog::kFoundList, kTreeKitSelect, 1, 1);
      ::SendDlgItemMessageW(window, CAddUserDialog::kFoundList, kTreeKitSelect, 2, 1);
      Click(window, CAddUserDialog::kAddButton);
      PickRole(window, 2);
      Click(window, IDOK);
    };
    Press(page, AdminPageParent_Users::kAddUsersButton);
    ASSERT_EQ(SentBatches().size(), 1u);
    // Dan comes before Bob although Bob's row is first, because the page puts each new change at
    // the front of its queue.
    EXPECT_EQ(Changes(SentBatches()[0]),
              (std::vector<std::string>{"1 dan@example.test Writers", "1 bob@example.test Writers"}));
    EXPECT_NE(RowOf(page, "Cy Moss"), -1);
    EXPECT_NE(RowOf(page, "bob@example.test"), -1);
  });
}

// The tests take the server kind as a parameter and run here for kFtp alone.
INSTANTIATE_TEST_SUITE_P(Servers, AddUserDialogTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
