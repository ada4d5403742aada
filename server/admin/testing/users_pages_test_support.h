// The users pages' tests: the administration dialog on its users page over
// the loopback FTP site, with a publishing server answering in memory (its
// users, groups and searches, the batches of changes it was sent), a message
// store holding the opt-in site's user records, and the key hand-outs of the
// connection wizard recorded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/win/input/input_state.h"
#include "platform/win/system/message_box.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/testing/administration_test_support.h"
#include "server/admin/users/key_export_options.h"
#include "server/admin/users/managed_users_page.h"
#include "server/admin/users/opt_in_users_page.h"
#include "server/admin/users/role_dialogs.h"
#include "server/admin/users/users_page.h"

namespace users_pages_testing {

// The changes handed over in one UpdateUsers call, so a test can tell one batch of two changes
// from two batches of one.
struct Batch {
  std::vector<PublishingServerUserChange> changes;
};

inline std::vector<Batch>& SentBatches() {
  static std::vector<Batch> batches;
  return batches;
}

// A site record kept in memory. Tests fill the public fields, the code under test calls the
// overrides, and UpdateUsers alters users so that a later GetUsers shows the outcome.
class MemorySiteRecord : public PublishingServerSiteRecord {
 public:
  bool GetUsers(std::vector<PublishingServerUser>& out) override {
    out = users;
    return answers;
  }
  bool GetUsersInGroup(const CString& group, std::vector<PublishingServerUser>& members) override {
    // Counted before the lookup, so asks for unknown groups show too; the counts tell whether a
    // group was expanded more than once.
    ++groupAsks[std::string(pl::ToUtf8(group.View()))];
    const auto found = groups.find(std::string(pl::ToUtf8(group.View())));
    // A group without an entry is a failed answer, not an empty one, and members stays untouched.
    // An empty group needs an entry with an empty vector.
    if (found == groups.end()) return false;
    members = found->second;
    return true;
  }
  int UpdateUsers(const std::vector<PublishingServerUserChange>& changes) override {
    SentBatches().push_back({changes});
    for (const PublishingServerUserChange& change : changes) {
      // A change is played as a removal, then an addition at the end: with users ann and bob, a
      // new role for ann leaves bob, ann. The same steps serve a user who is not there yet, and a
      // changed id ends up with one record at most.
      std::erase_if(users, [&](const PublishingServerUser& u) { return u.userId == change.userId; });
      if (change.action != PublishingServerUserChange::kRemove)
        users.push_back({change.userId, change.userId, change.roleName, change.isUser});
    }
    // The changes have been applied even if the test set result to a failure.
    return result;
  }
  std::vector<PublishingServerUser> users;
  std::map<std::string, std::vector<PublishingServerUser>> groups;
  std::map<std::string, int> groupAsks;
  bool answers = true;
  int result = kUpdateDone;
};

// Server record and directory in one object, with one site below it. It answers to the ids that
// Manage() writes into the site; other ids find nothing.
class MemoryServer : public PublishingServerRecord, public PublishingServerDirectory {
 public:
  PublishingServerRecord* FindServer(const CString& id) override { return id == u"srv" ? this : nullptr; }
  PublishingServerSiteRecord* FindSiteRecord(const CString& id) override { return id == u"site-1" ? &site : nullptr; }
  bool SearchUsers(const CString& text, std::vector<PublishingServerUser>& found, bool& incomplete) override {
    // Asked texts are kept in order, the unanswered ones included. results is matched by the whole
    // text, so a test needs an entry for each search it wants answered; without one the search
    // fails, which is not the same as finding nobody.
    searches.push_back(pl::ToUtf8(text.View()));
    const auto answer = results.find(searches.back());
    if (answer == results.end()) return false;
    found = answer->second;
    incomplete = cutShort;
    return true;
  }
  CString DisplayAddress() const override { return u"connect:keys.example.test"; }
  MemorySiteRecord site;
  std::map<std::string, std::vector<PublishingServerUser>> results;
  std::vector<std::string> searches;
  bool cutShort = false;
};

// The opt-in site's user records, kept as the message store keeps them.
class MemoryUserManager : public SiteMessageManager {
 public:
  explicit MemoryUserManager(std::vector<SiteUserDataEntry>& messages) : messages_(messages) {}
  void SetGuardPageName(const CString&) override {}
  void DetectNamingScheme(SiteMessagingAccess&) override {}
  CString GetListFolder() const override { return CString(u"all"); }
  CString GetMailboxFolder(const CString& userId) const override { return userId; }
  void AddFolder(const CString&) override {}
  // Returns a copy, so a caller may write or delete messages while it walks the result.
  std::vector<SiteUserDataEntry> ListUserDataMessages() override { return messages_; }
  bool WriteListMessage(const SiteUserDataEntry& message, SiteMessagingAccess&) override {
    messages_.push_back(message);
    return true;
  }
  bool DeleteMessage(const CString& key, SiteMessagingAccess&) override {
    // Removes the messages with that key and reports success even when there was none.
    std::erase_if(messages_, [&](const SiteUserDataEntry& m) { return m.key == key; });
    return true;
  }

