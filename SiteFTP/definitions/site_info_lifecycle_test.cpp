#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Shared settings and a message store that tell when they go, and whether
// the site's channels were still open then.
struct Goings {
  // Filled by the destructors below, in the order they run.
  std::vector<std::string> order;
};

class TellingSettings : public SiteSharedSettings {
 public:
  // Keeps a reference to the site's own remote access, so that access must still be alive when
  // these settings are destroyed.
  TellingSettings(Goings& goings, const CRemoteAccess& access) : goings_(goings), access_(access) {}
  // The channel is asked about at the moment of destruction, which turns the order of teardown
  // steps into a string the test can compare.
  ~TellingSettings() override { goings_.order.push_back(access_.HasChannel() ? "settings, channel open" : "settings"); }
  bool GetSecondFlag() const override { return false; }
  CString GetGuardPageName() const override { return CString(); }
  CString GetAdministratorEmail() const override { return CString(); }

 private:
  // Held by reference, so a test must declare its Goings before the site that owns this object;
  // locals are destroyed in reverse order.
  Goings& goings_;
  const CRemoteAccess& access_;
};

class TellingMessages : public SiteMessageManager {
 public:
  explicit TellingMessages(Goings& goings) : goings_(goings) {}
  ~TellingMessages() override { goings_.order.push_back("messages"); }
  void SetGuardPageName(const CString&) override {}
  void DetectNamingScheme(SiteMessagingAccess&) override {}
  CString GetListFolder() const override { return CString(); }
  CString GetMailboxFolder(const CString&) const override { return CString(); }
  void AddFolder(const CString&) override {}
  std::vector<SiteUserDataEntry> ListUserDataMessages() override { return {}; }
  bool WriteListMessage(const SiteUserDataEntry&, SiteMessagingAccess&) override { return false; }
  bool DeleteMessage(const CString&, SiteMessagingAccess&) override { return false; }

 private:
  Goings& goings_;
};

TEST(SiteDefinition, ANewSiteHoldsTheDefaultsOfEveryField) {
  const CSiteInfo site;
  // The pointer must lead to the site's own member, not merely to an equal object.
  EXPECT_EQ(site.m_pRemoteAccess, &site.m_RemoteAccess);
  EXPECT_EQ(site.m_RemoteAccess.m_AccessType, kAccessNone);
  EXPECT_EQ(site.m_RootURL, CString(u"http://"));
  EXPECT_EQ(site.m_URLPrefix, CString(u"http://localhost/"));
  const std::vector<CString> patterns{CString(u".png"), CString(u".vyr")};
  EXPECT_EQ(site.m_CloakedPatterns, patterns);
  EXPECT_EQ(site.m_ApplyFonts, CString(u"font"));
  EXPECT_EQ(site.m_FirewallPort, -1);
  EXPECT_EQ(site.m_FileVersion, 1.0);
  const std::pair<int, int> numbers[] = {
      {site.m_PagesPerRow, 200},  {site.m_ColumnWidth, 125},        {site.m_ZoomLevel, 8},
      {site.m_WizardSiteType, 4}, {site.m_ServerObjectsVersion, 0}, {site.m_ConnectionState, kSiteEnabled},
      {site.m_Controlled, 0},     {site.m_RootParentCount, 0},      {site.m_URLPrefixTestResult, 0},
  };
  // The index is printed because all pairs fail on this same line; a failure marked 5, for
  // example, is m_ConnectionState.
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i].first, numbers[i].second) << i;
  const std::pair<bool, bool> flags[] = {
      {site.m_UseCache, true},        {site.m_RefreshRemote, true},
      {site.m_UseMetafile, true},     {site.m_UploadMetafile, true},
      {site.m_ShareColumns, true},    {site.m_CloakingEnabled, true},
      {site.m_UserCanUseCSS, true},   {site.m_UserCanChangeParagraphs, true},
      {site.m_ShowPageTitles, false}, {site.m_IsTemporary, false},
      {site.m_Modified, false},       {site.m_SiteUsersLoaded, false},
  };
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(flags[i].first, flags[i].second) << i;
  EXPECT_EQ(site.m_ServerModelObject, nullptr);
  EXPECT_EQ(site.m_pAdminSettings, nullptr);
  EXPECT_EQ(site.m_pMessageManager, nullptr);
  EXPECT_TRUE(site.m_NotificationURI.IsEmpty());
  EXPECT_TRUE(site.m_SiteUsers.empty());
}

