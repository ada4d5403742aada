// The key manager client against the loopback service: its requests as
// the service reads them (names resolved, not bytes), the session that
// expires and is logged in again, the failures shown, and every operation
// on users, sites and keys, the service answering in place and by
// reference; and the settings behind its waits and the server's types.
#include "server/ckm/ckm_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "server/ckm/ckm_test_support.h"

namespace {

using ckm_testing::kEntityNamespace;
using ckm_testing::KeyManagerState;
using ckm_testing::RecordingHost;
using notification_testing::LoopbackSoapService;

// Element and attribute names in the service's tree lines are written as {namespace}name, so the
// expectations hold whatever prefixes the client puts on the wire. An attribute line has "@"
// before the attribute's name.
const std::string kOp = "{urn:quillory}";
const std::string kXsiType = "@{http://www.w3.org/2001/XMLSchema-instance}type=";
const std::string kEnc = "{http://schemas.xmlsoap.org/soap/encoding/}";
const std::string kTns2 = std::string("{") + kEntityNamespace + "}";

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

// Role and key are left out here; the tests give them through ASUserChange.
ASSiteUser Member(const char16_t* email) {
  ASSiteUser user;
  user.isUser = 1;
  user.email = email;
  return user;
}

// Runs the client against a key manager whose state is built anew for each test. The bool
// parameter goes to KeyManagerState and picks how the service writes its answers; the expectations
// are the same for both values.
class CkmClientTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The messages for transport failures and for the user limit come from this string table, so
    // it must be loaded before a test provokes them.
    LoadStringFile(CString(pl::FromNative(pl::SourceDir() + "/config/Strings/sites.xml")), CString(u"sites.xml"),
                   kDefaultStringTable);
    service_.ServeKeyManager(KeyManagerState(GetParam()));
    client_ = MakeClient(service_.address(ckm_testing::kServicePath));
  }
  void TearDown() override { FreeStringTables(); }

  std::unique_ptr<CKMClient> MakeClient(const std::string& endpoint) {
    return std::make_unique<CKMClient>(CString(pl::FromUtf8(endpoint)), CString(u"keys.example.test"), host_);
  }
  void LogIn() { client_->Login(u"ann@example.test", u"pw"); }
  // The tree lines of the last request under its operation element.
  std::vector<std::string> LastRequest() const {
    // Answers an empty list when nothing was sent, so that a comparison fails plainly instead of
    // reading the back of an empty vector.
    const auto requests = service_.Requests();
    return requests.empty() ? std::vector<std::string>() : requests.back().tree;
  }
  size_t RequestCount() const { return service_.Requests().size(); }
  // Joins each address and role with a space; a user without a role therefore ends in a bare
  // space, as in "b@x ".
  static std::vector<std::string> Emails(const AutoDisposePtrArray<ASSiteUser>& users) {
    std::vector<std::string> emails;
    for (int i = 0; i < users.GetSize(); ++i)
      emails.push_back(Utf8(users.GetAt(i)->email) + " " + Utf8(users.GetAt(i)->role));
    return emails;
  }

  // The client keeps a reference to host_, so client_ is declared after it and, as members are
  // destroyed in reverse order, goes first.
  LoopbackSoapService service_{"urn:unused"};
  RecordingHost host_;
  std::unique_ptr<CKMClient> client_;
};

INSTANTIATE_TEST_SUITE_P(InPlaceAndByReference, CkmClientTest, ::testing::Bool());

