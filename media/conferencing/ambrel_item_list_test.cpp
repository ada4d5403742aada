// The conferencing item list against the loopback server: what the requests
// carry, the login with stored and typed settings, account choice, walking
// the levels, item addresses and summaries, settings that fail, the kept
// credentials, and a server whose certificate nobody vouches for.
#include "media/conferencing/ambrel_item_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SiteFTP/definitions/checks/keychain_text.h"
#include "media/conferencing/ambrel_account_dialog.h"
#include "media/conferencing/ambrel_settings_dlg.h"
#include "media/conferencing/testing/ambrel_test_server.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/program_dialog_test.h"

// Named: the tests share unity batches.
namespace ambrel_item_list_test {

using ambrel_testing::AmbrelTestServer;
using ambrel_testing::Reply;
using ambrel_testing::Results;

std::string Utf8(const CString& text) { return pl::ToUtf8(std::u16string_view(text.GetString())); }

// Stands in for the UI handed to Connect. Each SetCookie call becomes one "url name=value" string
// in call order, so a single comparison checks all three arguments and the vector's size tells how
// many sessions were handed over.
class RecordingInitUI : public WebItem_InitUI {
 public:
  void SetCookie(const CString& url, const CString& name, const CString& value) override {
    cookies.push_back(Utf8(url) + " " + Utf8(name) + "=" + Utf8(value));
  }
  std::vector<std::string> cookies;
};

const std::string kVersion = Results("ok", "<common><version>ambrel_410_r115</version></common>");
// Parsing marks both shortcuts as folders because their parent element is shortcuts. Both types
// are among the named shortcuts, so the row texts come from the string tables and not from the
// reply; the tests count on My Meetings at row 0.
const std::string kShortcuts =
    Results("ok",
            "<shortcuts><sco sco-id=\"10\" type=\"my-meetings\"><domain-name></domain-name></sco>"
            "<sco sco-id=\"11\" type=\"content\"></sco></shortcuts>");
// Rows do not follow the reply's order: the parser puts folders first, then sorts by name, so
// Spring is row 0, Hidden row 1 and Kickoff row 2. Hidden carries no url-path, which is what makes
// its address need a sco-info request.
const std::string kMeetings =
    Results("ok",
            "<scos><sco sco-id=\"20\" type=\"folder\"><name>Spring</name></sco>"
            "<sco sco-id=\"21\" type=\"meeting\"><name>Kickoff</name><url-path>/kickoff/</url-path>"
            "<description>First</description><date-begin>2004-03-15T13:05:00.000+01:00</date-begin></sco>"
            "<sco sco-id=\"22\" type=\"meeting\"><name>Hidden</name></sco></scos>");
const std::string kSpring = Results("ok", "<scos><sco sco-id=\"30\" type=\"content\"><name>Slides</name></sco></scos>");

// Headers are a list of pairs rather than a map so that one name can be sent twice, as LoggedIn
// does with Set-Cookie.
Reply Ok(const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  return Reply{body, 200, std::move(headers)};
}

// Runs each test with shared connection settings, a scratch configuration directory and scripted
// dialogs. A test scripts its server, fills the settings and installs AnswerDialogs before
// Connect, since Connect may open dialogs that wait for an answer. The two counters tell
// afterwards which dialogs appeared.
class AmbrelItemListTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    // Programs that follow the XDG convention keep user configuration under this directory;
    // pointing it into scratch_ keeps the user's own configuration out of the test.
    setenv("XDG_CONFIG_HOME", (scratch_ / "xdg").c_str(), 1);
    SetUpDialogs(u"AmbrelItems", {"conferencing.xml"});
    // The settings outlive a test, so they go back to defaults here and again in TearDown; a login
    // left by one test could otherwise log the next one in.
    GetAmbrelConnectionSettings() = AmbrelConnectionSettings();
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    pl::SetDialogAutomation(nullptr);
    GetAmbrelConnectionSettings() = AmbrelConnectionSettings();
    ProgramDialogTest::TearDown();
  }

  // A server that answers a login with a session and lists its shortcuts.
  static std::map<std::string, std::vector<Reply>> Serving(std::vector<Reply> logins) {
    // Keys are an action, or an action and the sco-id it asks about. Several tests log in twice on
    // a single LoggedIn(), so they count on the last scripted reply being served again.
    return {{"common-info", {Ok(kVersion)}},
            {"login", std::move(logins)},
            {"sco-shortcuts", {Ok(kShortcuts)}},
            {"sco-contents 10", {Ok(kMeetings)}},
            {"sco-contents 20", {Ok(kSpring)}}};
  }
  static Reply LoggedIn() {
    // Two cookies of the same name: the session is expected to be the later value, s3ss, and never
    // first.
    return Ok(Results("ok"),
              {{"Set-Cookie", "AMBRELSESSION=first; path=/"}, {"Set-Cookie", "AMBRELSESSION=s3ss; path=/"}});
  }
  static void Store(const std::string& url, const char16_t* login, const char16_t* password) {
    // Sets just these three fields. The account, remember and changed keep their values, so a test
    // that loops resets the whole structure first.
    AmbrelConnectionSettings& settings = GetAmbrelConnectionSettings();
    settings.serverURL = CString(pl::FromUtf8(url));
    settings.login = login;
    settings.password = password;
  }
  // Answers every settings dialog with OK (or Cancel after the first
  // answers), counting them; account dialogs choose the row given.
  void AnswerDialogs(int settingsOks, int accountRow = -1, const std::u16string& serverURL = u"") {
    // The hook runs long after this call returns, so the arguments are captured by value; the
    // counters are reached through this.
    pl::SetDialogAutomation([=, this](HWND hwnd) {
      CWnd* window = CWnd::FromHandle(hwnd);
      // The automation receives a bare window handle; the dynamic type of its CWnd tells which
      // dialog has opened.
      if (dynamic_cast<AmbrelSettingsDlg*>(window)) {
        ++settingsShown_;
        // The URL is typed into the first settings dialog only, so a test that sets settingsShown_
        // back to 0 makes the next dialog the first again.
        if (!serverURL.empty() && settingsShown_ == 1)
          SetWindowTextW(GetDlgItem(hwnd, AmbrelSettingsDlg::kServerURLId), serverURL.c_str());
        // The counter is already raised: with settingsOks 1 the first dialog gets OK and the
        // second Cancel, and with 0 the first is cancelled too.
        SendMessageW(hwnd, WM_COMMAND, settingsShown_ <= settingsOks ? IDOK : IDCANCEL, 0);
      } else if (dynamic_cast<AmbrelAccountDialog*>(window)) {
        ++accountsShown_;
        if (accountRow >= 0) {
          const HWND box = GetDlgItem(hwnd, AmbrelAccountDialog::kAccountBoxId);
          // CB_SETCURSEL moves the selection without notifying the parent, so the CBN_SELCHANGE a
          // user's click would cause is sent by hand.
          SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(accountRow), 0);
          SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(AmbrelAccountDialog::kAccountBoxId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box));
        }
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
      } else {
        // Any other dialog is cancelled, so that an unexpected one cannot leave the test waiting.
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
      }
    });
  }
  // Counts the boxes that begin with the localized text of a key. Boxes hold the finished message,
  // so the comparison has to stop where the first argument was filled in.
  static int Shown(const pl::ScriptedMessageBoxes& boxes, const char16_t* key) {
    // The text up to its first argument.
    std::u16string text = LookupLocalizedString(key);
    text = text.substr(0, text.find(u'%'));
    int count = 0;
    // An empty prefix would match every box, so a text that is empty or starts with an argument
    // counts as not shown.
    for (const auto& box : boxes.Shown()) count += !text.empty() && box.text.rfind(text, 0) == 0 ? 1 : 0;
    return count;
  }

  int settingsShown_ = 0;
  int accountsShown_ = 0;
};

