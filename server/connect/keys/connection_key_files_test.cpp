// Connection keys as files: the protection a peer reads them by, the
// scrambled passwords inside, the names keys are proposed under, the
// server key, and what a key may set in the site that reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/crypto/aes.h"
#include "foundation/crypto/md5.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "server/connect/keys/connection_key_import.h"
#include "server/connect/keys/connection_key_names.h"
#include "server/connect/keys/key_export.h"
#include "server/connect/keys/key_mail.h"
#include "server/connect/keys/server_key_export.h"
#include "server/connect/keys/server_keys.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_host.h"

namespace {

// Runs the tests on files under scratch_, with role names that SetUp writes, so that expected
// names such as Shop-Writer.stc rest on values fixed here. FtpSite supplies a site to export,
// ReadKey brings a key back through the import calls, and the byte helpers let a test inspect or
// alter the file in between.
class ConnectionKeyFilesTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // A writer role whose localized name no file name may hold.
    WriteShared("Strings/roles.xml",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n"
                "  <string id=\"QuilloristAdmin/AdminGroupName\" value=\"Administrator\"/>\n"
                "  <string id=\"QuilloristAdmin/WriterGroupName\" value=\"Writer: pages\"/>\n"
                "  <string id=\"QuilloristAdmin/PublisherGroupName\" value=\"Publisher\"/>\n</strings>\n");
    WriteShared("Strings/connection_keys.xml", Read(pl::SourceDir() + "/config/Strings/connection_keys.xml"));
    LoadStringTables();
  }
  void TearDown() override {
    // The site list is one object for the whole process. Sites left in it would shift the indexes
    // and counts the next test relies on, such as the silent import expecting its site at 0.
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }

  CString KeyPath(const char* name) const { return CString(pl::FromNative(scratch_ / name)); }
  std::string ReadBytes(const char* name) const {
    std::ifstream in(scratch_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const char* name, const std::string& bytes) const {
    std::ofstream(scratch_ / name, std::ios::binary) << bytes;
  }

  // The site name and e-mail address carry quotes and an ampersand, which a key has to escape in
  // its XML; the role password abc is short enough to work out its scrambled form by hand.
  static std::unique_ptr<CSiteInfo> FtpSite() {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop \"North\" & Co";
    site->m_RootURL = u"http://shop.test/";
    site->m_EmailAddress = u"a&b\"c@shop.test";
    site->m_FullName = u"Ann";
    site->m_GroupName = u"Writers";
    site->m_GroupPassword = u"abc";
    site->m_RemoteAccess.m_AccessType = kAccessFTP;
    site->m_RemoteAccess.m_Host = u"ftp.shop.test";
    site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
    site->m_RemoteAccess.m_User = u"ann";
    site->m_RemoteAccess.m_Password = u"secret";
    return site;
  }

  // Reads a key as the import does: into a new listed site.
  CSiteInfo* ReadKey(const char* name, const CString& password, int* result = nullptr) {
    // The list takes ownership, and the returned pointer is good until the site is removed, at the
    // latest in TearDown. A failed decryption skips ApplyConnectionKey but leaves the new site in
    // the list.
    CSiteInfo* site = CSites::Get().AddSite(std::make_unique<CSiteInfo>());
    const int index = CSites::Get().GetCount() - 1;
    EXPECT_TRUE(site->ImportSiteDefinitionFile(KeyPath(name), true));
    CString text;
    const int decrypted = DecryptConnectionKey(KeyPath(name), text, password, index);
    if (result) *result = decrypted;
    if (decrypted == kKeyDecrypted) ApplyConnectionKey(text, index);
    return site;
  }
};