TEST_P(CkmClientTest, RequestsCarryTypedParametersAndLeaveAbsentOnesOut) {
  // Made before any login: the version call carries no session, and its element in the tree below
  // has no parameters.
  EXPECT_EQ(Utf8(client_->GetVersion()), "Quillory key server,3.0");
  const auto request = service_.Requests().back();
  EXPECT_EQ(request.path, ckm_testing::kServicePath);
  // The SOAPAction header is sent as a pair of quotation marks with nothing between them.
  EXPECT_EQ(request.action, "\"\"");
  EXPECT_EQ(request.contentType, "text/xml; charset=utf-8");
  EXPECT_EQ(request.tree, std::vector<std::string>({"body@id=_0", "/" + kOp + "getVersion="}));

  LogIn();
  EXPECT_TRUE(client_->AddSiteUser(u"site-1", u"cy@example.test", true, u"Editors", u""));
  const std::string add = "/" + kOp + "addSiteUser/" + kOp;
  // Parameters are named by position: in0 is the session id S1, then come the site, the address,
  // the user flag, the role and the extra text. The empty extra text still travels as "in5=",
  // since empty is not the same as absent.
  EXPECT_EQ(LastRequest(),
            std::vector<std::string>({"body@id=_0", add + "in0" + kXsiType + "soap-enc:string", add + "in0=S1",
                                      add + "in1" + kXsiType + "soap-enc:string", add + "in1=site-1",
                                      add + "in2" + kXsiType + "soap-enc:string", add + "in2=cy@example.test",
                                      add + "in3" + kXsiType + "{http://www.w3.org/2001/XMLSchema}boolean",
                                      add + "in3=true", add + "in4" + kXsiType + "soap-enc:string", add + "in4=Editors",
                                      add + "in5" + kXsiType + "soap-enc:string", add + "in5="}));

  // A parameter without a value is left out; the next keeps its name.
  CkmConnection connection;
  CkmCallSettings settings;
  settings.endpoint = service_.address(ckm_testing::kServicePath);
  CkmResult result;
  CkmFault fault;
  // Goes straight to the connection in order to pass a text with no value. Only the request
  // matters here, so the returned code is not looked at. In the expected tree in1 is missing and
  // in2 has not moved up.
  connection.Call(settings, {"updateSiteKey", {CkmText("S1"), CkmText(std::nullopt), CkmText("<k/>")}},
                  CkmResultKind::kNone, kEntityNamespace, result, fault);
  const std::string update = "/" + kOp + "updateSiteKey/" + kOp;
  EXPECT_EQ(LastRequest(),
            std::vector<std::string>({"body@id=_0", update + "in0" + kXsiType + "soap-enc:string", update + "in0=S1",
                                      update + "in2" + kXsiType + "soap-enc:string", update + "in2=<k/>"}));
}

TEST_P(CkmClientTest, ABatchIsAnEncodedArrayOfChangesInTheirOrder) {
  LogIn();
  AutoDisposePtrArray<ASUserChange> changes;
  // An empty batch is still sent, as an array of length 0, and counts as done.
  EXPECT_EQ(client_->BatchUpdateUsers(u"site-1", changes), CKMClient::kBatchDone);
  const std::string in2 = "/" + kOp + "batchUpdateUsers/" + kOp + "in2";
  std::vector<std::string> lines = LastRequest();
  // Captures lines by reference, so after lines is assigned again the same lambda filters the
  // later request.
  const auto arrayLines = [&] {
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
                 [&](const std::string& line) { return line.starts_with(in2); });
    return kept;
  };
  EXPECT_EQ(arrayLines(),
            std::vector<std::string>({in2 + "@" + kEnc + "arrayType=" + kTns2 + "UserChange[0]",
                                      in2 + "@" + kEnc + "offset=[0]", in2 + kXsiType + kEnc + "Array", in2 + "="}));

  changes.Add(std::make_unique<ASUserChange>(Member(u"cy@example.test"), u"Editors"));
  changes.GetAt(0)->action = ASUserChange::kAddUser;
  // Only the first change gets a key. The second has none, and the expected fields for bob
  // accordingly have no connectionKeyXml entry.
  changes.GetAt(0)->SetConnectionKey(CString(u"<key for='cy'/>"));
  changes.Add(std::make_unique<ASUserChange>(Member(u"bob@example.test"), u"Editors"));
  changes.GetAt(1)->action = ASUserChange::kChangeRole;
  EXPECT_EQ(client_->BatchUpdateUsers(u"site-1", changes), CKMClient::kBatchDone);
  lines = LastRequest();
  std::vector<std::string> fields;
  for (const std::string& line : arrayLines())
    // Value lines, not attribute lines ("path@name=value").
    if (line.starts_with(in2 + "/" + kOp + "item/") && line.find('=') < line.find('@'))
      fields.push_back(line.substr(in2.size() + kOp.size() * 2 + 6));
  // The items keep the order in which they were added, and the action travels as a number: 1 for
  // kAddUser, 3 for kChangeRole.
  EXPECT_EQ(fields, std::vector<std::string>({"isUser=true", "email=cy@example.test",
                                              "connectionKeyXml=<key for='cy'/>", "role=Editors", "action=1",
                                              "isUser=true", "email=bob@example.test", "role=Editors", "action=3"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), in2 + "@" + kEnc + "arrayType=" + kTns2 + "UserChange[2]"),
            lines.end());
  // Reads the site back to see that both changes took effect: bob starts as a Writer of site-1 and
  // is now an Editor, and cy has joined. The service lists bob first although cy was added first.
  EXPECT_EQ(Emails(*client_->GetSiteUsers(u"site-1")),
            std::vector<std::string>({"bob@example.test Editors", "cy@example.test Editors"}));
}

