// The name of a site's shared-settings file as the site manager's answers
// decide it: failures, the older name, names that are not plain.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"

namespace {

// Answers the searches by location kind; records each search and scope.
class HubSearchDouble : public SiteManagerAccess {
 public:
  // The pointer's deleter lowers the count, so openScopes is back at zero only once the caller has
  // let go of the scope, by return or by unwinding.
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    ++openScopes;
    ++scopesEver;
    return {this, [](void* self) { --static_cast<HubSearchDouble*>(self)->openScopes; }};
  }
  bool FindFileByPrefix(const CString& folder, const CString& prefix, const CString& suffix, CString& name,
                        int location) override {
    // Recorded before any failure is thrown, so a search that fails is counted too.
    searches.push_back(pl::ToUtf8(folder) + " " + pl::ToUtf8(prefix) + "*" + pl::ToUtf8(suffix) + " in " +
                       std::to_string(location));
    const auto failure = failures.find(location);
    // A failure set for a location hides a name set for the same one.
    if (failure != failures.end()) throw SiteManagerFailure(failure->second);
    const auto found = names.find(location);
    if (found == names.end()) return false;
    name = found->second;
    return true;
  }
  bool ItemExists(const CString& address, int) override {
    if (olderFailure) throw SiteManagerFailure(olderFailure);
    // The 13 characters include the slash, so the name must directly follow a folder separator.
    return olderExists && address.Right(13) == u"/quillory.xml";
  }
  CSiteInfo* GetSiteForURL(const CString&) override { return nullptr; }
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return {}; }
  void MoveDraft(const CString&, const CString&, int) override {}
  CString GetSiteLocalAssetsFolderURL(const CString&) override { return CString(); }

  // Keyed by location: 1 is the one searched first, 2 the local copy.
  std::map<int, CString> names;
  std::map<int, int> failures;
  bool olderExists = false;
  // Zero means that ItemExists answers from olderExists; any other value is thrown as the failure
  // code.
  int olderFailure = 0;
  std::vector<std::string> searches;
  int openScopes = 0;
  int scopesEver = 0;
};

// Installs the double for the length of one test and takes it out again, so that no pointer to a
// destroyed double stays behind. Both site folders end in a separator because the code under test
// appends "_qv" directly.
class SiteHubFile : public ::testing::Test {
 protected:
  SiteHubFile() {
    SetSiteManagerAccess(&manager_);
    site_.m_RootURL = u"http://hub.test/site/";
    site_.m_LocalDirectory = u"C:\\Sites\\Hub\\";
  }
  ~SiteHubFile() override { SetSiteManagerAccess(nullptr); }

  HubSearchDouble manager_;
  CSiteInfo site_;
};

