// Edits and publishes that the server died in, or whose deletes it
// refused, at each request by which they change it, on every server kind:
// once the server is back, the next connection and publish leave nothing
// half-made behind and keep one rollback copy of each version.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SiteManager/handlers/handlers_test_fixture.h"
#include "platform/base/strings/utf.h"

namespace {

namespace fs = std::filesystem;
using site_testing::SiteOnServer;

constexpr const char* kOlderCopy = "p.htm.0001.aaaa.bak";
constexpr const char* kOldCopy = "p.htm.0002.bbbb.bak";
constexpr const char* kLive = "<p>v2</p>";
constexpr const char* kDraft = "<p>v3</p>";

// The requests by which each kind changes the server (an SFTP open reads
// as well), and its delete.
const std::map<std::string, std::vector<std::string>> kChangingRequests = {
    {"ftp", {"MKD", "STOR", "RNFR", "DELE", "RMD"}},
    {"sftp", {"mkdir", "open", "rename", "remove", "rmdir"}},
    {"dav", {"LOCK", "MKCOL", "PUT", "MOVE", "DELETE", "UNLOCK"}},
};
const std::map<std::string, std::string> kDelete = {{"ftp", "DELE"}, {"sftp", "remove"}, {"dav", "DELETE"}};

class CutPublish : public HandlersTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Ann's page p.htm, live with its design note and two older copies.
  SiteOnServer& PageSite() {
    SiteOnServer& server =
        AddSite(GetParam(), false, "http://www.example.test/cut" + std::to_string(servers_.size()) + "/");
    for (const char* old : {kOlderCopy, kOldCopy}) server.WriteServer(std::string("_baks/") + old, old);
    server.WriteServer("p.htm", kLive);
    SetServerNote(server, "p.htm", note_keys::kLastSubmitter, u"Bob");
    settings_.rollbackCount = 2;
    return server;
  }
  int Edit(SiteOnServer& server) {
    const int result = Run(kEventEdit, server.Web("p.htm"));
    if (result == 0) server.WriteLocal("p.htm", kDraft);
    return result;
  }
  int Publish(SiteOnServer& server) { return Run(kEventPublish, server.Web("p.htm")); }

  // What a step cut off leaves on the server under a name of its own.
  static std::vector<std::string> Leftovers(const SiteOnServer& server) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(server.serverFolder())) {
      const std::string name = entry.path().filename().string();
      for (const char* ending : {".new", ".aside", ".ql-guard"})
        if (name.ends_with(ending)) names.push_back(fs::relative(entry.path(), server.serverFolder()).string());
    }
    return names;
  }
  // The page's rollback copies, their contents by name.
  static std::map<std::string, std::string> Copies(const SiteOnServer& server) {
    std::map<std::string, std::string> copies;
    for (const auto& entry : fs::directory_iterator(server.serverFolder() + "/_baks")) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.starts_with("p.htm.") && name.ends_with(".bak"))
        copies[name] = server.ReadServer("_baks/" + name);
    }
    return copies;
  }

  // Serves the folder again as it was left, publishes the draft, and holds
  // the server to the state a whole publish leaves. olderLive: the page
  // was still the old one after the cut publish.
  void ExpectTheNextPublishWhole(SiteOnServer& server, bool oldLive) {
    server.RestartServer();
    EXPECT_EQ(Publish(server), 0);
    EXPECT_EQ(server.ReadServer("p.htm"), kDraft);
    EXPECT_EQ(Leftovers(server), std::vector<std::string>());
    const std::map<std::string, std::string> copies = Copies(server);
    std::set<std::string> numbers, versions;
    for (const auto& [name, text] : copies) {
      numbers.insert(name.substr(6, 4));
      versions.insert(text);
    }
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_EQ(numbers.size(), copies.size()) << "one copy to a number";
    EXPECT_EQ(versions.size(), copies.size()) << "one copy to a version";
    EXPECT_TRUE(versions.count(kLive)) << "the version the publishes replaced is kept";
    for (const auto& [name, text] : copies)
      if (text == kLive) EXPECT_EQ(ServerNote(server, "_baks/" + name, note_keys::kLastSubmitter), CString(u"Bob"));
    if (oldLive) EXPECT_TRUE(versions.count(kOldCopy)) << "no real copy gives way to a second of the same version";
  }
};

TEST_P(CutPublish, APublishTheServerDiedInLeavesTheNextPublishWhole) {
  for (const std::string& request : kChangingRequests.at(GetParam())) {
    // Every use of the request in turn, until the publish no longer gets
    // that far.
    for (int nth = 1;; ++nth) {
      const std::string kill = request + ":" + std::to_string(nth);
      SCOPED_TRACE(kill);
      SiteOnServer& server = PageSite();
      ASSERT_EQ(Edit(server), 0);
      server.RestartServer({.kill = kill});
      if (Publish(server) == 0) break;
      ASSERT_LT(nth, 50);
      EXPECT_EQ(server.ReadLocal("p.htm"), kDraft) << "the draft stays";
      ExpectTheNextPublishWhole(server, server.ReadServer("p.htm") == kLive);
    }
  }
}

TEST_P(CutPublish, AnEditTheServerDiedInLeavesTheNextEditAndPublishWhole) {
  for (const std::string& request : kChangingRequests.at(GetParam())) {
    for (int nth = 1;; ++nth) {
      const std::string kill = request + ":" + std::to_string(nth);
      SCOPED_TRACE(kill);
      SiteOnServer& server = PageSite();
      server.RestartServer({.kill = kill});
      if (Edit(server) == 0) break;
      ASSERT_LT(nth, 50);
      server.RestartServer();
      EXPECT_EQ(Leftovers(server), std::vector<std::string>()) << "the next connection clears what the cut one left";
      ASSERT_EQ(Edit(server), 0);
      ExpectTheNextPublishWhole(server, true);
    }
  }
}

TEST_P(CutPublish, APublishWhoseDeletesAreRefusedLeavesNoOldTextAsideAndTheNextPublishWhole) {
  SiteOnServer& server = PageSite();
  ASSERT_EQ(Edit(server), 0);
  server.RestartServer({.refuse = kDelete.at(GetParam())});
  Publish(server);
  EXPECT_EQ(server.ReadServer("p.htm"), kDraft);
  if (server.ServerHas("p.htm.aside")) EXPECT_EQ(server.ReadServer("p.htm.aside"), "") << "the old text is not left";
  ExpectTheNextPublishWhole(server, false);
}

INSTANTIATE_TEST_SUITE_P(Servers, CutPublish, ::testing::Values("ftp", "sftp", "dav"));

}  // namespace