TEST_P(CkmClientTest, UsersSitesAndKeysComeBackAsProgramObjects) {
  LogIn();
  EXPECT_TRUE(client_->IsAdmin());
  // The name was not given to Login, so it can only come from the server's answer.
  EXPECT_EQ(client_->GetName(), u"Ann Lee");
  EXPECT_EQ(client_->GetEmail(), u"ann@example.test");

  const CString site = client_->CreateSite(u"<key id='2'/>");
  EXPECT_EQ(site, u"site-2");
  // The accented letter checks the conversion both ways: U+00E9 is one UTF-16 unit but two bytes
  // in UTF-8, and would come back as two characters if either step were left out.
  EXPECT_TRUE(client_->UpdateSiteKey(site, u"<key id='2' v='\u00e9'/>"));
  EXPECT_EQ(client_->GetSiteKey(site), u"<key id='2' v='\u00e9'/>");
  EXPECT_TRUE(client_->AddSiteUser(site, u"cy@example.test", true, u"Writers", u""));

  auto sites = client_->GetAllConnectionKeys();
  ASSERT_TRUE(sites);
  ASSERT_EQ(sites->GetSize(), 2);
  // The site from the starting state comes first and the one created above second, the latter with
  // its updated key.
  EXPECT_EQ(sites->GetAt(0)->siteId, u"site-1");
  EXPECT_EQ(sites->GetAt(0)->url, u"http://www.example.test/");
  EXPECT_EQ(sites->GetAt(0)->connectionKeyXml, u"<key id='1'/>");
  EXPECT_EQ(sites->GetAt(1)->connectionKeyXml, u"<key id='2' v='\u00e9'/>");

  // The group reaches across sites: bob is a Writer of site-1, cy was made one of site-2 above.
  // The name "Cy Moss" was not sent with AddSiteUser; the service supplies it.
  auto writers = client_->GetUsersInGroup(u"Writers");
  ASSERT_TRUE(writers);
  ASSERT_EQ(writers->GetSize(), 2);
  EXPECT_EQ(writers->GetAt(0)->email, u"bob@example.test");
  EXPECT_EQ(writers->GetAt(1)->name, u"Cy Moss");
  EXPECT_EQ(writers->GetAt(1)->isUser, 1);

  // Starts as true, so that the false expected below proves the call has written it.
  bool incomplete = true;
  // The lower-case "ray" finds "Bob Ray".
  auto found = client_->GetAllUsers(u"ray", incomplete);
  ASSERT_TRUE(found);
  EXPECT_FALSE(incomplete);
  ASSERT_EQ(found->GetSize(), 1);
  EXPECT_EQ(found->GetAt(0)->email, u"bob@example.test");
  // The caller owns what it takes out.
  std::unique_ptr<ASUser> taken = found->Remove(found->GetAt(0));
  // Remove hands over ownership, so the user can still be read from taken after the list has let
  // go of it.
  EXPECT_EQ(taken->name, u"Bob Ray");
  EXPECT_EQ(found->GetSize(), 0);

  EXPECT_TRUE(client_->RemoveSite(site));
  // Asking for the key of a removed site is the failure wanted here: the answer is an empty text
  // and the host is told.
  EXPECT_EQ(client_->GetSiteKey(site), u"");
  // The list of shown failures is not cleared in this test, so exactly one entry also means that
  // none of the calls before it failed.
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].message, u"No such site");
  EXPECT_EQ(host_.shown[0].code, kCkmServerFault);
  EXPECT_EQ(host_.shown[0].kind, CAdminServerException::kFailedCall);
  EXPECT_EQ(host_.addresses[0], u"keys.example.test");
  // An ordinary fault must not lead to a login.
  EXPECT_TRUE(host_.reasons.empty());
}

