// Connecting to a publishing server by its address over a recorded server
// list: which entries are found, added, removed or left to the wizard,
// and what the user is told of the sites that came.
#include "server/connect/wizard/publishing_server_connect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/publishing_servers.h"

namespace {

using Calls = std::vector<std::string>;

// Its sites join the site list when the definitions are brought in step.
class RecordedPublishingServer : public PublishingServerEntry {
 public:
  explicit RecordedPublishingServer(Calls& calls) : calls_(calls) {}
  CString DisplayName() const override { return u"connect://ckm.test"; }
  bool IsEnabled() const override { return enabled; }
  void SetEnabled(bool on) override {
    calls_.push_back(on ? "enable" : "disable");
    enabled = on;
  }
  bool LoadSiteList() override {
    calls_.push_back("load sites");
    return loads;
  }
  bool KnowsSite(const CString&) const override { return false; }
  // Adds newSites blank definitions on each call, so the growth that ImportServerSites measures is
  // set by the test.
  void UpdateSiteDefinitions() override {
    calls_.push_back("update definitions");
    for (int i = 0; i < newSites; ++i) CSites::Get().AddSite(std::make_unique<CSiteInfo>());
  }
  // Claims no site, so the import skips ValidateSite and the tests run without any connection
  // being tried.
  bool Manages(const CSiteInfo&) const override { return false; }
  void SynchronizeTemplates() override { calls_.push_back("templates"); }
  void UpdateWorkspaces() override { calls_.push_back("workspaces"); }

  bool enabled = true;
  bool loads = true;
  int newSites = 0;

 private:
  Calls& calls_;
};

// A list that holds at most one server and writes into the same log as that server, so the tests
// can check the order of calls across both.
class RecordedServerList : public PublishingServerList {
 public:
  explicit RecordedServerList(Calls& calls) : server(calls), calls_(calls) {}
  // The added suffix shows in the log whether the normalized address, and not the typed one,
  // reached the probe.
  CString NormalizeAddress(const CString& address) const override { return address + u"/ckm"; }
  CString DisplayAddress(const CString& serviceAddress) const override { return serviceAddress; }
  bool Answers(const CString& serviceAddress) override {
    calls_.push_back("probe " + pl::ToUtf8(serviceAddress.View()));
    return answers;
  }
  // The address is ignored: listed alone decides whether the server is known, and Add and Remove
  // switch it.
  PublishingServerEntry* Find(const CString&) override { return listed ? &server : nullptr; }
  PublishingServerEntry* Add(const CString&, bool save) override {
    calls_.push_back(save ? "add and save" : "add");
    listed = true;
    return &server;
  }
  void Remove(PublishingServerEntry*) override {
    calls_.push_back("remove");
    listed = false;
  }

  RecordedPublishingServer server;
  bool answers = true;
  bool listed = false;

 private:
  Calls& calls_;
};

// Function-level storage, because the handler that fills it captures nothing. It outlives each
// test, so SetUp has to clear it.
Calls& StartPages() {
  static Calls pages;
  return pages;
}

class ServerConnectTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // The messages are compared with the real string table, so it is copied into the test
    // configuration before the tables are loaded.
    WriteShared("Strings/site_wizard.xml", Read(pl::SourceDir() + "/config/Strings/site_wizard.xml"));
    LoadStringTables();
    StartPages().clear();
    // An empty page is recorded as "program", which makes the index -1 visible in the
    // expectations.
    GetSiteListNeighbours().goToSiteStartPage = [](const CString& page) {
      StartPages().push_back(page.IsEmpty() ? "program" : pl::ToUtf8(page.View()));
    };
  }
  // The handler and the site list are shared by the whole process and must be reset, or the next
  // test would start with this one's sites.
  void TearDown() override {
    GetSiteListNeighbours().goToSiteStartPage = nullptr;
    CSites::Get().RemoveAll();
    ConfigurationTest::TearDown();
  }
  bool Connect(const ServerConnectOptions& options) {
    return ConnectToPublishingServer(servers_, u"https://ckm.test", options, &deferred_, nullptr);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Shown()) texts.push_back(pl::ToUtf8(box.text));
    return texts;
  }
  static std::string Text(const char16_t* key) {
    CString text;
    return pl::ToUtf8(GetLocalizedString(text, key).View());
  }

  // Declared before servers_, which keeps a reference to it and so must be destroyed first.
  Calls calls_;
  RecordedServerList servers_{calls_};
  PublishingServerEntry* deferred_ = nullptr;
  pl::ScriptedMessageBoxes boxes_;
};

