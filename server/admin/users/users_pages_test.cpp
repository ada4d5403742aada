// The users page of the administration dialog: the roles with their users,
// role creation and removal, and the users of a managed site changed on its
// publishing server or of an opt-in site removed from its user records.
#include "platform/afx/routed_pump.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "server/admin/testing/users_pages_test_support.h"
#include "shell/dialogs/sheets/tree_list_dialog.h"

namespace {

using namespace users_pages_testing;

// Adds nothing to its base; its own name is what TEST_P and INSTANTIATE_TEST_SUITE_P below
// register the tests under.
class UsersPagesTest : public UsersPageTest {};

// The tree lists the roles by name, while the settings hold them as Admins, Writers, Editors. For
// Cy Moss the current role is therefore 2, the place of Editors in the settings, and the current
// user is 1, the place in the server's user list.
TEST_P(UsersPagesTest, SelectingAUserMakesItsRoleCurrent) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers"),
                        ServerUser(u"cy@example.test", u"Cy Moss", u"Editors")};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    auto* page = dynamic_cast<AdminPage_UsersManaged*>(container.Child());
    ASSERT_NE(page, nullptr);
    // Set before the selection, so that the description label has a text of its own to show once
    // Editors is current.
    dialog_->Settings().roles[2]->group_description = u"They edit.";
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Admins", "Editors", "  Cy Moss", "Writers", "  Bob Ray"}));
    Select(*page, {"Cy Moss"});
    EXPECT_EQ(page->CurrentRole(), 2);
    EXPECT_EQ(page->CurrentUser(), 1);
    EXPECT_EQ(ItemText(page->m_hWnd, AdminPageParent_Users::kRoleLabel), "Role: Editors");
    EXPECT_EQ(ItemText(page->m_hWnd, AdminPageParent_Users::kRoleDescription), "They edit.");
    EXPECT_EQ(ItemText(page->m_hWnd, AdminPageParent_Users::kEditRoleButton), "&Edit Editors Settings...");
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page->m_hWnd, AdminPageParent_Users::kRoleLabel)));
  });
}

// ConfirmRoleRemoval turns index 0 away before it asks anything, so the only box is the refusal
// and no answer has to be scripted.
TEST_P(UsersPagesTest, TheFirstRoleIsNeverRemovedNorAskedAbout) {
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    pl::ScriptedMessageBoxes boxes;
    Select(page, {"Admins"});
    Press(page, AdminPageParent_Users::kRemoveButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/cannot celete default group"));
    EXPECT_EQ(SettingsRoles(), (std::vector<std::string>{"Admins", "Writers", "Editors"}));
  });
}

// The cases cover a name taken in another letter case, a dropped apostrophe, a number that counts
// on from 7 to 8, and a free name that stays as typed.
TEST_P(UsersPagesTest, NewRoleNamesAreMadeUnique) {
  WriteServerSettings(SettingsFile(Role("Admins") + Role("writer") + Role("Editor 7")));
  const struct {
    const char16_t* typed;
    const char* stored;
  } cases[] = {{u"Writer", "Writer 2"}, {u"O'Brien", "OBrien"}, {u"Editor 7", "Editor 8"}, {u"Fresh", "Fresh"}};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    // MakeUniqueRoleName stores nothing, so each case meets the same three roles.
    for (const auto& c : cases) EXPECT_EQ(Utf8(page.MakeUniqueRoleName(c.typed)), c.stored);
    // The handler has to be in place before Press, because the dialog opens and closes within that
    // call.
    onOther_ = [](HWND dialog) {
      ::SetDlgItemTextW(dialog, NewRoleDialog::kNameBox, u"Writer");
      Click(dialog, IDOK);
    };
    Press(page, AdminPageParent_Users::kNewRoleButton);
    EXPECT_EQ(SettingsRoles(), (std::vector<std::string>{"Admins", "writer", "Editor 7", "Writer 2"}));
    // The new role is appended, so its index is 3. Its row in the tree is a different matter and
    // is looked up by name below.
    EXPECT_EQ(page.CurrentRole(), 3);
    EXPECT_EQ(page.Tree().GetSelectedCount(), 1);
    EXPECT_EQ(RowOf(page, "Writer 2"), page.Tree().GetFirstSelected());
  });
}