TEST_P(CkmClientTest, AListHoldsTheItemsFromTheArraysOffset) {
  // Logging in first leaves the scripted answer for getSiteUsers.
  LogIn();
  service_.Script({{200,
                    "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "xmlns:c=\"http://schemas.xmlsoap.org/soap/encoding/\"><e:Body><r:getSiteUsersResponse "
                    "xmlns:r=\"urn:quillory\"><list c:arrayType=\"x[3]\" c:offset=\"[1]\"><item><email>a@x</email>"
                    "</item><item><email>b@x</email></item></list></r:getSiteUsersResponse></e:Body></e:Envelope>"}});
  auto users = client_->GetSiteUsers(u"site-1");
  ASSERT_TRUE(users);
  // Two items arrive with the offset [1], and the list starts at that index of the items: a@x at
  // index 0 is passed over and b@x remains. The declared length of 3 does not add empty entries.
  EXPECT_EQ(Emails(*users), std::vector<std::string>({"b@x "}));
}

TEST_P(CkmClientTest, AnExpiredSessionIsLoggedInAgainAndTheCallRepeatedOnce) {
  struct Case {
    const char* fault;
    bool expired;
  };
  // The first text is a prefix with more after it, the third is the whole text in another case.
  // The fourth differs from it only by a full stop, which is enough to make it an ordinary fault.
  const Case cases[] = {
      {"No Session Validation for S1 after 30 minutes", true},
      {"SessionManager. No Session Validation", true},
      {"sessionmanager. no session found", true},
      {"SessionManager. No Session Found.", false},
      {"Session expired", false},
  };
  for (const Case& c : cases) {
    // Client and host live through all the cases, so the records are emptied and a new session
    // opened for each one.
    host_.reasons.clear();
    host_.shown.clear();
    LogIn();
    service_.ExpireSessions(c.fault);
    // Counted after the login above, so that only the requests caused by GetSiteUsers are in the
    // difference.
    const size_t before = RequestCount();
    auto users = client_->GetSiteUsers(u"site-1");
    if (c.expired) {
      ASSERT_TRUE(users) << c.fault;
      EXPECT_EQ(Emails(*users), std::vector<std::string>({"bob@example.test Writers"}));
      EXPECT_EQ(host_.reasons, std::vector<LoginReason>({kLoginSessionExpired}));
      EXPECT_TRUE(host_.shown.empty());
      // The failed call, canLogin is not the client's: login, the repeat.
      EXPECT_EQ(RequestCount() - before, 3u);
    } else {
      EXPECT_FALSE(users) << c.fault;
      EXPECT_TRUE(host_.reasons.empty());
      ASSERT_EQ(host_.shown.size(), 1u);
      // The server's own text is shown unchanged. The detail stays empty because the fault carried
      // none and was not marked as kInvalidSession.
      EXPECT_EQ(Utf8(host_.shown[0].message), c.fault);
      EXPECT_EQ(host_.shown[0].detail, u"");
    }
  }

  // A cancelled login ends the operation after its one call.
  host_.cancel = true;
  // With cancel set the host reports that no login came about, HandleFault answers false and
  // CallRetrying stops. The single request is the failed call; it is not repeated.
  host_.reasons.clear();
  service_.ExpireSessions("SessionManager. No Session Found");
  const size_t before = RequestCount();
  EXPECT_FALSE(client_->GetSiteUsers(u"site-1"));
  EXPECT_EQ(RequestCount() - before, 1u);
  EXPECT_EQ(host_.reasons, std::vector<LoginReason>({kLoginSessionExpired}));
}

