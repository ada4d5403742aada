/*
 * Tests CSiteInfo against real scratch folders and without a live FTP server. The address tests
 * map web, local and server paths into each other and check that whatever leaves the site is
 * refused with the out argument unchanged. The remaining tests cover defaults, state names,
 * channel closing, cloaking, columns, display names and the encryption check. Many run through a
 * table of cases, and out arguments often start with a marker text so that both overwriting and
 * leaving alone can be seen.
 */
#include "SiteFTP/definitions/site_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/crypto/digest_cipher.h"
#include "foundation/strings/number_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/uri.h"

namespace {

namespace fs = std::filesystem;

// An FTP site whose web root, local folder and server folder /www/ correspond to each other. The
// tests here map addresses and do not open the server connection.
class SiteAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.m_RootURL = CString(u"http://www.example.test/site/");
    // Kept without the closing backslash, so that cases can append either a path below the folder
    // or a suffix that names a sibling.
    local_ = CString(pl::FromNative(folder_.path()));
    site_.m_LocalDirectory = local_ + u"\\";
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_Host = u"127.0.0.1:2121";
    site_.m_RemoteAccess.m_User = u"user";
    site_.m_RemoteAccess.m_RemoteDirectory = u"/www/";
  }
  static CString Web(const char16_t* rest) { return CString(u"http://www.example.test/site/") + rest; }

  pl::ScratchFolder folder_{"ql-site-addresses"};
  CString local_;
  CSiteInfo site_;
};

// Every spelling of a climb out of the site, and every segment whose escapes
// hide a separator or a dot segment, maps to nothing on either side, leaving
// the out argument as it was; dot segments that stay inside map to the one
// item they name.
TEST_F(SiteAddresses, OnlyAddressesInsideTheSiteMap) {
  const struct {
    // Appended to the web root. Escapes in ordinary characters are decoded, as in "a%2Eb/%41.htm"
    // giving "a.b/A.htm", while an escaped dot segment is refused even where its plain form would
    // stay inside.
    const char16_t* rest;
    const char16_t* inside;  // null: not in this site
  } cases[] = {
      {u"a/b.htm", u"a/b.htm"},
      {u"a/./c/../b.htm", u"a/b.htm"},
      {u"a\\b.htm", u"a/b.htm"},
      {u"d/../x.css", u"x.css"},
      {u"a%2Eb/%41.htm", u"a.b/A.htm"},
      {u"", u""},
      {u"../x", nullptr},
      {u"%2e%2e/x", nullptr},
      {u"..\\x", nullptr},
      {u"..%5Cx", nullptr},
      {u"sub/../../x", nullptr},
      {u"d/../../x.css", nullptr},
      {u"a%2F..%2F..%2Fx", nullptr},
      {u"a%5C..%5C..%5Cx.css", nullptr},
      {u"a%2F..%2Fx", nullptr},
      {u"a%5C..%5Cx", nullptr},
      {u"a/%2e%2e/b.htm", nullptr},
      {u"a/%2E/b.htm", nullptr},
      {u"a%00b", nullptr},
      {u"a%00.htm", nullptr},
  };
  for (const auto& c : cases) {
    const std::string trace = pl::ToUtf8(c.rest);
    // All four mappings start from this marker, so a refused address that still wrote something is
    // noticed.
    const CString untouched(u"untouched");
    CString path = untouched, server = untouched, serverPath = untouched, relative = untouched;
    const bool inside = c.inside != nullptr;
    EXPECT_EQ(site_.URLToLocalPath(Web(c.rest), path), inside) << trace;
    EXPECT_EQ(site_.WebToServerAddress(Web(c.rest), server), inside) << trace;
    EXPECT_EQ(site_.WebToServerPath(Web(c.rest), serverPath), inside) << trace;
    EXPECT_EQ(site_.GetRelativePath(Web(c.rest), relative), inside) << trace;
    if (!inside) {
      for (const CString* out : {&path, &server, &serverPath, &relative}) EXPECT_EQ(*out, untouched) << trace;
      continue;
    }
    CString expected(c.inside);
    EXPECT_EQ(server, CString(u"ftp://user@127.0.0.1:2121/www/") + expected) << trace;
    EXPECT_EQ(serverPath, CString(u"/www/") + expected) << trace;
    // The site root itself has an empty remainder, which GetRelativePath gives as "./".
    EXPECT_EQ(relative, expected.IsEmpty() ? CString(u"./") : expected) << trace;
    // Done after the comparisons with slashes, because only the local path uses backslashes.
    expected.Replace(u'/', u'\\');
    EXPECT_EQ(path, local_ + u"\\" + expected) << trace;
  }
}