// The new role's proposed name has the keyboard, selected: what the
// administrator types replaces it.
TEST_P(UsersPagesTest, TypingInTheNewRoleDialogReplacesTheProposedName) {
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    onOther_ = [](HWND dialog) {
      // The text goes to whatever has the focus, not to a named control, so the test also fails
      // when the dialog opens with the focus elsewhere. If the proposed name were not selected,
      // Team would be added to it.
      dlgtest::Type(::GetFocus(), u"Team", dialog);
      Click(dialog, IDOK);
    };
    Press(page, AdminPageParent_Users::kNewRoleButton);
    EXPECT_EQ(SettingsRoles(), (std::vector<std::string>{"Admins", "Writers", "Editors", "Team"}));
  });
}

// The settings lack Writer and Publisher, so both follow Editors as possible bases. Admins is
// selected on the page but is left out of the list, and the preselection falls to Editors.
TEST_P(UsersPagesTest, TheNewRoleDialogOffersMissingRolesAndNeverTheFirst) {
  WriteServerSettings(SettingsFile(Role("Admins") + Role("Editors")));
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    std::vector<std::string> offered;
    std::string preselected;
    onOther_ = [&](HWND dialog) {
      offered = ListItems(dialog, ChangeUsersRoleDialog::kRoleList);
      preselected = SelectedItem(dialog, ChangeUsersRoleDialog::kRoleList);
      ::SetDlgItemTextW(dialog, NewRoleDialog::kNameBox, u"Reviewers");
      // Pick also accepts the dialog: the role exists afterwards without a click on OK here.
      Pick(dialog, "Publisher");
    };
    Select(page, {"Admins"});
    Press(page, AdminPageParent_Users::kNewRoleButton);
    EXPECT_EQ(offered, (std::vector<std::string>{"Editors", "Writer", "Publisher"}));
    EXPECT_EQ(preselected, "Editors");
    // Only the chosen base's settings came along, not the role itself.
    EXPECT_EQ(SettingsRoles(), (std::vector<std::string>{"Admins", "Editors", "Reviewers"}));
    // Reviewers is based on Publisher, which OfferedRole sets up with publishing allowed. The flag
    // and the description can only have come with the copy of that base.
    EXPECT_TRUE(dialog_->Settings().roles[2]->group_can_publish);
    EXPECT_EQ(Utf8(dialog_->Settings().roles[2]->group_description),
              Text(u"QuilloristAdmin/StrInitialPublisherDescription"));

    // An empty name keeps the dialog open with its message.
    pl::ScriptedMessageBoxes boxes;
    bool stayed = false;
    onOther_ = [&](HWND dialog) {
      ::SetDlgItemTextW(dialog, NewRoleDialog::kNameBox, u"");
      Click(dialog, IDOK);
      // Has to be read between the two clicks: Cancel then closes the dialog and lets Press
      // return.
      stayed = !pl::DialogEnded(dialog);
      Click(dialog, IDCANCEL);
    };
    Press(page, AdminPageParent_Users::kNewRoleButton);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/must enter group name"));
    EXPECT_EQ(SettingsRoles().size(), 3u);
  });
}

