// The publishing server's notification service in the running program: a
// site on a loopback FTP server whose shared settings name the loopback
// notification service. Page > Edit tests the service and tells it of the
// new draft; with the service gone the next edit is refused, the user is
// told, the site is switched off and the action bar says why. Page >
// Publish of a draft using an image new to the site tells the service
// once, naming the image; Send for Review tells it the comment, the
// recipients and where the review copy is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/admin_settings.h"
#include "server/notification/notification_messages.h"
#include "server/notification/notification_site.h"
#include "server/notification/soap_test_service.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "testing/loopback_ftp_site.h"
#include "testing/shared_settings_file.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/actionbar/info_bar.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the program tests share unity batches.
namespace notification_program_test {

namespace fs = std::filesystem;

// One name used twice: SetUp writes the settings file under it and AddSite gives it to the site as
// its hub file. The two must agree for the site to be tied to these settings.
constexpr char kSettingsName[] = "qlhub00112233445566779.qsi";

// One folder, www under the FTP server's root, has two faces: the site uploads to it over FTP and
// the HTTP server serves it as the site's root address. A page put there is therefore browsable at
// once, and a test can check an upload on disk. The loopback notification service records what it
// is sent, and the tests compare those records with what the user did.
class NotificationProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // Has to exist before the shared settings are written, because its address goes into them. The
    // namespace is the one the program itself will read from its settings, so requests and service
    // agree.
    service_ = std::make_unique<notification_testing::LoopbackSoapService>(ConfiguredNotificationNamespace());
    fs::create_directories(ftp_.root() + "/www/_qv");
    for (const char* page : {"page.htm", "other.htm"})
      std::ofstream(ftp_.root() + "/www/" + page) << "<html><head><title>Shared</title></head><body><p>live</p>"
                                                  << "</body></html>";
    // The group named here is the one AddSite puts the user in; it carries the full edit access
    // that the menu commands below are run with.
    WriteSharedSettingsFile(ftp_.root() + "/www/_qv", kSettingsName,
                            {"<server_notification_url value='" + service_->address() + "' />"},
                            {{"Writers", {"<group_full_edit_access value='true' />"}}});
  }

  // Registers the site the tests work on. The site list takes over ownership, so the returned
  // pointer is for use and not for deleting.
  CSiteInfo* AddSite() {
    const fs::path local = Local();
    fs::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Test Ann";
    site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
    // The local folder is handed over in the program's own path form, closed with a backslash.
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_UseMetafile = false;
    site->m_UserAlias = u"ALee";
    site->m_FullName = u"Ann Lee";
    site->m_EmailAddress = u"ann@site.test";
    site->m_GroupName = u"Writers";
    site->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    UseLoopbackFtp(site->m_RemoteAccess, ftp_.port());
    // Matches the www folder under the FTP root, so that remote paths and the HTTP addresses lead
    // to the same files.
    site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
    return CSites::Get().AddSite(std::move(site));
  }

  // The site's local folder. AddSite creates it, so a test may write into it only after that call.
  fs::path Local() const { return fs::path(scratch_ / "sites") / "ann"; }

  // Runs a menu item the way the menu does: finds the item by its id in the menu file of the
  // source tree, takes the script in the given attribute and evaluates it with the page as current
  // document. The file is searched as plain text, so the id and the attribute must both be there,
  // the attribute after the id. Returns the script's result as UTF-8.
  std::string RunMenuItem(CorvelDoc* page, const char* id, const char* attribute) {
    const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
    const size_t item = menus.find(std::string("id=\"") + id + "\"");
    // Steps past the attribute's name, the equals sign and the opening quote: for "command" that
    // is 7 + 2 = 9 characters from where the match begins.
    const size_t start = menus.find(std::string(attribute) + "=\"", item) + std::string(attribute).size() + 2;
    std::string script = menus.substr(start, menus.find('"', start) - start);
    // The script is stored as an XML attribute, where an ampersand has to be written as an entity,
    // so an "and" of two conditions would not parse as script until it is turned back.
    for (size_t at = script.find("&amp;"); at != std::string::npos; at = script.find("&amp;"))
      script.replace(at, 5, "&");
    // Comes before the evaluation, since the command works on whichever document is current.
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, std::u16string(pl::FromUtf8(script)).c_str(), u"page-menu.js", CString(), 1,
                         u"test", &result, 0, true, true, true, true, 0, false);
    return pl::ToUtf8(result.View());
  }

  // Browses to the address and chooses Page > Edit Page.
  bool EditFromMenu(WorkspaceManager& workspace, CorvelDoc* document, const CString& page) {
    // The command acts on the page shown, so it waits until the address is the wanted one and the
    // browser is idle. Run sooner, it could act on the page before.
    workspace.GoToURL(page, kWorkspaceBrowse, 1, 0);
    if (!WaitFor([&] { return URLsEqual(workspace.CurrentURL(), page) && !workspace.Browser()->IsBusy(); }, settling_))
      return false;
    RunMenuItem(document, "TLMenu_Page_Edit", "command");
    // True says that the command was run, not that editing began. The callers find that out
    // themselves, by waiting for the edit state or for the site to go down.
    return true;
  }

  // The success box and any other answered as the user does.
  static void AnswerBoxesWithOK() {
    // Stays in force until SetDialogAutomation(nullptr), which the tests call once their command
    // is done. A dialog that has already ended is skipped, so it is not sent a second OK.
    pl::SetDialogAutomation([](HWND dialog) {
      if (!pl::DialogEnded(dialog))
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    });
  }

  // The one request of the operation made since the given count of
  // requests; false when there is none or more than one.
  bool OneRequest(const std::string& operation, size_t since, notification_testing::RecordedRequest& found) const {
    // Operations and requests are parallel lists, so an index in one is good in the other. With
    // since at 4 and the one "publish" at index 6, the result is request 6. The caller's since
    // must be a count taken earlier from the same service.
    const std::vector<std::string> operations = service_->Operations();
    const auto from = operations.begin() + static_cast<std::ptrdiff_t>(since);
    if (std::count(from, operations.end(), operation) != 1) return false;
    found = service_->Requests()[std::find(from, operations.end(), operation) - operations.begin()];
    return true;
  }

  // Declared before the HTTP server, whose handler reads this server's root. Members are destroyed
  // in reverse order, so the handler is gone before the root it uses.
  QVVerIR::testing::FtpTestServer ftp_;
  // Reads the file anew for each request, so an upload or a page rewritten by a test shows without
  // a restart. The target starts with a slash: "/page.htm" becomes www/page.htm under the FTP
  // root. Everything is labelled as HTML, the image too.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
  std::unique_ptr<notification_testing::LoopbackSoapService> service_;
};