// m_pRemoteAccess points into its own object, so moving the pointer along with the other members
// would leave it aimed at the old site. Both the move constructor and move assignment must set it
// to the new member.
TEST(SiteDefinition, AMovedSiteReachesItsOwnRemoteAccess) {
  CSiteInfo site;
  site.m_RemoteAccess.m_Host = u"ftp.example.test";
  site.m_SiteUsers.emplace(CString(u"ann@example.test"),
                           SiteUserRecord(CString(u"ann@example.test"), CString(u"Ann"), CString(u"Editor"), 3));
  site.m_LocalDirectory = u"C:\\shop\\";
  CSiteInfo moved(std::move(site));
  EXPECT_EQ(moved.m_pRemoteAccess, &moved.m_RemoteAccess);
  EXPECT_EQ(moved.m_LocalDirectory, CString(u"C:\\shop\\"));
  EXPECT_EQ(moved.m_pRemoteAccess->m_Host, CString(u"ftp.example.test"));
  const SiteUserRecord& user = moved.m_SiteUsers.at(CString(u"ann@example.test"));
  EXPECT_EQ(user.userName, CString(u"Ann"));
  EXPECT_EQ(user.roleName, CString(u"Editor"));
  EXPECT_EQ(user.GetFlag(), 3);
  CSiteInfo assigned;
  // Assignment has a target whose pointer was already right, so this checks that it is not
  // overwritten with the address inside moved.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.m_pRemoteAccess, &assigned.m_RemoteAccess);
  EXPECT_EQ(assigned.m_pRemoteAccess->m_Host, CString(u"ftp.example.test"));
}

// The shared settings and message store go before the channels, which
// close before the users are let go.
TEST(SiteDefinition, DestructionLetsGoOfTheServicesBeforeTheChannels) {
  // The folders and goings are declared outside the inner block, so they outlive the site and the
  // record can be read after it has gone.
  pl::ScratchFolder local("ql-going-local");
  pl::ScratchFolder remote("ql-going-remote");
  Goings goings;
  {
    CSiteInfo site;
    site.m_LocalDirectory = CString(pl::FromNative(local.path())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote.path()));
    // Both channels must be open first; without them the settings could not tell an early teardown
    // from a late one.
    ASSERT_TRUE(site.GetChannel(false));
    ASSERT_TRUE(site.GetLocalChannel());
    site.m_pAdminSettings = std::make_unique<TellingSettings>(goings, site.m_RemoteAccess);
    site.m_pMessageManager = std::make_unique<TellingMessages>(goings);
    auto node = std::make_unique<SiteMapNodeInfo>();
    // Gives the destructor a node with parents and a view column to clear, so those steps run on
    // filled lists too.
    node->parents = {CString(u"index.htm")};
    site.m_SiteMapNodes.push_back(std::move(node));
    site.m_SiteViewColumns.push_back(std::make_unique<SiteViewColumn>());
  }
  // If the destructor disconnected before resetting m_pAdminSettings, the first entry would be
  // plain settings. The message store records only its turn, not the channel's state.
  const std::vector<std::string> expected{"settings, channel open", "messages"};
  EXPECT_EQ(goings.order, expected);
}