TEST_P(CkmClientTest, TheUserLimitIsKnownByItsWholeTextInAnyCase) {
  struct Case {
    const char* fault;
    int result;
  };
  // The first text differs from the known one only in case, the second has " of 1" after it. Only
  // the whole text gives kBatchUserLimit; the longer one is a failure like others.
  const Case cases[] = {
      {"error in db addsiteuser(). exceeded site user limit", CKMClient::kBatchUserLimit},
      {"Error in DB addSiteUser(). Exceeded site user limit of 1", CKMClient::kBatchFailed},
  };
  for (const Case& c : cases) {
    // Sets up a limit of one user. Bob already belongs to site-1, so adding cy goes over it and
    // the service answers with the fault of the case.
    service_.ServeKeyManager(
        KeyManagerState(GetParam(), std::string(", \"userLimit\": 1, \"userLimitFault\": \"") + c.fault + "\""));
    LogIn();
    host_.shown.clear();
    // Made anew for each case, so Shown() holds only the boxes of this one call.
    pl::ScriptedMessageBoxes boxes;
    AutoDisposePtrArray<ASUserChange> changes;
    changes.Add(std::make_unique<ASUserChange>(Member(u"cy@example.test"), u"Writers"));
    changes.GetAt(0)->action = ASUserChange::kAddUser;
    EXPECT_EQ(client_->BatchUpdateUsers(u"site-1", changes), c.result) << c.fault;
    // The user is told once and in one way: by the message box for the limit, or by the host for
    // any other fault.
    if (c.result == CKMClient::kBatchUserLimit) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, LookupLocalizedString(u"AdminServer/Exception/User Max Exceeded"));
      EXPECT_TRUE(host_.shown.empty());
    } else {
      EXPECT_TRUE(boxes.Shown().empty());
      ASSERT_EQ(host_.shown.size(), 1u);
      EXPECT_EQ(Utf8(host_.shown[0].message), c.fault);
    }
  }
}

TEST_P(CkmClientTest, LoginsTheServerRefusesThrow) {
  // The same wrong password gives a plain false from CanLogin and an exception from Login, and no
  // session is left afterwards.
  EXPECT_FALSE(client_->CanLogin(u"ann@example.test", u"wrong"));
  EXPECT_TRUE(client_->CanLogin(u"ann@example.test", u"pw"));
  EXPECT_THROW(client_->Login(u"ann@example.test", u"wrong"), CAdminServerException);
  EXPECT_FALSE(client_->HasSession());
  service_.ServeKeyManager(KeyManagerState(GetParam(), ", \"needKeyDigest\": true"));
  EXPECT_THROW(LogIn(), CServerNeedsKeyDigestException);
  EXPECT_FALSE(client_->HasSession());
  // The flag outlives the failed login: ClearSession does not touch it, so a caller can still ask
  // for it after the exception.
  EXPECT_TRUE(client_->NeedsKeyDigest());
}