// OnNewRole reads the Ctrl state itself, so the key is noted as down before the button is pressed.
// Bob Ray is in row 5 of the tree, the last one, and in row 1 of the list sorted by name, so the
// selection has to follow the user and not the row.
TEST_P(UsersPagesTest, CtrlWithNewRoleTogglesTheFlatListKeepingTheSelectedUser) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers"),
                        ServerUser(u"cy@example.test", u"Cy Moss", u"Editors"),
                        ServerUser(u"zed@example.test", u"Al Zed", u"Editors")};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    Select(page, {"Bob Ray"});
    pl::NoteKey(VK_CONTROL, true);
    Press(page, AdminPageParent_Users::kNewRoleButton);
    EXPECT_EQ(page.GetDisplayMode(), AdminPageParent_Users::UserList);
    EXPECT_EQ(page.Tree().ColumnCount(), 3);
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Al Zed", "Bob Ray", "Cy Moss"}));
    EXPECT_EQ(Utf8(page.Tree().CellText(1, 1)), "bob@example.test");
    EXPECT_EQ(Utf8(page.Tree().CellText(1, 2)), "Writers");
    EXPECT_EQ(page.Tree().GetFirstSelected(), 1);
    // Sorted by the column clicked: e-mail, then role (in the settings' order).
    const struct {
      // By e-mail the order is bob, cy, zed. By role, Writers comes before Editors as in the
      // settings, and the two Editors fall back to their names: Al Zed precedes Cy Moss although
      // the sort before had them the other way round.
      int column;
      std::vector<std::string> rows;
    } sorts[] = {{1, {"Bob Ray", "Cy Moss", "Al Zed"}}, {2, {"Bob Ray", "Al Zed", "Cy Moss"}}};
    for (const auto& sort : sorts) {
      page.OnColumnClick(sort.column);
      EXPECT_EQ(Rows(page), sort.rows) << sort.column;
    }
    // Ctrl is still down, so this press switches back to the tree. With the key released first it
    // would open the New Role dialog instead.
    Press(page, AdminPageParent_Users::kNewRoleButton);
    pl::NoteKey(VK_CONTROL, false);
    EXPECT_EQ(page.GetDisplayMode(), AdminPageParent_Users::RoleTree);
    EXPECT_EQ(page.Tree().GetFirstSelected(), RowOf(page, "Bob Ray"));
    // Neither press went on to create a role.
    EXPECT_EQ(SettingsRoles().size(), 3u);
  });
}

// The page is chosen anew when the container is shown, so each change to the site is made while it
// is hidden. Child() is asked again after each show, since the page found earlier may have been
// replaced.
TEST_P(UsersPagesTest, ThePageFollowsTheSiteUserModel) {
  Administer([&](HWND window, AdminPage_Users_Dynamic& container) {
    EXPECT_NE(dynamic_cast<AdminPage_UsersOptIn*>(container.Child()), nullptr);
    EXPECT_EQ(container.GetPageId(), static_cast<int>(AdminPage_UsersOptIn::kTemplate));
    // The key manager started on the publishing-server page.
    container.ShowWindow(SW_HIDE);
    Manage();
    container.ShowWindow(SW_SHOW);
    EXPECT_NE(dynamic_cast<AdminPage_UsersManaged*>(container.Child()), nullptr);
    EXPECT_EQ(container.GetPageId(), static_cast<int>(AdminPage_UsersManaged::kTemplate));
    container.ShowWindow(SW_HIDE);
    // With its server id emptied the site counts as opt-in again, and the container must return to
    // the kind of page it began with.
    site_->m_AdminServerId.Empty();
    container.ShowWindow(SW_SHOW);
    EXPECT_NE(dynamic_cast<AdminPage_UsersOptIn*>(container.Child()), nullptr);
    (void)window;
  });
}