// Local paths and server paths map into each other only below their roots:
// the roots map to each other, a file to the same place below the other
// root, and anything that climbs out, lies beside the root or leaves the
// local folder by a link maps to nothing.
TEST_F(SiteAddresses, LocalAndServerPathsMapOnlyBelowTheirRoots) {
  pl::ScratchFolder elsewhere("ql-site-elsewhere");
  // The link lies inside the local folder but its target does not, so \out\x.htm looks like a path
  // below the root and must still be refused.
  fs::create_directory_symlink(elsewhere.path(), fs::path(folder_.path()) / "out");
  const struct {
    // The suffix is joined to local_ without a separator: "-beside\x.htm" names a folder next to
    // the root whose name begins the same way, which a bare prefix test would take for the inside.
    const char16_t* local;   // below the local folder ("" for the folder)
    const char16_t* remote;  // its server path; null: refused
  } toRemote[] = {
      {u"", u"/www/"},
      {u"\\", u"/www/"},
      {u"\\sub\\f.htm", u"/www/sub/f.htm"},
      {u"\\sub\\..\\f.htm", u"/www/f.htm"},
      {u"\\..\\x.htm", nullptr},
      {u"\\sub\\..\\..\\x.htm", nullptr},
      {u"-beside\\x.htm", nullptr},
      {u"\\out\\x.htm", nullptr},
  };
  for (const auto& c : toRemote) {
    CString remote(u"untouched");
    EXPECT_EQ(site_.LocalPathToRemotePath(local_ + c.local, remote), c.remote != nullptr) << pl::ToUtf8(c.local);
    // Checks the result and the out argument together: a refused path has to leave the marker in
    // place.
    EXPECT_EQ(remote, CString(c.remote ? c.remote : u"untouched")) << pl::ToUtf8(c.local);
  }
  const struct {
    // The root is accepted with or without its closing slash, but /wwwx is a different folder.
    // /WWW matches here because the site's server paths are not marked case-sensitive, and
    // backslashes count as separators when looking for climbs.
    const char16_t* remote;
    const char16_t* local;  // below the local folder; null: refused
  } toLocal[] = {
      {u"/www/", u"\\"},
      {u"/www", u"\\"},
      {u"/www/sub/f.htm", u"\\sub\\f.htm"},
      {u"/WWW/f.htm", u"\\f.htm"},
      {u"/www/sub/../f.htm", u"\\f.htm"},
      {u"/www/../x.htm", nullptr},
      {u"/www/sub\\..\\..\\x.htm", nullptr},
      {u"/wwwx/f.htm", nullptr},
      {u"/other/f.htm", nullptr},
      {u"/www/out/x.htm", nullptr},
  };
  for (const auto& c : toLocal) {
    CString local(u"untouched");
    EXPECT_EQ(site_.RemotePathToLocalPath(CString(c.remote), local), c.local != nullptr) << pl::ToUtf8(c.remote);
    EXPECT_EQ(local, c.local ? local_ + c.local : CString(u"untouched")) << pl::ToUtf8(c.remote);
  }
  // With case-sensitive server paths a folder in other case lies elsewhere.
  site_.m_RemoteAccess.m_CaseSensitive = true;
  // The same /WWW/f.htm was accepted in the table above; m_CaseSensitive alone makes the
  // difference.
  CString local(u"untouched");
  EXPECT_FALSE(site_.RemotePathToLocalPath(CString(u"/WWW/f.htm"), local));
  EXPECT_EQ(local, CString(u"untouched"));
}