// The hook would cancel a settings dialog, so Connect has to succeed with the stored login. The
// stored URL's path does not reach the requests, which go to /api/xml, yet the cookie is set for
// the full stored URL.
TEST_F(AmbrelItemListTest, StoredSettingsLogInWithoutTheDialogAndRequestsGoToApiXmlSorted) {
  AmbrelTestServer server;
  server.Script(Serving({LoggedIn()}));
  Store(server.address("/meetings/start.html"), u"ann b", u"p&w=");
  AnswerDialogs(0);
  pl::ScriptedMessageBoxes boxes;
  AmbrelItemList list;
  RecordingInitUI ui;
  ASSERT_TRUE(list.Connect(ui));
  EXPECT_EQ(settingsShown_, 0);
  EXPECT_EQ(Shown(boxes, u"AmbrelLink/Warning/Login Without Encryption"), 1) << "plain http warns before the login";
  const auto requests = server.Requests();
  // Ends the test before the indexing below could run past the vector.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) EXPECT_EQ(request.path, "/api/xml");
  EXPECT_EQ(requests[0].query, "action=common-info");
  // The sorted parameter map puts action before login and password; escaping turns the space into
  // %20, & into %26 and = into %3D.
  EXPECT_EQ(requests[1].query, "action=login&login=ann%20b&password=p%26w%3D");
  EXPECT_EQ(requests[1].cookie, "");
  EXPECT_EQ(requests[2].query, "action=sco-shortcuts");
  EXPECT_EQ(requests[2].cookie, "AMBRELSESSION=s3ss") << "the last Set-Cookie counts";
  EXPECT_EQ(list.Session(), "s3ss");
  ASSERT_EQ(ui.cookies.size(), 1u);
  EXPECT_EQ(ui.cookies[0], server.address("/meetings/start.html") + " AMBRELSESSION=s3ss");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Utf8(list.GetItemName(0)), "My Meetings");
  EXPECT_EQ(list.GetItemImage(0), AmbrelItemList::kFolderImage);
  // The list has rows 0 and 1; the index after them gives -1.
  EXPECT_EQ(list.GetItemImage(2), -1);
}

