/*
 * Checks the loading and saving of site records against a scratch settings store. The tests put
 * raw values straight into the store, load them through CSiteInfo, save, and then compare the raw
 * values again, so both the fields in memory and the stored form are covered. Password tests also
 * search the settings files for readable secrets. The start-up password is shared state outside
 * the site object, so it has to be set before the load that depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "SiteFTP/definitions/sites/scratch_registry_test_support.h"
#include "SiteFTP/definitions/startup_password.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"

namespace {

using site_registry_testing::ScratchRegistry;

// The sections that LoadFromRegistry and SaveToRegistry use for folder "Sites" with index 0 and
// index 1.
const CString kFirst(u"Sites\\-Site0");
const CString kSecond(u"Sites\\-Site1");

using StoredValue = std::variant<const char16_t*, int>;

// Bypasses CSiteInfo, so a test can set up records that the current save would not write, such as
// scrambled or plain passwords.
void Store(const CString& section, const char16_t* name, const StoredValue& value) {
  if (const auto* text = std::get_if<const char16_t*>(&value)) {
    pl::AppProfile().WriteProfileString(section, name, *text);
  } else {
    pl::AppProfile().WriteProfileInt(section, name, std::get<int>(value));
  }
}

CString StoredText(const CString& section, const char16_t* name) {
  // The marker tells a missing value from one stored as an empty text.
  return pl::AppProfile().GetProfileString(section, name, u"<none>");
}

int StoredNumber(const CString& section, const char16_t* name) {
  // Flags and counts may well be stored as 0, so a missing number needs a default that the tests
  // do not store.
  return static_cast<int>(pl::AppProfile().GetProfileInt(section, name, -999));
}

using SiteRecord = ScratchRegistry;

// None of the secrets is in the files, plain or scrambled, in 8 or 16 bits.
void ExpectNoneReadable(const std::string& files, const std::vector<CString>& secrets) {
  // Secrets must not be empty: find reports position 0 for an empty text, and the check would
  // fail.
  for (const CString& secret : secrets) {
    SCOPED_TRACE(pl::ToUtf8(secret));
    CString scrambled = secret;
    ScrambleCredential(scrambled);
    for (const CString& form : {secret, scrambled}) {
      EXPECT_EQ(files.find(pl::ToUtf8(form)), std::string::npos);
      const std::u16string wide(form.GetString());
      // Looks for the raw bytes of the UTF-16 text, two for each unit, so a secret of 10 units is
      // searched as 20 bytes.
      EXPECT_EQ(files.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)),
                std::string::npos);
    }
  }
}

// Loads a record from index 0, saves it to index 1 and compares the raw values there, so a name
// misspelt in either direction shows up as a missing or default value.
TEST_F(SiteRecord, EveryValueOfTheRecordIsReadAndWrittenBackEqual) {
  struct Row {
    // Empty for the site's own section, otherwise the tail with its leading backslash.
    const char16_t* subsection;
    const char16_t* name;
    StoredValue value;
  };
  // The values are ones that loading leaves unchanged: the objects version is within range, the
  // server model is not a migrated one, and the patterns are lower case with single spaces. Many
  // differ from the defaults, such as Zoom Level 3 against 8, so a value that is not read is
  // noticed. The sealed values are left out because their stored form changes.
  const Row rows[] = {
      {u"", u"Site Name", u"Shop"},
      {u"", u"Local Directory", u"Z:\\work\\shop\\"},
      {u"", u"Image Directory", u"Z:\\work\\shop\\img\\"},
      {u"", u"User Alias", u"ann"},
      {u"", u"Full Name", u"Ann Lee"},
      {u"", u"Email Address", u"ann@example.test"},
      {u"", u"Refresh Remote", 0},
      {u"", u"Root URL", u"http://shop.example.test/"},
      {u"", u"Home Page", u"index.htm"},
      {u"", u"Root Source", u"src"},
      {u"", u"Root Dest", u"dst"},
      {u"", u"Root Number of Parents", 2},
      {u"", u"Root Parent0", u"p0"},
      {u"", u"Root Parent1", u"p1"},
      {u"", u"Show Dependent Files", 1},
      {u"", u"Show Hidden Files", 1},
      {u"", u"Show Page Titles", 0},
      {u"", u"Pages Per Row", 7},
      {u"", u"Column Width", 99},
      {u"", u"Use Cache", 0},
      {u"", u"Zoom Level", 3},
      {u"", u"Use Metafile", 1},
      {u"", u"Upload Metafile", 0},
      {u"", u"Auto Upload Files", 1},
      {u"", u"Server Model", u"PHP MySQL"},
      {u"", u"Default Document Type", u"PHP_MySQL"},
      {u"", u"Wizard Site Type", 2},
      {u"", u"Server Objects Version", 2},
      {u"", u"URL Prefix", u"http://localhost/shop/"},
      {u"", u"URL Prefix Test Result", 5},
      {u"", u"RDS Login Test Result", 6},
      {u"", u"BQ DSN List Test Result", 7},
      {u"", u"Share Columns", 0},
      {u"", u"Access Type", 1},
      {u"", u"Source Control System Type", u"svn"},
      {u"", u"Connection URL", u"http://shop.example.test/dav/"},
      {u"", u"Connection Requires Password", 0},
      {u"", u"UDPrm", 1},
      {u"", u"Remote Directory", u"/www/"},
      {u"", u"Firewall", 1},
      {u"", u"Enable Check In/Check Out", 1},
      {u"", u"Check Out When Opening Files", 0},
      {u"", u"PASV FTP", 1},
      {u"", u"SFTP", 1},
      {u"", u"FTP Optimization", 0},
      {u"", u"Alternate Rename", 1},
      {u"", u"Path Name Character Set", u"ISO-8859-1"},
      {u"", u"DAV Authentication Type", u"Digest"},
      {u"", u"Hidden Count", 1},
      {u"\\-Node0", u"Source", u"a.htm"},
      {u"\\-Node0", u"Destination", u"b.htm"},
      {u"\\-Node0", u"Parent Count", 1},
      {u"\\-Node0", u"Parent0", u"index.htm"},
      {u"\\-Node0", u"Hidden", 1},
      {u"\\-Node0", u"Expanded", 1},
      {u"", u"Column Width Count", 1},
      {u"\\-SiteViewColumn0", u"Column Width", 80},
      {u"\\-SiteViewColumn0", u"Column Number", 3},
      {u"", u"Local Expanded Dirs", 1},
      {u"", u"Local Expanded Dir 0", u"Z:\\work\\shop\\a\\"},
      {u"", u"Remote Expanded Dirs", 1},
      {u"", u"Remote Expanded Dir 0", u"/www/a/"},
      {u"", u"Spacer File Path", u"img/spacer.gif"},
      {u"", u"Dont Show Remote Time Warning", 1},
      {u"", u"Cloaking Enabled", 0},
      {u"", u"Cloak By Pattern", 1},
      {u"", u"Cloaked Patterns", u".png .fla"},
      {u"", u"Cloaked Dirs", 1},
      {u"", u"Cloaked Dir 0", u"Z:\\work\\shop\\raw\\"},
      {u"", u"ServerConfiguration", 1},
      {u"", u"Shared Site Root", u"/shared/"},
      {u"", u"Shared File Root", u"/files/"},
      {u"", u"Shadow Root", u"/shadow/"},
      {u"", u"Workflow", 1},
      {u"", u"User Can Change Paragraphs", 0},
      {u"", u"User Can Use CSS", 0},
      {u"", u"Apply Fonts", u"span"},
      {u"", u"Site Admin", u"Bea"},
      {u"", u"Site Admin Email", u"bea@example.test"},
      {u"", u"Controlled", 2},
      {u"", u"User Entry Due", 1},
      {u"", u"Site Disabled State", 1},
      {u"", u"Site Disabled State Error Msg", u"switched off"},
      {u"\\Reviewers", u"Total", 1},
      {u"\\Reviewers", u"Reviewer-0", u"cy@example.test"},
      {u"\\Drop Folders", u"Total", 1},
      {u"\\Drop Folders", u"Drop Folder-0", u"/drop/"},
      {u"\\Accepted Certificates", u"Total", 1},
      {u"\\Accepted Certificates", u"Certificate-0", u"5f2c9e0d41a7"},
      {u"\\Allowed Fonts", u"Total", 2},
      {u"\\Allowed Fonts", u"Font-0", u"Arial"},
      {u"\\Allowed Fonts", u"Font-1", u"Verdana"},
      {u"", u"Group Name", u"editors"},
      {u"", u"Admin Server Id", u"srv1"},
      {u"", u"Admin Server Site Id", u"site7"},
  };
  // Store the rows before loading; the counts among them, such as "Hidden Count", decide how many
  // subsections the load visits.
  for (const Row& row : rows) Store(kFirst + row.subsection, row.name, row.value);
  CSiteInfo site;
  site.LoadFromRegistry(0, CString(u"Sites"));
  EXPECT_EQ(site.m_RemoteAccess.m_SiteName, CString(u"Shop"));
  // Saving to another index keeps the input rows from being mistaken for output.
  site.SaveToRegistry(1, CString(u"Sites"));
  for (const Row& row : rows) {
    // Names the row in a failure message, since the loop checks them at one place.
    SCOPED_TRACE(pl::ToUtf8(CString(row.subsection) + u"/" + row.name));
    if (const auto* text = std::get_if<const char16_t*>(&row.value)) {
      EXPECT_EQ(StoredText(kSecond + row.subsection, row.name), CString(*text));
    } else {
      // A number that was not written reads as -999 and so fails here, even for rows that expect
      // 0.
      EXPECT_EQ(StoredNumber(kSecond + row.subsection, row.name), std::get<int>(row.value));
    }
  }
  // What only older versions wrote is gone from a rewritten record.
  Store(kSecond, u"Server Scripting", u"VBscript");
  // The save deletes the section first, and the scripting language is not among the values it
  // writes.
  site.SaveToRegistry(1, CString(u"Sites"));
  EXPECT_EQ(StoredText(kSecond, u"Server Scripting"), CString(u"<none>"));
}

// Table of partial records, each loaded into a new object and checked by its own function.
TEST_F(SiteRecord, MissingAndOlderValuesReadAsThisVersionExpects) {
  struct Case {
    std::vector<std::pair<const char16_t*, StoredValue>> stored;
    // A plain function pointer, so the lambdas below cannot capture; they reach kSecond because it
    // has namespace scope.
    void (*check)(const CSiteInfo& site);
  };
  const Case cases[] = {
      {{},
       [](const CSiteInfo& site) {
         // With nothing stored, these are the defaults named in the load itself.
         EXPECT_EQ(site.m_SiteAdmin, CString(u"Unknown"));
         EXPECT_EQ(site.m_ApplyFonts, CString(u"font"));
         EXPECT_EQ(site.m_PagesPerRow, 200);
         EXPECT_EQ(site.m_ColumnWidth, 125);
         EXPECT_EQ(site.m_ZoomLevel, 8);
         EXPECT_EQ(site.m_WizardSiteType, 4);
         EXPECT_EQ(site.m_ServerObjectsVersion, 1);
         EXPECT_TRUE(site.m_ShowPageTitles);
         EXPECT_TRUE(site.m_CloakedPatterns.empty());
       }},
      {{{u"Server Objects Version", 5}}, [](const CSiteInfo& site) { EXPECT_EQ(site.m_ServerObjectsVersion, 2); }},
      {{{u"Server Objects Version", 0}}, [](const CSiteInfo& site) { EXPECT_EQ(site.m_ServerObjectsVersion, 0); }},
      {{{u"Use Metafile", 0}, {u"Upload Metafile", 1}},
       [](const CSiteInfo& site) { EXPECT_FALSE(site.m_UploadMetafile); }},
      {{{u"Cloaked Patterns", u".PNG\t.Gif  .psd"}},
       [](const CSiteInfo& site) {
         // Shows a tab and a double space both acting as separators and the case being lowered.
         EXPECT_EQ(site.m_CloakedPatterns, (std::vector<CString>{u".png", u".gif", u".psd"}));
         // Written to the second record so that the joined text can be checked apart from the odd
         // spacing of the input.
         site.SaveToRegistry(1, CString(u"Sites"));
         EXPECT_EQ(StoredText(kSecond, u"Cloaked Patterns"), CString(u".png .gif .psd"));
       }},
      {{{u"Server Model", u"ASP  2.0"}, {u"Server Scripting", u"JAVASCRIPT"}},
       [](const CSiteInfo& site) {
         // The stored language differs in case from the name the load compares with, and the
         // expected model is taken from the loaded document types.
         EXPECT_EQ(site.m_ServerModel, FindDocumentType(CString(u"ASP-JS"))->serverModelName);
       }},
      {{{u"Server Model", u"ASP  2.0"}, {u"Server Scripting", u"Perl"}},
       [](const CSiteInfo& site) { EXPECT_EQ(site.m_ServerModel, CString(u"ASP  2.0")); }},
  };
  // Must come before the loads, because the server model migration looks the types up and gives an
  // empty model when they are missing.
  LoadDocumentTypes();
  // Stops the test here if the type is missing; the check above would otherwise dereference a null
  // pointer.
  ASSERT_NE(FindDocumentType(CString(u"ASP-JS")), nullptr);
  for (const Case& c : cases) {
    // The pointer difference is the index of the case in the table.
    SCOPED_TRACE(&c - cases);
    // Clears the whole folder, so that values from one case, such as "Use Metafile" 0, do not
    // reach the next, and the second record goes too.
    WriteSiteProfileString(CString(u"Sites"), nullptr, CString());
    for (const auto& [name, value] : c.stored) Store(kFirst, name, value);
    CSiteInfo site;
    site.LoadFromRegistry(0, CString(u"Sites"));
    c.check(site);
  }

  // The three lists skip empty entries.
  Store(kFirst + u"\\Reviewers", u"Total", 3);
  Store(kFirst + u"\\Reviewers", u"Reviewer-0", u"ann@example.test");
  Store(kFirst + u"\\Reviewers", u"Reviewer-1", u"");
  Store(kFirst + u"\\Reviewers", u"Reviewer-2", u"bea@example.test");
  CSiteInfo site;
  site.LoadFromRegistry(0, CString(u"Sites"));
  EXPECT_EQ(site.m_Reviewers, (std::vector<CString>{u"ann@example.test", u"bea@example.test"}));
}

TEST_F(SiteRecord, ALockedSiteKeepsItsStoredStateAndATemporaryOneWritesNothing) {
  Store(kFirst, u"Site Name", u"Shop");
  Store(kFirst, u"Connection Requires Password", 1);
  // A value this run cannot open, which lets the test see whether it goes back unchanged.
  Store(kFirst, u"User PW", u"1.1$00");
  Store(kFirst, u"Site Disabled State", 1);
  Store(kFirst, u"Site Disabled State Error Msg", u"switched off");
  // The null pointer means that no password was accepted in this run. Set before the load, since
  // that is when the site gets locked.
  SetStartUpPassword(true, nullptr);
  CSiteInfo site;
  site.LoadFromRegistry(0, CString(u"Sites"));
  // In memory the site is in the locked state, although the record says 1 with its own message.
  EXPECT_EQ(site.m_ConnectionState, kSiteNeedsStartUpPassword);
  EXPECT_EQ(site.m_ConnectionStateMessage, CString(LookupLocalizedString(u"czSecurity/siteInfo/incorrectPassword")));
  // Saved over the same record, which is deleted first, so the stored state and password survive
  // only if the load kept them in the object.
  site.SaveToRegistry(0, CString(u"Sites"));
  // The temporary locked state must not be written in place of the stored one, or the site would
  // stay disabled for a reason that no longer holds.
  EXPECT_EQ(StoredNumber(kFirst, u"Site Disabled State"), 1);
  EXPECT_EQ(StoredText(kFirst, u"Site Disabled State Error Msg"), CString(u"switched off"));
  EXPECT_EQ(StoredText(kFirst, u"User PW"), CString(u"1.1$00"));

  CSiteInfo temporary;
  temporary.m_IsTemporary = true;
  temporary.m_SiteName = u"Direct";
  // Index 4 has not been used before, so a name found there could come from this save alone.
  temporary.SaveToRegistry(4, CString(u"Sites"));
  EXPECT_EQ(StoredText(CString(u"Sites\\-Site4"), u"Site Name"), CString(u"<none>"));
}

TEST_F(SiteRecord, SavingReplacesTheWholeSectionSoStaleNodesGo) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  // Six nodes take the subsections Node0 to Node5.
  for (int i = 0; i < 6; ++i) site.m_SiteMapNodes.push_back(std::make_unique<SiteMapNodeInfo>());
  site.SaveToRegistry(0, CString(u"Sites"));
  // Finding 0 and not -999 proves that the last node was written at first, which gives the final
  // check its meaning.
  EXPECT_EQ(StoredNumber(kFirst + u"\\-Node5", u"Hidden"), 0);
  site.m_SiteMapNodes.resize(2);
  site.SaveToRegistry(0, CString(u"Sites"));
  EXPECT_EQ(StoredNumber(kFirst, u"Hidden Count"), 2);
  EXPECT_EQ(StoredNumber(kFirst + u"\\-Node1", u"Hidden"), 0);
  // The second save writes Node0 and Node1. Had the old subsections stayed, this would still read
  // 0.
  EXPECT_EQ(StoredNumber(kFirst + u"\\-Node5", u"Hidden"), -999);
}

TEST_F(SiteRecord, NotificationAndRolePasswordsAreNeverKeptReadable) {
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  // Without the start-up password the notification values are sealed for the user.
  site.m_RemoteAccess.m_RequirePassword = false;
  site.m_NotificationUser = u"notifier-ann";
  site.m_NotificationPassword = u"N0tifyS3cret";
  site.m_NotificationURI = QVVerIR::URI("http://server.example.test/notify-path");
  site.m_GroupPassword = u"Gr0upS3cret";
  site.SaveToRegistry(0, CString(u"Sites"));
  // The search covers the files themselves, so a secret left in another value would be found too.
  // Part of the address is enough to give it away.
  ExpectNoneReadable(RegistryFiles(), {CString(u"notifier-ann"), CString(u"N0tifyS3cret"), CString(u"notify-path"),
                                       CString(u"Gr0upS3cret")});
  CSiteInfo read;
  // A new object, so the values must come from the sealed record and not from memory.
  read.LoadFromRegistry(0, CString(u"Sites"));
  EXPECT_EQ(read.m_NotificationUser, CString(u"notifier-ann"));
  EXPECT_EQ(read.m_NotificationPassword, CString(u"N0tifyS3cret"));
  EXPECT_EQ(read.m_NotificationURI.ToString(), "http://server.example.test/notify-path");
  EXPECT_EQ(read.m_GroupPassword, CString(u"Gr0upS3cret"));

  // An older record's scrambled password is read once and sealed on save.
  CString scrambled(u"OldS3cret");
  ScrambleCredential(scrambled);
  // Replaces one value in the record just saved; the others stay sealed, so old and new forms are
  // loaded side by side.
  Store(kFirst, u"ServerNotificationPassword", scrambled.GetString());
  CSiteInfo older;
  older.LoadFromRegistry(0, CString(u"Sites"));
  // With no start-up password in use, a password value that is not sealed is taken to be scrambled
  // and is unscrambled.
  EXPECT_EQ(older.m_NotificationPassword, CString(u"OldS3cret"));
  older.SaveToRegistry(0, CString(u"Sites"));
  EXPECT_TRUE(IsSealedForUser(StoredText(kFirst, u"ServerNotificationPassword")));
}

// A site that asks for the start-up password writes its notification values
// protected whether or not its credentials opened in this run, and reads
// them back.
TEST_F(SiteRecord, NotificationValuesUnderTheStartUpPasswordAreNeverWrittenReadable) {
  const CString startUp(u"open sesame");
  const CString other(u"another one");
  // Encrypts in place with the given password and returns the stored form; a failed encryption is
  // reported at once.
  auto encrypted = [](const char16_t* text, const CString& password) {
    CString value(text);
    EXPECT_TRUE(SealWithPassword(value, password));
    return value;
  };
  struct Case {
    const char* name;
    const CString* given;            // the start-up password accepted in this run
    const CString* credentialsKey;   // what the site's own password is encrypted with
    const CString* notificationKey;  // null: older plain notification values
    bool encryptedOnSave;            // written encrypted with the start-up password
  };
  // The site's credentials unlock when their key equals the given password, and that decides the
  // form written. In the first case the notification values open but the credentials do not, so
  // the values are sealed for the user; in the second both open and the values are encrypted
  // again.
  const Case cases[] = {
      {"credentials locked, notifications opened", &startUp, &other, &startUp, false},
      {"credentials open, notifications opened", &startUp, &startUp, &startUp, true},
      {"no password in this run, older plain values", nullptr, &other, nullptr, false},
      {"credentials open, older plain values", &startUp, &startUp, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the protected values the previous case saved, which would otherwise mix with the new
    // ones.
    WriteSiteProfileString(CString(u"Sites"), nullptr, CString());
    Store(kFirst, u"Site Name", u"Shop");
    Store(kFirst, u"Connection Requires Password", 1);
    Store(kFirst, u"User PW", encrypted(u"Us3rPass", *c.credentialsKey).GetString());
    if (c.notificationKey) {
      Store(kFirst, u"ServerNotificationUsername", encrypted(u"notifier-ann", *c.notificationKey).GetString());
      Store(kFirst, u"ServerNotificationPassword", encrypted(u"N0tifyS3cret", *c.notificationKey).GetString());
      Store(kFirst, u"ServerNotificationAuthForURI",
            encrypted(u"http://server.example.test/notify-path", *c.notificationKey).GetString());
    } else {
      Store(kFirst, u"ServerNotificationUsername", u"notifier-ann");
      // Plain and not scrambled: under the start-up password the load takes such a value as it
      // stands.
      Store(kFirst, u"ServerNotificationPassword", u"N0tifyS3cret");
      Store(kFirst, u"ServerNotificationAuthForURI", u"http://server.example.test/notify-path");
    }
    // Comes after the values are stored but before the load, which asks for the accepted password.
    SetStartUpPassword(true, c.given);
    CSiteInfo site;
    site.LoadFromRegistry(0, CString(u"Sites"));
    // In these four cases the values are readable in memory, whatever form they were stored in and
    // whether or not the credentials opened.
    EXPECT_EQ(site.m_NotificationUser, CString(u"notifier-ann"));
    EXPECT_EQ(site.m_NotificationPassword, CString(u"N0tifyS3cret"));
    EXPECT_EQ(site.m_NotificationURI.ToString(), "http://server.example.test/notify-path");
    site.SaveToRegistry(0, CString(u"Sites"));
    ExpectNoneReadable(RegistryFiles(), {CString(u"notifier-ann"), CString(u"N0tifyS3cret"), CString(u"notify-path")});
    for (const char16_t* name :
         {u"ServerNotificationUsername", u"ServerNotificationPassword", u"ServerNotificationAuthForURI"}) {
      const CString written = StoredText(kFirst, name);
      // Both forms are unreadable in the files, so the search above cannot tell them apart; this
      // checks which one was chosen.
      EXPECT_TRUE(c.encryptedOnSave ? IsStartUpPasswordForm(written) : IsSealedForUser(written))
          << pl::ToUtf8(name) << " " << pl::ToUtf8(written);
    }

    CSiteInfo again;
    // Loaded under the same start-up password setting. Sealed values open without that password,
    // so the case with none still reads back.
    again.LoadFromRegistry(0, CString(u"Sites"));
    EXPECT_EQ(again.m_NotificationUser, CString(u"notifier-ann"));
    EXPECT_EQ(again.m_NotificationPassword, CString(u"N0tifyS3cret"));
    EXPECT_EQ(again.m_NotificationURI.ToString(), "http://server.example.test/notify-path");
  }

  // Encrypted values the run cannot open go back as they were read.
  SetStartUpPassword(true, nullptr);
  const CString lockedAddress = StoredText(kFirst, u"ServerNotificationAuthForURI");
  CSiteInfo locked;
  locked.LoadFromRegistry(0, CString(u"Sites"));
  // The encrypted address is held apart from the URI, which stays empty while the site is locked.
  EXPECT_TRUE(locked.m_NotificationURI.IsEmpty());
  locked.SaveToRegistry(0, CString(u"Sites"));
  // Equal text shows that the address was neither encrypted a second time nor replaced by the
  // empty URI.
  EXPECT_EQ(StoredText(kFirst, u"ServerNotificationAuthForURI"), lockedAddress);
  EXPECT_TRUE(IsStartUpPasswordForm(StoredText(kFirst, u"ServerNotificationPassword")));
}

}  // namespace