// Covers the web address side of the link rule and the way back from a local path to a web
// address.
TEST_F(SiteAddresses, ALinkInTheLocalFolderLeadsNowhereAndALocalPathMustLieBelowTheRoot) {
  pl::ScratchFolder elsewhere("ql-site-elsewhere");
  fs::create_directory_symlink(elsewhere.path(), fs::path(folder_.path()) / "out");
  CString path;
  // The page need not exist: the link in the folder part is enough for a refusal.
  EXPECT_FALSE(site_.URLToLocalPath(Web(u"out/page.htm"), path));

  CString url;
  EXPECT_TRUE(site_.LocalPathToURL(local_ + u"\\a\\b.htm", url));
  EXPECT_EQ(url, Web(u"a/b.htm"));
  EXPECT_FALSE(site_.LocalPathToURL(local_ + u"\\..\\x.htm", url));
  // One step down and two up ends above the root, so counting must go by the whole path and not
  // stop at the first segment.
  EXPECT_FALSE(site_.LocalPathToURL(local_ + u"\\a\\..\\..\\x.htm", url));
}

// Pins the values a site has before any profile is loaded. Cloaking is on by default while
// cloaking by pattern is off, so the two default patterns have no effect until m_CloakByPattern is
// set.
TEST(SiteInfo, ANewSiteHasTheUsualDefaults) {
  const CSiteInfo site;
  EXPECT_EQ(site.m_RootURL, CString(u"http://"));
  EXPECT_EQ(site.m_URLPrefix, CString(u"http://localhost/"));
  EXPECT_EQ(site.m_CloakedPatterns, (std::vector<CString>{CString(u".png"), CString(u".vyr")}));
  EXPECT_TRUE(site.m_CloakingEnabled);
  EXPECT_FALSE(site.m_CloakByPattern);
  EXPECT_EQ(site.m_ApplyFonts, CString(u"font"));
  EXPECT_EQ(site.m_FirewallPort, -1);
  EXPECT_EQ(site.m_FileVersion, 1.0);
  EXPECT_EQ(site.GetConnectionState(), kSiteEnabled);
}

TEST(SiteInfo, ConnectionStatesHaveTheirNames) {
  // The values sit on the edges of the two name tables: 7 and 8 around the end of the first, 13
  // and 14 around the start of the second, 19 and 20 around its end.
  const struct {
    int state;
    const char16_t* name;
  } cases[] = {
      {0, u"enabled"},
      {1, u"user_disabled"},
      {7, u"write_access_failure"},
      {8, u"unknown"},
      {13, u"unknown"},
      {14, u"admin_server_offline"},
      {18, u"publishingservicesserver_down"},
      {19, u"missing_hub_for_qhs_site"},
      {20, u"unknown"},
      {100, u"unknown"},
      {-1, u"unknown"},
  };
  for (const auto& c : cases) {
    // Old text in the argument must be replaced, also when the state is unknown.
    CString name(u"left over");
    CSiteInfo::ConnectionStateName(c.state, name);
    EXPECT_EQ(name, CString(c.name)) << c.state;
  }
  CSiteInfo site;
  // State 19 is the sixth server state, 19 - 14 = 5 counted from zero.
  site.SetConnectionState(19, CString(u"no hub"));
  CString reason, name;
  EXPECT_EQ(site.GetConnectionState(&reason), 19);
  EXPECT_EQ(reason, CString(u"no hub"));
  site.GetConnectionStateName(name);
  EXPECT_EQ(name, CString(u"missing_hub_for_qhs_site"));
}