TEST_F(SiteHubFile, TheNameComesFromTheServerTheLocalCopyOrTheOlderFile) {
  const struct {
    const char* name;
    std::map<int, CString> names;
    std::map<int, int> failures;
    bool older;
    const char16_t* expected;
    // Two searches are expected just where the first fails with code 18, the only failure that
    // leads on to the local copy.
    size_t searches;
  } cases[] = {
      {"on the server", {{1, CString(u"qlhub1.qsi")}}, {}, true, u"qlhub1.qsi", 1},
      {"only the older file", {}, {}, true, u"quillory.xml", 1},
      {"none", {}, {}, false, u"no_hub.qsi", 1},
      {"missing folder", {{1, CString(u"qlhub1.qsi")}}, {{1, 3}}, true, u"quillory.xml", 1},
      {"server unavailable", {{2, CString(u"qlhub2.qsi")}}, {{1, 18}}, true, u"qlhub2.qsi", 2},
      {"unavailable, local missing", {{2, CString(u"qlhub2.qsi")}}, {{1, 18}, {2, 3}}, false, u"no_hub.qsi", 2},
      {"a name leaving the folder", {{1, CString(u"../qlhub.qsi")}}, {}, false, u"no_hub.qsi", 1},
      {"a name with a backslash", {{1, CString(u"qlhub\\x.qsi")}}, {}, true, u"quillory.xml", 1},
  };
  // Take "server unavailable": the search in 1 throws 18, the one in 2 finds qlhub2.qsi, and the
  // older file is not used although it exists. In "missing folder" code 3 hides the name set for
  // 1, so the older file answers after a single search.
  for (const auto& c : cases) {
    // Emptied so that a name left by the case before cannot pass for this one's result.
    site_.m_HubFileName.Empty();
    manager_.names = c.names;
    manager_.failures = c.failures;
    manager_.olderExists = c.older;
    manager_.searches.clear();
    site_.FindHubFileName();
    EXPECT_EQ(site_.m_HubFileName, c.expected) << c.name;
    ASSERT_EQ(manager_.searches.size(), c.searches) << c.name;
    EXPECT_EQ(manager_.searches[0], "http://hub.test/site/_qv/ qlhub*.qsi in 1") << c.name;
    if (c.searches == 2) {
      EXPECT_EQ(manager_.searches[1], "http://hub.test/site/_qv/ qlhub*.qsi in 2") << c.name;
    }
    EXPECT_EQ(manager_.openScopes, 0) << c.name;
  }
}

TEST_F(SiteHubFile, OtherFailuresPassOnWithTheCacheScopeClosed) {
  // Code 11 is neither of the two that are handled, so it leaves both catch blocks.
  manager_.failures = {{1, 11}};
  EXPECT_THROW(site_.FindHubFileName(), SiteManagerFailure);
  EXPECT_EQ(manager_.openScopes, 0);
  // Here the fallback itself fails, with a code the outer handler does not take either.
  manager_.failures = {{1, 18}, {2, 12}};
  EXPECT_THROW(site_.FindHubFileName(), SiteManagerFailure);
  manager_.failures.clear();
  // The searches now find nothing, so the failure comes from the question about the older file.
  manager_.olderFailure = 14;
  EXPECT_THROW(site_.FindHubFileName(), SiteManagerFailure);
  // Code 3 from that question means no older file, not an error.
  manager_.olderFailure = 3;
  site_.FindHubFileName();
  EXPECT_EQ(site_.m_HubFileName, u"no_hub.qsi");
  EXPECT_EQ(manager_.openScopes, 0);
}

TEST_F(SiteHubFile, AFoundNameIsKeptAndAMissingOneLookedUpOnEveryUse) {
  CString url, path;
  site_.GetHubFileURL(url);
  EXPECT_EQ(url, u"http://hub.test/site/_qv/no_hub.qsi");
  site_.GetHubFileLocalPath(path);
  EXPECT_EQ(path, u"C:\\Sites\\Hub\\_qv\\no_hub.qsi");
  EXPECT_EQ(manager_.searches.size(), 2u);
  manager_.names = {{1, CString(u"qlhub7.qsi")}};
  site_.GetHubFileURL(url);
  EXPECT_EQ(url, u"http://hub.test/site/_qv/qlhub7.qsi");
  // A new search would now find nothing, so the path below can only come from the stored name.
  manager_.names.clear();
  site_.GetHubFileLocalPath(path);
  EXPECT_EQ(path, u"C:\\Sites\\Hub\\_qv\\qlhub7.qsi");
  // Two searches without a result and one with; the last getter added none, and each search opened
  // one scope.
  EXPECT_EQ(manager_.searches.size(), 3u);
  EXPECT_EQ(manager_.scopesEver, 3);
}

TEST_F(SiteHubFile, WithoutASiteManagerNothingIsLookedUp) {
  // With no manager the function returns before it touches the name.
  SetSiteManagerAccess(nullptr);
  site_.FindHubFileName();
  EXPECT_TRUE(site_.m_HubFileName.IsEmpty());
}

}  // namespace
