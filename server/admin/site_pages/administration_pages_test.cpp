// The administration dialog's single-value pages and its web server lists,
// each driven through its controls in the shown dialog on the loopback FTP
// server.
#include <filesystem>
#include <fstream>

#include "SiteManager/site_manager.h"
#include "foundation/drawing/ui_font_table.h"
#include "images/store/url_object_store.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_fetch.h"
#include "server/admin/site_pages/administration_page.h"
#include "server/admin/site_pages/compatibility_page.h"
#include "server/admin/site_pages/draft_defaults_page.h"
#include "server/admin/site_pages/index_files_page.h"
#include "server/admin/site_pages/list_entry_dialogs.h"
#include "server/admin/site_pages/rollback_page.h"
#include "server/admin/site_pages/web_addresses_page.h"
#include "server/admin/site_pages/web_server_page.h"
#include "server/admin/testing/administration_test_support.h"
#include "server/admin/testing/users_pages_test_support.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

namespace fs = std::filesystem;

// Each test changes the live settings or the server's files, opens the real dialog on one page
// through RunOnPage, and then checks what was stored, shown or deleted.
class AdministrationPagesTest : public AdministrationTest {
 protected:
  void SetUp() override {
    AdministrationTest::SetUp();
    // The tests dereference GetSiteAdminSettings without a check, so a fetch that fails has to
    // stop them here.
    ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  }
  // Runs the dialog with the page of that id shown, then closes it with
  // closeWith unless the step did.
  template <class Page>
  INT_PTR RunOnPage(const std::function<void(HWND dialog, Page& page)>& step, int closeWith = IDCANCEL) {
    // The settings file's time is read afresh for each run, since an earlier run in the same test
    // may have rewritten the file.
    int64_t opened = 0;
    CString address;
    GetSettingsFileURLByIndex(index_, address);
    CZSiteManager::GetInstance().GetModificationTime(address, kLocationLive, opened);
    AdministrationDialog dialog(nullptr, index_, &opened);
    // DoModal blocks until the dialog ends, so the work is handed over beforehand as a callback.
    // It also receives the other windows that open meanwhile, and those go to answerOthers_.
    pl::SetDialogAutomation([&](HWND window) {
      if (!IsAdministrationDialog(window)) return answerOthers_(window);
      for (int row = 0; row < dialog.PageList().GetCount(); ++row) {
        CListPage* page = dialog.GetPage(static_cast<int>(dialog.PageList().GetItemData(row)));
        // Rows are matched by page id against the template number of the requested page class;
        // rows without a page are passed over.
        if (!page || page->GetPageId() != static_cast<int>(Page::kTemplate)) continue;
        dialog.PageList().SetCurSel(row);
        // Moving the highlight from code is not a user's click, so the row is also selected
        // explicitly to bring its page up before the step runs.
        dialog.SelectRow(row);
        // Casting to a reference throws if the id matched but the class did not, so a step cannot
        // run on the wrong kind of page.
        step(window, *dynamic_cast<Page*>(page));
        break;
      }
      // A step that clicked OK successfully has already ended the dialog. One whose OK was refused
      // leaves it open, and closeWith then ends it.
      if (!pl::DialogEnded(window)) Click(window, closeWith);
      // The step's own pumping may have taken the message that wakes the
      // dialog's loop to see it ended.
      ::PostMessageW(window, WM_NULL, 0, 0);
    });
    return dialog.DoModal();
  }
  static void SetText(HWND window, int id, const char16_t* text) { ::SetDlgItemTextW(window, id, text); }

  // Other dialogs get a plain OK unless a test puts its own answer here.
  std::function<void(HWND)> answerOthers_ = [](HWND window) { Click(window, IDOK); };
};