// A role is left out of the offer only when it is the one role involved. Bob Ray and Cy Moss come
// from Writers and Editors, so all three roles are offered; selecting the role Writers stands for
// its two users and leaves Admins and Editors.
TEST_P(UsersPagesTest, ChangeRoleOffersTheOtherRolesAndMovesAllUsersOfARole) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers"),
                        ServerUser(u"dan@example.test", u"Dan Oak", u"Writers"),
                        ServerUser(u"cy@example.test", u"Cy Moss", u"Editors")};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    std::vector<std::vector<std::string>> offers;
    // Users of two roles: every role is offered; cancelling sends nothing.
    onOther_ = [&](HWND dialog) {
      offers.push_back(ListItems(dialog, ChangeUsersRoleDialog::kRoleList));
      Click(dialog, IDCANCEL);
    };
    Select(page, {"Bob Ray", "Cy Moss"});
    Press(page, AdminPageParent_Users::kChangeRoleButton);
    EXPECT_TRUE(SentBatches().empty());
    onOther_ = [&](HWND dialog) {
      offers.push_back(ListItems(dialog, ChangeUsersRoleDialog::kRoleList));
      Pick(dialog, "Editors");
    };
    Select(page, {"Writers"});
    Press(page, AdminPageParent_Users::kChangeRoleButton);
    // Checked with ASSERT because the lines below index into offers.
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], (std::vector<std::string>{"Admins", "Writers", "Editors"}));
    EXPECT_EQ(offers[1], (std::vector<std::string>{"Admins", "Editors"}));
    ASSERT_EQ(SentBatches().size(), 1u);
    // Both moves travel in one batch, in reverse order of the server's list: dan, at index 1,
    // comes before bob, at index 0.
    EXPECT_EQ(Changes(SentBatches()[0]),
              (std::vector<std::string>{"3 dan@example.test Editors", "3 bob@example.test Editors"}));
    EXPECT_EQ(Rows(page),
              (std::vector<std::string>{"Admins", "Editors", "  Bob Ray", "  Cy Moss", "  Dan Oak", "Writers"}));
    EXPECT_EQ(SentBatches().size(), 1u);
  });
}

// Three ways through the removal: the first question is declined, it is accepted but the choice of
// a new role is cancelled, or both are accepted. Only the last sends the move and drops the role;
// the other two must leave the server and the settings untouched.
TEST_P(UsersPagesTest, ARoleWithUsersMovesThemBeforeItGoes) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers")};
  const struct {
    int firstAnswer;
    bool pickRole;
    bool removed;
  } cases[] = {{IDCANCEL, false, false}, {IDOK, false, false}, {IDOK, true, true}};
  for (const auto& c : cases) {
    // The batches and the users outlive a single dialog, so both are put back before each case;
    // otherwise counts from one case would leak into the next.
    SentBatches().clear();
    server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers")};
    Administer([&](HWND, AdminPage_Users_Dynamic& container) {
      AdminPageParent_Users& page = *container.Child();
      pl::ScriptedMessageBoxes boxes;
      boxes.Answer(c.firstAnswer);
      int roleDialogs = 0;
      onOther_ = [&](HWND dialog) {
        ++roleDialogs;
        if (c.pickRole) {
          Pick(dialog, "Editors");
        } else {
          Click(dialog, IDCANCEL);
        }
      };
      Select(page, {"Writers"});
      Press(page, AdminPageParent_Users::kRemoveButton);
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/delete nonempty role"));
      // The role dialog follows only an accepted first question, so declining must not open it at
      // all.
      EXPECT_EQ(roleDialogs, c.firstAnswer == IDOK ? 1 : 0);
      EXPECT_EQ(SentBatches().size(), c.removed ? 1u : 0u);
      EXPECT_EQ(SettingsRoles().size(), c.removed ? 2u : 3u);
      if (c.removed) {
        EXPECT_EQ(Rows(page), (std::vector<std::string>{"Admins", "Editors", "  Bob Ray"}));
      }
    });
  }
}