TEST_F(AmbrelItemListTest, AFailingStoredLoginShowsTheDialogAndAnExpiredAccountSaysSo) {
  const struct {
    std::string subcode;
    const char16_t* message;
  } kCases[] = {{"", u"AmbrelLink/Error/Login Failed"}, {"account-expired", u"AmbrelLink/Error/Account Expired"}};
  for (const auto& c : kCases) {
    AmbrelTestServer server;
    const std::string refused = "<results><status code=\"no-data\"" +
                                (c.subcode.empty() ? std::string() : " subcode=\"" + c.subcode + "\"") + "/></results>";
    // The first login is refused and the second accepted. The hook changes no field before
    // pressing OK, so the retry succeeds because of this script and not because of new
    // credentials.
    server.Script(Serving({Ok(refused), LoggedIn()}));
    GetAmbrelConnectionSettings() = AmbrelConnectionSettings();
    Store(server.address(), u"ann", u"old");
    // AnswerDialogs compares this counter with settingsOks; a 1 left from the previous round would
    // turn this round's OK into Cancel.
    settingsShown_ = 0;
    AnswerDialogs(1);
    pl::ScriptedMessageBoxes boxes;
    AmbrelItemList list;
    RecordingInitUI ui;
    EXPECT_TRUE(list.Connect(ui));
    EXPECT_EQ(settingsShown_, 1);
    EXPECT_EQ(Shown(boxes, c.message), 1);
    // The retry repeats the login alone: common-info is not asked a second time.
    EXPECT_EQ(server.Actions(), (std::vector<std::string>{"common-info", "login", "login", "sco-shortcuts"}));
  }
}