// Turns two hex digits into each byte: 4f0a gives 0x4f and 0x0a. An odd last digit is dropped, an
// empty string gives no bytes, and a pair such as zz makes std::stoi throw.
std::vector<BYTE> HexBytes(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST_F(ConnectionKeyFilesTest, APeerOpensTheBodyWithTheDigestOfThePasswordAndAZeroVector) {
  auto site = FtpSite();
  ASSERT_TRUE(ExportConnectionKey(*site, CString(u"P\u00e4ss"), KeyPath("shop.stc")));
  const std::string bytes = ReadBytes("shop.stc");
  const size_t start = bytes.find("<encryption>") + 12;
  const std::vector<BYTE> sealed = HexBytes(bytes.substr(start, bytes.find("</encryption>") - start));
  ASSERT_FALSE(sealed.empty());

  // Decrypted here by the block cipher alone, as a peer does.
  MD5Context digest;
  MD5Init(&digest);
  // The password is hashed as UTF-8, not as the UTF-16 of CString: the letter ä becomes the two
  // bytes c3 a4, so the digest covers five bytes for four characters.
  const std::string password = "P\xc3\xa4ss";
  MD5UpdateLong(&digest, reinterpret_cast<const BYTE*>(password.data()), password.size());
  MD5Final(&digest);
  const BYTE zero[16] = {};
  AESContext context;
  ASSERT_EQ(AESInit(&context, kAESModeCBC, kAESDecrypt, digest.digest, kAESKey128, zero), 0);
  std::vector<BYTE> plain(sealed.size());
  // The returned length leaves out the padding, and padded data is never shorter than its text, so
  // a buffer of the sealed size is enough. The length has to be above zero before it bounds the
  // body.
  const int length = AESPadDecrypt(&context, sealed.data(), static_cast<int>(sealed.size()), plain.data());
  ASSERT_GT(length, 0);
  const std::string body(plain.begin(), plain.begin() + length);
  EXPECT_EQ(body.rfind("\t<remoteinfo accesstype=\"ftp\" host=\"ftp.shop.test\"", 0), 0u) << body;
  // Each character's code is raised by its index and written in hex: a is 61 + 0 = 61, b is 62 + 1
  // = 63 and c is 63 + 2 = 65.
  EXPECT_NE(body.find(" pw=\"616365\""), std::string::npos) << "the role password abc, raised by position: " << body;

  int result = -1;
  // The wrong password does not disturb the EXPECT_TRUE inside ReadKey, because
  // ImportSiteDefinitionFile is not given a password; the failure first appears in the result of
  // DecryptConnectionKey.
  ReadKey("shop.stc", CString(u"wrong"), &result);
  EXPECT_EQ(result, kKeyUnreadable) << "a wrong password ends in bad data";
  CString text;
  EXPECT_EQ(DecryptConnectionKey(KeyPath("missing.stc"), text, CString(u"P\u00e4ss"), 0), kKeyUnreadable);
}

TEST_F(ConnectionKeyFilesTest, NamesAndAddressesWithQuotesAndAmpersandsSurviveTheKey) {
  auto written = FtpSite();
  ASSERT_TRUE(ExportConnectionKey(*written, CString(u"pw"), KeyPath("shop.stc")));
  CSiteInfo* read = ReadKey("shop.stc", CString(u"pw"));
  EXPECT_EQ(read->m_SiteName, written->m_SiteName);
  EXPECT_EQ(read->m_EmailAddress, written->m_EmailAddress);
  EXPECT_EQ(read->m_RemoteAccess.m_Host, u"ftp.shop.test");
  EXPECT_EQ(read->m_RemoteAccess.m_Password, u"secret");
  EXPECT_EQ(read->m_GroupName, u"Writers");
  // The role password stands in the body as 616365, so abc here shows that the import undoes the
  // raising by position as well as the encryption.
  EXPECT_EQ(read->m_GroupPassword, u"abc");
  EXPECT_DOUBLE_EQ(read->m_FileVersion, 3.0);
}

TEST_F(ConnectionKeyFilesTest, ACraftedKeyCannotChooseTheUsersFolders) {
  // The key is exported properly first and its text altered afterwards, leaving the encrypted hex
  // untouched. It still opens with pw, so what keeps the planted values out is the reading itself
  // and not a failed decryption.
  auto written = FtpSite();
  ASSERT_TRUE(ExportConnectionKey(*written, CString(u"pw"), KeyPath("plain.stc")));
  std::string bytes = ReadBytes("plain.stc");
  // Inserted outside and, by the re-parse, inside the protected part.
  const std::string own =
      "<localinfo localroot=\"/home/victim/\" imagefolder=\"/etc/\" spacerfilepath=\"/x.gif\" />\r\n"
      "<cloaking enabled=\"true\"><cloakedfolder folder=\"/keep/\" /></cloaking>\r\n"
      "<fileviewcolumns><column name=\"x\" /></fileviewcolumns>\r\n";
  bytes.insert(bytes.find("<encryption>"), own);
  WriteBytes("crafted.stc", bytes);
  CSiteInfo* read = ReadKey("crafted.stc", CString(u"pw"));
  EXPECT_NE(read->m_LocalDirectory, u"/home/victim/");
  EXPECT_TRUE(read->m_ImageDirectory.IsEmpty());
  EXPECT_TRUE(read->m_SpacerFilePath.IsEmpty());
  EXPECT_TRUE(read->m_CloakedDirs.empty());
  EXPECT_EQ(read->m_RemoteAccess.m_Host, u"ftp.shop.test") << "the connection itself is read";
}

TEST_F(ConnectionKeyFilesTest, KeyNamesAreSafeShortAndKeepTheStandardRoles) {
  struct Case {
    const char16_t* site;
    const char16_t* role;
    bool forRole;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"Shop", u"Writers", true, u"Shop-Writers.stc"},
      {u"Shop", u"Writers", false, u"Shop.stc"},
      {u"Shop", u"", true, u"Shop.stc"},
      {u"\u65e5\u672c", u"", false, u"CurrentSite.stc"},
      {u"???", u"", false, u"CurrentSite.stc"},
      {u"My Shop!", u"", false, u"MyShop.stc"},
      {u"abcdefghijabcdefghijabcdefghijKLM", u"", false, u"abcdefghijabcdefghijabcdefghij.stc"},
      {u"Shop", u"Writer: pages", true, u"Shop-Writer.stc"},
      {u"Shop", u"Administrator", true, u"Shop-Administrator.stc"},
      {u"Shop", u"Web team", true, u"Shop-Role.stc"},
      {u"Shop", u"roleroleroleroleroleroleroleroleROLE", true, u"Shop-rolerolerolerolerolerolerolero.stc"},
  };
  for (const Case& c : cases) {
    CSiteInfo site;
    site.m_SiteName = c.site;
    site.m_GroupName = c.role;
    EXPECT_EQ(MakeConnectionKeyFileName(site, c.forRole), c.expected) << pl::ToUtf8(site.m_SiteName.View());
  }
}

