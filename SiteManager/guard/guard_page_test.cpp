// The guard-page test against Apache on loopback, its folder listings and
// folder index set per test; the site reaches the served folder through
// the local-folder channel or through WebDAV, and asks for its pages over
// plain HTTP.
#include "SiteManager/guard/guard_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/net_progress.h"
#include "SiteManager/site_texts_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/uri.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;

// WebDAV asks for folders without their slash: no redirect for it.
constexpr const char* kListingServer = "Options +Indexes\nDirectoryIndex index.html\nDirectorySlash Off";
constexpr const char* kRefusingServer = "Options -Indexes\nDirectoryIndex disabled\nDirectorySlash Off";

// Presses cancel in every entry open when one showing the trigger text
// opens; entries opened later start uncancelled, as in the real dialog.
class CancellingHost final : public NetProgressHost {
 public:
  explicit CancellingHost(CString trigger) : trigger_(std::move(trigger)), former_(SetNetProgressHost(this)) {}
  ~CancellingHost() override { SetNetProgressHost(former_); }

  std::unique_ptr<NetProgressEntry> Open(const CString&, const CString& text, bool) override {
    texts.push_back(text);
    auto entry = std::make_unique<Entry>(*this);
    if (!trigger_.IsEmpty() && text == trigger_)
      for (Entry* open : open_) open->cancelled = true;
    if (!trigger_.IsEmpty() && text == trigger_) entry->cancelled = true;
    return entry;
  }
  bool SetShowFlag(bool) override { return false; }
  void Pump() override {}

  std::vector<CString> texts;

 private:
  struct Entry final : NetProgressEntry {
    explicit Entry(CancellingHost& host) : host(host) { host.open_.insert(this); }
    ~Entry() override { host.open_.erase(this); }
    void SetProgress(long long, long long) override {}
    bool IsCancelled() override { return cancelled; }
    CancellingHost& host;
    bool cancelled = false;
  };

  CString trigger_;
  std::set<Entry*> open_;
  NetProgressHost* former_;
};

class GuardPageTest : public SiteTextsTest, public testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    CSites::Get().RemoveAll();
    SiteTextsTest::TearDown();
  }

  // A site whose pages Apache serves under /www/, with those directives.
  CSiteInfo& Serve(const char* directives, std::vector<const char16_t*> indexNames) {
    dav_ = std::make_unique<QVVerIR::testing::DavTestServer>(directives);
    www_ = dav_->root() + "/www";
    fs::create_directories(www_);
    dav_->handOver(www_);
    auto site = std::make_unique<CSiteInfo>();
    web_ = "http://127.0.0.1:" + std::to_string(dav_->port()) + "/www/";
    site->m_RootURL = CString(pl::FromUtf8(web_));
    site->m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    CRemoteAccess& access = site->m_RemoteAccess;
    if (std::string(GetParam()) == "dav") {
      QVVerIR::URI address(dav_->address("/basic/www/"));
      access.m_AccessType = kAccessWebDAV;
      access.m_User = CString(pl::FromUtf8(address.GetUser()));
      access.m_Password = CString(pl::FromUtf8(address.GetPassword()));
      address.SetUser("");
      address.SetPassword("");
      access.m_Host = CString(pl::FromUtf8(address.ToString()));
    } else {
      access.m_AccessType = kAccessLocalFolder;
      access.m_RemoteDirectory = CString(pl::FromNative(www_)) + u"\\";
    }
    site->hasSharedSettings = true;
    for (const char16_t* index : indexNames) site->indexFileNames.emplace_back(index);
    return *CSites::Get().AddSite(std::move(site));
  }

  CString Folder(bool slash = true) const {
    return CString(pl::FromUtf8(slash ? web_ : web_.substr(0, web_.size() - 1)));
  }

  // What the server holds below /www/ once the experiment is over.
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(www_)) left.push_back(entry.path().filename().string());
    return left;
  }

  // The requests Apache answered for the test folder, with their status:
  // "default.htm 200", " 200" for the folder itself.
  std::vector<std::string> FolderRequests() const {
    std::vector<std::string> found;
    const std::string log = dav_->accessLog();
    const std::regex line("GET /www/TMP[0-9a-z]+/([^ ]*) HTTP/1.1 ([0-9]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1].str() + " " + (*it)[2].str());
    return found;
  }
  // The server logs a request after answering it, and its workers each write
  // their own lines: waits (up to five seconds) until as many as expected are
  // there.
  std::vector<std::string> FolderRequestsOnceLogged(size_t expected) const {
    for (int waited = 0; waited < 5000 && FolderRequests().size() < expected; waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FolderRequests();
  }

  pl::ScratchFolder local_{"ql-guard-local"};
  std::unique_ptr<QVVerIR::testing::DavTestServer> dav_;
  std::string www_;
  std::string web_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_P(GuardPageTest, AListingServerServesTheSecondCandidateAfterTheFirstStillListsTheFolder) {
  Serve(kListingServer, {u"default.htm", u"index.html"});
  CString name;
  CancellingHost progress{CString()};
  EXPECT_EQ(DetectGuardPage(Folder(), name), kGuardPageFound);
  EXPECT_EQ(name, u"index.html");
  ASSERT_TRUE(dav_->accessLogHas("index.html HTTP/1.1 200"));
  // The server's workers may write their log lines in either order, so the
  // requests are compared as a set, the two candidates in their order.
  std::vector<std::string> requests = FolderRequestsOnceLogged(5);
  const auto at = [&requests](const std::string& line) {
    return std::find(requests.begin(), requests.end(), line) - requests.begin();
  };
  EXPECT_LT(at("default.htm 200"), at("index.html 200"));
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (std::vector<std::string>{" 200", " 200", " 200", "default.htm 200", "index.html 200"}))
      << "the folder was listed before and after default.htm";
  EXPECT_TRUE(Left().empty()) << "every temporary item is removed";
  EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), Text(u"sitemanager/guardpage/progress message")),
            progress.texts.end());
  std::vector<CString> candidates;
  for (const CString& text : progress.texts)
    if (text == u"default.htm" || text == u"index.html") candidates.push_back(text);
  EXPECT_EQ(candidates, (std::vector<CString>{CString(u"default.htm"), CString(u"index.html")}));
}