// The login with the stored account 77 is answered with too-much-data, the accounts are fetched
// without an account-id, and row 1 of the account dialog is Beta, whose id 502 the next login
// carries.
TEST_F(AmbrelItemListTest, TooMuchDataChoosesAnAccountAndLogsInAgainWithItAndNoDialog) {
  AmbrelTestServer server;
  auto script = Serving({Ok(Results("too-much-data")), LoggedIn()});
  script["user-accounts"] = {
      Ok(Results("ok",
                 "<users><user account-id=\"501\"><name>Alpha</name></user><user account-id=\"502\"><name>Beta</name>"
                 "</user></users>"))};
  server.Script(script);
  Store(server.address(), u"ann", u"pw");
  GetAmbrelConnectionSettings().accountId = 77;
  AnswerDialogs(0, 1);
  pl::ScriptedMessageBoxes boxes;
  AmbrelItemList list;
  RecordingInitUI ui;
  ASSERT_TRUE(list.Connect(ui));
  EXPECT_EQ(settingsShown_, 0);
  EXPECT_EQ(accountsShown_, 1);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[1].query, "account-id=77&action=login&login=ann&password=pw");
  EXPECT_EQ(requests[2].query, "action=user-accounts&login=ann&password=pw");
  EXPECT_EQ(requests[3].query, "account-id=502&action=login&login=ann&password=pw");
  EXPECT_EQ(GetAmbrelConnectionSettings().accountId, 502);
  // The choice is expected in the profile as well as in memory, under the same names from which
  // the kept credentials test loads its account.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Ambrel Connection", u"Ambrel Account ID", 0), 502u);
}

TEST_F(AmbrelItemListTest, FoldersOpenLevelByLevelAndGoingToTheTopKeepsTheShortcuts) {
  AmbrelTestServer server;
  server.Script(Serving({LoggedIn()}));
  Store(server.address(), u"ann", u"pw");
  AnswerDialogs(0);
  pl::ScriptedMessageBoxes boxes;
  AmbrelItemList list;
  RecordingInitUI ui;
  ASSERT_TRUE(list.Connect(ui));
  list.GoUp();
  EXPECT_EQ(list.LevelCount(), 1) << "up on the shortcuts does nothing";
  ASSERT_EQ(list.FindItem(u"My Meetings"), 0);
  // Opens sco 10; the second OpenFolder(0) below opens Spring, sco 20, which makes three levels
  // with the shortcuts.
  ASSERT_TRUE(list.OpenFolder(0));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Utf8(list.GetItemName(0)), "Spring");
  ASSERT_TRUE(list.OpenFolder(0));
  EXPECT_EQ(Utf8(list.GetItemName(0)), "Slides");
  std::vector<CString> path;
  list.GetPath(path);
  ASSERT_EQ(path.size(), 3u);
  // The path starts with the server address in place of a name for the shortcuts level, followed
  // by the name of each opened folder.
  EXPECT_EQ(Utf8(path[0]), server.address());
  EXPECT_EQ(Utf8(path[1]), "My Meetings");
  EXPECT_EQ(Utf8(path[2]), "Spring");
  // This level holds just Slides, so row 5 does not exist.
  EXPECT_FALSE(list.OpenFolder(5));
  list.GoToDepth(0);
  EXPECT_EQ(list.LevelCount(), 1);
  EXPECT_EQ(list.GetCount(), 2);
  list.GoUp();
  EXPECT_EQ(list.LevelCount(), 1);
  list.GetPath(path);
  EXPECT_EQ(path.size(), 1u);
  // common-info and login are sent before there is a session; the remaining requests have to carry
  // it.
  for (const auto& request : server.Requests()) {
    if (request.query != "action=common-info" && request.query.rfind("action=login", 0) != 0) {
      EXPECT_EQ(request.cookie, "AMBRELSESSION=s3ss");
    }
  }
}

