// The files of an earlier send that a later send or a publish no longer
// takes along lose their locks and local copies; the files still taken
// keep both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteManager/workflow/workflow_test_fixture.h"
#include "platform/notes/notes_entry_points.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the folder's tests share unity batches.
namespace draft_release_test {

class DraftRelease : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    BindBuiltInNotesLibrary();
    server_ = &AddSite("folder");
  }

  // The files of an earlier send, each with its draft and its lock on the
  // server, and an entry that was skipped.
  std::vector<DraftFileEntry> Sent(const std::string& prefix) {
    std::vector<DraftFileEntry> sent;
    for (const char* name : {"page.htm", "kept.htm", "dropped.gif"}) {
      server_->WriteLocal(prefix + name, "<p>draft</p>");
      server_->WriteServer(prefix + name, "<p>live</p>");
      CString owner = u"Ann";
      CString email = u"ann@site.test";
      EXPECT_NE(manager_.LockItem(server_->Web(prefix + name), kLocationLive, owner, email), 0) << name;
      sent.push_back(Entry(prefix + name));
    }
    sent.emplace_back();
    return sent;
  }
  DraftFileEntry Entry(const std::string& name) const {
    DraftFileEntry entry;
    entry.fileUrlDeployed = server_->Web(name);
    return entry;
  }
  bool LockedOnServer(const std::string& name) {
    CString owner;
    return manager_.GetLockOwnerName(server_->Web(name), kLocationLive, owner) != 0 && owner == u"Ann";
  }

  site_testing::SiteOnServer* server_ = nullptr;
};

TEST_F(DraftRelease, OnlyTheFilesNoLongerTakenAlongLoseTheirLocksAndLocalCopies) {
  for (const bool byAddress : {false, true}) {
    const std::string p = byAddress ? "address-" : "entry-";
    const std::vector<DraftFileEntry> sent = Sent(p);
    if (byAddress)
      WorkspaceManager::ReleaseDraftFiles(
          sent, std::vector<CString>{server_->Web(p + "kept.htm"), server_->Web(p + "page.htm"), CString()});
    else
      WorkspaceManager::ReleaseDraftFiles(sent,
                                          std::vector<DraftFileEntry>{Entry(p + "kept.htm"), Entry(p + "page.htm")});
    for (const char* name : {"page.htm", "kept.htm"}) {
      EXPECT_TRUE(LockedOnServer(p + name)) << p << name;
      EXPECT_TRUE(server_->LocalHas(p + name)) << p << name;
    }
    EXPECT_FALSE(LockedOnServer(p + "dropped.gif")) << p;
    EXPECT_FALSE(server_->LocalHas(p + "dropped.gif")) << p;
    EXPECT_TRUE(server_->ServerHas(p + "dropped.gif")) << p << ": the live file stays";
  }
}

TEST_F(DraftRelease, AnAddressDifferingOnlyInCaseIsNotKept) {
  const std::vector<DraftFileEntry> sent = Sent("");
  WorkspaceManager::ReleaseDraftFiles(
      sent, std::vector<CString>{server_->Web("page.htm"), server_->Web("KEPT.htm"), server_->Web("dropped.gif")});
  EXPECT_FALSE(server_->LocalHas("kept.htm"));
  EXPECT_TRUE(server_->LocalHas("dropped.gif"));
}

}  // namespace draft_release_test
