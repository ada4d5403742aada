/*
 * Writes a filled site in each stored form, reads the text into a fresh CSiteInfo and checks that
 * the settings the form carries come back, and that passwords appear only where they may. MakeSite
 * fills the source, Snapshot turns a site into named strings, and SiteFileCarries and
 * ConnectionCarries say which names to compare. Exports run without dialogs: a test installs its
 * functions through SetSiteDefinitionServices, sets chosenExportPath before it exports, and
 * installs empty services at the end. Further tests pin the exact text, the attributes left out
 * and the question asked before an FTP export.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

// Holds the five characters XML reserves, so a value written without escaping would end its
// attribute or tag early and not come back the same.
constexpr char16_t kTricky[] = u"a\"b<c&d'e>";
// Both secrets are plain ASCII, which the scrambled form can carry, and occur in no other value of
// MakeSite, so a hit in a written text can only be the password.
constexpr char16_t kPassword[] = u"s3cret";
constexpr char16_t kGroupPassword[] = u"r0le";

// Moves settings away from what a fresh site holds, for example 9 pages per row instead of 200 and
// the cache off instead of on. A setting that is written or read wrongly then cannot pass by
// keeping its default.
void MakeSite(CSiteInfo& site, int accessType) {
  CRemoteAccess& access = site.m_RemoteAccess;
  site.m_SiteName = CString(u"Shop ") + kTricky;
  site.m_RootURL = CString(u"http://shop.test/?a=1&b=\"2\"");
  site.m_LocalDirectory = CString(u"C:\\sites\\") + kTricky + u"\\";
  site.m_ImageDirectory = u"C:\\sites\\img\\";
  site.m_SpacerFilePath = u"C:\\sites\\spacer.gif";
  site.m_HomePage = u"http://shop.test/home.htm";
  site.m_ServerConfiguration = true;
  site.m_RefreshRemote = false;
  site.m_AutoUploadFiles = true;
  site.m_UseCache = false;
  site.m_UseMetafile = false;
  site.m_UploadMetafile = false;
  site.m_PagesPerRow = 9;
  site.m_ColumnWidth = 77;
  site.m_ShowDependentFiles = true;
  site.m_ShowPageTitles = true;
  site.m_ShareColumns = false;
  site.m_CloakingEnabled = false;
  site.m_CloakByPattern = true;
  site.m_CloakedDirs = {CString(u"/a&b/"), CString(u"/\"x\"/")};
  site.m_CloakedPatterns = {CString(u".psd"), CString(u".<fla>")};
  site.m_UserAlias = CString(u"alias ") + kTricky;
  // The letter outside ASCII matters for the plain connection form, which writes it as a named
  // reference when the name escaping is 0; it has to come back as the same letter.
  site.m_FullName = CString(u"Ann \u00E9 ") + kTricky;
  site.m_EmailAddress = u"ann&co@shop.test";
  site.m_FirewallHost = CString(u"fw ") + kTricky;
  site.m_FirewallPort = 1080;
  site.m_GroupName = CString(u"Editors ") + kTricky;
  site.m_GroupPassword = kGroupPassword;
  // The quote and the ampersand in this column test the escaping in BuildColumnLists, which
  // supplies the column lines of the site file.
  FileViewColumn column;
  column.name = u"Status \"A\"";
  column.SetNote(u"status&co");
  column.align = 2;
  column.localWidth = 80;
  site.m_FileViewColumns.push_back(column);
  access.m_AccessType = accessType;
  access.m_Host = CString(u"host ") + kTricky;
  access.m_User = CString(u"user ") + kTricky;
  access.m_Password = kPassword;
  access.m_RemoteDirectory = CString(u"/www/") + kTricky + u"/";
  access.m_RequirePassword = true;
  access.m_UseDefaultPermissions = true;
  access.m_UseFirewall = true;
  access.m_PassiveFTP = true;
  // Kept in step with the access type because the site file writes both, as accesstype and as
  // useSFTP, and both are compared.
  access.m_UseSFTP = accessType == kAccessSFTP;
  access.m_DAVAuthenticationType = u"Digest";
  access.m_FTPOptimization = false;
  access.m_AlternateRename = true;
  access.m_PathCharacterSet = u"Shift_JIS";
  access.m_EnableCheckInOut = true;
  access.m_CheckOutOnOpen = false;
  access.m_RefreshLocal = true;
}

// The settings a form carries, by name.
using Settings = std::map<std::string, std::string>;
std::string U8(const CString& text) { return pl::ToUtf8(text.View()); }
std::string Flag(bool flag) { return flag ? "1" : "0"; }

// Flattens a site into strings so that a failed comparison can name the setting. Related values
// share one entry: the sitemap of a MakeSite site reads 9/77110, which is 9 pages, width 77, then
// the flags for dependent files, page titles and hidden files.
Settings Snapshot(const CSiteInfo& site) {
  const CRemoteAccess& access = site.m_RemoteAccess;
  Settings s{
      {"sitename", U8(site.m_SiteName)},
      {"rooturl", U8(site.m_RootURL)},
      {"localroot", U8(site.m_LocalDirectory)},
      {"imagefolder", U8(site.m_ImageDirectory)},
      {"spacer", U8(site.m_SpacerFilePath)},
      {"homepage", U8(site.m_HomePage)},
      {"serverconfiguration", Flag(site.m_ServerConfiguration)},
      {"refresh", Flag(site.m_RefreshRemote)},
      {"autoupload", Flag(site.m_AutoUploadFiles)},
      {"cache", Flag(site.m_UseCache)},
      {"notes", Flag(site.m_UseMetafile) + Flag(site.m_UploadMetafile)},
      {"sitemap", std::to_string(site.m_PagesPerRow) + "/" + std::to_string(site.m_ColumnWidth) +
                      Flag(site.m_ShowDependentFiles) + Flag(site.m_ShowPageTitles) + Flag(site.m_ShowHiddenFiles)},
      {"sharecolumns", Flag(site.m_ShareColumns)},
      {"cloaking", Flag(site.m_CloakingEnabled) + Flag(site.m_CloakByPattern)},
      {"alias", U8(site.m_UserAlias)},
      {"fullname", U8(site.m_FullName)},
      {"email", U8(site.m_EmailAddress)},
      {"firewall", Flag(access.m_UseFirewall)},
      {"fwhost", U8(site.m_FirewallHost) + ":" + std::to_string(site.m_FirewallPort)},
      {"group", U8(site.m_GroupName)},
      {"grouppassword", U8(site.m_GroupPassword)},
      {"access", std::to_string(access.m_AccessType)},
      {"host", U8(access.m_Host)},
      {"user", U8(access.m_User)},
      {"password", U8(access.m_Password)},
      {"remoteroot", U8(access.m_RemoteDirectory)},
      {"reqpwd", Flag(access.m_RequirePassword)},
      {"defperms", Flag(access.m_UseDefaultPermissions)},
      {"pasv", Flag(access.m_PassiveFTP)},
      {"sftpflag", Flag(access.m_UseSFTP)},
      {"davauth", U8(access.m_DAVAuthenticationType)},
      {"ftpoptions", Flag(access.m_FTPOptimization) + Flag(access.m_AlternateRename)},
      {"charset", U8(access.m_PathCharacterSet)},
      {"checkin", Flag(access.m_EnableCheckInOut) + Flag(access.m_CheckOutOnOpen)},
      {"refreshremote", Flag(access.m_RefreshLocal)},
  };
  // Entries are joined in order, so a lost, added or swapped folder or pattern changes the string.
  std::string dirs, patterns, columns;
  for (const CString& d : site.m_CloakedDirs) dirs += U8(d) + "|";
  for (const CString& p : site.m_CloakedPatterns) patterns += U8(p) + "|";
  for (const FileViewColumn& c : site.m_FileViewColumns)
    columns += U8(c.name) + "/" + U8(c.note) + "/" + std::to_string(c.align) + "/" + std::to_string(c.localWidth);
  s["cloakeddirs"] = dirs;
  s["cloakedpatterns"] = patterns;
  s["columns"] = columns;
  return s;
}

// What each written form carries, by access type.
std::vector<std::string> SiteFileCarries(int accessType) {
  // Apart from access, these are written outside the switch on the access type, so they come back
  // for all five types. The local paths and the home page are among them because the test exports
  // with personal settings.
  std::vector<std::string> keys = {
      "sitename", "rooturl",    "localroot",   "imagefolder",     "spacer",  "homepage",     "serverconfiguration",
      "refresh",  "autoupload", "cache",       "notes",           "sitemap", "sharecolumns", "cloaking",
      "reqpwd",   "defperms",   "cloakeddirs", "cloakedpatterns", "columns", "access"};
  // Written inside the switch, by the server and local folder branches; a site without access does
  // not keep them.
  const std::vector<std::string> personal = {"alias", "fullname", "email", "checkin"};
  if (accessType == kAccessLocalFolder) {
    keys.insert(keys.end(), {"remoteroot", "refreshremote"});
    keys.insert(keys.end(), personal.begin(), personal.end());
  } else if (accessType != kAccessNone) {
    // The password is not listed because the test checks it separately. The firewall host and the
    // group are missing because the site file does not write them.
    keys.insert(keys.end(),
                {"host", "remoteroot", "user", "firewall", "pasv", "sftpflag", "davauth", "ftpoptions", "charset"});
    keys.insert(keys.end(), personal.begin(), personal.end());
  }
  return keys;
}

// Mirrors the switch in ConnectionInnerText, so a change there has to be made here too. The notes
// and checkin entries are left out because that form writes design notes and check-in as on,
// whatever the site holds. For kAccessNone it writes no accesstype, and the reader has to arrive
// at that type without one.
std::vector<std::string> ConnectionCarries(int accessType, bool encrypted) {
  std::vector<std::string> keys = {"sitename", "rooturl", "access", "group"};
  if (accessType == kAccessLocalFolder) keys.insert(keys.end(), {"remoteroot", "alias", "fullname", "email"});
  if (accessType == kAccessFTP || accessType == kAccessSFTP || accessType == kAccessWebDAV) {
    keys.insert(keys.end(), {"host", "remoteroot", "user", "reqpwd", "defperms", "alias", "fullname", "email",
                             "firewall", "fwhost", "charset"});
    if (accessType == kAccessFTP) keys.push_back("pasv");
    if (accessType != kAccessWebDAV) keys.push_back("ftpoptions");
    // The server's password depends on the access type, but the group password below does not,
    // since the groupinfo line is written for every type.
    if (encrypted) keys.push_back("password");
  }
  if (encrypted) keys.push_back("grouppassword");
  return keys;
}

// No password is in the text, neither plain nor scrambled.
void ExpectNoPassword(const std::string& bytes, const std::string& trace) {
  for (const char16_t* secret : {kPassword, kGroupPassword}) {
    CString scrambled(secret);
    ScrambleCredential(scrambled);
    EXPECT_EQ(bytes.find(pl::ToUtf8(secret)), std::string::npos) << trace;
    EXPECT_EQ(bytes.find(U8(scrambled)), std::string::npos) << trace;
  }
  // The attribute must be missing altogether, which also catches a password written in a form the
  // two searches above do not know.
  EXPECT_EQ(bytes.find(" pw="), std::string::npos) << trace;
}

// The site definition file's save dialog, answered with a file of the test.
CString chosenExportPath;
// Stands in for the save dialog. Returning true means the user confirmed, and the check holds the
// exporter to a default name ending in .ste.
bool ChooseExportPath(const CString&, const CString& defaultName, const CString&, CString& path) {
  EXPECT_EQ(defaultName.Right(4), CString(u".ste"));
  path = chosenExportPath;
  return true;
}

// What the key import does: open the encrypted block with the password and
// read the definition again with the plain block in its place.
void ImportKey(CSiteInfo& site, const CString& text, const CString& password) {
  // This read leaves the hexadecimal text in m_EncryptionCheck, because the element's text runs up
  // to the next tag.
  site.ReadSiteDefinition(text, true);
  CString inner;
  // A failed assertion leaves only this function, so the caller would go on to compare a site
  // without its connection settings.
  ASSERT_GT(site.DecryptEncryptionCheck(password, inner), 0);
  CString opened = text;
  // With the hexadecimal text swapped for the decrypted lines, the text has the layout of a plain
  // definition, so the second read finds the remoteinfo, designnotes and groupinfo elements
  // without knowing about the encryption.
  opened.Replace(site.m_EncryptionCheck.GetString(), inner.GetString());
  site.ReadSiteDefinition(opened, true);
}

TEST(SiteDefinitionFiles, EveryFormComesBackWithTheSettingsItCarries) {
  pl::ScratchFolder folder("ql-site-round-trip");
  SiteDefinitionServices services;
  // Only the save dialog is supplied. With askExportForm unset, an FTP site is exported in the
  // full form, which the list in SiteFileCarries relies on.
  services.chooseExportFile = &ChooseExportPath;
  SetSiteDefinitionServices(services);
  const struct {
    int access;
    const char* name;
  } types[] = {{kAccessFTP, "ftp"},
               {kAccessSFTP, "sftp"},
               {kAccessWebDAV, "webdav"},
               {kAccessLocalFolder, "lan"},
               {kAccessNone, "none"}};
  for (const auto& type : types) {
    CSiteInfo source;
    MakeSite(source, type.access);
    // Taken before the first export and used for all forms of this access type.
    const Settings written = Snapshot(source);
    const auto compare = [&](const CSiteInfo& read, const std::vector<std::string>& keys, const std::string& form) {
      const Settings got = Snapshot(read);
      // Looking names up with at makes a misspelt key throw and fail the test, where the index
      // operator would not compile on a const map.
      for (const std::string& key : keys)
        EXPECT_EQ(got.at(key), written.at(key)) << type.name << " " << form << " " << key;
    };

    // The site definition file, through the export command into a file.
    const std::string steNative = folder.path() + "/" + type.name + ".ste";
    // Has to be set before the export, because ChooseExportPath only hands back what it finds
    // here.
    chosenExportPath = CString(pl::FromNative(steNative));
    source.ExportSiteDefinitionFile();
    const std::string ste = pl::ScratchFolder::Read(steNative);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    ASSERT_EQ(ste.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n", 0), 0u) << type.name;
    // With the personal settings a server's password is in the file,
    // scrambled.
    const bool server = type.access != kAccessLocalFolder && type.access != kAccessNone;
    // ScrambleCredential works in place and gives the writer's own result, so the test can search
    // for the exact attribute. AddScrambled writes the value as it stands, so the search text is
    // not escaped either.
    CString scrambled(kPassword);
    ScrambleCredential(scrambled);
    if (server) {
      EXPECT_NE(ste.find(" pw=\"" + U8(scrambled) + "\""), std::string::npos) << type.name;
      EXPECT_EQ(ste.find(pl::ToUtf8(kPassword)), std::string::npos) << type.name;
    } else {
      ExpectNoPassword(ste, std::string(type.name) + " ste");
    }
    CSiteInfo imported;
    ASSERT_TRUE(imported.ImportSiteDefinitionFile(chosenExportPath)) << type.name;
    compare(imported, SiteFileCarries(type.access), "ste");
    // The source has a password for every type, but a local folder site and a site without access
    // do not write it, so it must come back empty.
    EXPECT_EQ(imported.m_RemoteAccess.m_Password, server ? CString(kPassword) : CString()) << type.name;

    // Plain connection definitions, either name escaping.
    for (int escaping : {0, 1}) {
      CString plain;
      source.WriteConnectionDefinition(plain, false, escaping);
      ExpectNoPassword(U8(plain), std::string(type.name) + " plain");
      CSiteInfo read;
      read.ReadSiteDefinition(plain, true);
      compare(read, ConnectionCarries(type.access, false), "plain " + std::to_string(escaping));
      // The source holds both passwords, so empty fields here show that the plain form left them
      // out.
      EXPECT_TRUE(read.m_RemoteAccess.m_Password.IsEmpty());
      EXPECT_TRUE(read.m_GroupPassword.IsEmpty());
    }

    // The connection key, encrypted under the export password in a file.
    const std::string keyNative = folder.path() + "/" + type.name + ".stc";
    // The password has a letter outside ASCII, so export and import must turn it into key material
    // in the same way.
    ASSERT_TRUE(ExportConnectionKey(source, CString(u"export p\u00E4ss"), CString(pl::FromNative(keyNative))));
    const std::string key = pl::ScratchFolder::Read(keyNative);
    // The key does carry both passwords, but only inside the encrypted text, so the search for
    // them must still find nothing.
    ExpectNoPassword(key, std::string(type.name) + " key");
    CSiteInfo keyed;
    ImportKey(keyed, CString(pl::FromUtf8(key)), CString(u"export p\u00E4ss"));
    compare(keyed, ConnectionCarries(type.access, true), "encrypted");
  }
  // Installed services outlive the test; without this, later exports would still be answered by
  // ChooseExportPath.
  SetSiteDefinitionServices(SiteDefinitionServices());
}

int boxesShown = 0;
// Answers the message box without showing it. The count sits outside the function because the
// handler is a plain function and has no state of its own.
int CountBox(LPCTSTR, UINT, UINT) {
  ++boxesShown;
  return IDOK;
}

TEST(SiteDefinitionFiles, APasswordTheScrambledFormCannotCarryIsLeftOutAndTheUserTold) {
  CSiteInfo site;
  MakeSite(site, kAccessFTP);
  // The last character, U+4E16, does not fit in 8 bits, so ScrambleCredential refuses the whole
  // password.
  site.m_RemoteAccess.m_Password = u"pw\u4E16";
  boxesShown = 0;
  // Installed only around the write, so the one box counted below comes from the writer.
  pl::SetAfxMessageBoxHandler(CountBox);
  CString text;
  site.WriteSiteDefinition(text, false);
  pl::SetAfxMessageBoxHandler(nullptr);
  EXPECT_EQ(U8(text).find(" pw="), std::string::npos);
  // Only the password is dropped; the attributes around it are still written.
  EXPECT_NE(U8(text).find(" user="), std::string::npos);
  EXPECT_EQ(boxesShown, 1);
}

TEST(SiteDefinitionFiles, WithoutPersonalValuesTheElevenAttributesAreLeftOut) {
  // These two types reach both branches that write personal values, the server branch and the
  // local folder branch.
  for (int access : {kAccessFTP, kAccessLocalFolder}) {
    CSiteInfo site;
    MakeSite(site, access);
    CString text;
    site.WriteSiteDefinition(text, true);
    // MakeSite gives these settings values, so for the FTP site a missing attribute means it was
    // left out on purpose and not for want of a value. The leading space ties each search to the
    // start of an attribute name.
    for (const char* attribute :
         {" localroot=", " imagefolder=", " spacerfilepath=", " user=", " pw=", " checkoutname=", " fullname=",
          " emailaddress=", " enablecheckin=", " checkoutwhenopen=", " homepage="})
      EXPECT_EQ(U8(text).find(attribute), std::string::npos) << access << attribute;
    EXPECT_NE(U8(text).find(" sitename="), std::string::npos);
  }
}

// Compares the whole text byte for byte, down to the two spaces after remoteinfo and the four
// before cloakedpattern. Settings not assigned here show what a fresh site writes, such as 200
// pages per row and a column width of 125.
TEST(SiteDefinitionFiles, TheSiteFileLaysOutItsLinesAsOlderReadersExpect) {
  CSiteInfo site;
  site.m_SiteName = u"S";
  site.m_RootURL = u"http://s.test/";
  site.m_CloakedPatterns = {CString(u".png")};
  site.m_RemoteAccess.m_AccessType = kAccessNone;
  site.m_RemoteAccess.m_RequirePassword = false;
  CString text;
  site.WriteSiteDefinition(text, true);
  EXPECT_EQ(U8(text),
            "<site>\r\n"
            "<localinfo sitename=\"S\" ftporrdsserver=\"FALSE\" refreshlocal=\"TRUE\" autouploadfiles=\"FALSE\" "
            "cache=\"TRUE\" httpaddress=\"http://s.test/\" curserver=\"webserver\" />\r\n"
            "<remoteinfo  reqLoginPwd=\"FALSE\" useDefFilePerms=\"FALSE\" accesstype=\"none\" />\r\n"
            "<designnotes usedesignnotes=\"TRUE\" sharedesignnotes=\"TRUE\" />\r\n"
            "<sitemap pagesperrow=\"200\" columnwidth=\"125\" showdependentfiles=\"FALSE\" showpagetitles=\"FALSE\" "
            "showhiddenfiles=\"FALSE\" />\r\n"
            "<fileviewcolumns sharecolumns=\"TRUE\">\r\n"
            "</fileviewcolumns>\r\n"
            "<cloaking enabled=\"TRUE\" patterns=\"FALSE\">\r\n"
            "    <cloakedpattern pattern=\".png\" />\r\n"
            "</cloaking>\r\n"
            "</site>\r\n");
}

TEST(SiteDefinitionFiles, AConnectionDefinitionAlwaysSharesNotesAndEnablesCheckIn) {
  // kAccessNone is not among them because its remoteinfo line has no enablecheckin attribute.
  for (int access : {kAccessFTP, kAccessSFTP, kAccessWebDAV, kAccessLocalFolder}) {
    CSiteInfo site;
    MakeSite(site, access);
    // MakeSite turns both design note flags off and this turns check-in off, so each TRUE found
    // below is the writer's fixed value and not the site's.
    site.m_RemoteAccess.m_EnableCheckInOut = false;
    CString text;
    site.WriteConnectionDefinition(text, false, 1);
    const std::string bytes = U8(text);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<site>\r\n<version creator=\"Quillory\" "
                          "major=\"3\" minor=\"0\" />\r\n",
                          0),
              0u);
    EXPECT_NE(bytes.find("\t<designnotes usedesignnotes=\"TRUE\" sharedesignnotes=\"TRUE\" />\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(" enablecheckin=\"TRUE\""), std::string::npos) << access;
    CSiteInfo read;
    // A fresh site has design notes on, so the flag is cleared first to show that the read sets
    // it.
    read.m_UseMetafile = false;
    read.ReadSiteDefinition(text, true);
    EXPECT_TRUE(read.m_UseMetafile && read.m_UploadMetafile);
    EXPECT_TRUE(read.m_RemoteAccess.m_EnableCheckInOut);
  }
}

// The plain connection form does not write pw, yet the reader still accepts it in remoteinfo and
// in groupinfo and unscrambles both. Reading a password this way also sets m_SavePassword.
TEST(SiteDefinitionFiles, OlderScrambledPasswordsAreStillRead) {
  CString scrambled(u"old pw"), group(u"grp");
  ScrambleCredential(scrambled);
  ScrambleCredential(group);
  CSiteInfo site;
  site.ReadSiteDefinition(CString(u"<site><remoteinfo accesstype=\"ftp\" pw=\"") + scrambled +
                          u"\" /><groupinfo name=\"G\" pw=\"" + group + u"\" /></site>");
  EXPECT_EQ(site.m_RemoteAccess.m_Password, CString(u"old pw"));
  EXPECT_TRUE(site.m_RemoteAccess.m_SavePassword);
  EXPECT_EQ(site.m_GroupPassword, CString(u"grp"));
  EXPECT_EQ(site.m_GroupName, CString(u"G"));
}

// Kept outside the test because the services are plain function pointers, and a lambda converts to
// one only if it captures nothing.
int exportForm = 0;
int exportDialogs = 0;

// Cancelling must stop before the save dialog, leaving no file. The SFTP row has the answer
// without personal values ready, yet its file still holds them, so that answer counts for FTP
// only.
TEST(SiteDefinitionFiles, AnFTPSiteAsksWhichFormToExport) {
  pl::ScratchFolder folder("ql-site-export-form");
  SiteDefinitionServices services;
  services.askExportForm = [](const CSiteInfo&) { return exportForm; };
  services.chooseExportFile = [](const CString& title, const CString& name, const CString& filter, CString& path) {
    ++exportDialogs;
    return ChooseExportPath(title, name, filter, path);
  };
  SetSiteDefinitionServices(services);
  const struct {
    int access;
    int form;
    int dialogs;
    bool personal;
  } cases[] = {{kAccessFTP, kExportCancelled, 0, false},
               {kAccessFTP, kExportWithoutPersonal, 1, false},
               {kAccessFTP, 0, 1, true},
               {kAccessSFTP, kExportWithoutPersonal, 1, true}};
  int n = 0;
  for (const auto& c : cases) {
    CSiteInfo site;
    MakeSite(site, c.access);
    exportForm = c.form;
    exportDialogs = 0;
    // Each row gets its own file name, so a file left by an earlier row cannot satisfy the check
    // that the file exists.
    const std::string native = folder.path() + "/" + std::to_string(n++) + ".ste";
    chosenExportPath = CString(pl::FromNative(native));
    site.ExportSiteDefinitionFile();
    EXPECT_EQ(exportDialogs, c.dialogs) << n;
    EXPECT_EQ(std::filesystem::exists(native), c.dialogs == 1) << n;
    if (c.dialogs == 1) {
      // localroot serves as the sign of the full form, since it is one of the attributes dropped
      // without personal values.
      EXPECT_EQ(pl::ScratchFolder::Read(native).find(" localroot=") != std::string::npos, c.personal) << n;
    }
  }
  SetSiteDefinitionServices(SiteDefinitionServices());
}

}  // namespace