// Bob Ray and Cy Moss are selected together and must cost one request, not two. The server's list
// has bob at 0 and cy at 1, so cy comes first in the batch.
TEST_P(UsersPagesTest, RemovedUsersGoInOneBatchTheLastFirst) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers"),
                        ServerUser(u"cy@example.test", u"Cy Moss", u"writers"),
                        ServerUser(u"ann@example.test", u"Ann Lee", u"Admins")};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    // A role spelled in another case still lists its users.
    EXPECT_EQ(Rows(page),
              (std::vector<std::string>{"Admins", "  Ann Lee", "Editors", "Writers", "  Bob Ray", "  Cy Moss"}));
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Select(page, {"Bob Ray", "Cy Moss"});
    Press(page, AdminPageParent_Users::kRemoveButton);
    ASSERT_EQ(SentBatches().size(), 1u);
    // Each entry carries the role as the user's record spells it, so "writers" is not changed to
    // the spelling in the settings.
    EXPECT_EQ(Changes(SentBatches()[0]),
              (std::vector<std::string>{"2 cy@example.test writers", "2 bob@example.test Writers"}));
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Admins", "  Ann Lee", "Editors", "Writers"}));
    // The administrator's own entry stays.
    Select(page, {"Ann Lee"});
    Press(page, AdminPageParent_Users::kRemoveButton);
    // Shown() still holds the box from the first removal, so the refusal is the last one. The
    // batch count staying at 1 proves that nothing was sent for Ann Lee.
    EXPECT_EQ(pl::ToUtf8(boxes.Shown().back().text), Text(u"AdminDialog/cantremoveself"));
    EXPECT_EQ(SentBatches().size(), 1u);
  });
}

// Covers both ways of handing out keys, by mail and to a file. Team is set up with false as its
// last argument, and that flag has to arrive in the mailed list as isUser.
TEST_P(UsersPagesTest, TheKeyIsMailedToTheSelectedUsersWithTheirFlags) {
  Manage();
  server_.site.users = {ServerUser(u"bob@example.test", u"Bob Ray", u"Writers"),
                        ServerUser(u"team@example.test", u"Team", u"Writers", false)};
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    std::string notice;
    onOther_ = [&](HWND dialog) {
      // The notice keeps the placeholder's id inside its box.
      for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgItem(child, ConnectionKeyManagerExportOptions::kNoticePlaceholder))
          notice = ItemText(child, ConnectionKeyManagerExportOptions::kNoticePlaceholder);
      Click(dialog, IDOK);
    };
    // An empty selection still leads to a mail, only without recipients. The next press has the
    // role Writers selected, which stands for both of its users.
    Select(page, {});
    Press(page, AdminPageParent_Users::kSendKeysButton);
    Select(page, {"Writers"});
    Press(page, AdminPageParent_Users::kSendKeysButton);
    ASSERT_EQ(HandOuts().mailed.size(), 2u);
    EXPECT_TRUE(HandOuts().mailed[0].empty());
    ASSERT_EQ(HandOuts().mailed[1].size(), 2u);
    EXPECT_TRUE(HandOuts().mailed[1][0].isUser);
    EXPECT_FALSE(HandOuts().mailed[1][1].isUser);
    EXPECT_EQ(notice, "The connection key comes from the publishing server connect:keys.example.test.");
    // CheckDlgButton changes just the button it names, so the mail option has to be cleared as
    // well as the save option set.
    onOther_ = [&](HWND dialog) {
      ::CheckDlgButton(dialog, ConnectionKeyManagerExportOptions::kMailOption, BST_UNCHECKED);
      ::CheckDlgButton(dialog, ConnectionKeyManagerExportOptions::kSaveOption, BST_CHECKED);
      Click(dialog, IDOK);
    };
    Press(page, AdminPageParent_Users::kSendKeysButton);
    EXPECT_EQ(HandOuts().saved, 1);
  });
}

// Without a call to Manage() the site is an opt-in one, and its users come from the records in
// store_. These are added before the dialog opens so that the first listing already has them.
TEST_P(UsersPagesTest, OptInUsersLeaveTheSiteRecordsAtOnce) {
  store_.Add("m1", u"bob@example.test", u"Bob Ray", u"Writers");
  store_.Add("m2", u"cy@example.test", u"Cy Moss", u"Editors");
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    auto* page = dynamic_cast<AdminPage_UsersOptIn*>(container.Child());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Admins", "Editors", "  Cy Moss", "Writers", "  Bob Ray"}));
    // On this page both buttons lead to a key export for the same site, hence index_ twice below.
    for (int command : {AdminPageParent_Users::kAddUsersButton, AdminPageParent_Users::kSendKeysButton})
      Press(*page, command);
    EXPECT_EQ(HandOuts().exports, (std::vector<int>{index_, index_}));
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Select(*page, {"Bob Ray"});
    Press(*page, AdminPageParent_Users::kRemoveButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/optin/remove user prompt"));
    // Looked at while the dialog is still open: the record must be gone without waiting for OK.
    ASSERT_EQ(store_.messages.size(), 1u);
    EXPECT_EQ(Utf8(store_.messages[0].userId), "cy@example.test");
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Admins", "Editors", "  Cy Moss", "Writers"}));
  });
}