TEST_F(AmbrelItemListTest, ItemAddressesFetchTheirPathFirstAndNoAccessOrAFailedFetchGiveNone) {
  AmbrelTestServer server;
  auto script = Serving({LoggedIn()});
  script["sco-info 22"] = {Ok(Results("no-access"))};
  // The html element is never closed, so the body is not well-formed XML either, matching the
  // Invalid XML message expected below.
  script["sco-info 30"] = {Reply{"<html>Server Error", 500}};
  // Path and description differ from those in the listing, so a needless fetch of item 21 would
  // show in the address and summary checked for row 2.
  script["sco-info 21"] = {Ok(Results("ok",
                                      "<sco sco-id=\"21\" type=\"meeting\"><url-path>/kickoff-2/</url-path>"
                                      "<description>First of all</description></sco>"))};
  server.Script(script);
  // The stored path /portal/ must not appear in item addresses: /kickoff/ is expected directly
  // under the server's root.
  Store(server.address("/portal/"), u"ann", u"pw");
  AnswerDialogs(0);
  pl::ScriptedMessageBoxes boxes;
  AmbrelItemList list;
  RecordingInitUI ui;
  ASSERT_TRUE(list.Connect(ui));
  ASSERT_TRUE(list.OpenFolder(0));
  // Kickoff has its path already: no request for its address.
  const size_t before = server.Requests().size();
  EXPECT_EQ(list.GetItemURI(2).ToString(), server.address("/kickoff/"));
  EXPECT_EQ(server.Requests().size(), before);
  EXPECT_EQ(list.GetPreviewURI(2).ToString(), server.address("/kickoff/?session=s3ss"));
  CString summary;
  ASSERT_TRUE(list.GetItemSummary(2, summary));
  // The start of 13:05 with zone +01:00 reads 1:05 PM (GMT+1:00): the server's clock time with its
  // zone, not converted to local time.
  EXPECT_EQ(Utf8(summary), "Type: meeting\rName: Kickoff\rStarts: 03/15/2004 1:05 PM (GMT+1:00)\rDescription: First");
  EXPECT_TRUE(list.HasPreviewPage(0) == false) << "a folder has no preview page";
  EXPECT_FALSE(list.HasPreviewPage(2)) << "a meeting shows its summary";

  // Hidden has no path: sco-info first, and the server refuses it.
  EXPECT_TRUE(list.GetItemURI(1).IsEmpty());
  EXPECT_EQ(server.Actions().back(), "sco-info");
  EXPECT_NE(server.Requests().back().query.find("sco-id=22"), std::string::npos);
  EXPECT_TRUE(list.GetItemURLText(1).IsEmpty());
  ASSERT_TRUE(list.GetItemSummary(1, summary));
  EXPECT_EQ(Utf8(summary).rfind("You are not allowed to use this item.\r\rType: meeting", 0), 0u) << Utf8(summary);
  EXPECT_FALSE(list.CanChoose(1));
  EXPECT_EQ(Shown(boxes, u"AmbrelLink/Error/No Access"), 1) << "only CanChoose tells the user";

  // A failed request gives no address rather than the server's root.
  ASSERT_TRUE(list.OpenFolder(0));
  // Row 0 is now Slides, sco 30, whose sco-info is scripted to answer with status 500.
  EXPECT_TRUE(list.GetItemURI(0).IsEmpty());
  EXPECT_FALSE(list.CanChoose(0));
  EXPECT_GE(Shown(boxes, u"AmbrelLink/Error/Invalid XML"), 1);
}