TEST_F(ConnectionKeyFilesTest, AServerKeyNamesOnlyItsEscapedAddress) {
  // The ampersand and the quotes in the query would break the url attribute if written raw. They
  // are stored as entities and turned back on reading, so the address read equals the one given.
  const CString address(u"https://ckm.test/ckm?a=1&b=\"2\"");
  const CString text = BuildServerKeyText(address);
  EXPECT_NE(text.Find(u"url=\"https://ckm.test/ckm?a=1&amp;b=&quot;2&quot;\""), -1) << pl::ToUtf8(text.View());
  EXPECT_EQ(text.Find(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<stcurl>\r\n<version"), 0);
  CString read;
  ASSERT_TRUE(ReadServerKeyAddress(text, read));
  EXPECT_EQ(read, address);

  CString other(text);
  other.Replace(u"major=\"1\" minor=\"0\"", u"major=\"9\" minor=\"7\"");
  ASSERT_TRUE(ReadServerKeyAddress(other, read));
  EXPECT_EQ(read, address) << "the version is not read";
  // An adminserver element with an address is not enough: here it stands under a site root, and
  // the text is refused.
  EXPECT_FALSE(ReadServerKeyAddress(CString(u"<site><adminserver url=\"https://x/\" /></site>"), read));
}

// Filled by the connectToServer hook, which captures nothing and so needs a place outside the test
// to record to. The vector lives as long as the process, hence the clear at the start of the test.
std::vector<CString>& ServersConnected() {
  static std::vector<CString> connected;
  return connected;
}

TEST_F(ConnectionKeyFilesTest, AServerKeyConnectsOnlyAfterTheUserSawWhereItLeads) {
  ServersConnected().clear();
  GetServerKeyNeighbours().connectToServer = [](const CString& address) { ServersConnected().push_back(address); };
  WriteBytes("plain.stc", pl::ToUtf8(BuildServerKeyText(CString(u"http://ckm.test/ckm")).View()));
  WriteBytes("secure.stc", pl::ToUtf8(BuildServerKeyText(CString(u"https://ckm.test/ckm")).View()));
  auto site = FtpSite();
  ASSERT_TRUE(ExportConnectionKey(*site, CString(u"pw"), KeyPath("site.stc")));
  pl::ScriptedMessageBoxes boxes;
  CString unencrypted;
  GetLocalizedString(unencrypted, u"sitesetup/serverkey/unencrypted");

  // Each answer is queued just before the call that asks. Declining still returns true: the result
  // says whether the file was dealt with as a server key, not whether a connection was made.
  boxes.Answer(IDNO);
  EXPECT_TRUE(OpenServerKey(KeyPath("plain.stc")));
  boxes.Answer(IDYES);
  EXPECT_TRUE(OpenServerKey(KeyPath("secure.stc")));
  EXPECT_FALSE(OpenServerKey(KeyPath("site.stc"))) << "a site key is no server key";
  EXPECT_TRUE(OpenServerKey(KeyPath("missing.stc"))) << "an unreadable file counts as handled";

  EXPECT_EQ(ServersConnected(), std::vector<CString>{CString(u"https://ckm.test/ckm")});
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[0].text.find(u"http://ckm.test/ckm"), std::u16string::npos);
  EXPECT_NE(boxes.Shown()[0].text.find(unencrypted.View()), std::u16string::npos)
      << "an unencrypted address is warned of";
  EXPECT_EQ(boxes.Shown()[1].text.find(unencrypted.View()), std::u16string::npos);
  GetServerKeyNeighbours() = ServerKeyNeighbours();
}

// The one publishing server the server-key tests list.
class OneListedServer : public SiteListServers, public SiteListServer {
 public:
  CString GetId() const override { return u"7"; }
  CString GetAddress() const override { return u"https://ckm.test:8900/quillory/ckm"; }
  bool IsEnabled() const override { return true; }
  bool SetEnabled(bool, int) override { return true; }
  void ClearEnabledFlag() override {}
  CSiteInfo* FindLocalSite(const CString&) override { return nullptr; }
  int GetCount() const override { return 1; }
  // One object plays both the list and its single entry, so the lookups return the object itself.
  // They are const but hand out a pointer that is not; the cast is valid because the tests create
  // the server as a non-const local. The index is ignored.
  SiteListServer* GetAt(int) const override { return const_cast<OneListedServer*>(this); }
  SiteListServer* FindServerById(const CString& id) const override {
    return id == GetId() ? const_cast<OneListedServer*>(this) : nullptr;
  }
  SiteListServer* FindServer(const CString& address) const override {
    return address == GetAddress() ? const_cast<OneListedServer*>(this) : nullptr;
  }
  void RemoveServer(SiteListServer*) override {}
};

struct SentKeyMail {
  CString subject;
  CString body;
  std::vector<CString> recipients;
  std::string attachment;  // the attached file's bytes when it was sent
};

std::vector<SentKeyMail>& SentKeyMails() {
  static std::vector<SentKeyMail> sent;
  return sent;
}

bool RecordKeyMail(const CString& subject, const CString& body, const std::vector<CString>& recipients,
                   const CString& attachmentPath) {
  std::string native;
  // The file is read during the send, since the sender may delete it once this returns, as
  // MailConnectionKey does with an unsent key. A path that cannot be resolved to an existing file
  // fails the calling test here.
  EXPECT_EQ(pl::ToNative(attachmentPath.View(), pl::PathLookup::kExisting, native), 0u);
  std::ifstream in(native, std::ios::binary);
  SentKeyMails().push_back({subject, body, recipients, std::string(std::istreambuf_iterator<char>(in), {})});
  return true;
}

TEST_F(ConnectionKeyFilesTest, AServerKeyIsWrittenBesideTheDraftsOrWhereAsked) {
  OneListedServer servers;
  SetSiteListServers(&servers);
  auto site = FtpSite();
  site->m_AdminServerId = u"7";
  std::filesystem::create_directories(scratch_ / "drafts");
  site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "drafts"));

  const CString path = WriteServerKeyFile(CString(), *site);
  EXPECT_EQ(path, site->m_LocalDirectory + u"\\" + MakeConnectionKeyFileName(*site, false));
  const std::string expected = pl::ToUtf8(BuildServerKeyText(CString(u"https://ckm.test:8900/quillory/ckm")).View());
  EXPECT_EQ(ReadBytes(("drafts/" + pl::ToUtf8(MakeConnectionKeyFileName(*site, false).View())).c_str()), expected);
  EXPECT_EQ(WriteServerKeyFile(KeyPath("chosen.stc"), *site), KeyPath("chosen.stc"));
  EXPECT_EQ(ReadBytes("chosen.stc"), expected);

  // Saved where the administrator chooses; cancelling writes nothing.
  CString answer = KeyPath("saved.stc");
  // The lambda captures answer by reference, so emptying it between the two saves switches the
  // same handler from typing a path to pressing Cancel.
  pl::SetDialogAutomation([&](HWND window) {
    if (answer.IsEmpty()) {
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    ::SetDlgItemTextW(window, kFileDialogNameBox, answer.GetString());
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_TRUE(SaveServerKey(*site, nullptr));
  EXPECT_EQ(ReadBytes("saved.stc"), expected);
  answer.Empty();
  EXPECT_FALSE(SaveServerKey(*site, nullptr));
  // The handler refers to the local answer and must be gone before the test returns, or a later
  // dialog would reach a dead variable.
  pl::SetDialogAutomation(nullptr);

  site->m_AdminServerId = u"8";
  EXPECT_TRUE(PublishingServerAddress(*site).IsEmpty()) << "no listed server manages it";
  // The global pointer leads to the local servers object and has to be cleared before that goes
  // out of scope.
  SetSiteListServers(nullptr);
}

TEST_F(ConnectionKeyFilesTest, AServerKeyIsMailedToTheUsersOnlyOrTheUserIsToldNoMailProgramTookIt) {
  OneListedServer servers;
  SetSiteListServers(&servers);
  auto site = FtpSite();
  site->m_AdminServerId = u"7";
  std::filesystem::create_directories(scratch_ / "drafts");
  site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "drafts"));
  // True marks a single user and false a group: of the three entries, ann and bo get the mail and
  // the group address is left out.
  const std::vector<ConnectionKeyRecipient> people = {
      {true, u"ann@shop.test"}, {false, u"group@shop.test"}, {true, u"bo@shop.test"}};
  KeyMailNeighbours& mail = GetKeyMailNeighbours();
  pl::ScriptedMessageBoxes boxes;
  CString advice;
  GetLocalizedString(advice, u"sitesetup/sendstc/error");

  // The mail hooks have not been set yet, so nothing can send: the call fails, and the user gets
  // the advice in the first of the two boxes this test counts.
  EXPECT_FALSE(SendServerKeyMail(*site, people)) << "no mail program";
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(advice.View()), std::u16string::npos);

  SentKeyMails().clear();
  mail.mailAvailable = [] { return true; };
  mail.sendWithAttachment = &RecordKeyMail;
  mail.displayServerAddress = [](const CString&) { return CString(u"connect:ckm.test"); };
  ASSERT_TRUE(SendServerKeyMail(*site, people));
  ASSERT_EQ(SentKeyMails().size(), 1u);
  const SentKeyMail& sent = SentKeyMails()[0];
  EXPECT_EQ(sent.recipients, (std::vector<CString>{u"ann@shop.test", u"bo@shop.test"}));
  EXPECT_NE(sent.subject.Find(site->m_SiteName), -1);
  EXPECT_NE(sent.body.Find(u"connect:ckm.test"), -1) << "the address as users type it";
  EXPECT_EQ(sent.attachment, pl::ToUtf8(BuildServerKeyText(CString(u"https://ckm.test:8900/quillory/ckm")).View()));

  // The wizard object that is never shown mails its working copy's key.
  CSites::Get().AddSite(std::move(site));
  {
    // The wizard is given the listed site's index 0 and works on a copy. The inner scope destroys
    // it before the count of sites below, which has to be back at 1.
    CZSiteWizDialog sender(nullptr, 0, WizardMode::AddUsers, SiteWizardServices());
    sender.SetSelectedUsers({{true, u"cy@shop.test"}, {false, u"all@shop.test"}});
    ASSERT_TRUE(sender.SendConnectionKeyMail(nullptr));
  }
  ASSERT_EQ(SentKeyMails().size(), 2u);
  EXPECT_EQ(SentKeyMails()[1].recipients, std::vector<CString>{CString(u"cy@shop.test")});
  EXPECT_EQ(SentKeyMails()[1].attachment, SentKeyMails()[0].attachment);
  EXPECT_EQ(CSites::Get().GetCount(), 1) << "the working copy went with the wizard object";
  // The first object was moved into the list above, leaving site empty, so a fresh copy is needed
  // before it can be passed on again.
  site = std::make_unique<CSiteInfo>();
  site->CopyFrom(*CSites::Get().GetAt(0));

  mail.sendWithAttachment = [](const CString&, const CString&, const std::vector<CString>&, const CString&) {
    return false;
  };
  EXPECT_FALSE(SendServerKeyMail(*site, people));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[1].text.find(advice.View()), std::u16string::npos);
  mail = KeyMailNeighbours();
  SetSiteListServers(nullptr);
}

