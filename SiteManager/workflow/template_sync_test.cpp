/*
 * Checks that local templates follow the server, the role's list and the file times, and that one
 * cancel ends a run over several sites. Files are seeded on both sides with different contents, so
 * the local content shows whether a file was fetched. CancelOnce stands in for the progress host,
 * to record the texts shown and to cancel at a chosen question.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SiteManager/workflow/test_workflow_settings.h"
#include "SiteManager/workflow/workflow_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reports one cancel, on the nth question of the run, and none after it.
class CancelOnce : public NetProgressHost {
 public:
  // Questions are counted from 1, so 0 never cancels. The object installs itself and its
  // destructor puts the former host back, so it must live as long as the run it watches.
  explicit CancelOnce(int at) : at_(at), former_(SetNetProgressHost(this)) {}
  ~CancelOnce() override { SetNetProgressHost(former_); }
  std::unique_ptr<NetProgressEntry> Open(const CString&, const CString&, bool) override {
    return std::make_unique<Entry>(*this);
  }
  bool SetShowFlag(bool) override { return false; }
  void Pump() override {}
  std::vector<std::string> texts;

 private:
  struct Entry : NetProgressEntry {
    explicit Entry(CancelOnce& host) : host(host) {}
    void SetProgress(long long, long long) override {}
    void SetText(const CString& text) override { host.texts.push_back(pl::ToUtf8(text)); }
    // The count lives in the host and goes on across all its entries, because a run may open
    // several. Equality makes the answer yes exactly once.
    bool IsCancelled() override { return ++host.asked_ == host.at_; }
    CancelOnce& host;
  };
  int at_;
  int asked_ = 0;
  NetProgressHost* former_;
};

class TemplateSync : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // File times use their own clock, so the system time is converted before it is set.
  static void SetTime(const std::string& path, std::chrono::seconds seconds) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(seconds)));
  }
  TestWorkflowSettings settings_;
};

TEST_P(TemplateSync, TheLocalFolderFollowsTheServerAndTheRole) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  // Mixed case, a lock file and a text file: only some of these may arrive, though all are listed.
  for (const char* name : {"a.dwt", "Main.DWT", "b.dwt", "x.dwt.LCK", "readme.txt"})
    server.WriteServer(std::string("Templates/") + name, std::string("server ") + name);
  server.WriteLocal("Templates/orphan.dwt", "old");
  server.WriteLocal("Templates/b.dwt", "old b");
  // "MAIN.dwt" has to match the server's "Main.DWT", so case must not matter for the role.
  settings_.templates = {CString(u"a.dwt"), CString(u"MAIN.dwt")};
  // Uses the program's own string table, so the texts below are compared with the real wording.
  WriteShared("Strings/page_workflow.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/page_workflow.xml"));
  LoadStringTables();

  CancelOnce watch(0);  // never cancels
  EXPECT_EQ(manager_.SynchronizeTemplates(SiteAt(0)), 1);
  // Sorted because the order in which a server lists its files is not part of the test.
  std::sort(watch.texts.begin(), watch.texts.end());
  EXPECT_EQ(watch.texts, (std::vector<std::string>{"Updating the template a.dwt", "Updating the template b.dwt",
                                                   "Updating the template main.dwt", "Updating the template readme.txt",
                                                   "Updating the template x.dwt.lck"}))
      << "every server file in turn, named in lower case";
  EXPECT_EQ(server.ReadLocal("Templates/a.dwt"), "server a.dwt");
  EXPECT_EQ(server.ReadLocal("Templates/Main.DWT"), "server Main.DWT");
  EXPECT_FALSE(server.LocalHas("Templates/orphan.dwt"));
  EXPECT_FALSE(server.LocalHas("Templates/b.dwt"));  // the role lost it
  EXPECT_FALSE(server.LocalHas("Templates/readme.txt"));

  settings_.templates.clear();  // every template
  EXPECT_EQ(manager_.SynchronizeTemplates(SiteAt(0)), 1);
  // The first run deleted this file, so its server content proves that it was fetched again once
  // the role's limit was gone.
  EXPECT_EQ(server.ReadLocal("Templates/b.dwt"), "server b.dwt");
  EXPECT_FALSE(server.LocalHas("Templates/x.dwt.LCK"));
}

TEST_P(TemplateSync, OnlyACopyOfAnotherSecondIsFetched) {
  site_testing::SiteOnServer& server = AddSite(GetParam());
  server.WriteServer("Templates/same.dwt", "server same");
  server.WriteServer("Templates/apart.dwt", "server apart");
  server.WriteLocal("Templates/same.dwt", "local same");
  server.WriteLocal("Templates/apart.dwt", "local apart");
  // Both sides get set times, since the times of writing would depend on the run. "same" is equal
  // to the second, and "apart" differs by one second, the smallest step that should cause a fetch.
  const std::chrono::seconds moment(1700000000);
  SetTime(server.serverFolder() + "/Templates/same.dwt", moment);
  SetTime(server.localFolder() + "/Templates/same.dwt", moment);
  SetTime(server.serverFolder() + "/Templates/apart.dwt", moment + std::chrono::seconds(1));
  SetTime(server.localFolder() + "/Templates/apart.dwt", moment);

  EXPECT_EQ(manager_.SynchronizeTemplates(SiteAt(0)), 1);
  EXPECT_EQ(server.ReadLocal("Templates/same.dwt"), "local same");
  EXPECT_EQ(server.ReadLocal("Templates/apart.dwt"), "server apart");
}

INSTANTIATE_TEST_SUITE_P(Servers, TemplateSync, ::testing::Values("folder", "ftp"));

TEST_F(WorkflowTest, ACancelStopsEverySite) {
  TestWorkflowSettings settings;
  site_testing::SiteOnServer& one = AddSite("folder");
  site_testing::SiteOnServer& two = AddSite("folder", false, "http://two.test/");
  for (site_testing::SiteOnServer* server : {&one, &two}) {
    server->WriteServer("Templates/a.dwt", "a");
    server->WriteServer("Templates/b.dwt", "b");
  }
  {
    // SynchronizeFolder asks once before the deletions and once for each server entry before
    // copying it, so the second question falls in the first site.
    CancelOnce cancel(2);  // after the first site's first file
    EXPECT_EQ(manager_.SynchronizeAllTemplates(), 1);
  }
  // The cancel is reported only once, so if the run went on to the second site, its files would be
  // copied. Their absence shows that the loop over the sites ended.
  EXPECT_FALSE(two.LocalHas("Templates/a.dwt"));
  EXPECT_FALSE(two.LocalHas("Templates/b.dwt"));
  // Either file may be listed first, so the test asks only that the first site did not get both.
  EXPECT_FALSE(one.LocalHas("Templates/b.dwt") && one.LocalHas("Templates/a.dwt"));

  // The cancelling host is gone by now, so the same call runs through and reaches the second site.
  EXPECT_EQ(manager_.SynchronizeAllTemplates(), 1);
  EXPECT_TRUE(two.LocalHas("Templates/b.dwt"));
  EXPECT_EQ(manager_.SynchronizeTemplates(nullptr), 0);
}

}  // namespace