// The probe is the only call recorded: without an answer, the list is neither searched nor
// changed.
TEST_F(ServerConnectTest, NoServerAnsweringConnectsNothing) {
  servers_.answers = false;
  EXPECT_FALSE(Connect({}));
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/ckm"}));
  EXPECT_TRUE(StartPages().empty());
}

// Plays both halves of a deferred connection: the connect call that only adds the entry, then the
// import the caller runs afterwards.
TEST_F(ServerConnectTest, ADeferredNewServerIsAddedAndLeftToTheWizard) {
  ServerConnectOptions options;
  options.defer = true;
  EXPECT_TRUE(Connect(options));
  EXPECT_EQ(deferred_, &servers_.server);
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/ckm", "add and save"}));
  EXPECT_TRUE(Shown().empty()) << "its sites come once the wizard has closed";

  calls_.clear();
  // Set only now, so the two sites can come from nothing but the later import.
  servers_.server.newSites = 2;
  EXPECT_EQ(ImportServerSites(*deferred_, true, false, true, nullptr), 1);
  EXPECT_EQ(calls_, (Calls{"update definitions", "templates", "workspaces"}));
  CString many;
  FormatLocalizedString(many, u"sitemanager/connect to ckm/congrats many", 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{pl::ToUtf8(many.View())}));
}

// Takes one listed server through three states in turn; each step starts from what the one before
// left behind.
TEST_F(ServerConnectTest, AKnownServerIsEnabledAndItsSitesImportedOrItIsRemoved) {
  servers_.listed = true;
  servers_.server.enabled = false;
  EXPECT_TRUE(Connect({}));
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/ckm", "enable", "load sites", "update definitions", "templates",
                           "workspaces"}));
  // No site was added and the entry was not new, which selects this text and not the one for a new
  // server without sites.
  EXPECT_EQ(Shown(), (std::vector<std::string>{Text(u"sitesetup/wizard/error/admin/alreadyhavestcserver")}));
  EXPECT_EQ(StartPages(), (Calls{"program"}));

  // The server is still enabled from the first step, so no "enable" is recorded before the failed
  // load switches it off.
  calls_.clear();
  servers_.server.loads = false;
  EXPECT_FALSE(Connect({})) << "a server whose sites cannot be read stays off";
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/ckm", "load sites", "disable"}));

  calls_.clear();
  ServerConnectOptions removal;
  removal.removeOnly = true;
  EXPECT_TRUE(Connect(removal));
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/ckm", "remove"}));
  // The first removal cleared listed, so Find now gives null and the call succeeds without another
  // "remove".
  EXPECT_TRUE(Connect(removal)) << "an unknown server has nothing to remove";
}

TEST_F(ServerConnectTest, ANewServerConnectedAtOnceTellsHowManySitesCame) {
  const struct {
    int newSites;
    const char16_t* key;
  } cases[] = {{1, u"sitemanager/connect to ckm/congrats one"}, {0, u"sitemanager/connect to ckm/no sites"}};
  for (const auto& c : cases) {
    // Add sets listed, so it is cleared each time round to make the server new again.
    servers_.listed = false;
    servers_.server.newSites = c.newSites;
    EXPECT_TRUE(Connect({}));
    EXPECT_EQ(Shown().back(), Text(c.key));
  }
  // One box for each case; with refresh on, the templates and workspaces add none.
  EXPECT_EQ(Shown().size(), 2u);
  // The cases brought 1 and 0 sites, and the list keeps them across both connections.
  EXPECT_EQ(CSites::Get().GetCount(), 1);
  ServerConnectOptions quiet;
  quiet.quiet = true;
  servers_.listed = false;
  // newSites is still 0 here, which would bring up the "no sites" warning if quiet were not set.
  EXPECT_TRUE(Connect(quiet));
  EXPECT_EQ(Shown().size(), 2u) << "a quiet connection tells nothing";
}

}  // namespace