// Takes the place of the clean-up at program end: the removeAtExit hook records the paths here and
// deletes nothing, which lets the test look at the file and remove it itself.
std::vector<CString>& KeysLeftForExit() {
  static std::vector<CString> paths;
  return paths;
}

// The mail program may read the attachment after its start returned: a
// key it took stays beside the drafts until the program ends; one it did
// not take goes at once.
TEST_F(ConnectionKeyFilesTest, AMailedKeyStaysUntilTheProgramEndsAndAnUnsentOneGoesAtOnce) {
  auto site = FtpSite();
  std::filesystem::create_directories(scratch_ / "drafts");
  site->m_LocalDirectory = CString(pl::FromNative(scratch_ / "drafts"));
  KeyExportChoices choices;
  choices.exportPassword = u"key pw";
  KeyMailNeighbours& mail = GetKeyMailNeighbours();
  mail.mailAvailable = [] { return true; };
  mail.removeAtExit = [](const CString& path) { KeysLeftForExit().push_back(path); };
  KeysLeftForExit().clear();
  SentKeyMails().clear();
  // Counts the folder's entries as the distance between an iterator at its start and the end
  // iterator. The final 0 also needs the first, kept key gone, which the test removes itself.
  const auto keysBesideTheDrafts = [&] {
    return std::distance(std::filesystem::directory_iterator(scratch_ / "drafts"),
                         std::filesystem::directory_iterator());
  };

  mail.sendWithAttachment = &RecordKeyMail;
  ASSERT_TRUE(MailConnectionKey(*site, choices));
  ASSERT_EQ(SentKeyMails().size(), 1u);
  EXPECT_NE(SentKeyMails()[0].attachment.find("<encryption"), std::string::npos) << SentKeyMails()[0].attachment;
  ASSERT_EQ(KeysLeftForExit().size(), 1u);
  std::string left;
  ASSERT_EQ(pl::ToNative(KeysLeftForExit()[0].View(), pl::PathLookup::kExisting, left), 0u) << "still there";
  EXPECT_EQ(pl::ReadFileBytes(left), SentKeyMails()[0].attachment);
  std::filesystem::remove(left);

  pl::ScriptedMessageBoxes boxes;
  mail.sendWithAttachment = [](const CString&, const CString&, const std::vector<CString>&, const CString&) {
    return false;
  };
  EXPECT_FALSE(MailConnectionKey(*site, choices));
  EXPECT_EQ(boxes.Shown().size(), 1u);
  // Still the one path of the sent key: the unsent key was deleted at once and not also handed
  // over for removal at exit.
  EXPECT_EQ(KeysLeftForExit().size(), 1u);
  EXPECT_EQ(keysBesideTheDrafts(), 0) << "the unsent key is gone";
  mail = KeyMailNeighbours();
}