// The first run stores a tidied extension: \" .HTM \" loses its spaces and dot and turns to lower
// case, giving \"htm\". The second offers one that is refused with a message.
TEST_P(AdministrationPagesTest, TheDefaultsOfNewPagesAreTakenAsTheProgramEditsThem) {
  // Emptied so that the page has to supply a default itself, both in its list and in the stored
  // settings.
  GetSiteAdminSettings(index_)->doc_default_encoding.Empty();
  pl::ScriptedMessageBoxes boxes;
  CString shownEncoding;
  RunOnPage<AdminPage_DraftDefaults>(
      [&](HWND, AdminPage_DraftDefaults& page) {
        SetText(page.m_hWnd, AdminPage_DraftDefaults::kExtensionEdit, u" .HTM ");
        page.GetDlgItemText(AdminPage_DraftDefaults::kEncodingList, shownEncoding);
      },
      IDOK);
  EXPECT_TRUE(boxes.Shown().empty()) << "an empty encoding takes the default silently: "
                                     << (boxes.Shown().empty() ? "" : pl::ToUtf8(boxes.Shown()[0].text));
  EXPECT_FALSE(shownEncoding.IsEmpty());
  EXPECT_EQ(AdminUtf8(GetSiteAdminSettings(index_)->doc_default_extension), "htm");
  EXPECT_FALSE(GetSiteAdminSettings(index_)->doc_default_encoding.IsEmpty());

  // The step's OK is refused, so the dialog is still open when the step returns. RunOnPage then
  // cancels it, which is where the expected IDCANCEL comes from.
  EXPECT_EQ(RunOnPage<AdminPage_DraftDefaults>([&](HWND window, AdminPage_DraftDefaults& page) {
              SetText(page.m_hWnd, AdminPage_DraftDefaults::kExtensionEdit, u"exe");
              Click(window, IDOK);
              EXPECT_FALSE(pl::DialogEnded(window)) << "an extension the program does not edit";
            }),
            IDCANCEL);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(pl::ToUtf8(boxes.Shown().back().text), Text(u"siteadmin/newpages/fileextension/notfound"));
}

// The count matters only while the box is checked: 7 is stored, a checked 0 or empty field is
// refused, and an unchecked 0 passes and stores 0.
TEST_P(AdministrationPagesTest, ACheckedRollbackBoxKeepsOneToNinetyNineCopies) {
  const struct {
    const char16_t* typed;
    bool checked;
    bool accepted;
    int stored;
  } cases[] = {{u"7", true, true, 7}, {u"0", true, false, 0}, {u"0", false, true, 0}, {u"", true, false, 0}};
  for (const auto& c : cases) {
    pl::ScriptedMessageBoxes boxes;
    // Reset for each case, or the 7 stored by the first would still be there when the third
    // expects 0.
    GetSiteAdminSettings(index_)->revision_history_levels = 0;
    bool ended = false;
    RunOnPage<AdminPage_Rollback>([&](HWND window, AdminPage_Rollback& page) {
      page.CheckDlgButton(AdminPage_Rollback::kKeepCheck, c.checked ? BST_CHECKED : BST_UNCHECKED);
      SetText(page.m_hWnd, AdminPage_Rollback::kCountEdit, c.typed);
      Click(window, IDOK);
      // Noted inside the step, because RunOnPage closes a dialog that is still open as soon as the
      // step returns.
      ended = pl::DialogEnded(window);
    });
    EXPECT_EQ(ended, c.accepted) << AdminUtf8(CString(c.typed));
    // A refusal has to explain itself with a message box, and an accepted value has to pass
    // without one.
    EXPECT_EQ(boxes.Shown().empty(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(GetSiteAdminSettings(index_)->revision_history_levels, c.stored);
    }
  }
}

TEST_P(AdministrationPagesTest, OlderVersionsWithoutABackupOnlyLoseTheCompatibilityFile) {
  // The file is put there first so that its absence after OK proves the page deleted it.
  std::ofstream(ServerPath("_qv/quillory.xml")) << "<TLCompatibility/>";
  RunOnPage<AdminPage_Compatibility>(
      [&](HWND, AdminPage_Compatibility& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(AdminPage_Compatibility::kThisVersionOnlyRadio), BST_CHECKED);
        Click(page.m_hWnd, AdminPage_Compatibility::kOlderVersionsRadio);
      },
      IDOK);
  EXPECT_FALSE(fs::exists(ServerPath("_qv/quillory.xml")));
  EXPECT_EQ(GetSiteAdminSettings(index_)->read_vers_major, AdminPage_Compatibility::kOlderReadVersion);
}