TEST(CkmClientFailureTest, ATransportFailureIsShownWithTheResultCode) {
  LoadStringFile(CString(pl::FromNative(pl::SourceDir() + "/config/Strings/sites.xml")), CString(u"sites.xml"),
                 kDefaultStringTable);
  RecordingHost host;
  // Nothing is expected to listen on port 1, so the connection fails before a server can send a
  // fault.
  CKMClient closed(u"http://127.0.0.1:1/quillory/client", u"keys.example.test", host);
  EXPECT_EQ(closed.GetSiteKey(u"site-1"), u"");
  // No server fault came back, so CanLogin throws instead of answering false. It does not go
  // through the host either: the one failure counted below is that of GetSiteKey.
  EXPECT_THROW(closed.CanLogin(u"ann@example.test", u"pw"), CAdminServerException);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].code, kCkmTransportError);
  // With no fault text to show, FaultToException builds the message: the string table's sentence
  // with the code 28, then the code text "SOAP-ENV:Client", then the closing colon and line ends.
  EXPECT_EQ(Utf8(host.shown[0].message), "Error 28 talking to the publishing server: SOAP-ENV:Client: \n\r");

  // A server that stays silent is given up after the time-out set.
  pl::LoopbackHttpServer silent([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.kind = pl::LoopbackResponse::Kind::kStallBeforeHeaders;
    return response;
  });
  CKMClient slow(CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(silent.port()) + "/")), u"slow", host);
  // One second in place of the default 20. The bound of 5 seconds below leaves room for a slow
  // machine and still fails if the default were used.
  slow.SetTimeoutSeconds(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slow.GetVersion(), u"");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(host.shown.back().code, kCkmTransportError);
  FreeStringTables();
}

TEST(CkmClientSettingsTest, TheEntityNamespaceIsTheServersAsTheSettingNamesIt) {
  pl::ScratchFolder registry("ql-ckm-registry");
  // Points the settings at a scratch folder, so the test neither reads nor changes the real ones.
  setenv("QUILLORY_REGISTRY_DIR", registry.path().c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Key Manager Test");
  pl::AppProfile().WriteProfileString(u"Publishing Server", u"Key Manager Types Namespace", u"urn:test:other");
  // Without the key manager's state the service answers empty responses.
  LoopbackSoapService service(kCkmServiceNamespace);
  RecordingHost host;
  CKMClient client(CString(pl::FromUtf8(service.address(ckm_testing::kServicePath))), u"keys", host);
  // The settings can be put back before the call, because the client reads the namespace once, in
  // its constructor, and keeps it.
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
  AutoDisposePtrArray<ASUserChange> none;
  // An empty response counts as a finished batch, and even an empty array names its item type, so
  // no changes are needed to see the namespace.
  EXPECT_EQ(client.BatchUpdateUsers(u"site-1", none), CKMClient::kBatchDone);
  // No login comes first, so the batch is the first request.
  const auto tree = service.Requests().at(0).tree;
  const std::string in2 = "/" + kOp + "batchUpdateUsers/" + kOp + "in2@" + kEnc + "arrayType=";
  EXPECT_NE(std::find(tree.begin(), tree.end(), in2 + "{urn:test:other}UserChange[0]"), tree.end());
}

TEST(CkmClientFailureTest, SearchesWaitLongerAndLongestWithControlDown) {
  struct Case {
    CKMClient::Stretch stretch;
    bool control;
    long seconds;
  };
  // From the default of 20 seconds: 20 * 4 = 80 for a search, 20 * 80 = 1600 with Control down, 20
  // * 6 = 120 for a group. Control makes no difference to the other two kinds.
  const Case cases[] = {
      {CKMClient::Stretch::kNone, true, 20},     {CKMClient::Stretch::kSearch, false, 80},
      {CKMClient::Stretch::kSearch, true, 1600}, {CKMClient::Stretch::kGroup, false, 120},
      {CKMClient::Stretch::kGroup, true, 120},
  };
  for (const Case& c : cases) {
    BYTE keys[256] = {};
    // In the keyboard state a key is down when the high bit of its byte is set, which GetKeyState
    // then reports as 0x8000.
    keys[VK_CONTROL] = c.control ? 0x80 : 0;
    SetKeyboardState(keys);
    EXPECT_EQ(CKMClient::StretchedTimeout(CKMClient::kTimeoutSeconds, c.stretch), c.seconds);
  }
  // Releases Control again, since the keyboard state outlasts this test and would lengthen
  // searches in later ones.
  BYTE none[256] = {};
  SetKeyboardState(none);
}

}  // namespace