TEST_F(ConnectionKeyFilesTest, TheSilentImportConnectsAFreshSiteOrLeavesNothing) {
  std::filesystem::create_directories(scratch_ / "served");
  CSiteInfo written;
  written.m_SiteName = u"Folder site";
  written.m_RootURL = u"http://127.0.0.1:9/served/";
  written.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  written.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(scratch_ / "served")) + u"\\";
  ASSERT_TRUE(ExportConnectionKey(written, CString(u"pw"), KeyPath("folder.stc")));
  // Just the served folder was created, so this second key opens with its password but leads to a
  // folder that does not exist.
  written.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(scratch_ / "gone")) + u"\\";
  ASSERT_TRUE(ExportConnectionKey(written, CString(u"pw"), KeyPath("gone.stc")));
  pl::ScriptedMessageBoxes boxes;

  // The two failures come at different stages, one at decryption and one at the folder the key
  // names, and both give -1 with no site and no Site1 folder left behind.
  EXPECT_EQ(ImportConnectionKeySilently(KeyPath("folder.stc"), CString(u"wrong"), false), -1);
  EXPECT_EQ(ImportConnectionKeySilently(KeyPath("gone.stc"), CString(u"pw"), false), -1);
  EXPECT_EQ(CSites::Get().GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "Sites/Site1")) << "a failed import leaves no folder";

  // On success the result is the new site's index, which is 0 because the failed imports left the
  // list empty.
  ASSERT_EQ(ImportConnectionKeySilently(KeyPath("folder.stc"), CString(u"pw"), false), 0);
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  EXPECT_EQ(site.m_SiteName, u"Folder site");
  EXPECT_EQ(site.m_RemoteAccess.m_AccessType, kAccessLocalFolder);
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "Sites/Site1")) << pl::ToUtf8(site.m_LocalDirectory.View());
}

}  // namespace