TEST_P(AdministrationPagesTest, RemovingTheAdministrationTellsTheServerThatListenedToIt) {
  // Set in the live settings, since the removal reads the address from there just before deleting
  // them.
  GetSiteAdminSettings(index_)->server_notification_url = QVVerIR::URI("http://hub.example.test/events.cfm");
  pl::ScriptedMessageBoxes boxes;
  // The first two answers confirm the removal. The third only dismisses the closing note, whose
  // result the page ignores.
  for (int i = 0; i < 3; ++i) boxes.Answer(IDYES);
  EXPECT_EQ(RunOnPage<AdminPage_Administration>([&](HWND, AdminPage_Administration& page) {
              Click(page.m_hWnd, AdminPage_Administration::kRemoveButton);
            }),
            IDCANCEL);
  ASSERT_EQ(SentAdministrationNotices().size(), 1u);
  EXPECT_EQ(SentAdministrationNotices()[0].event, AdministrationDialog::kAdminRemoveEvent);
  EXPECT_FALSE(fs::exists(SettingsPath()));
  EXPECT_TRUE(site_->m_GroupName.IsEmpty());
  ASSERT_EQ(boxes.Shown().size(), 3u);
  // A site with a notification address gets the other wording of the first question.
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/remove admin danger/qhs"));
}