// The source and the copy are given different values on both sides, so every check can tell a
// copied field from a kept one. The copy also starts with services, site map nodes, a visible
// column and an open channel, all of which CopyFrom has to replace or drop.
TEST(SiteDefinition, ACopyTakesTheSettingsButKeepsWhatIsTheCopysOwn) {
  pl::ScratchFolder remote("ql-copy-remote");
  Goings goings;
  CSiteInfo source;
  source.m_SiteName = u"Shop";
  source.m_UserAlias = u"Ann";
  source.m_LocalDirectory = u"C:\\shop\\";
  source.m_RootURL = u"http://shop.test/";
  source.m_PagesPerRow = 7;
  source.m_ZoomLevel = 3;
  source.m_CloakedDirs = {CString(u"/private/")};
  source.m_CloakedPatterns = {CString(u".psd")};
  source.m_ConnectionState = kSiteSwitchedOff;
  source.m_ConnectionStateMessage = u"off";
  source.m_HTTPUser = u"web";
  source.m_ProxyUser = u"proxy";
  source.m_AdminServerId = u"server-1";
  source.m_AllowedFonts = {CString(u"Arial")};
  auto node = std::make_unique<SiteMapNodeInfo>();
  node->source = u"a.htm";
  node->parents = {CString(u"index.htm")};
  node->hidden = true;
  source.m_SiteMapNodes.push_back(std::move(node));
  for (const char16_t* name : {u"Name", u"Size"}) {
    FileViewColumn column;
    column.name = name;
    // Both columns get 9, which is neither one's place in the list, so renumbering shows up as 0
    // and 1.
    column.index = 9;
    source.m_FileViewColumns.push_back(column);
  }
  source.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  source.m_RemoteAccess.m_Host = u"host.test";
  source.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote.path()));

  CSiteInfo copy;
  // These fields are not assigned by CopyFrom and must survive it.
  copy.m_IsTemporary = true;
  copy.m_AllowedFonts = {CString(u"Courier")};
  copy.m_Reviewers = {CString(u"bob@example.test")};
  copy.m_ProxyUser = u"mine";
  copy.m_pAdminSettings = std::make_unique<TellingSettings>(goings, copy.m_RemoteAccess);
  copy.m_pMessageManager = std::make_unique<TellingMessages>(goings);
  // Column 0 exists in the source too, so only replacing the list with the source's empty one can
  // remove this mark.
  copy.m_VisibleColumns = {0};
  // Two nodes against the source's one: appending would give three, replacing gives one.
  copy.m_SiteMapNodes.push_back(std::make_unique<SiteMapNodeInfo>());
  copy.m_SiteMapNodes.push_back(std::make_unique<SiteMapNodeInfo>());
  ASSERT_TRUE(copy.m_RemoteAccess.m_RemoteDirectory.IsEmpty());
  pl::ScratchFolder copyRemote("ql-copy-own");
  copy.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  copy.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(copyRemote.path()));
  // Opened before the copy so that the later HasChannel check sees a channel that was closed, not
  // one that was never there.
  ASSERT_TRUE(copy.GetChannel(false));

  copy.CopyFrom(source);
  EXPECT_EQ(copy.m_SiteName, CString(u"Shop"));
  EXPECT_EQ(copy.m_UserAlias, CString(u"Ann"));
  EXPECT_EQ(copy.m_LocalDirectory, CString(u"C:\\shop\\"));
  EXPECT_EQ(copy.m_RootURL, CString(u"http://shop.test/"));
  EXPECT_EQ(copy.m_PagesPerRow, 7);
  EXPECT_EQ(copy.m_ZoomLevel, 3);
  EXPECT_EQ(copy.m_CloakedDirs, source.m_CloakedDirs);
  EXPECT_EQ(copy.m_CloakedPatterns, source.m_CloakedPatterns);
  EXPECT_EQ(copy.m_ConnectionState, kSiteSwitchedOff);
  EXPECT_EQ(copy.m_ConnectionStateMessage, CString(u"off"));
  EXPECT_EQ(copy.m_HTTPUser, CString(u"web"));
  EXPECT_EQ(copy.m_AdminServerId, CString(u"server-1"));
  // Its own.
  EXPECT_TRUE(copy.m_IsTemporary);
  // The source holds Arial and proxy, so these checks would fail if either field were copied.
  EXPECT_EQ(copy.m_AllowedFonts, std::vector<CString>{CString(u"Courier")});
  EXPECT_EQ(copy.m_Reviewers, std::vector<CString>{CString(u"bob@example.test")});
  EXPECT_EQ(copy.m_ProxyUser, CString(u"mine"));
  // The site map and columns are the source's, the columns numbered anew.
  ASSERT_EQ(copy.m_SiteMapNodes.size(), 1u);
  EXPECT_EQ(copy.m_SiteMapNodes[0]->source, CString(u"a.htm"));
  EXPECT_EQ(copy.m_SiteMapNodes[0]->parents, std::vector<CString>{CString(u"index.htm")});
  EXPECT_TRUE(copy.m_SiteMapNodes[0]->hidden);
  // Equal contents at a different address show that the node was cloned and not shared.
  EXPECT_NE(copy.m_SiteMapNodes[0].get(), source.m_SiteMapNodes[0].get());
  ASSERT_EQ(copy.m_FileViewColumns.size(), 2u);
  EXPECT_EQ(copy.m_FileViewColumns[1].name, CString(u"Size"));
  // Was 9 in the source; its place after Name makes it 1.
  EXPECT_EQ(copy.m_FileViewColumns[1].index, 1);
  EXPECT_TRUE(copy.m_VisibleColumns.empty());
  // The services are loaded again on demand; the channel went.
  EXPECT_EQ(copy.m_pAdminSettings, nullptr);
  EXPECT_EQ(copy.m_pMessageManager, nullptr);
  // One entry from the settings and one from the message store: both were destroyed during
  // CopyFrom, while the copy itself is still alive.
  EXPECT_EQ(goings.order.size(), 2u);
  EXPECT_FALSE(copy.m_RemoteAccess.HasChannel());
  // Each has its own remote access.
  EXPECT_EQ(copy.m_pRemoteAccess, &copy.m_RemoteAccess);
  // A change made through the copy after the fact must not show in the source.
  copy.m_RemoteAccess.m_Host = u"changed.test";
  EXPECT_EQ(source.m_RemoteAccess.m_Host, CString(u"host.test"));
}