// Export Key... hands out a key for the role chosen on the page: the role
// of a chosen user counts as chosen.
TEST_P(UsersPagesTest, ExportKeyIsForTheRoleChosenOnThePage) {
  store_.Add("m1", u"bob@example.test", u"Bob Ray", u"Writers");
  Administer([&](HWND, AdminPage_Users_Dynamic& container) {
    auto* page = dynamic_cast<AdminPage_UsersOptIn*>(container.Child());
    ASSERT_NE(page, nullptr);
    // The first two choices are roles, the third is a user. Bob Ray belongs to Writers, so his
    // turn must export for Writers and not keep Editors from the turn before.
    for (const char* chosen : {"Writers", "Editors", "Bob Ray"}) {
      Select(*page, {chosen});
      Press(*page, AdminPageParent_Users::kAddUsersButton);
    }
    EXPECT_EQ(HandOuts().exportRoles, (std::vector<CString>{u"Writers", u"Editors", u"Writers"}));
  });
}

// The keyboard reaches the role list from the dialog's page list and leaves
// the page again with Tab; Enter on the page is the dialog's OK.
TEST_P(UsersPagesTest, TabReachesTheRoleListAndEnterIsTheDialogsOk) {
  // Sends one key stroke to whatever has the focus and lets the messages run after each half. The
  // focus is asked for again before the release, because a Tab has moved it by then. Once the
  // press has ended the dialog no release is sent.
  const auto key = [](HWND window, int vk, const QString& text) {
    dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyPress, vk, Qt::NoModifier, text);
    PumpRoutedUntilIdle(window);
    if (pl::DialogEnded(window)) {
      // The pump took the message that wakes the dialog's loop.
      ::PostMessageW(window, WM_NULL, 0, 0);
      return;
    }
    dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyRelease, vk, Qt::NoModifier);
    PumpRoutedUntilIdle(window);
  };
  std::vector<std::string> path;
  const int result = Administer([&](HWND window, AdminPage_Users_Dynamic& container) {
    AdminPageParent_Users& page = *container.Child();
    const HWND pageList = ::GetDlgItem(window, TreeListDialog::kPageList);
    ::SetFocus(pageList);
    // Goes round until Tab is back at the page list. The test for an empty path lets the first
    // turn start there, and the limit of 12 ends the loop if the focus never returns.
    for (int i = 0; i < 12 && (path.empty() || ::GetFocus() != pageList); ++i) {
      key(window, VK_TAB, QStringLiteral("\t"));
      const HWND focus = ::GetFocus();
      // Direct children of the page are marked, so the path shows where Tab enters the page and
      // where it leaves it.
      path.push_back((::GetParent(focus) == page.m_hWnd ? "page " : "") + std::to_string(::GetDlgCtrlID(focus)));
    }
    ::SetFocus(page.Tree().m_hWnd);
    // The focus was put on the tree just before, so Enter is pressed inside the page and still has
    // to end the whole dialog.
    key(window, VK_RETURN, QStringLiteral("\r"));
  });
  EXPECT_EQ(result, IDOK);
  // Nine stops make one full round: three controls of the dialog, five of the page, and then the
  // page list where it began.
  EXPECT_EQ(path, (std::vector<std::string>{"1", "2", "10944", "page 100", "page 11165", "page 11278", "page 29074",
                                            "page 11279", "1169"}));
}

// Runs each test once, for the FTP server kind; KindName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Servers, UsersPagesTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