TEST_F(AmbrelItemListTest, SettingsChangedToAWrongServerBringTheOldOnesBackAndReconnect) {
  AmbrelTestServer server;
  server.Script(Serving({LoggedIn()}));
  Store(server.address(), u"ann", u"pw");
  GetAmbrelConnectionSettings().accountId = 9;
  // Nothing is expected to listen on port 1, so no connection comes about. The blanks are typed as
  // part of the URL.
  AnswerDialogs(1, -1, u"  http://127.0.0.1:1/  ");
  pl::ScriptedMessageBoxes boxes;
  AmbrelItemList list;
  RecordingInitUI ui;
  ASSERT_TRUE(list.Connect(ui));
  // Opens a second level, so that the single level found after reconnecting shows the list started
  // over.
  list.OpenFolder(0);
  // Counting from zero makes the dialog of EditSettings number 1, which gets the wrong URL and OK;
  // number 2 exceeds settingsOks and gets Cancel.
  settingsShown_ = 0;
  list.EditSettings(nullptr, ui);
  // The settings dialog (OK with the wrong server), then the login's own
  // dialog after the failed login (cancelled).
  EXPECT_EQ(settingsShown_, 2);
  EXPECT_GE(Shown(boxes, u"AmbrelLink/Error/Timed out"), 1);
  EXPECT_TRUE(list.Connected());
  EXPECT_EQ(Utf8(GetAmbrelConnectionSettings().serverURL), server.address());
  EXPECT_EQ(GetAmbrelConnectionSettings().accountId, 9);
  EXPECT_EQ(list.LevelCount(), 1);
  EXPECT_EQ(server.Actions().back(), "sco-shortcuts");
  // One cookie for each of the two successful logins; the attempt on the wrong server adds none.
  EXPECT_EQ(ui.cookies.size(), 2u);
}

TEST_F(AmbrelItemListTest, KeptCredentialsLoadFromTheKeychainAndRememberOffErasesThem) {
  AmbrelTestServer server;
  server.Script(Serving({LoggedIn()}));
  const CString url(pl::FromUtf8(server.address()));
  // Puts in place what an earlier run would have kept: URL and account in the profile, login and
  // password in the keychain under the URL plus a suffix.
  pl::AppProfile().WriteProfileString(u"Ambrel Connection", u"Ambrel URL", url);
  pl::AppProfile().WriteProfileInt(u"Ambrel Connection", u"Ambrel Account ID", 4);
  ASSERT_TRUE(SaveKeychainText(url + u"-User", u"kept"));
  ASSERT_TRUE(SaveKeychainText(url + u"-Password", u"secret"));
  AnswerDialogs(0);
  pl::ScriptedMessageBoxes boxes;
  {
    // The settings are checked before Connect, so it is the constructor that has to load them.
    AmbrelItemList list;
    const AmbrelConnectionSettings& loaded = GetAmbrelConnectionSettings();
    EXPECT_EQ(Utf8(loaded.login), "kept");
    EXPECT_EQ(Utf8(loaded.password), "secret");
    EXPECT_EQ(loaded.remember, 1);
    EXPECT_EQ(loaded.accountId, 4);
    RecordingInitUI ui;
    ASSERT_TRUE(list.Connect(ui));
    EXPECT_EQ(settingsShown_, 0);
    EXPECT_EQ(server.Requests()[1].query, "account-id=4&action=login&login=kept&password=secret");
  }
  CString text;
  // The first list is destroyed by now, so this covers both its Connect and its destruction.
  EXPECT_TRUE(LoadKeychainText(url + u"-User", text)) << "unchanged settings are not written";
  // Marked as changed, the settings are due to be written; with remember at 0 both keychain
  // entries are expected to go, while the URL stays in the profile.
  GetAmbrelConnectionSettings().remember = 0;
  GetAmbrelConnectionSettings().changed = 1;
  AmbrelItemList again;
  RecordingInitUI ui;
  ASSERT_TRUE(again.Connect(ui));
  EXPECT_FALSE(LoadKeychainText(url + u"-User", text));
  EXPECT_FALSE(LoadKeychainText(url + u"-Password", text));
  EXPECT_EQ(Utf8(pl::AppProfile().GetProfileString(u"Ambrel Connection", u"Ambrel URL", u"")), server.address());
}