// A channel moved to a subfolder shows whether it is still the one opened
// before: a channel made anew starts at its root.
TEST(SiteInfo, SwitchingASiteOffClosesBothChannelsAndEnablingKeepsThem) {
  pl::ScratchFolder local("ql-state-local");
  pl::ScratchFolder remote("ql-state-remote");
  fs::create_directory(fs::path(local.path()) / "sub");
  fs::create_directory(fs::path(remote.path()) / "sub");
  CSiteInfo site;
  // Both sides are folders on disk, so the remote channel can be opened without a server.
  site.m_LocalDirectory = CString(pl::FromNative(local.path())) + u"\\";
  site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote.path()));
  // A failed ASSERT_TRUE leaves just this lambda, not the test, so the moves are confirmed by the
  // inSub assertions further down.
  auto moveToSub = [](QVVerIR::NetChannel* channel) {
    QVVerIR::URI sub = channel->getWorkingFolder();
    ASSERT_TRUE(sub.ChDir("sub", true));
    channel->changeFolder(sub, nullptr);
  };
  auto inSub = [](QVVerIR::NetChannel* channel) { return channel->getWorkingFolder().GetPath().ends_with("/sub/"); };
  ASSERT_TRUE(site.GetLocalChannel());
  ASSERT_TRUE(site.GetChannel(false));
  moveToSub(site.GetLocalChannel());
  moveToSub(site.GetChannel(false));
  ASSERT_TRUE(inSub(site.GetLocalChannel()));
  ASSERT_TRUE(inSub(site.GetChannel(false)));

  // Setting the enabled state returns before anything is closed, so both channels are still in the
  // subfolder.
  site.SetConnectionState(kSiteEnabled, CString());
  EXPECT_TRUE(inSub(site.GetLocalChannel()));
  EXPECT_TRUE(inSub(site.GetChannel(false)));

  site.SetConnectionState(kSiteSwitchedOff, CString(u"switched off"));
  // These come before the GetLocalChannel and GetChannel calls below, which open new channels and
  // would hide that the old ones were closed.
  EXPECT_FALSE(site.m_RemoteAccess.HasChannel());
  EXPECT_FALSE(site.m_RemoteAccess.HasLocalChannel());
  EXPECT_TRUE(site.m_RemoteAccess.m_StartURI.IsEmpty());
  // A new channel starts at the root, so being outside the subfolder shows that the earlier one
  // was not reused.
  EXPECT_FALSE(inSub(site.GetLocalChannel()));
  EXPECT_FALSE(inSub(site.GetChannel(false)));

  // Only a login places a connection in a start folder; a folder site has
  // none, though asking connects it.
  site.DisconnectChannel();
  CString start(u"untouched");
  site.GetStartFolderPath(start);
  EXPECT_TRUE(site.m_RemoteAccess.HasChannel());
  EXPECT_TRUE(start.IsEmpty());
}

TEST(SiteInfo, CheckOutNamesAndAliases) {
  // Alias and user are joined only when both are present; with one missing the other stands alone,
  // without parentheses.
  const struct {
    const char16_t* alias;
    const char16_t* user;
    const char16_t* name;
  } checkOuts[] = {
      {u"Ann", u"a1", u"Ann (a1)"},
      {u"", u"a1", u"a1"},
      {u"Ann", u"", u"Ann"},
      {u"", u"", u""},
  };
  for (const auto& c : checkOuts) {
    CSiteInfo site;
    site.m_UserAlias = c.alias;
    site.m_RemoteAccess.m_User = c.user;
    CString name(u"left over");
    site.GetCheckOutName(name);
    EXPECT_EQ(name, CString(c.name)) << pl::ToUtf8(c.user);
  }
  // The double blank in "Ann  Lee" leaves " Lee" after the first cut, and removing blanks then
  // gives "ALee". A name without a blank is taken whole.
  const struct {
    const char16_t* m_FullName;
    const char16_t* alias;
  } aliases[] = {{u"Ann", u"Ann"}, {u"Ann Lee Smith", u"ALeeSmith"}, {u"Ann  Lee", u"ALee"}, {u"", u""}};
  for (const auto& c : aliases) {
    CSiteInfo site;
    site.m_FullName = c.m_FullName;
    site.MakeUserAliasFromFullName();
    EXPECT_EQ(site.m_UserAlias, CString(c.alias)) << pl::ToUtf8(c.m_FullName);
  }
}