 private:
  std::vector<SiteUserDataEntry>& messages_;
};

class MemoryUserStore : public MessageStore, public SiteWorkspace {
 public:
  std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(QVVerIRChannelBroker&, const CString&, const CString&,
                                                         const CString&, bool) override {
    return std::make_unique<SiteMessagingAccess>();
  }
  std::unique_ptr<SiteMessageManager> CreateManager(const CString&, const CString&, const CString&, bool) override {
    // The managers handed out here work on the same vector, so what one writes the next one lists,
    // and a test can read it in messages.
    return std::make_unique<MemoryUserManager>(messages);
  }
  void CheckInbox(CSiteInfo&) override {}
  void Add(const char* key, const char16_t* id, const char16_t* name, const char16_t* role) {
    SiteUserDataEntry message;
    message.key = CString(pl::FromUtf8(key));
    message.userId = id;
    message.userName = name;
    message.roleName = role;
    messages.push_back(message);
  }
  std::vector<SiteUserDataEntry> messages;
};

// What the replaced key hooks were called with. exports and exportRoles grow together: entry i of
// both belongs to the same call.
struct KeyHandOuts {
  std::vector<std::vector<KeyMailRecipient>> mailed;
  int saved = 0;
  std::vector<int> exports;
  std::vector<CString> exportRoles;
};

// Static because the hooks set in SetUp capture nothing; SetUp starts it afresh for each test.
inline KeyHandOuts& HandOuts() {
  static KeyHandOuts handOuts;
  return handOuts;
}

inline PublishingServerUser ServerUser(const char16_t* id, const char16_t* name, const char16_t* role,
                                       bool isUser = true) {
  return {id, name, role, isUser};
}

// A test fills server_ or store_, calls Manage() if the site is to belong to the publishing
// server, and then calls Administer, whose callback works on the open page with Select, Press and
// Rows.
class UsersPageTest : public AdministrationTest {
 protected:
  void SetUp() override {
    AdministrationTest::SetUp();
    WriteServerSettings(SettingsFile(Role("Admins") + Role("Writers") + Role("Editors")));
    site_->m_EmailAddress = u"ann@example.test";
    // The registrations are plain pointers to members of the fixture, so TearDown withdraws them
    // before the fixture goes.
    SetPublishingServerDirectory(&server_);
    SetMessageStore(&store_);
    SetActiveSiteWorkspace(&store_);
    SentBatches().clear();
    HandOuts() = KeyHandOuts();
    AdminNeighbours& admin = GetAdminNeighbours();
    admin.mailServerKey = [](CWnd*, CSiteInfo&, const std::vector<KeyMailRecipient>& users) {
      HandOuts().mailed.push_back(users);
      return true;
    };
    admin.saveServerKey = [](CWnd*, CSiteInfo&) {
      ++HandOuts().saved;
      return true;
    };
    admin.openExportWizard = [](int index, const CString& role) {
      HandOuts().exports.push_back(index);
      HandOuts().exportRoles.push_back(role);
    };
  }
  void TearDown() override {
    AdminNeighbours& admin = GetAdminNeighbours();
    admin.mailServerKey = nullptr;
    admin.saveServerKey = nullptr;
    admin.openExportWizard = nullptr;
    // Lets go of the Control key, so that a test that held it down does not pass it on to the
    // next.
    pl::NoteKey(VK_CONTROL, false);
    SetActiveSiteWorkspace(nullptr);
    SetMessageStore(nullptr);
    SetPublishingServerDirectory(nullptr);
    AdministrationTest::TearDown();
  }
  void Manage() {
    site_->m_AdminServerId = u"srv";
    site_->m_AdminServerSiteId = u"site-1";
  }
  // The administration dialog, its users page handed to onPage; other
  // dialogs go to onOther_ (OK when none is set). The dialog is cancelled
  // afterwards unless onPage closed it.
  int Administer(const std::function<void(HWND, AdminPage_Users_Dynamic&)>& onPage) {
    EXPECT_TRUE(FetchSiteSettings(true, site_, true));
    int64_t opened = 0;
    AdministrationDialog dialog(nullptr, index_, &opened);
    // Set only while the dialog is up. SettingsRoles() reads through it, so it may be called from
    // the callbacks alone.
    dialog_ = &dialog;
    pl::SetDialogAutomation([&](HWND window) {
      if (!IsAdministrationDialog(window)) {
        if (onOther_) {
          onOther_(window);
        } else {
          Click(window, IDOK);
        }
        return;
      }
      auto* page = dynamic_cast<AdminPage_Users_Dynamic*>(dialog.GetCurrentPage());
      // A wrong page is noted as a failure and the dialog is still cancelled below, so DoModal
      // returns.
      EXPECT_NE(page, nullptr);
      if (page) onPage(window, *page);
      if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
    });
    const int result = static_cast<int>(dialog.DoModal());
    dialog_ = nullptr;
    return result;
  }
  // The rows of the page's tree as "text" or "  text" one level down.
  static std::vector<std::string> Rows(AdminPageParent_Users& page) {
    std::vector<std::string> rows;
    UserTreeList& tree = page.Tree();
    for (int row = 0; row < tree.GetCount(); ++row)
      rows.push_back(std::string(tree.GetLevel(row) > 0 ? "  " : "") + Utf8(tree.CellText(row, 0)));
    return rows;
  }
  static int RowOf(AdminPageParent_Users& page, const std::string& text) {
    const std::vector<std::string> rows = Rows(page);
    // Matches at either level, and the first hit wins when a name occurs more than once.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == text || rows[i] == "  " + text) return static_cast<int>(i);
    return -1;
  }
  static void Select(AdminPageParent_Users& page, std::initializer_list<std::string> texts) {
    // Clears the selection, then adds row by row; one notification at the end tells the page. The
    // texts must be in the tree, since RowOf gives -1 for others.
    page.Tree().SelectItem(-1, FALSE);
    for (const std::string& text : texts) page.Tree().SelectItem(RowOf(page, text), TRUE);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(AdminPageParent_Users::kTreeId, kTreeKitSelectionChanged),
                   reinterpret_cast<LPARAM>(page.Tree().m_hWnd));
  }
  // Goes to the page that holds the button, not to the dialog window, and unlike Click pumps no
  // messages.
  static void Press(CWnd& page, int id) {
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
  }
  static std::string ItemText(HWND window, int id) {
    char16_t text[512] = {};
    ::GetDlgItemTextW(window, id, text, 512);
    return pl::ToUtf8(std::u16string_view(text));
  }
  static std::vector<std::string> ListItems(HWND dialog, int id) {
    std::vector<std::string> items;
    const HWND list = ::GetDlgItem(dialog, id);
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT is told no buffer size, so entries have to be shorter than 256 characters.
      char16_t text[256] = {};
      ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(pl::ToUtf8(std::u16string_view(text)));
    }
    return items;
  }
  static std::string SelectedItem(HWND dialog, int id) {
    const HWND list = ::GetDlgItem(dialog, id);
    const int selected = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
    if (selected < 0) return "(none)";
    char16_t text[256] = {};
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return pl::ToUtf8(std::u16string_view(text));
  }
  // Picks the role of that name in a role dialog and presses OK.
  static void Pick(HWND dialog, const std::string& role) {
    const std::vector<std::string> items = ListItems(dialog, ChangeUsersRoleDialog::kRoleList);
    for (size_t i = 0; i < items.size(); ++i) {
      // LB_SETCURSEL sends no LBN_SELCHANGE of its own, so the dialog gets one by hand. A role
      // that is not in the list leaves the selection alone, and OK is pressed all the same.
      if (items[i] != role) continue;
      ::SendMessageW(::GetDlgItem(dialog, ChangeUsersRoleDialog::kRoleList), LB_SETCURSEL, i, 0);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ChangeUsersRoleDialog::kRoleList, LBN_SELCHANGE), 0);
    }
    Click(dialog, IDOK);
  }
  static std::vector<std::string> Changes(const Batch& batch) {
    std::vector<std::string> out;
    for (const PublishingServerUserChange& c : batch.changes)
      out.push_back(std::to_string(c.action) + " " + Utf8(c.userId) + " " + Utf8(c.roleName));
    return out;
  }
  std::vector<std::string> SettingsRoles() const {
    std::vector<std::string> names;
    for (const auto& role : dialog_->Settings().roles) names.push_back(Utf8(role->GetName()));
    return names;
  }

  MemoryServer server_;
  MemoryUserStore store_;
  AdministrationDialog* dialog_ = nullptr;
  // Set before Administer when a dialog opened from the page needs another answer than OK.
  std::function<void(HWND)> onOther_;
};

}  // namespace users_pages_testing