// Covers both outcomes of the same command: first with the service answering, then on a second
// page with it stopped.
TEST_F(NotificationProgramTest, EditingADraftTellsTheServiceAndAServiceGoneSwitchesTheSiteOff) {
  CSiteInfo* site = AddSite();
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  Settle();

  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  ASSERT_TRUE(EditFromMenu(*workspace, document, page));
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  // Copied once the edit state is reached, so the index found below stays good even if the
  // window's refresh adds more requests to the service.
  const std::vector<std::string> operations = service_->Operations();
  ASSERT_FALSE(operations.empty());
  // The window's refresh after the edit checks the site, and the service
  // with it, again.
  const auto told = std::find(operations.begin(), operations.end(), "edit");
  ASSERT_NE(told, operations.end());
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "edit"), 1);
  EXPECT_EQ(operations.front(), "test") << "the service is tested before it is told";
  const notification_testing::RecordedRequest edit = service_->Requests()[told - operations.begin()];
  // The recorded tree has one line per value: the path of elements, each with its namespace in
  // braces before its name, then an equals sign and the text. The checks compare whole lines, so a
  // value in the wrong element or namespace fails.
  const std::string cn = "{" + ConfiguredNotificationNamespace() + "}";
  const auto has = [&](const std::string& line) {
    return std::find(edit.tree.begin(), edit.tree.end(), line) != edit.tree.end();
  };
  EXPECT_TRUE(has("/" + cn + "edit/" + cn + "location/" + cn + "itemURI=" + http_.Url("/page.htm")));
  EXPECT_TRUE(has("/" + cn + "edit/" + cn + "location/" + cn + "siteURI=" + http_.Url("/")));
  // The user's name in the message is the site's full name, while the client ID checked next is
  // its alias.
  EXPECT_TRUE(has("/" + cn + "edit/" + cn + "user/" + cn + "username=Ann Lee"));
  EXPECT_TRUE(has("/" + cn + "edit/" + cn + "user/" + cn + "clientID=ALee"));
  EXPECT_EQ(edit.path, "/notify");

  // Back to browsing; the service stops answering, and the next edit is
  // not made without it.
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_FinishLater", "command");
  // The service is stopped only after browsing is back, so that finishing the first draft does not
  // meet the outage meant for the second page.
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_));
  service_->Stop();
  // Drops what was said so far, so the message looked for below must come from the refused edit.
  messages_.clear();
  const CString other(pl::FromUtf8(http_.Url("/other.htm")));
  ASSERT_TRUE(EditFromMenu(*workspace, frame->DocumentViewDocument(), other));
  // A refused edit leaves the workspace browsing, so there is no change of workspace state to wait
  // for. The site's connection state is what moves.
  ASSERT_TRUE(WaitFor([&] { return site->GetConnectionState() == kSiteStateNotificationServerDown; }, settling_))
      << messages_;
  // Gives a late switch to editing the time to show itself; without it the next check could pass
  // too early.
  Settle();
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
  CString said;
  // The expected text is built from the program's own string table and the site's name, so a
  // change of wording does not break the test.
  FormatLocalizedString(said, u"AdminDialog/server notification no connection for user", site->m_SiteName);
  EXPECT_NE(messages_.find(pl::ToUtf8(said.View())), std::string::npos) << messages_;
  EXPECT_NE(PageFileStateOf(other), kStateDraft);
  // The action bar says why the site is off.
  auto* bar = dynamic_cast<InfoBar*>(frame->InfoBar());
  ASSERT_NE(bar, nullptr);
  CString reason;
  FormatLocalizedString(reason, u"action bar/site disbled/qhs down", site->m_SiteName);
  CString shown;
  // The bar may be updated after the state has changed, so its text is polled. It need only
  // contain the reason, other text around it being allowed.
  EXPECT_TRUE(WaitFor(
      [&] {
        bar->Link().GetLinkText(shown);
        return shown.Find(reason) >= 0;
      },
      settling_))
      << pl::ToUtf8(shown.View());
}