TEST(SiteInfo, CloakingByFolderHeedsCaseAndByPatternDoesNot) {
  CSiteInfo site;
  // Entries are full folder paths with a closing backslash, compared as a prefix of the path.
  site.m_CloakedDirs = {CString(u"C:\\site\\private\\")};
  EXPECT_TRUE(site.IsCloakedByFolder(CString(u"C:\\site\\private\\a.htm")));
  EXPECT_FALSE(site.IsCloakedByFolder(CString(u"C:\\site\\Private\\a.htm")));
  // The default pattern .png would match, but cloaking by pattern has not been switched on yet.
  EXPECT_FALSE(site.IsCloakedByExtension(CString(u"C:\\site\\X.PNG")));
  site.m_CloakByPattern = true;
  EXPECT_TRUE(site.IsCloakedByExtension(CString(u"C:\\site\\X.PNG")));
  EXPECT_FALSE(site.IsCloakedByExtension(CString(u"C:\\site\\X.PNGS")));
  // The main switch overrides both kinds of cloaking while their lists stay as they are.
  site.m_CloakingEnabled = false;
  EXPECT_FALSE(site.IsCloakedByExtension(CString(u"C:\\site\\X.PNG")));
  EXPECT_FALSE(site.IsCloakedByFolder(CString(u"C:\\site\\private\\a.htm")));

  // Mixes a double blank, a tab and a closing line break, none of which may leave an empty
  // pattern. The stored patterns are lower case.
  site.SetCloakedPatterns(CString(u".PSD  .Fla\t.tmp\n"));
  EXPECT_EQ(site.m_CloakedPatterns, (std::vector<CString>{CString(u".psd"), CString(u".fla"), CString(u".tmp")}));
  // Empty text clears the list instead of keeping the earlier patterns.
  site.SetCloakedPatterns(CString());
  EXPECT_TRUE(site.m_CloakedPatterns.empty());
}

TEST(SiteInfo, OnlyFolderSitesAndFtpSitesWithAHostAreRemoteDefined) {
  // SFTP and WebDAV are given a host on purpose: they stay undefined because of their type, not
  // for want of a host.
  const struct {
    int kind;
    const char16_t* host;
    bool defined;
  } cases[] = {
      {kAccessLocalFolder, u"", true}, {kAccessFTP, u"host", true},     {kAccessFTP, u"", false},
      {kAccessSFTP, u"host", false},   {kAccessWebDAV, u"host", false}, {kAccessNone, u"host", false},
  };
  for (const auto& c : cases) {
    CSiteInfo site;
    site.m_RemoteAccess.m_AccessType = c.kind;
    site.m_RemoteAccess.m_Host = c.host;
    EXPECT_EQ(site.IsRemoteDefined(), c.defined) << c.kind;
  }
}

TEST(SiteInfo, ShownColumnsAreNamedAtZeroThenFromTwo) {
  CSiteInfo site;
  // Hidden sits second, so the table below also shows that a column not shown is not named.
  for (const auto& [name, shown] : {std::pair{u"Name", true}, {u"Hidden", false}, {u"Size", true}, {u"Type", true}}) {
    FileViewColumn column;
    column.name = name;
    column.shown = shown;
    site.m_FileViewColumns.push_back(column);
  }
  // Position 1 has no name, and positions past the end or below zero give empty text instead of
  // failing.
  const struct {
    int position;
    const char16_t* name;
  } cases[] = {{0, u"Name"}, {1, u""}, {2, u"Size"}, {3, u"Type"}, {4, u""}, {-1, u""}};
  for (const auto& c : cases) {
    CString name(u"left over");
    site.GetFileViewColumnName(name, c.position);
    EXPECT_EQ(name, CString(c.name)) << c.position;
  }
  CSiteInfo copy;
  // Starts longer than the source, so the copy has to shrink the list to four and not merely
  // overwrite its beginning.
  copy.m_FileViewColumns.resize(7);
  copy.CopyFileViewColumns(site);
  ASSERT_EQ(copy.m_FileViewColumns.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The source columns were added without setting an index, so the copy must number them by
    // position.
    EXPECT_EQ(copy.m_FileViewColumns[i].index, i);
    EXPECT_EQ(copy.m_FileViewColumns[i].name, site.m_FileViewColumns[i].name);
  }
}

