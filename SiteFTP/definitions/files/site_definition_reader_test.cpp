/*
 * Feeds short, hand-written definition texts to CSiteInfo and checks which fields they set, which
 * fall back to a default and which stay as they were. The texts go in through ReadSiteDefinition,
 * through ApplyServerConnection for a connection that comes from a server, or through a file
 * import. Some tests read twice into one object, so the later checks also cover what the first
 * read left behind. The import test depends on the shared list behind CSites::Get and empties it
 * before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// Adds the closing tag that the reader insists on; without it the inner text would not be read at
// all.
CString Site(const char16_t* inner) { return CString(u"<site>\r\n") + inner + u"\r\n</site>\r\n"; }

// The localinfo element is well formed, but the closing tag is misspelt as sitex, so none of its
// attributes may reach the site.
TEST(SiteDefinitionReader, ATextWithoutTheClosingSiteTagChangesNothing) {
  CSiteInfo site;
  site.ReadSiteDefinition(CString(u"<site><localinfo sitename=\"Shop\" localroot=\"C:\\shop\\\" /></sitex>"));
  EXPECT_TRUE(site.m_SiteName.IsEmpty());
  EXPECT_TRUE(site.m_LocalDirectory.IsEmpty());
  EXPECT_TRUE(site.m_HomePage.IsEmpty()) << "not even the home page is filled in";
}

TEST(SiteDefinitionReader, FlagsDefaultsAndVersionsReadAsOlderFilesMeantThem) {
  CSiteInfo site;
  // These three start away from the values expected below, so a pass shows that the reader reset
  // them.
  site.m_RemoteAccess.m_RequirePassword = true;
  site.m_RemoteAccess.m_DAVAuthenticationType = u"Digest";
  site.m_RemoteAccess.m_PathCharacterSet = u"Shift_JIS";
  site.ReadSiteDefinition(
      Site(u"<localinfo ftporrdsserver=\"no\" cache=\"FALSE\" />\r\n<remoteinfo accesstype=\"ftp\" />"));
  EXPECT_TRUE(site.m_ServerConfiguration) << "anything but false counts as true";
  EXPECT_FALSE(site.m_UseCache);
  EXPECT_FALSE(site.m_RemoteAccess.m_RequirePassword) << "an absent reqLoginPwd clears the flag";
  EXPECT_EQ(site.m_RemoteAccess.m_DAVAuthenticationType, CString(u"Basic"));
  EXPECT_EQ(site.m_RemoteAccess.m_PathCharacterSet, CString(kDefaultPathCharacterSet));
  EXPECT_EQ(site.m_HomePage, site.m_RootURL) << "an empty home page takes the root address";

  // The two rules meet here: "no" counted as true for ftporrdsserver, while "yes" counts as false
  // for reqLoginPwd. The mixed-case "True" is accepted.
  site.ReadSiteDefinition(Site(u"<remoteinfo reqLoginPwd=\"yes\" useDefFilePerms=\"True\" />"));
  EXPECT_FALSE(site.m_RemoteAccess.m_RequirePassword) << "only true sets it";
  EXPECT_TRUE(site.m_RemoteAccess.m_UseDefaultPermissions);

  // The minor digits are taken as decimals behind the major number: 2 and 05 give 2.05, not 2.5.
  // No attributes give 1.0, and a major that is not a number gives 0.0.
  const struct {
    const char16_t* version;
    double expected;
  } versions[] = {{u"<version major=\"3\" minor=\"25\" />", 3.25},
                  {u"<version />", 1.0},
                  {u"<version major=\"2\" minor=\"05\" />", 2.05},
                  {u"<version major=\"x\" />", 0.0}};
  for (const auto& v : versions) {
    site.ReadSiteDefinition(Site(v.version));
    EXPECT_DOUBLE_EQ(site.m_FileVersion, v.expected) << pl::ToUtf8(v.version);
  }
}

TEST(SiteDefinitionReader, CloakingWithoutAttributesTurnsCloakingOnAndPatternsOff) {
  CSiteInfo site;
  site.m_CloakingEnabled = false;
  site.m_CloakByPattern = true;
  // Cleared so that the pattern expected below can only come from the text.
  site.m_CloakedPatterns.clear();
  site.ReadSiteDefinition(
      Site(u"<cloaking>\r\n    <cloakedfolder folder=\"/a&amp;b/\" />\r\n"
           u"    <cloakedpattern pattern=\".psd\" />\r\n</cloaking>"));
  EXPECT_TRUE(site.m_CloakingEnabled);
  EXPECT_FALSE(site.m_CloakByPattern);
  EXPECT_EQ(site.m_CloakedDirs, std::vector<CString>{CString(u"/a&b/")});
  // The pattern is stored although pattern cloaking is off; the list does not depend on the flag.
  EXPECT_EQ(site.m_CloakedPatterns, std::vector<CString>{CString(u".psd")});

  site.ReadSiteDefinition(Site(u"<cloaking enabled=\"FALSE\" patterns=\"TRUE\"></cloaking>"));
  EXPECT_FALSE(site.m_CloakingEnabled);
  EXPECT_TRUE(site.m_CloakByPattern);
}

// The kept text ends at the next tag of whatever kind. In the second text that is remoteinfo, so
// only the line end and the tab remain, and remoteinfo itself is still read.
TEST(SiteDefinitionReader, TheEncryptionElementKeepsItsTextUntilTheNextTag) {
  CSiteInfo site;
  site.ReadSiteDefinition(Site(u"<encryption>0A1B2C</encryption>"));
  EXPECT_EQ(site.m_EncryptionCheck, CString(u"0A1B2C"));
  site.ReadSiteDefinition(Site(u"<encryption>\r\n\t<remoteinfo accesstype=\"lan\" />\r\n</encryption>"));
  EXPECT_EQ(site.m_EncryptionCheck, CString(u"\r\n\t"));
  EXPECT_EQ(site.m_RemoteAccess.m_AccessType, kAccessLocalFolder);
}

TEST(SiteDefinitionReader, APeersConnectionNeverSetsTheLocalFolders) {
  CSiteInfo site;
  site.m_LocalDirectory = u"C:\\mine\\";
  const CString text = Site(
      u"<localinfo sitename=\"Shop\" localroot=\"C:\\Windows\\\" imagefolder=\"C:\\x\\\" spacerfilepath=\"C:\\y.gif\" "
      u"/>\r\n<remoteinfo accesstype=\"ftp\" host=\"ftp.shop.test\" user=\"ann\" />");
  // The same reader rules apply to sitename and host, but the three local paths in the text are
  // dropped.
  site.ApplyServerConnection(CString(u"server-1"), CString(u"site-9"), text);
  EXPECT_EQ(site.m_SiteName, CString(u"Shop"));
  EXPECT_EQ(site.m_LocalDirectory, CString(u"C:\\mine\\"));
  EXPECT_TRUE(site.m_ImageDirectory.IsEmpty());
  EXPECT_TRUE(site.m_SpacerFilePath.IsEmpty());
  EXPECT_EQ(site.m_RemoteAccess.m_Host, CString(u"ftp.shop.test"));
  EXPECT_EQ(site.m_AdminServerId, CString(u"server-1"));
  EXPECT_EQ(site.m_AdminServerSiteId, CString(u"site-9"));
  EXPECT_TRUE(site.m_RemoteAccess.m_NoStoredCredentials);
  EXPECT_EQ(site.m_Controlled, 2);

  // A site's own definition file does name them.
  site.ReadSiteDefinition(text);
  EXPECT_EQ(site.m_LocalDirectory, CString(u"C:\\Windows\\"));
}

// An alias the user already has wins, then the checkoutname of the definition, then one made from
// the full name. Making one cuts the first word to its initial and joins the rest, so Ann Lee
// Smith gives ALeeSmith, while the single word Ann stays whole.
TEST(SiteDefinitionReader, AServerConnectionKeepsOrMakesTheUsersAlias) {
  const struct {
    const char16_t* alias;
    const char16_t* fullName;
    const char16_t* definitionAlias;
    const char16_t* expected;
    int controlled;
  } cases[] = {
      {u"", u"Ann Lee Smith", nullptr, u"ALeeSmith", 1},
      {u"", u"Ann", nullptr, u"Ann", 1},
      {u"annie", u"Ann Lee Smith", u"server-given", u"annie", 1},
      {u"", u"Ann Lee Smith", u"server-given", u"server-given", 1},
  };
  for (const auto& c : cases) {
    CSiteInfo site;
    site.m_UserAlias = c.alias;
    site.m_FullName = c.fullName;
    CString remote(u"<remoteinfo accesstype=\"sftp\"");
    // A null alias leaves the attribute out, which is a different text from an empty checkoutname.
    if (c.definitionAlias) remote += CString(u" checkoutname=\"") + c.definitionAlias + u"\"";
    remote += u" />";
    site.ApplyServerConnection(CString(u"s"), CString(u"t"), Site(remote.GetString()));
    EXPECT_EQ(site.m_UserAlias, CString(c.expected)) << pl::ToUtf8(c.fullName);
    EXPECT_EQ(site.m_Controlled, c.controlled);
  }
}

// Names clash without regard to case: Docs meets docs, Docs 2 is taken as well, so the import ends
// up as Docs 3.
TEST(SiteDefinitionReader, AnImportedSiteIsNamedApartFromTheListedSites) {
  pl::ScratchFolder folder("ql-site-import");
  const auto write = [&](const char* name, const char* text) {
    const std::string native = folder.path() + "/" + name;
    FILE* file = std::fopen(native.c_str(), "wb");
    std::fputs(text, file);
    std::fclose(file);
    return CString(pl::FromNative(native));
  };
  CSites& sites = CSites::Get();
  // Names left by another test would change the number that is chosen.
  sites.RemoveAll();
  for (const char16_t* name : {u"docs", u"Docs 2"}) {
    CSiteInfo listed;
    listed.m_SiteName = name;
    sites.Add(std::move(listed));
  }
  const CString docs = write("docs.ste",
                             "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n<localinfo sitename=\"Docs\" "
                             "localroot=\"C:\\docs\\\" />\r\n</site>\r\n");
  CSiteInfo imported;
  ASSERT_TRUE(imported.ImportSiteDefinitionFile(docs));
  EXPECT_EQ(imported.m_SiteName, CString(u"Docs 3"));
  EXPECT_EQ(imported.m_LocalDirectory, CString(u"C:\\docs\\"));

  const CString nameless = write("nameless.ste", "<site>\r\n<localinfo httpaddress=\"http://x.test/\" />\r\n</site>");
  // A file without a sitename, a file that does not exist and an empty path all have to fail. The
  // fixed text expected in the local directory comes from the import, since the first test finds
  // that field empty.
  for (const CString& path : {nameless, CString(pl::FromNative(folder.path() + "/missing.ste")), CString()}) {
    CSiteInfo other;
    EXPECT_FALSE(other.ImportSiteDefinitionFile(path)) << pl::ToUtf8(path.View());
    EXPECT_EQ(other.m_LocalDirectory, CString(u"XxYyZz"));
  }
  sites.RemoveAll();
}

}  // namespace