TEST_F(NotificationProgramTest, PublishingADraftTellsTheServiceOnceAndNamesItsImage) {
  AddSite();
  // Replaces the page from SetUp before the program first loads it, so the draft is made from the
  // version with the image.
  std::ofstream(ftp_.root() + "/www/page.htm")
      << "<html><head><title>Shared</title></head><body><p><img src=\"logo.gif\"></p></body></html>";
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  ASSERT_TRUE(EditFromMenu(*workspace, frame->DocumentViewDocument(), page));
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  // At this point the image is in the local folder and not on the server.
  std::ofstream(Local() / "logo.gif") << "GIF89a";
  const CString image(pl::FromUtf8(http_.Url("/logo.gif")));
  // The design note is what marks the image as new to the site, which the file alone does not say.
  ASSERT_TRUE(SetFileDesignNote(image, CString(note_keys::kCurrentState), u"new"));

  AnswerBoxesWithOK();
  // Taken just before the command, so that the tests and the edit the service has already heard of
  // are not counted.
  const size_t before = service_->Requests().size();
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_Publish", "command");
  // The return to browsing marks the end of the publish; the checks of upload and request would be
  // too early before it.
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceBrowse; }, settling_)) << messages_;
  pl::SetDialogAutomation(nullptr);
  ASSERT_TRUE(fs::exists(ftp_.root() + "/www/logo.gif")) << messages_;

  notification_testing::RecordedRequest publish;
  ASSERT_TRUE(OneRequest("publish", before, publish)) << messages_;
  const std::string cn = "{" + ConfiguredNotificationNamespace() + "}";
  std::vector<std::string> dependents;
  // The first condition keeps to the dependents and so leaves out the page's own location. The
  // second takes the item address and passes over the site address and item path of the same
  // entry. What follows the equals sign is the address.
  for (const std::string& line : publish.tree)
    if (line.find("/" + cn + "dependents/") != std::string::npos && line.find(cn + "itemURI=") != std::string::npos)
      dependents.push_back(line.substr(line.find('=') + 1));
  // Comparing with a list of one also fails if the image is named twice or the page is listed as
  // its own dependent.
  EXPECT_EQ(dependents, std::vector<std::string>{http_.Url("/logo.gif")});
  EXPECT_NE(std::find(publish.tree.begin(), publish.tree.end(),
                      "/" + cn + "publish/" + cn + "location/" + cn + "itemURI=" + http_.Url("/page.htm")),
            publish.tree.end());
}

// The choice the replaced recipient question gives back. It lives outside the test because the
// function installed for that question captures nothing.
RecipientChoice g_recipients;

