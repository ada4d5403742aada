/*
 * Saves site settings to a registry in a scratch folder, loads them into other objects and
 * compares, and searches the stored bytes for text that must not be there. Credentials are sealed
 * in one of two forms, with a dp1$ or a qs1$ prefix, depending on whether the record requires the
 * start-up password. If they cannot be opened, the object holds the stored text and a save writes
 * it back. Further tests build addresses from the settings, open a channel with them, copy them,
 * and keep the style sheet history.
 */
#include "SiteFTP/definitions/remote_access.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "SiteFTP/definitions/startup_password.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/reg/profile.h"

namespace {

namespace fs = std::filesystem;

// The section of site 3 when no folder name is given. A folder name takes the place of "Sites":
// folder "Web" and site 2 make "Web\-Site2".
const CString kSection(u"Sites\\-Site3");

// A registry and a data-protection key of the test's own.
class RemoteAccessRecord : public ::testing::Test {
 protected:
  // The old values are remembered before they are overwritten, and both folders are set before the
  // test touches a stored value. Each test starts without a start-up password; one that needs it
  // must set it before building its objects, because a new CRemoteAccess takes m_RequirePassword
  // from that state.
  void SetUp() override {
    Remember("QUILLORY_REGISTRY_DIR", registryEnv_);
    Remember("XDG_CONFIG_HOME", configEnv_);
    setenv("QUILLORY_REGISTRY_DIR", (fs::path(scratch_.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(scratch_.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    SetStartUpPassword(false, nullptr);
  }
  // The registry key, the start-up password and CSites are shared by the whole process. The
  // firewall values, changed by the address test, are reset here so that this happens even if that
  // test stops early.
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    Restore("QUILLORY_REGISTRY_DIR", registryEnv_);
    Restore("XDG_CONFIG_HOME", configEnv_);
    SetStartUpPassword(false, nullptr);
    CSites::Get().m_FirewallHost.Empty();
    CSites::Get().m_FirewallPort = 21;
  }
  // The value is copied at once, since a later setenv may overwrite the text getenv points to. An
  // unset variable leaves old without a value.
  static void Remember(const char* name, std::optional<std::string>& old) {
    if (const char* value = std::getenv(name)) old = value;
  }
  // A variable that was unset is removed again and not set to "", because a reader can tell the
  // two apart.
  static void Restore(const char* name, const std::optional<std::string>& old) {
    if (old) {
      setenv(name, old->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // The default tells a missing value from an empty one: a comparison with CString() passes when
  // an empty text was really stored.
  static CString Stored(const char16_t* name) { return pl::AppProfile().GetProfileString(kSection, name, u"<none>"); }
  // Everything the registry files hold, as bytes.
  std::string RegistryFiles() const {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(scratch_.path()) / "registry")) {
      if (!entry.is_regular_file()) continue;
      // Each file gets its own stringstream. Inserting an empty file sets the fail bit, and on a
      // shared stream the files after it would be lost.
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }
  // These are the values ExpectCredentials looks for, so the two must change together.
  static void FillCredentials(CRemoteAccess& access) {
    access.m_AccessType = kAccessFTP;
    access.m_Host = u"ftp.example.test";
    access.m_User = u"ann";
    access.m_Password = u"Pa55word";
  }
  static void ExpectCredentials(const CRemoteAccess& access) {
    EXPECT_EQ(access.m_Host, CString(u"ftp.example.test"));
    EXPECT_EQ(access.m_User, CString(u"ann"));
    EXPECT_EQ(access.m_Password, CString(u"Pa55word"));
  }

  pl::ScratchFolder scratch_{"ql-remote-access"};
  std::optional<std::string> registryEnv_;
  std::optional<std::string> configEnv_;
};

TEST_F(RemoteAccessRecord, NewSettingsAndMissingValuesReadAsTheirDefaults) {
  const CRemoteAccess fresh;
  EXPECT_EQ(fresh.m_AccessType, kAccessNone);
  EXPECT_EQ(fresh.m_DAVAuthenticationType, CString(u"Basic"));
  EXPECT_EQ(fresh.m_PathCharacterSet, CString(kDefaultPathCharacterSet));
  EXPECT_TRUE(fresh.m_FTPOptimization);
  EXPECT_TRUE(fresh.m_CheckOutOnOpen);
  EXPECT_FALSE(fresh.m_RefreshLocal);
  EXPECT_FALSE(fresh.m_RequirePassword);
  // True with null means that a start-up password is in force but was not given in this run. That
  // is enough for new settings to require it.
  SetStartUpPassword(true, nullptr);
  EXPECT_TRUE(CRemoteAccess().m_RequirePassword);

  // One value is written so that the others are read as missing. Their defaults differ from those
  // of a new object: m_RefreshLocal becomes true where a new one has false, and the DAV login kind
  // is empty where a new one has Basic.
  pl::AppProfile().WriteProfileInt(kSection, u"Access Type", kAccessSFTP);
  CRemoteAccess read;
  read.m_RefreshLocal = false;
  read.LoadFromRegistry(3, CString());
  EXPECT_EQ(read.m_AccessType, kAccessSFTP);
  EXPECT_TRUE(read.m_RefreshLocal);
  EXPECT_TRUE(read.m_CheckOutOnOpen);
  EXPECT_TRUE(read.m_FTPOptimization);
  EXPECT_EQ(read.m_PathCharacterSet, CString(kDefaultPathCharacterSet));
  EXPECT_TRUE(read.m_DAVAuthenticationType.IsEmpty());
  // The object was built while a start-up password was in force and so began as true; false here
  // shows that loading replaced it.
  EXPECT_FALSE(read.m_RequirePassword);
}

// Both choices are read back as they were written, whichever way they go
// from their defaults.
TEST_F(RemoteAccessRecord, TheSavePasswordAndFolderRefreshChoicesAreReadBack) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    CRemoteAccess access;
    access.m_SavePassword = on;
    access.m_RefreshLocal = on;
    access.SaveToRegistry(3, CString());
    CRemoteAccess read;
    // Set to the opposite first, so that a field the load leaves alone shows up as a failure.
    read.m_SavePassword = !on;
    read.m_RefreshLocal = !on;
    read.LoadFromRegistry(3, CString());
    EXPECT_EQ(read.m_SavePassword, on);
    EXPECT_EQ(read.m_RefreshLocal, on);
  }
}

TEST_F(RemoteAccessRecord, CredentialsAreStoredSealedAndReadBack) {
  CRemoteAccess access;
  FillCredentials(access);
  access.m_RemoteDirectory = u"/www/";
  access.m_PassiveFTP = true;
  access.SaveToRegistry(3, CString());
  // Saving seals what goes into the registry and leaves the object's own fields readable.
  ExpectCredentials(access);

  for (const char16_t* name : {u"Host", u"User", u"User PW"}) EXPECT_EQ(Stored(name).Left(4), CString(u"dp1$"));
  CString scrambled(u"Pa55word");
  ScrambleCredential(scrambled);
  const std::string files = RegistryFiles();
  // The remote folder is stored readable. Finding it shows that RegistryFiles sees the record;
  // without that, the searches below would also pass on empty text.
  ASSERT_NE(files.find("www"), std::string::npos);
  for (const char* secret : {"Pa55word", "ftp.example.test", "ann"}) EXPECT_EQ(files.find(secret), std::string::npos);
  EXPECT_EQ(files.find(pl::ToUtf8(scrambled)), std::string::npos);

  CRemoteAccess read;
  read.LoadFromRegistry(3, CString());
  ExpectCredentials(read);
  EXPECT_EQ(read.m_RemoteDirectory, CString(u"/www/"));
  EXPECT_TRUE(read.m_PassiveFTP);
  EXPECT_TRUE(read.m_CredentialsUnlocked);
}

TEST_F(RemoteAccessRecord, OlderPlainAndScrambledCredentialsMoveToTheSealOnTheNextWrite) {
  CString scrambled(u"Pa55word");
  ScrambleCredential(scrambled);
  // Written directly, because SaveToRegistry would seal them. Host and user are plain and the
  // password is scrambled, and one load has to cope with both forms.
  pl::AppProfile().WriteProfileString(kSection, u"Host", u"ftp.example.test");
  pl::AppProfile().WriteProfileString(kSection, u"User", u"ann");
  pl::AppProfile().WriteProfileString(kSection, u"User PW", scrambled);
  CRemoteAccess access;
  access.LoadFromRegistry(3, CString());
  ExpectCredentials(access);
  access.SaveToRegistry(3, CString());
  for (const char16_t* name : {u"Host", u"User", u"User PW"}) EXPECT_EQ(Stored(name).Left(4), CString(u"dp1$"));
  EXPECT_EQ(RegistryFiles().find(pl::ToUtf8(scrambled)), std::string::npos);
}

// Values in the encrypted form other installations write, and a scrambled
// password, are read and then stored only in the program's own forms.
TEST_F(RemoteAccessRecord, GenuineEncryptedAndScrambledValuesAreStoredAgainInTheProgramsOwnForms) {
  const CString startUp(u"open sesame");
  const CString section4(u"Sites\\-Site4");
  // EncryptCredential changes its argument in place, so each call works on its own copy of the
  // text.
  auto encrypted = [&](const char16_t* text) {
    CString value(text);
    EXPECT_TRUE(EncryptCredential(value, startUp));
    return value;
  };
  pl::AppProfile().WriteProfileString(kSection, u"Host", encrypted(u"ftp.example.test"));
  pl::AppProfile().WriteProfileString(kSection, u"User", encrypted(u"ann"));
  pl::AppProfile().WriteProfileString(kSection, u"User PW", encrypted(u"Pa55word"));
  // Marks site 3 as requiring the start-up password. Site 4 gets no such value.
  pl::AppProfile().WriteProfileInt(kSection, u"Connection Requires Password", 1);
  CString scrambled(u"Pa55word");
  ScrambleCredential(scrambled);
  pl::AppProfile().WriteProfileString(section4, u"Host", u"ftp.example.test");
  pl::AppProfile().WriteProfileString(section4, u"User", u"ann");
  pl::AppProfile().WriteProfileString(section4, u"User PW", scrambled);
  SetStartUpPassword(true, &startUp);
  // The first round reads the values written above and stores them anew; the second reads what the
  // first stored, so both kinds have to open.
  for (int round = 0; round < 2; ++round) {
    for (int index : {3, 4}) {
      CRemoteAccess access;
      access.LoadFromRegistry(index, CString());
      ExpectCredentials(access);
      access.SaveToRegistry(index, CString());
    }
    for (const char16_t* name : {u"Host", u"User", u"User PW"}) {
      // The record decides the form. Site 3 requires the start-up password and gets qs1$; site 4
      // does not and gets dp1$, although a start-up password is in force.
      EXPECT_EQ(Stored(name).Left(4), CString(u"qs1$")) << round;
      EXPECT_EQ(pl::AppProfile().GetProfileString(section4, name, u"").Left(4), CString(u"dp1$")) << round;
    }
  }
  const std::string files = RegistryFiles();
  EXPECT_EQ(files.find("1.1$"), std::string::npos);
  EXPECT_EQ(files.find(pl::ToUtf8(scrambled)), std::string::npos);
}

TEST_F(RemoteAccessRecord, CredentialsThatCannotBeProtectedOrMustNotBeKeptAreStoredEmpty) {
  CRemoteAccess access;
  FillCredentials(access);
  access.m_NoStoredCredentials = true;
  access.SaveToRegistry(3, CString());
  // The values are present but empty, and the object itself keeps its credentials.
  for (const char16_t* name : {u"Host", u"User", u"User PW"}) EXPECT_EQ(Stored(name), CString()) << pl::ToUtf8(name);
  ExpectCredentials(access);

  // No settings folder to keep a key in: no working protection.
  const fs::path file = fs::path(scratch_.path()) / "not-a-folder";
  // A plain file stands where the settings folder would be, so no folder or key can be created
  // below it. The credentials are then dropped and not stored in readable form.
  std::ofstream(file) << "x";
  setenv("XDG_CONFIG_HOME", file.c_str(), 1);
  // Switched off again, or it would empty the values whatever became of the key.
  access.m_NoStoredCredentials = false;
  access.SaveToRegistry(3, CString());
  for (const char16_t* name : {u"Host", u"User", u"User PW"}) EXPECT_EQ(Stored(name), CString()) << pl::ToUtf8(name);
}

TEST_F(RemoteAccessRecord, UnderAStartUpPasswordCredentialsOpenOnlyWithItAndLockedOnesAreWrittenBackAsRead) {
  const CString startUp(u"open sesame");
  SetStartUpPassword(true, &startUp);
  CRemoteAccess access;
  FillCredentials(access);
  ASSERT_TRUE(access.m_RequirePassword);
  access.SaveToRegistry(3, CString());
  // Kept to compare text for text: a save from a locked object must leave exactly this in the
  // record.
  const CString storedHost = Stored(u"Host");
  const CString storedPassword = Stored(u"User PW");
  EXPECT_EQ(storedHost.Left(4), CString(u"qs1$"));
  EXPECT_EQ(storedPassword.Left(4), CString(u"qs1$"));

  CRemoteAccess unlocked;
  unlocked.LoadFromRegistry(3, CString());
  ExpectCredentials(unlocked);
  EXPECT_TRUE(unlocked.m_CredentialsUnlocked);

  // Not given in this run: the site stays locked and its record unchanged.
  SetStartUpPassword(true, nullptr);
  CRemoteAccess locked;
  locked.LoadFromRegistry(3, CString());
  EXPECT_FALSE(locked.m_CredentialsUnlocked);
  // While locked, m_Host holds the sealed text and not a host name, so m_CredentialsUnlocked has
  // to be checked before the field is used. Saving writes it back as it is; sealing it again would
  // wrap it twice.
  EXPECT_EQ(locked.m_Host, storedHost);
  locked.SaveToRegistry(3, CString());
  EXPECT_EQ(Stored(u"Host"), storedHost);
  EXPECT_EQ(Stored(u"User PW"), storedPassword);

  // A wrong password has the same effect as none: the fields stay sealed and the record survives a
  // save.
  const CString wrong(u"wrong");
  SetStartUpPassword(true, &wrong);
  CRemoteAccess wronglyOpened;
  wronglyOpened.LoadFromRegistry(3, CString());
  EXPECT_FALSE(wronglyOpened.m_CredentialsUnlocked);
  wronglyOpened.SaveToRegistry(3, CString());
  EXPECT_EQ(Stored(u"User PW"), storedPassword);
}

// A site whose credentials the start-up password given in this run does not
// open is held locked, channels closed; its stored state stays in the record.
TEST_F(RemoteAccessRecord, ALockedRecordHoldsTheSiteInItsLockAndKeepsTheStoredState) {
  const CString startUp(u"open sesame");
  SetStartUpPassword(true, &startUp);
  CSiteInfo written;
  written.m_SiteName = u"Shop";
  FillCredentials(written.m_RemoteAccess);
  written.m_ConnectionState = 5;
  written.m_ConnectionStateMessage = u"no such folder";
  written.SaveConnectionRecord(3, CString());

  const CString wrong(u"wrong");
  const struct {
    bool hasPassword;
    const CString* given;
    bool locked;
  } cases[] = {
      {true, &startUp, false},
      {true, nullptr, true},
      {true, &wrong, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // Read in each pass, because the pass before saved the site again. The unlocked first pass
    // seals the host anew, and what it leaves is what the locked passes must preserve.
    const CString storedHost = Stored(u"Host");
    SetStartUpPassword(c.hasPassword, c.given);
    CSiteInfo site;
    site.m_SiteName = u"Shop";
    pl::ScratchFolder local("ql-locked-local");
    site.m_LocalDirectory = CString(pl::FromNative(local.path())) + u"\\";
    // Opened before the record is loaded, so that the locked cases show the lock closing an open
    // channel and the unlocked case shows that loading alone does not.
    ASSERT_TRUE(site.GetLocalChannel());
    site.LoadConnectionRecord(3, CString());
    EXPECT_EQ(site.m_RemoteAccess.m_SiteName, CString(u"Shop"));
    CString message;
    if (c.locked) {
      EXPECT_EQ(site.GetConnectionState(&message), kSiteNeedsStartUpPassword);
      EXPECT_FALSE(message.IsEmpty());
      EXPECT_NE(message, CString(u"no such folder"));
      EXPECT_FALSE(site.m_RemoteAccess.HasLocalChannel());
      // The lock takes over the visible state and message, while the 5 and its text from the
      // record wait in the m_Saved fields for the next save.
      EXPECT_EQ(site.m_SavedConnectionState, 5);
      EXPECT_EQ(site.m_SavedConnectionStateMessage, CString(u"no such folder"));
    } else {
      EXPECT_EQ(site.GetConnectionState(&message), 5);
      EXPECT_EQ(message, CString(u"no such folder"));
      EXPECT_TRUE(site.m_RemoteAccess.HasLocalChannel());
      ExpectCredentials(site.m_RemoteAccess);
    }
    site.SaveConnectionRecord(3, CString());
    // The save has to write the waiting 5 and not the lock state. A missing value would give -1 as
    // a huge unsigned number, so it cannot pass for 5.
    EXPECT_EQ(pl::AppProfile().GetProfileInt(kSection, u"Site Disabled State", -1), 5u);
    EXPECT_EQ(Stored(u"Site Disabled State Error Msg"), CString(u"no such folder"));
    if (c.locked) {
      EXPECT_EQ(Stored(u"Host"), storedHost);
    }
  }
  // Without a start-up password nothing is locked.
  SetStartUpPassword(false, nullptr);
  CSiteInfo plain;
  FillCredentials(plain.m_RemoteAccess);
  plain.m_ConnectionState = kSiteSwitchedOff;
  // Site 4 is used because the record of site 3 is sealed under the password that was just
  // switched off.
  plain.SaveConnectionRecord(4, CString());
  CSiteInfo read;
  read.LoadConnectionRecord(4, CString());
  EXPECT_EQ(read.GetConnectionState(), kSiteSwitchedOff);
  ExpectCredentials(read.m_RemoteAccess);
}

// The channel opens at the address the settings make, and the site's root
// on the server is the remote folder there, also when given relative to the
// login folder.
TEST(RemoteAccessChannel, TheChannelOpensFromTheSettingsAlone) {
  QVVerIR::testing::FtpTestServer server;
  fs::create_directories(fs::path(server.root()) / "www" / "sub");
  std::ofstream(fs::path(server.root()) / "www" / "sub" / "page.htm") << "p";
  const QVVerIR::URI served(server.address("/"));
  CRemoteAccess access;
  access.m_AccessType = kAccessFTP;
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(served.GetPort())));
  access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  // The login folder is "/", so the absolute "/www" and the relative "www/" both lead to "/www/",
  // with a single slash at the end.
  for (const char16_t* folder : {u"/www", u"www/"}) {
    access.m_RemoteDirectory = folder;
    QVVerIR::NetChannel* channel = access.GetChannel(false);
    ASSERT_TRUE(channel);
    // A second call returns the same pointer and opens no further channel.
    EXPECT_EQ(access.GetChannel(false), channel);
    EXPECT_EQ(access.m_StartURI.GetPath(), "/");
    EXPECT_TRUE(access.m_CaseSensitive);
    QVVerIR::URI page = access.RemoteRootURI();
    EXPECT_EQ(page.GetPath(), "/www/");
    EXPECT_EQ(page.GetPort(), served.GetPort());
    // The name is resolved against the site root, giving "/www/sub/page.htm", the file made above.
    // Asking the server for it shows that the root is right there and not just as text.
    ASSERT_TRUE(page.ChDir("sub/page.htm", false));
    bool exists = false;
    channel->exists(page, exists, nullptr);
    EXPECT_TRUE(exists);
    access.Disconnect();
  }
  // Other settings, another connection: a wrong password is refused and no
  // channel is kept.
  access.m_Password = u"wrong";
  // The last pass ended with Disconnect, so this call has to log in again. A refused login throws,
  // whereas the access type none below gives null.
  EXPECT_THROW(access.GetChannel(true), QVVerIR::VerIRException);
  EXPECT_FALSE(access.HasChannel());
  access.m_AccessType = kAccessNone;
  EXPECT_EQ(access.GetChannel(false), nullptr);
}

TEST_F(RemoteAccessRecord, ServerAddressesByAccessType) {
  pl::ScratchFolder folder("ql-remote-folder");
  CSites::Get().m_FirewallHost = u"fw.example.test";
  CSites::Get().m_FirewallPort = 2121;
  const CString folderText = CString(pl::FromNative(folder.path())) + u"\\";
  // With the firewall on, FTP connects to the firewall and the real target moves into the user
  // name: u at name becomes u%40name, escaped so that one @ remains. SFTP keeps its own host and
  // port and changes the user alone, with the colon as %3A. "name:" loses its empty port. With
  // forConnection false, FTP and SFTP give the bare remote folder but WebDAV its address. A host
  // text with a slash and an @ inside gives empty text, as does the unknown type 7.
  const struct {
    int type;
    const char16_t* host;
    const char16_t* user;
    bool firewall;
    const char16_t* remoteDirectory;
    bool forConnection;
    const char16_t* url;
  } cases[] = {
      {kAccessFTP, u"name:2121", u"", false, u"/www/", true, u"ftp://name:2121/"},
      {kAccessFTP, u"name:", u"", false, u"/www/", true, u"ftp://name/"},
      {kAccessFTP, u"name", u"u", false, u"/www/", true, u"ftp://u@name/"},
      {kAccessFTP, u"name", u"u", true, u"/www/", true, u"ftp://u%40name@fw.example.test:2121/"},
      {kAccessFTP, u"name", u"u", false, u"/www/", false, u"/www/"},
      {kAccessFTP, u"name", u"u", false, u"", false, u""},
      {kAccessFTP, u"evil/x@other", u"", false, u"", true, u""},
      {kAccessSFTP, u"name:2222", u"u", true, u"/www/", true, u"sftp://u%40name%3A2222@name:2222/"},
      {kAccessSFTP, u"name", u"", false, u"/home/u/www/", false, u"/home/u/www/"},
      {kAccessWebDAV, u"dav.example.test/site/", u"", false, u"", true, u"http://dav.example.test/site/"},
      {kAccessWebDAV, u"https://dav.example.test/", u"", false, u"", false, u"https://dav.example.test/"},
      {kAccessNone, u"name", u"u", false, u"/www/", true, u""},
      {7, u"name", u"u", false, u"/www/", true, u""},
  };
  for (const auto& c : cases) {
    CRemoteAccess access;
    access.m_AccessType = c.type;
    access.m_Host = c.host;
    access.m_User = c.user;
    access.m_Password = u"Pa55word";
    access.m_UseFirewall = c.firewall;
    access.m_RemoteDirectory = c.remoteDirectory;
    // Filled beforehand, so the rows that expect an empty result show that BuildURL clears the
    // text.
    CString url(u"left over");
    access.BuildURL(url, c.forConnection);
    EXPECT_EQ(url, CString(c.url)) << pl::ToUtf8(c.host) << " " << c.forConnection;
    // Find gives -1 when nothing is found. The password stays out of the URL text, while the URI
    // from BuildURI(true) carries it.
    EXPECT_EQ(url.Find(u"Pa55word"), -1);
    if (*c.user && *c.url && c.forConnection) {
      EXPECT_EQ(access.BuildURI(true).GetPassword(), std::string("Pa55word")) << pl::ToUtf8(c.host);
    }
  }
  CRemoteAccess local;
  local.m_AccessType = kAccessLocalFolder;
  // The setting holds the folder in backslash form with one at the end; ToLocalPath gives back the
  // native path, ending in a slash.
  local.m_RemoteDirectory = folderText;
  const QVVerIR::URI address = local.BuildURI(true);
  EXPECT_TRUE(address.IsOfType("file"));
  EXPECT_EQ(address.ToLocalPath(), folder.path() + "/");
}

TEST_F(RemoteAccessRecord, TheStyleSheetHistoryIsReadUpToItsFirstGapAndWrittenAnewWhole) {
  const CString history(u"Web\\-Site2\\CSS\\PreviouslyUsedStyleSheets");
  // Entry 2 is missing, so reading ends after b.css and does not reach entry 3.
  for (const auto& [name, value] : {std::pair{u"0", u"a.css"}, {u"1", u"b.css"}, {u"3", u"after a gap.css"}})
    pl::AppProfile().WriteProfileString(history, name, value);
  pl::AppProfile().WriteProfileString(u"Web\\-Site2\\CSS", u"LastSamplePath", u"C:\\samples\\x.css");
  CSiteInfo site;
  site.LoadStyleSheetHistory(2, CString(u"Web"));
  site.LoadLastSamplePath(2, CString(u"Web"));
  EXPECT_EQ(site.m_PreviouslyUsedStyleSheets, (std::vector<CString>{CString(u"a.css"), CString(u"b.css")}));
  EXPECT_EQ(site.m_LastSamplePath, CString(u"C:\\samples\\x.css"));

  // This list is shorter than the stored one. If the old entries stayed, a later load would read
  // c.css and then b.css from entry 1, so saving has to remove them, entry 3 beyond the gap
  // included.
  site.m_PreviouslyUsedStyleSheets = {CString(u"c.css")};
  site.m_LastSamplePath = u"D:\\y.css";
  site.SaveStyleSheetHistory(2, CString(u"Web"));
  site.SaveLastSamplePath(2, CString(u"Web"));
  EXPECT_EQ(pl::AppProfile().GetProfileString(history, u"0", u""), CString(u"c.css"));
  for (const char16_t* gone : {u"1", u"3"})
    EXPECT_EQ(pl::AppProfile().GetProfileString(history, gone, u"<none>"), CString(u"<none>"));
  CSiteInfo read;
  read.LoadLastSamplePath(2, CString(u"Web"));
  EXPECT_EQ(read.m_LastSamplePath, CString(u"D:\\y.css"));

  // Without a folder the sites' own one holds the record.
  CSiteInfo plain;
  plain.m_PreviouslyUsedStyleSheets = {CString(u"s.css")};
  plain.SaveStyleSheetHistory(0, CString());
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Sites\\-Site0\\CSS\\PreviouslyUsedStyleSheets", u"0", u""),
            CString(u"s.css"));
}

TEST_F(RemoteAccessRecord, ACopyTakesTheSettingsButNoChannelNorTheSiteName) {
  pl::ScratchFolder local("ql-remote-copy");
  CRemoteAccess source;
  FillCredentials(source);
  source.m_RemoteDirectory = u"/www/";
  source.m_CaseSensitive = false;
  source.m_SiteName = u"theirs";
  CRemoteAccess copy;
  copy.m_SiteName = u"mine";
  // Gives CopyFrom an open channel to close, since the copied settings no longer describe it.
  ASSERT_TRUE(copy.GetLocalChannel(CString(pl::FromNative(local.path()))));
  // Source and copy both hold false, so the true expected at the end can come from neither;
  // CopyFrom has to reset the field itself.
  copy.m_CaseSensitive = false;
  copy.CopyFrom(source);
  ExpectCredentials(copy);
  EXPECT_EQ(copy.m_RemoteDirectory, CString(u"/www/"));
  EXPECT_EQ(copy.m_SiteName, CString(u"mine"));
  EXPECT_FALSE(copy.HasChannel());
  EXPECT_FALSE(copy.HasLocalChannel());
  EXPECT_TRUE(copy.m_StartURI.IsEmpty());
  EXPECT_TRUE(copy.m_CaseSensitive);
}

}  // namespace