// The server-model registry and document types, as the program's own
// would answer: three models, and a document type that moved from the
// older scripted model to the newer one.
int modelTags[3];
// Only the addresses matter: each tag gives a distinct pointer to compare, and nothing here may
// use it as a real ServerModel. The argument must be 0 to 2, so kNoModel has to be handled before
// the call.
ServerModel* Model(int i) { return reinterpret_cast<ServerModel*>(&modelTags[i]); }
enum Models { kNoModel = -1, kPhp = 0, kScripted = 1, kScriptedNewer = 2 };

// Any other name gives null, which is how the tests play a model that is no longer known.
ServerModel* LookupTestModel(const CString& name) {
  if (name == u"PHP MySQL") return Model(kPhp);
  if (name == u"Scripted") return Model(kScripted);
  if (name == u"Scripted 2") return Model(kScriptedNewer);
  return nullptr;
}

// Sets up the model lookup and two document types for each test and removes them afterwards, since
// both live outside the fixture and would otherwise reach later tests.
class ServerModels : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServerModelLookup(&LookupTestModel);
    // This is the type the tests expect as the default for a site left without a model.
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->internalType = INTERNAL_TYPE_HTML;
    GetDocumentTypes().Add(html);
    auto* scripted = new BlankDocumentProfile();
    scripted->id = u"Scripted";
    // The type now names the newer model and keeps the older one as its prior name, so a site that
    // starts from Scripted can be led through the type to Scripted 2.
    scripted->serverModelName = u"Scripted 2";
    scripted->priorServerModelName = u"Scripted";
    GetDocumentTypes().Add(scripted);
  }
  void TearDown() override {
    GetDocumentTypes().Clear();
    SetServerModelLookup(nullptr);
  }
};