TEST(SiteInfo, DisplayNamesFoldersAndGuesses) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_RemoteAccess.m_AccessType = kAccessFTP;
  CString name;
  site.GetServerDisplayName(name);
  EXPECT_EQ(name, CString(u"Shop"));
  site.m_ServerConfiguration = true;
  site.GetServerDisplayName(name);
  EXPECT_EQ(name, CString(u"ftp://Shop"));
  site.m_RemoteAccess.m_AccessType = kAccessSFTP;
  site.GetServerDisplayName(name);
  EXPECT_EQ(name, CString(u"Shop"));

  pl::ScratchFolder folder("ql-site-empty");
  site.m_LocalDirectory = CString(pl::FromNative(folder.path()));
  EXPECT_TRUE(site.IsLocalRootEmpty());
  std::ofstream(fs::path(folder.path()) / "index.htm") << "x";
  EXPECT_FALSE(site.IsLocalRootEmpty());
  // A folder that does not exist counts as empty, the same answer as for one without files.
  site.m_LocalDirectory += u"\\missing";
  EXPECT_TRUE(site.IsLocalRootEmpty());

  site.m_LocalDirectory = u"C:\\site\\";
  site.m_RemoteAccess.m_Host = u"host";
  site.m_RemoteAccess.m_User = u"u";
  site.m_RemoteAccess.m_RemoteDirectory = u"/www/";
  CString local, remote;
  // The local path is built with backslashes and the server path with slashes, from the same
  // folder and file name.
  site.GetSharedColumnFilePaths(&local, &remote);
  EXPECT_EQ(local, CString(u"C:\\site\\_notes\\tlSiteColumnsAll.xml"));
  EXPECT_EQ(remote, CString(u"/www/_notes/tlSiteColumnsAll.xml"));
  // Either result may be left out by passing null; this call passes if it returns.
  site.GetSharedColumnFilePaths(nullptr, nullptr);
  EXPECT_TRUE(CSiteInfo::GetLocalNotesFolder().IsEmpty());
  EXPECT_TRUE(CSiteInfo::GetEmptySitePath().IsEmpty());

  EXPECT_EQ(CString(WebRootFolderGuesses[0]), CString());
  // Spot checks that fix the order of the list, since callers can address the guesses by index.
  EXPECT_EQ(CString(WebRootFolderGuesses[1]), CString(u"wwwroot/"));
  EXPECT_EQ(CString(WebRootFolderGuesses[17]), CString(u"Library/WebServer/Documents/"));
}

// A connection key's check opens with the key's password only.
TEST(SiteInfo, TheEncryptionCheckOpensOnlyWithItsPassword) {
  // An MD5 digest is 16 bytes long and serves directly as the AES key.
  BYTE key[16];
  MD5OfStringUTF8(CString(u"key password"), key);
  // The last letter takes two bytes in UTF-8, so the text is 8 bytes but 7 characters. That tells
  // the returned length, counted in bytes, from the length of the decoded string.
  const std::string check = "check \xC3\xA9";
  std::vector<BYTE> sealed;
  ASSERT_GT(AESEncryptBuffer(key, sizeof key, reinterpret_cast<const BYTE*>(check.data()),
                             static_cast<int>(check.size()), sealed),
            0);
  CSiteInfo site;
  // The site stores the sealed bytes as hex text, so the test has to convert them before
  // decrypting.
  BytesToHex(static_cast<int>(sealed.size()), sealed.data(), site.m_EncryptionCheck);

  CString out(u"untouched");
  EXPECT_EQ(site.DecryptEncryptionCheck(CString(u"key password"), out), static_cast<int>(check.size()));
  EXPECT_EQ(out, CString(u"check \u00E9"));
  // The hex digits must be read in either case.
  site.m_EncryptionCheck.MakeLower();
  out = u"untouched";
  EXPECT_EQ(site.DecryptEncryptionCheck(CString(u"key password"), out), static_cast<int>(check.size()));
  EXPECT_EQ(out, CString(u"check \u00E9"));

  // A copy, because the loop overwrites the member it came from.
  const CString whole = site.m_EncryptionCheck;
  // Four ways to fail: the right data with a wrong password, then with the right password a text
  // one digit short, one that is not hex, and an empty one.
  for (const CString& stored : {whole, whole.Left(whole.GetLength() - 1), CString(u"ZZ"), CString()}) {
    site.m_EncryptionCheck = stored;
    out = u"untouched";
    const CString password(stored == whole ? u"wrong password" : u"key password");
    // Failure is a negative result, distinct from a length, and the out argument keeps its marker.
    EXPECT_LT(site.DecryptEncryptionCheck(password, out), 0) << pl::ToUtf8(stored.View());
    EXPECT_EQ(out, CString(u"untouched"));
  }
}

}  // namespace