TEST_F(NotificationProgramTest, SendingADraftForReviewTellsTheServiceTheCommentRecipientsAndReviewCopy) {
  CSiteInfo* site = AddSite();
  constexpr char16_t kBo[] = u"bo@site.test";
  // The site's drafts in review, the user's messages kept in the test's
  // own data folder.
  fs::create_directories(scratch_ / "userdata");
  // Static for the same reason: the folder function below has no captures, and must still find the
  // path whenever the program calls it.
  static CString userData;
  userData = CString(pl::FromNative(scratch_ / "userdata")) + u"\\";
  GetAppNeighbours().isMultiUserConfiguration = [] { return true; };
  GetAppNeighbours().getUserDataFolder = [](CString& folder) {
    folder = userData;
    return true;
  };
  // Cleared first, as a global keeps its contents from one run of the test to the next.
  g_recipients = RecipientChoice();
  g_recipients.recipients = {CString(kBo)};
  // The ampersand checks the way there and back: it is escaped in the request and must read as a
  // plain character in the recorded tree.
  g_recipients.comment = u"Prices & photos";
  CZCorvelFrame* frame = OpenPage("start.html", "<html><body><p>start</p></body></html>");
  auto* workspace = dynamic_cast<WorkspaceManager*>(frame->Workspace());
  ASSERT_NE(workspace, nullptr);
  Settle();
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  ASSERT_TRUE(EditFromMenu(*workspace, frame->DocumentViewDocument(), page));
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  auto* settings = dynamic_cast<CZAdminSettings*>(site->GetAdminSettings());
  ASSERT_NE(settings, nullptr);
  settings->guard_index_filename = u"index.htm";
  // Bo as the site's user list knows him.
  SiteMessageManager* store = site->GetMessageManager(false);
  const std::unique_ptr<SiteMessagingAccess> io = CSiteInfo::CreateMessagingIO(site, false);
  ASSERT_TRUE(store && io);
  // The recipient choice holds just the address. The full name the request is checked for further
  // down is given here alone, so the entry has to be stored before the draft is sent.
  SiteUserDataEntry bo;
  bo.sender = kBo;
  bo.userId = kBo;
  bo.userName = u"Bo Van Brand";
  bo.roleName = u"Writers";
  ASSERT_TRUE(store->WriteListMessage(bo, *io));
  // Takes the place of asking the user: it fills in the prepared choice and returns true, as for a
  // question answered.
  GetWorkspaceNeighbours().pickRecipients = [](CSiteInfo*, const CString&, bool, RecipientChoice& choice) {
    choice = g_recipients;
    return true;
  };
  AnswerBoxesWithOK();
  const size_t before = service_->Requests().size();
  RunMenuItem(frame->DocumentViewDocument(), "TLMenu_Page_Send", "command");
  // Sending ends with the workspace in the in-box state, not in browsing as a publish does.
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceInBox; }, settling_)) << messages_;
  pl::SetDialogAutomation(nullptr);

  notification_testing::RecordedRequest sent;
  ASSERT_TRUE(OneRequest("sendForReview", before, sent)) << messages_;
  const std::string cn = "{" + ConfiguredNotificationNamespace() + "}";
  // Ends with the namespace in braces, so the name of a child element can follow directly.
  const std::string at = "/" + cn + "sendForReview/" + cn;
  const auto has = [&](const std::string& line) {
    return std::find(sent.tree.begin(), sent.tree.end(), line) != sent.tree.end();
  };
  EXPECT_TRUE(has(at + "location/" + cn + "itemURI=" + http_.Url("/page.htm")));
  EXPECT_TRUE(has(at + "comments=Prices & photos"));
  EXPECT_TRUE(has(at + "recipients/" + cn + "User/" + cn + "username=Bo Van Brand"));
  EXPECT_TRUE(has(at + "recipients/" + cn + "User/" + cn + "email=bo@site.test"));
  // The user entry holds no such ID. It is "Bo Van Brand" with the first name cut to its initial
  // and the spaces dropped: B + Van + Brand.
  EXPECT_TRUE(has(at + "recipients/" + cn + "User/" + cn + "clientID=BVanBrand"));
  // The review copy the workspace now shows is the draft the server hears
  // of.
  EXPECT_TRUE(has(at + "draftLocation/" + cn + "itemURI=" + pl::ToUtf8(workspace->CurrentURL().View())))
      << pl::ToUtf8(workspace->CurrentURL().View());
  // Shows that the workspace has really moved to the review copy. Were it still on the page
  // itself, the comparison above could not tell a draft's address from the live one.
  EXPECT_NE(workspace->CurrentURL().Find(u"/QVWIP/"), -1);
}

}  // namespace notification_program_test