// Runs ResolveServerModel over a table of name, server objects version and document type. The last
// two columns give the name and document type afterwards, which shows that a known model leaves
// both alone, while an unknown one clears the name and fills in only a missing document type.
TEST_F(ServerModels, AKnownModelIsTakenAndAnUnknownOneForgotten) {
  const struct {
    const char16_t* model;
    int objectsVersion;
    const char16_t* documentType;
    int expected;
    const char16_t* modelAfter;
    const char16_t* documentTypeAfter;
  } cases[] = {
      {u"PHP MySQL", 1, u"", kPhp, u"PHP MySQL", u""},
      {u"PHP MySQL", 0, u"", kPhp, u"PHP MySQL", u""},
      // The first server objects follow their model's document type.
      {u"Scripted", 0, u"", kScriptedNewer, u"Scripted", u""},
      {u"Scripted", 1, u"", kScripted, u"Scripted", u""},
      {u"Gone 1.0", 1, u"", kNoModel, u"", u"HTML"},
      {u"Gone 1.0", 1, u"XML", kNoModel, u"", u"XML"},
      {u"", 1, u"", kNoModel, u"", u"HTML"},
  };
  for (const auto& c : cases) {
    // A new site for each case, since ResolveServerModel changes the fields it reads.
    CSiteInfo site;
    site.m_ServerModel = c.model;
    site.m_ServerObjectsVersion = c.objectsVersion;
    site.m_DefaultDocumentType = c.documentType;
    site.ResolveServerModel();
    // kNoModel is -1 and must not reach Model, which would index before the array.
    EXPECT_EQ(site.m_ServerModelObject, c.expected == kNoModel ? nullptr : Model(c.expected)) << pl::ToUtf8(c.model);
    EXPECT_EQ(site.m_ServerModel, CString(c.modelAfter)) << pl::ToUtf8(c.model);
    EXPECT_EQ(site.m_DefaultDocumentType, CString(c.documentTypeAfter)) << pl::ToUtf8(c.model);
  }
}

// Makes the source's object and its model name disagree, then agree, then removes the object, and
// copies after each step into the same site.
TEST_F(ServerModels, ACopyTakesTheSourcesModelUnlessItNamesAnother) {
  CSiteInfo source;
  source.m_ServerModel = u"Scripted";
  source.ResolveServerModel();
  // The default server objects version is 0, so the source follows the document type to the newer
  // model while m_ServerModel still says Scripted.
  ASSERT_EQ(source.m_ServerModelObject, Model(kScriptedNewer));
  CSiteInfo copy;
  copy.CopyFrom(source);
  // The copied name is looked up afresh and finds the older model, which wins over the source's
  // object.
  EXPECT_EQ(copy.m_ServerModelObject, Model(kScripted));
  // With version 1 the document type is not consulted, so name and object now agree.
  source.m_ServerObjectsVersion = 1;
  source.ResolveServerModel();
  copy.CopyFrom(source);
  EXPECT_EQ(copy.m_ServerModelObject, Model(kScripted));
  source.m_ServerModelObject = nullptr;
  copy.CopyFrom(source);
  // The name is still Scripted and could be found, but a source without an object gives a copy
  // without one.
  EXPECT_EQ(copy.m_ServerModelObject, nullptr);
}

// Plays the directory and the single server in it, so FindServer can answer with the object itself
// and the test can compare addresses.
class OnePublishingServer : public PublishingServerDirectory, public PublishingServerRecord {
 public:
  PublishingServerRecord* FindServer(const CString& id) override { return id == u"server-1" ? this : nullptr; }
  PublishingServerSiteRecord* FindSiteRecord(const CString& siteId) override {
    return siteId == u"site-9" ? &site : nullptr;
  }
  PublishingServerSiteRecord site;
};