// Where the site's users are kept goes with the administration: the
// opt-in records on the site itself, or the publishing server's site, which
// must agree to let it go.
TEST_P(AdministrationPagesTest, RemovingTheAdministrationTakesTheUsersAlongOrStopsWhereTheServerRefuses) {
  // Static so that the replacement below, which captures nothing, can still read the answer chosen
  // for the current case.
  static bool serverAgrees;
  const auto former = std::exchange(GetAdminNeighbours().removeFromServer, [](CSiteInfo&) { return serverAgrees; });
  // One in-memory store stands in for both the message store and the active workspace, so the
  // users' records can be counted after each removal.
  users_pages_testing::MemoryUserStore store;
  SetMessageStore(&store);
  SetActiveSiteWorkspace(&store);
  site_->m_EmailAddress = u"ann@example.test";
  const struct {
    const char* name;
    bool managed;
    bool agrees;
    bool removed;
  } cases[] = {
      {"opt-in users", false, false, true},
      {"server refuses", true, false, false},
      {"server agrees", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written and fetched again for every case, because a successful removal deletes the file that
    // the next case needs.
    WriteServerSettings(SettingsFile(Role("Admins") + Role("Writers")));
    ASSERT_TRUE(FetchSiteSettings(true, site_, true));
    site_->m_GroupName = u"Admins";
    // With both server fields filled the site counts as managed; with both empty its users are its
    // own opt-in records.
    site_->m_AdminServerId = c.managed ? u"srv" : u"";
    site_->m_AdminServerSiteId = c.managed ? u"site-1" : u"";
    serverAgrees = c.agrees;
    // Managed cases leave their records in the store, so it is emptied before the same two users
    // are added again.
    store.messages.clear();
    store.Add("k1", u"ann@example.test", u"Ann", u"Admins");
    store.Add("k2", u"bob@example.test", u"Bob", u"Writers");
    // Loaded after the records are added, so that m_SiteUsers has entries for the removal to
    // clear.
    site_->LoadSiteUsers(true);
    pl::ScriptedMessageBoxes boxes;
    // Both questions get Yes even where the server refuses, so in that case it is the refusal, not
    // the user, that stops the removal.
    for (int i = 0; i < 2; ++i) boxes.Answer(IDYES);
    RunOnPage<AdminPage_Administration>(
        [&](HWND, AdminPage_Administration& page) { Click(page.m_hWnd, AdminPage_Administration::kRemoveButton); });
    EXPECT_EQ(fs::exists(SettingsPath()), !c.removed);
    // The two questions come first in every case. A refusing server ends the removal right after
    // them, so the count stays at 2; otherwise the closing note makes it 3.
    EXPECT_EQ(boxes.Shown().size(), c.removed ? 3u : 2u) << "the closing note only after a removal";
    EXPECT_EQ(site_->m_GroupName.IsEmpty(), c.removed);
    EXPECT_EQ(store.messages.empty(), !c.managed) << "only an opt-in site's own records go";
    if (!c.managed) {
      EXPECT_TRUE(site_->m_SiteUsers.empty());
    }
    // Only the refused case still belongs to the server. An agreed removal empties the server
    // fields, and the opt-in site never had them.
    EXPECT_EQ(site_->UsesPublishingServer(), c.managed && !c.removed);
  }
  // The store is a local of this test, so the global pointers to it are reset before it goes out
  // of scope.
  SetActiveSiteWorkspace(nullptr);
  SetMessageStore(nullptr);
  GetAdminNeighbours().removeFromServer = former;
}

// The web server lists: a dialog for an entry is answered with the text
// queued for it.
TEST_P(AdministrationPagesTest, TheWebServerListsChangeOnlyWhenEdited) {
  std::vector<std::u16string> typed;
  answerOthers_ = [&](HWND window) {
    // With nothing queued, a dialog is simply confirmed. Otherwise each dialog uses up one text
    // from the front of the queue.
    if (typed.empty()) return Click(window, IDOK);
    // The address and index name dialogs differ in the id of their edit field, so the field that
    // exists tells which one is open.
    const int edit = ::GetDlgItem(window, AdminAddURLDialog::kValueEdit) ? AdminAddURLDialog::kValueEdit
                                                                         : AdminAddIndexDialog::kValueEdit;
    SetText(window, edit, typed.front().c_str());
    typed.erase(typed.begin());
    Click(window, IDOK);
  };
  // The addresses are deliberately out of alphabetical order: a page that sorted them and wrote
  // them back untouched would put the one with \"a\" in front.
  GetSiteAdminSettings(index_)->url_aliases = {u"http://b.example.test/", u"http://a.example.test/"};
  GetSiteAdminSettings(index_)->index_files = {u"index.htm", u"default.htm", u"home.htm"};
  RunOnPage<AdminPage_WebServer>(
      [&](HWND, AdminPage_WebServer& page) {
        auto& addresses = *dynamic_cast<AdminPage_WebAddresses*>(page.SubPage(0));
        HWND list = ::GetDlgItem(addresses.m_hWnd, AdminPage_WebAddresses::kAddressList);
        ::SendMessageW(list, LB_SETCURSEL, 0, 0);
        // The text typed is what the selected entry already holds, so confirming it must not mark
        // the page as modified.
        typed = {u"http://b.example.test/"};
        Click(addresses.m_hWnd, AdminPage_WebAddresses::kEditButton);
        EXPECT_FALSE(addresses.Modified()) << "an edit that changed nothing";
      },
      IDOK);
  EXPECT_EQ(GetSiteAdminSettings(index_)->url_aliases.front(), u"http://b.example.test/") << "kept as read";

  RunOnPage<AdminPage_WebServer>(
      [&](HWND, AdminPage_WebServer& page) {
        auto& addresses = *dynamic_cast<AdminPage_WebAddresses*>(page.SubPage(0));
        // Differs from a stored address only in the case of its scheme and host, and is still
        // expected to be added as a third entry.
        typed = {u"HTTP://A.example.test/"};
        Click(addresses.m_hWnd, AdminPage_WebAddresses::kAddButton);
        auto& indices = *dynamic_cast<AdminPage_Indices*>(page.SubPage(1));
        HWND list = ::GetDlgItem(indices.m_hWnd, AdminPage_Indices::kNameList);
        ::SendMessageW(list, LB_SETCURSEL, 0, 0);
        Click(indices.m_hWnd, AdminPage_Indices::kUpButton);
        EXPECT_FALSE(indices.Modified()) << "Up on the first entry";
        ::SendMessageW(list, LB_SETCURSEL, 2, 0);
        Click(indices.m_hWnd, AdminPage_Indices::kDownButton);
        EXPECT_FALSE(indices.Modified()) << "Down on the last entry";
        // Home.htm goes, leaving index.htm and default.htm with the selection on row 1. The Up
        // that follows swaps them, which gives the order checked after the dialog closes.
        Click(indices.m_hWnd, AdminPage_Indices::kRemoveButton);
        EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 1) << "the new last entry";
        Click(indices.m_hWnd, AdminPage_Indices::kUpButton);
      },
      IDOK);
  const CZAdminSettings& settings = *GetSiteAdminSettings(index_);
  EXPECT_EQ(settings.url_aliases.size(), 3u) << "a case-only difference is another address";
  ASSERT_EQ(settings.index_files.size(), 2u);
  EXPECT_EQ(settings.index_files[0], u"default.htm");
  EXPECT_EQ(settings.index_files[1], u"index.htm");
}

// Asks the control itself, so the tests see the font it really uses.
HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)); }

