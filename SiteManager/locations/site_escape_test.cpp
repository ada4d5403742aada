// Addresses that try to leave the site, on every kind of site: none of
// them may make either side write outside its folder.
#include <gtest/gtest.h>

#include <memory>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/site_test_fixture.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/document_types.h"
#include "platform/fs/scratch_folder.h"

namespace {

using site_testing::SiteOnServer;
namespace fs = std::filesystem;

class SiteEscape : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
    server_ = std::make_unique<SiteOnServer>(GetParam());
    live_ = CZLocationBase::MakeLocation(&server_->site, kLocationLive);
    local_ = CZLocationBase::MakeLocation(&server_->site, kLocationLocal);
    live_->SetTempFolder(CString(pl::FromNative(temp_.path())));
    // A name no other test uses, looked for beside both roots.
    outsideName_ = fs::path(server_->localFolder()).filename().string() + "-outside";
  }
  void TearDown() override { GetDocumentTypes().Clear(); }

  CString Draft(const std::string& text) { return CString(pl::FromNative(drafts_.Write("draft.htm", text))); }
  // Whether anything named name was written beside either root.
  bool WrittenOutside(const std::string& name) const {
    return fs::exists(fs::path(server_->localFolder()).parent_path() / name) ||
           fs::exists(fs::path(server_->serverFolder()).parent_path() / name);
  }
  // A store that must be refused as outside the site.
  void ExpectRefused(CZLocationBase& side, const std::string& path) {
    CZFile file{server_->Web(path), Draft("escaped"), CString(), 0};
    try {
      EXPECT_EQ(side.Store(file), 0) << path;
    } catch (const CZSiteManagerException& failure) {
      EXPECT_EQ(failure.code, kSMNotFound) << path;
    }
    EXPECT_EQ(file.done, 0) << path;
  }

  DocumentTestServices services_;
  pl::ScratchFolder temp_{"ql-escape-temp"};
  pl::ScratchFolder drafts_{"ql-escape-drafts"};
  std::unique_ptr<SiteOnServer> server_;
  std::unique_ptr<CZLocationBase> live_;
  std::unique_ptr<CZLocationBase> local_;
  std::string outsideName_;
};

TEST_P(SiteEscape, AStoreThatClimbsOutIsRefusedOnBothSides) {
  const std::string& x = outsideName_;
  const std::string cases[] = {"../" + x, "%2e%2e/" + x, "..\\" + x, "..%5C" + x, "sub/../../" + x, "%2E%2E%5C" + x,
                               "a/..%2f..%2f" + x, "a%00/../" + x,
                               // Escapes that hide a separator or a dot segment are refused even
                               // where the decoded path would stay inside.
                               "a%2F..%2F" + x, "a%5C..%5C" + x, "a/b/%2e%2e/" + x, "a/%2E/" + x};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    ExpectRefused(*local_, path);
    ExpectRefused(*live_, path);
    EXPECT_FALSE(WrittenOutside(x));
  }
  // Dot segments that stay inside are read as the same item on both sides.
  CZFile local{server_->Web("a/./b/..\\in.htm"), Draft("in"), CString(), 0};
  EXPECT_EQ(local_->Store(local), 1);
  EXPECT_EQ(server_->ReadLocal("a/in.htm"), "in");
  CZFile live{server_->Web("a/b/../in.htm"), Draft("in live"), CString(), 0};
  EXPECT_EQ(live_->Store(live), 1);
  EXPECT_EQ(server_->ReadServer("a/in.htm"), "in live");
}

TEST_P(SiteEscape, LinksOfAServerPageThatClimbOutAreNotFetchedNorStored) {
  const std::string& n = outsideName_;
  // What a link outside the site would reach on the server.
  std::ofstream(fs::path(server_->serverFolder()).parent_path() / n) << "server secret";
  server_->WriteServer(
      "a/p.htm", "<html><body><img src=\"..\\..\\" + n + "\"><img src=\"http://www.example.test/site/a/../../" + n +
                     "\"><img src=\"http://www.example.test/site/%2e%2e/" + n + "\"><img src=\"..%5C..%5C" + n +
                     "\"><img src=\"a%5C..%5C..%5C..%5C" + n + "\"><img src=\"../d/../../" + n +
                     "\"><img src=\"..%2Fhidden.gif\"><img src=\"..\\in.gif\"></body></html>");
  server_->WriteServer("in.gif", "GIF");
  // Inside the site, but reached only through an escaped separator.
  server_->WriteServer("hidden.gif", "GIF");
  CZFileGroup group;
  std::vector<CString> visited;
  ASSERT_EQ(live_->FetchWithDependents(server_->Web("a/p.htm"), *local_, group, false, visited), 1);
  ASSERT_EQ(group.dependents.size(), 1u);
  EXPECT_EQ(group.dependents[0].address, server_->Web("in.gif"));
  EXPECT_EQ(local_->StoreGroup(group), 1);
  EXPECT_EQ(server_->ReadLocal("in.gif"), "GIF");
  EXPECT_FALSE(fs::exists(fs::path(server_->localFolder()) / "hidden.gif"));
  EXPECT_FALSE(fs::exists(fs::path(server_->localFolder()).parent_path() / n));
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteEscape, ::testing::Values("folder", "ftp", "sftp", "dav"));

}  // namespace