TEST(SiteDefinition, ThePublishingServerAndItsSiteRecordAreLookedUpByTheirIds) {
  CSiteInfo site;
  EXPECT_FALSE(site.UsesPublishingServer());
  EXPECT_EQ(site.GetPublishingServer(), nullptr);
  site.m_AdminServerId = u"server-1";
  site.m_AdminServerSiteId = u"site-9";
  EXPECT_TRUE(site.UsesPublishingServer());
  // No publishing-server services: nothing, and no failure.
  EXPECT_EQ(site.GetPublishingServer(), nullptr);
  // The site lookup goes through the server lookup and must stop there when that gives null.
  EXPECT_EQ(site.GetPublishingServerSite(), nullptr);
  OnePublishingServer servers;
  SetPublishingServerDirectory(&servers);
  EXPECT_EQ(site.GetPublishingServer(), &servers);
  EXPECT_EQ(site.GetPublishingServerSite(), &servers.site);
  // A known server with an unknown site record: only the second lookup fails.
  site.m_AdminServerSiteId = u"site-8";
  EXPECT_EQ(site.GetPublishingServerSite(), nullptr);
  // An unknown server makes both lookups fail.
  site.m_AdminServerId = u"server-2";
  EXPECT_EQ(site.GetPublishingServer(), nullptr);
  EXPECT_EQ(site.GetPublishingServerSite(), nullptr);
  // An empty id is turned away before the directory is asked.
  site.m_AdminServerId.Empty();
  EXPECT_EQ(site.GetPublishingServer(), nullptr);
  // The directory is a local object, so the global pointer must be cleared before it goes out of
  // scope.
  SetPublishingServerDirectory(nullptr);
}

// A site cache with an entry for the site named "Shop" only, counting what
// is held.
class OneSiteCache : public SiteCacheManager, public SiteCacheEntry {
 public:
  explicit OneSiteCache(CString folder) : folder_(std::move(folder)) {}
  CString GetFolder() const override { return folder_; }
  // Hands out itself as the entry and raises held, which ReleaseEntry lowers. A count of 0 after a
  // call therefore means that what was acquired was also released.
  SiteCacheEntry* AcquireEntry(const CSiteInfo& site) override {
    if (site.m_SiteName != u"Shop") return nullptr;
    ++held;
    return this;
  }
  void ReleaseEntry(SiteCacheEntry*) override { --held; }
  bool MapRelativePath(const CString& relative, CString& kept) override {
    // Answers only for the site root, and only once keptRoot is set, so one cache can play both a
    // failed and a successful mapping.
    if (!relative.IsEmpty() || keptRoot.IsEmpty()) return false;
    kept = keptRoot;
    return true;
  }

  int held = 0;
  CString keptRoot;

 private:
  CString folder_;
};