// Reads a tip back from the tooltip control. A tool is found by its parent window together with
// its id, here the button's own handle. The buffer starts zeroed, so a tool without a tip gives an
// empty string.
std::string ToolTipOf(CAutoToolTipCtrl& tips, CWnd& tool) {
  char16_t text[80] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = ::GetParent(tool.m_hWnd);
  info.uId = reinterpret_cast<UINT_PTR>(tool.m_hWnd);
  info.lpszText = text;
  tips.SendMessage(TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
  return pl::ToUtf8(text);
}

// Help follows the tab shown; the tabs speak in the interface's font, the
// move buttons show their arrows with their tips, and the site's address
// is a link that opens only over the web.
TEST_P(AdministrationPagesTest, TheWebServerPageHelpsWithTheShownTabAndDressesItsControls) {
  // The font table is shared by the whole process, so it is set up only if nothing before this
  // test has done so.
  if (!UIFontTable::Instance().IsInitialized()) UIFontTable::Instance().Initialize();
  CorvelURLObjectStore store;
  SetURLObjectStore(&store);
  std::vector<DWORD> helped;
  SetDialogHelpHandler([&](DWORD data, UINT) { helped.push_back(data); });
  // Static for the sake of the captureless replacement below, and cleared because its contents
  // outlive a single run of the test.
  static std::vector<std::string> opened;
  opened.clear();
  // The real opener is swapped for a recorder, so no browser starts, and is put back at the end.
  const auto formerOpen = std::exchange(GetAdminNeighbours().openInBrowser, [](const CString& address) {
    opened.push_back(AdminUtf8(address));
    return true;
  });
  RunOnPage<AdminPage_WebServer>([&](HWND dialog, AdminPage_WebServer& page) {
    const HWND tabs = ::GetDlgItem(page.m_hWnd, AdminPage_WebServer::kTabs);
    EXPECT_EQ(FontOf(tabs), UIFontTable::Instance().GetFont(0, 0)->m_hObject);
    // Setting a tab by message sends no selection notice, so the help id has to follow the tab
    // control's current state.
    for (const auto& [tab, help] : {std::pair{0, 1118}, {1, 1115}, {2, 29073}}) {
      ::SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      EXPECT_EQ(page.GetHelpId(), help) << tab;
    }
    ::SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    // Tab 1 was selected just before, so the dialog's Help button must report that tab's id, 1115,
    // added to the base for pages.
    Click(dialog, TreeListDialog::kHelpButton);
    EXPECT_EQ(helped, std::vector<DWORD>{kPageHelpBase + 1115}) << "the dialog asks the page";

    auto& indices = *dynamic_cast<AdminPage_Indices*>(page.SubPage(1));
    const HFONT bold = static_cast<HFONT>(UIFontTable::Instance().GetFont(9, kFontBold)->m_hObject);
    // Both move buttons go through the same checks and differ only in the tip expected.
    for (auto [button, tip] : {std::pair{&indices.UpButton(), u"siteadmin/sitewide/advanced/up tooltip"},
                               {&indices.DownButton(), u"siteadmin/sitewide/advanced/down tooltip"}}) {
      ASSERT_NE(button->m_hWnd, nullptr);
      EXPECT_EQ(button->style, 5);
      EXPECT_NE(button->normalImage.image, nullptr) << "its arrow";
      EXPECT_TRUE(button->captureHover) << "inside a dialog";
      EXPECT_EQ(FontOf(button->m_hWnd), bold);
      EXPECT_EQ(ToolTipOf(indices.ToolTips(), *button), Text(tip));
    }

    auto& addresses = *dynamic_cast<AdminPage_WebAddresses*>(page.SubPage(0));
    ASSERT_NE(addresses.SiteAddressLink(), nullptr);
    ASSERT_FALSE(addresses.SiteAddressLink()->Items().empty());
    const LinkTextItem& link = addresses.SiteAddressLink()->Items().front();
    EXPECT_TRUE(link.isLink);
    EXPECT_EQ(link.target, site_->m_RootURL);
    // The click message is sent once with the site's web address and once with a local file
    // address. Just the first may reach the opener, so exactly one address is expected in the
    // record.
    for (const char16_t* target : {site_->m_RootURL.GetString(), u"file:///etc/passwd"})
      ::SendMessageW(addresses.m_hWnd, kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(target));
  });
  EXPECT_EQ(opened, std::vector<std::string>{AdminUtf8(site_->m_RootURL)});
  GetAdminNeighbours().openInBrowser = formerOpen;
  SetDialogHelpHandler(nullptr);
  SetURLObjectStore(nullptr);
}

// Runs every test of the suite once, against the FTP server.
INSTANTIATE_TEST_SUITE_P(Servers, AdministrationPagesTest, ::testing::Values(ServerKind::kFtp), KindName);

}  // namespace