TEST_F(AmbrelItemListTest, AServerWithAnUntrustedCertificateIsAskedAboutOnceBeforeAnythingIsSent) {
  for (const int answer : {IDCANCEL, IDOK}) {
    AmbrelTestServer server(true);
    server.Script(Serving({LoggedIn()}));
    GetAmbrelConnectionSettings() = AmbrelConnectionSettings();
    Store(server.address(), u"ann", u"pw");
    settingsShown_ = 0;
    // Should the settings dialog come up after a refused certificate, cancelling it lets Connect
    // end with false.
    AnswerDialogs(0);
    std::u16string question = LookupLocalizedString(u"AmbrelLink/Warning/Untrusted Certificate");
    question = question.substr(0, question.find(u'%'));
    int asked = 0;
    // Starts at a value other than 0, so that a question that never came fails the check below.
    size_t requestsWhenAsked = 99;
    // A hook instead of ScriptedMessageBoxes, because it has to look at the server at the moment
    // of the question. Other boxes get OK.
    pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& box) {
      if (box.text.rfind(question, 0) != 0) return IDOK;
      ++asked;
      requestsWhenAsked = server.Requests().size();
      return answer;
    });
    {
      AmbrelItemList list;
      RecordingInitUI ui;
      const bool connected = list.Connect(ui);
      EXPECT_EQ(connected, answer == IDOK);
      if (connected) {
        AmbrelItemList second;
        EXPECT_TRUE(second.Connect(ui)) << "the accepted key serves later lists";
      }
    }
    // The lambda refers to locals of this round, so it must be gone before they are.
    pl::SetMessageBoxHook(nullptr);
    EXPECT_EQ(requestsWhenAsked, 0u);
    if (answer == IDOK) {
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(server.Actions(), (std::vector<std::string>{"common-info", "login", "sco-shortcuts", "common-info",
                                                            "login", "sco-shortcuts"}));
    } else {
      EXPECT_GE(asked, 1);
      EXPECT_TRUE(server.Requests().empty()) << "a refused server hears nothing";
    }
  }
}

// The reply is scripted with status 200 and an interim status ahead of it. Status code and reason
// are expected from the first status line, the header and body from the reply that follows.
TEST(HTTPsterTest, AnInterimStatusKeepsTheFirstLineAndTheSecondIsNoHeader) {
  AmbrelTestServer server;
  server.Script({{"common-info", {Reply{Results("ok"), 200, {{"X-Kind", "a:b"}}, true}}}});
  HTTPster transport;
  AmbrelHTTPResponse response;
  ASSERT_TRUE(transport.Perform(QVVerIR::URI(server.address("/api/xml?action=common-info")), response));
  EXPECT_EQ(response.statusCode, 100);
  EXPECT_EQ(response.reason, "Continue");
  EXPECT_EQ(response.versionMajor, 1);
  EXPECT_EQ(response.versionMinor, 1);
  // The value contains a colon itself, so the header line must be split at the first one.
  EXPECT_EQ(response.headers["X-Kind"], "a:b");
  for (const auto& [name, value] : response.headers) EXPECT_NE(name.rfind("HTTP/", 0), 0u) << name;
  EXPECT_EQ(response.body, Results("ok"));

  AmbrelHTTPResponse refused;
  EXPECT_FALSE(transport.Perform(QVVerIR::URI("http://127.0.0.1:1/api/xml"), refused));
  EXPECT_EQ(refused.errorKind, AmbrelHTTPResponse::kNoConnection);
  AmbrelHTTPResponse unknown;
  // The .invalid domain is reserved and never resolves, so this failure comes from the name
  // lookup, unlike the failed connection above.
  EXPECT_FALSE(transport.Perform(QVVerIR::URI("http://no-such-host.invalid/api/xml"), unknown));
  EXPECT_EQ(unknown.errorKind, AmbrelHTTPResponse::kUnknownHost);
}

}  // namespace ambrel_item_list_test