// Goes through the three cache methods without a manager, with an entry, and with a manager that
// has no entry for the site.
TEST(SiteDefinition, CacheFoldersComeFromTheSitesCacheEntry) {
  pl::ScratchFolder scratch("ql-site-cache");
  // GetSiteCacheFolder adds the site name directly, so the folder handed to the cache needs its
  // closing backslash.
  const CString cacheFolder = CString(pl::FromNative(scratch.path())) + u"\\";
  CSiteInfo site;
  site.m_SiteName = u"Shop";
  site.m_LocalDirectory = u"C:\\shop\\";
  // A recognisable value shows whether a failed call wrote to its output.
  CString folder(u"untouched");
  // Without a site cache there is nothing to ask.
  EXPECT_FALSE(site.GetSiteCacheFolder(&folder));
  EXPECT_EQ(folder, CString(u"untouched"));
  EXPECT_TRUE(site.GetSiteConfigurationFolder().IsEmpty());
  EXPECT_TRUE(site.GetSiteItemLocalPath().IsEmpty());

  OneSiteCache cache(cacheFolder);
  SetSiteCacheManager(&cache);
  EXPECT_TRUE(site.GetSiteCacheFolder(&folder));
  EXPECT_EQ(folder, cacheFolder + u"Shop\\");
  // A null output is allowed and still reports that the entry exists.
  EXPECT_TRUE(site.GetSiteCacheFolder(nullptr));
  EXPECT_EQ(cache.held, 0);
  // The configuration folder is made when it can be.
  EXPECT_EQ(site.GetSiteConfigurationFolder(), cacheFolder + u"Shop\\");
  // Looks on disk as well, because the returned string alone would not prove that the folder was
  // made.
  EXPECT_TRUE(fs::is_directory(fs::path(scratch.path()) / "Shop"));
  // The folder now exists, so this call takes the branch that skips creation and must give the
  // same answer.
  EXPECT_EQ(site.GetSiteConfigurationFolder(), cacheFolder + u"Shop\\");
  // An entry is held here but the mapping fails, since keptRoot is still empty.
  EXPECT_TRUE(site.GetSiteItemLocalPath().IsEmpty());
  cache.keptRoot = u"pages\\";
  EXPECT_EQ(site.GetSiteItemLocalPath(), CString(u"C:\\shop\\pages\\"));
  // Covers the failed mapping too: its early return must also have given the entry back.
  EXPECT_EQ(cache.held, 0);

  CSiteInfo other;
  other.m_SiteName = u"Other";
  // Set again because the earlier successful call overwrote it.
  folder = u"untouched";
  EXPECT_FALSE(other.GetSiteCacheFolder(&folder));
  EXPECT_EQ(folder, CString(u"untouched"));
  EXPECT_TRUE(other.GetSiteConfigurationFolder().IsEmpty());
  EXPECT_TRUE(other.GetSiteItemLocalPath().IsEmpty());
  // The cache is a local object; the global pointer must not outlive it.
  SetSiteCacheManager(nullptr);
}

// A callback kind that counts what it made and what came back.
struct CountingCallback : QVVerIR::NetCallback {
  void notify(QVVerIR::NetChannel*, int) override {}
  // Counts destruction itself, so a callback that was handed back but not deleted would not be
  // counted.
  ~CountingCallback() override { ++released; }
  // Static, because the creating function has no object to count in. The counters are not reset,
  // so the exact totals below rely on a single test using this type.
  static inline int made = 0;
  static inline int released = 0;
};

// The callback kind is global, so the one in force is saved first and put back at the end.
TEST(SiteDefinition, TheBrokerHandsOutCallbacksOfTheKindSetAndTakesThemBack) {
  const NetCallbackKind before = GetNetCallbackKind();
  // An empty kind has no creating function, and the broker must then answer null.
  SetNetCallbackKind({});
  CSiteInfo site;
  QVVerIRChannelBroker& broker = site;
  EXPECT_EQ(broker.CreateNetCallback(), nullptr);
  // The kind is a pair of functions, one to make a callback and one to take it back. Neither
  // captures anything; they report through the static counters.
  SetNetCallbackKind({[]() -> QVVerIR::NetCallback* {
                        ++CountingCallback::made;
                        return new CountingCallback;
                      },
                      [](QVVerIR::NetCallback* callback) { delete static_cast<CountingCallback*>(callback); }});
  QVVerIR::NetCallback* first = broker.CreateNetCallback();
  QVVerIR::NetCallback* second = broker.CreateNetCallback();
  ASSERT_TRUE(first && second);
  // Both are alive at once, so a broker that handed out one shared callback would be caught here.
  EXPECT_NE(first, second);
  broker.ReleaseNetCallback(first);
  // Releasing null must do no harm and must not count: two real releases and this one still give
  // 2.
  broker.ReleaseNetCallback(nullptr);
  broker.ReleaseNetCallback(second);
  EXPECT_EQ(CountingCallback::made, 2);
  EXPECT_EQ(CountingCallback::released, 2);
  SetNetCallbackKind(before);
}

}  // namespace