TEST_P(GuardPageTest, AServerRefusingFoldersWithoutAPageShowsNoListings) {
  Serve(kRefusingServer, {u"default.htm", u"index.html"});
  CString name(u"old");
  EXPECT_EQ(DetectGuardPage(Folder(), name), kGuardPageListingsOff);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(boxes_.Shown().empty());

  EXPECT_EQ(AutodetectGuardPage(Folder(), name), kGuardPageListingsOff);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(CString(boxes_.Shown()[0].text.c_str()), Text(u"siteadmin/admin/guard page not found listings off"));
  EXPECT_TRUE(Left().empty());
}

TEST_P(GuardPageTest, ACandidateThatCannotBePutIsSkipped) {
  const std::u16string tooLong = std::u16string(300, u'x') + u".htm";
  Serve(kListingServer, {tooLong.c_str(), u"index.html"});
  CString name;
  EXPECT_EQ(DetectGuardPage(Folder(), name), kGuardPageFound);
  EXPECT_EQ(name, u"index.html");
  EXPECT_TRUE(Left().empty());
}

TEST_P(GuardPageTest, CancellingDuringTheThirdCandidateRemovesEveryTemporaryItem) {
  Serve(kListingServer, {u"a.htm", u"b.htm", u"c.htm", u"index.html"});
  CancellingHost progress{CString(u"c.htm")};
  CString name;
  EXPECT_EQ(DetectGuardPage(Folder(), name), kGuardPageCancelled);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(Left().empty()) << "no TMP folder, test file or candidate file stays";
  for (const std::string& request : FolderRequests()) EXPECT_EQ(request.find("index.html"), std::string::npos);
}

TEST_P(GuardPageTest, TheFolderWithOrWithoutItsSlashIsTestedTheSame) {
  Serve(kListingServer, {u"index.html"});
  for (bool slash : {true, false}) {
    CString name;
    EXPECT_EQ(DetectGuardPage(Folder(slash), name), kGuardPageFound) << slash;
    EXPECT_EQ(name, u"index.html");
  }
  ASSERT_TRUE(dav_->accessLogHas("index.html HTTP/1.1 200"));
  const std::string log = dav_->accessLog();
  EXPECT_EQ(log.find("/wwwTMP"), std::string::npos);
  EXPECT_EQ(FolderRequestsOnceLogged(6).size(), 6u);
  EXPECT_TRUE(Left().empty());
}

TEST_P(GuardPageTest, ANameLeavingTheTestFolderIsRefusedUnsent) {
  CSiteInfo& site = Serve(kListingServer, {u"../index.html", u"index.html"});
  // Connected before the folder has a page that the server would send for
  // it, WebDAV's questions included.
  ASSERT_NE(site.GetChannel(false), nullptr);
  const std::string page = "<p>the real home page</p>";
  std::ofstream(www_ + "/index.html") << page;
  dav_->handOver(www_ + "/index.html");

  CString typed(u"../index.html");
  EXPECT_EQ(DetectGuardPage(Folder(), typed), kGuardPageNotFound);
  for (const char16_t* bad : {u"", u"a/b.htm", u"a\\b.htm", u"..", u"x..htm"}) EXPECT_FALSE(IsSafeGuardPageName(bad));
  EXPECT_TRUE(IsSafeGuardPageName(u"index.html"));
  EXPECT_EQ(dav_->accessLog().find("GET"), std::string::npos) << "nothing was asked of the web server";

  // The settings' bad name is dropped; the good one is tried.
  CString name;
  EXPECT_EQ(DetectGuardPage(Folder(), name), kGuardPageFound);
  EXPECT_EQ(name, u"index.html");
  EXPECT_EQ(pl::ScratchFolder::Read(www_ + "/index.html"), page) << "the site's own page is untouched";
  EXPECT_EQ(Left(), std::vector<std::string>{"index.html"});
  EXPECT_FALSE(fs::exists(dav_->root() + "/index.html"));
}

INSTANTIATE_TEST_SUITE_P(Channels, GuardPageTest, testing::Values("folder", "dav"));

TEST(GuardPageName, TheTemporaryNameIsTmpAndTwoBase36Numbers) {
  const std::string name = pl::ToUtf8(MakeGuardPageTempName().View());
  EXPECT_TRUE(std::regex_match(name, std::regex("TMP[0-9a-z]{1,5}[0-9a-z]{1,5}"))) << name;
}

}  // namespace
