/*
 * Checks the live location against running test servers: uploads, downloads, recovery from a
 * replace cut off half way, and the errors callers get. The LiveLocation tests run once for each
 * server kind, with a scratch folder as the temporary folder so that leftovers can be counted. The
 * LiveLocationSite tests build their own server because they change the site's state, use a file
 * address as its root or stop the server during an upload.
 */
#include "SiteManager/locations/location_live.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "SiteManager/locations/location_local.h"
#include "SiteManager/site_test_fixture.h"
#include "platform/fs/scratch_folder.h"

namespace {

using site_testing::SiteOnServer;
namespace fs = std::filesystem;

// The parameter is the server kind given to SiteOnServer, so a test here must hold for every kind
// in the list at the instantiation.
class LiveLocation : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<SiteOnServer>(GetParam());
    live_ = CZLocationBase::MakeLocation(&server_->site, kLocationLive);
    // Fetch puts its files here, which lets a test prove that a failed download left nothing.
    live_->SetTempFolder(CString(pl::FromNative(scratch_.path())));
  }
  // A local file holding text, as a draft would be.
  CString Draft(const std::string& name, const std::string& text) {
    return CString(pl::FromNative(scratch_.Write(name, text)));
  }

  pl::ScratchFolder scratch_{"ql-live-temp"};
  // Declared before live_ and so destroyed after it, because live_ was made with a pointer to this
  // object's site.
  std::unique_ptr<SiteOnServer> server_;
  std::unique_ptr<CZLocationBase> live_;
};

TEST_P(LiveLocation, StoreReplacesTheServerFileWholeAndFetchReadsItBack) {
  server_->WriteServer("d/p.htm", "old");
  CZFile draft{server_->Web("d/p.htm"), Draft("draft.htm", "new page"), CString(), 0};
  EXPECT_EQ(live_->Store(draft), 1);
  EXPECT_EQ(draft.done, 1);
  EXPECT_EQ(server_->ReadServer("d/p.htm"), "new page");
  // The suffixes ".new" and ".aside" mark the two steps of a replace: the upload under way and the
  // old page moved away. Neither may outlast a successful Store.
  EXPECT_FALSE(server_->ServerHas("d/p.htm.new"));
  EXPECT_FALSE(server_->ServerHas("d/p.htm.aside"));

  // Neither "n" nor "n/e" exists yet, so this upload depends on Store making the parent folders
  // first.
  CZFile fresh{server_->Web("n/e/w.htm"), Draft("w.htm", "made"), CString(), 0};
  EXPECT_EQ(live_->Store(fresh), 1);
  EXPECT_EQ(server_->ReadServer("n/e/w.htm"), "made");

  CZFile fetched;
  EXPECT_EQ(live_->Fetch(server_->Web("d/p.htm"), fetched, false), 1);
  EXPECT_EQ(fetched.address, server_->Web("d/p.htm"));
  std::string native;
  ASSERT_EQ(pl::ToNative(fetched.localFile.View(), pl::PathLookup::kExisting, native), 0u);
  EXPECT_EQ(pl::ScratchFolder::Read(native), "new page");
  // The temporary name keeps the page's extension.
  EXPECT_TRUE(fetched.localFile.Right(4) == u".htm");
  EXPECT_EQ(fetched.localFile.Left(CString(pl::FromNative(scratch_.path())).GetLength()),
            CString(pl::FromNative(scratch_.path())));
}

TEST_P(LiveLocation, AReplaceCutOffBetweenItsRenamesIsTakenBackBeforeThePageIsUsed) {
  // The server went between moving the page aside and renaming the new one
  // in: a reader gets the old page, which is back under its name.
  server_->WriteServer("p.htm.aside", "old page");
  server_->WriteServer("p.htm.new", "half-done new page");
  CZFile fetched;
  // The first download finds no "p.htm", the mend renames "p.htm.aside" back, and the second
  // download reads "old page". The half-done ".new" file must not be taken for the page.
  EXPECT_EQ(live_->Fetch(server_->Web("p.htm"), fetched, false), 1);
  std::string native;
  ASSERT_EQ(pl::ToNative(fetched.localFile.View(), pl::PathLookup::kExisting, native), 0u);
  EXPECT_EQ(pl::ScratchFolder::Read(native), "old page");
  EXPECT_EQ(server_->ReadServer("p.htm"), "old page");
  EXPECT_FALSE(server_->ServerHas("p.htm.aside"));

  // A writer finds the same state, and a leftover beside a whole page.
  server_->WriteServer("q.htm.aside", "old q");
  server_->WriteServer("r.htm", "old r");
  server_->WriteServer("r.htm.aside", "older r");
  // With "q.htm" there is an old copy but no page, with "r.htm" both. Store must end the same way
  // for each: the new text in place and no helper files.
  for (const char* name : {"q.htm", "r.htm"}) {
    CZFile draft{server_->Web(name), Draft(name, "new"), CString(), 0};
    EXPECT_EQ(live_->Store(draft), 1) << name;
    EXPECT_EQ(server_->ReadServer(name), "new") << name;
    EXPECT_FALSE(server_->ServerHas(std::string(name) + ".aside")) << name;
    EXPECT_FALSE(server_->ServerHas(std::string(name) + ".new")) << name;
  }
}

TEST_P(LiveLocation, AListingOrAQueryFindsAReplaceCutOffSettled) {
  // Cut between the renames, and after the rename in.
  server_->WriteServer("d/p.htm.aside", "old p");
  server_->WriteServer("d/p.htm.new", "half-done p");
  // Here the page is already in place, so its old copy is dropped; for "p.htm", which has no page,
  // the old copy is renamed back.
  server_->WriteServer("d/r.htm", "new r");
  server_->WriteServer("d/r.htm.aside", "old r");
  std::vector<QVVerIR::NetDirEntry> entries;
  EXPECT_EQ(live_->ListFolder(server_->Web("d/"), entries), 1);
  std::vector<std::string> names;
  for (const QVVerIR::NetDirEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  // The listing settles the ".aside" files but still shows "p.htm.new", since an unfinished upload
  // is left where it is.
  EXPECT_EQ(names, (std::vector<std::string>{"p.htm", "p.htm.new", "r.htm"}));
  EXPECT_EQ(server_->ReadServer("d/p.htm"), "old p");
  EXPECT_EQ(server_->ReadServer("d/r.htm"), "new r");
  EXPECT_FALSE(server_->ServerHas("d/p.htm.aside"));
  EXPECT_FALSE(server_->ServerHas("d/r.htm.aside"));

  server_->WriteServer("q.htm.aside", "old q");
  EXPECT_TRUE(live_->ItemExists(server_->Web("q.htm")));
  EXPECT_EQ(server_->ReadServer("q.htm"), "old q");
  // A name with neither a page nor an old copy must still be reported as missing.
  EXPECT_FALSE(live_->ItemExists(server_->Web("none.htm")));
}

TEST_P(LiveLocation, AFailedDownloadLeavesNoTemporaryFile) {
  CZFile fetched;
  EXPECT_THROW(live_->Fetch(server_->Web("d/missing.htm"), fetched, false), CZSiteManagerException);
  // This address climbs out of the site's root and has to fail like a missing page, with the same
  // cleanup.
  EXPECT_THROW(live_->Fetch(server_->Web("../outside.htm"), fetched, false), CZSiteManagerException);
  EXPECT_TRUE(fs::is_empty(scratch_.path()));
  // Fetch fills in the entry after success, so two failures leave it empty.
  EXPECT_TRUE(fetched.localFile.IsEmpty());
}

TEST_P(LiveLocation, ANameEndingInNewIsWrittenDirectly) {
  CZFile draft{server_->Web("p.htm.new"), Draft("a.htm", "next"), CString(), 0};
  EXPECT_EQ(live_->Store(draft), 1);
  EXPECT_EQ(server_->ReadServer("p.htm.new"), "next");
  // Storing under a name that already has the suffix must not leave a file with the suffix
  // doubled.
  EXPECT_FALSE(server_->ServerHas("p.htm.new.new"));
}

TEST_P(LiveLocation, AGroupStopsAtTheFirstFailure) {
  CZFileGroup group;
  group.main = {server_->Web("g.htm"), Draft("g.htm", "g"), CString(), 0};
  group.dependents = {{server_->Web("a.gif"), Draft("a.gif", "a"), CString(), 0},
                      {server_->Web("b.gif"), CString(pl::FromNative(scratch_ / "missing.gif")), CString(), 0},
                      {server_->Web("c.gif"), Draft("c.gif", "c"), CString(), 0}};
  try {
    live_->StoreGroup(group);
    FAIL() << "a missing dependent was uploaded";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpTransferFile);
    EXPECT_EQ(e.locationKind, kLocationLive);
  }
  EXPECT_TRUE(server_->ServerHas("g.htm"));
  EXPECT_TRUE(server_->ServerHas("a.gif"));
  EXPECT_FALSE(server_->ServerHas("c.gif"));
  EXPECT_EQ(group.dependents[0].done, 0);  // the group's own entries are not marked
}

TEST_P(LiveLocation, ServerSideOperationsItDoesNotOffer) {
  server_->WriteServer("x.htm", "x");
  EXPECT_EQ(live_->CopyItem(server_->Web("x.htm"), server_->Web("y.htm")), 0);
  EXPECT_FALSE(server_->ServerHas("y.htm"));
  CZFolderList drafts;
  EXPECT_EQ(live_->ListLocks(drafts, CString()), 0);
  EXPECT_TRUE(drafts.empty());
  EXPECT_EQ(live_->SetModificationTime(server_->Web("x.htm"), 1000), 0);
  CZLocationLocal local(&server_->site);
  // The upper-case extension shows that design notes are matched without regard to case.
  EXPECT_TRUE(live_->NeedsDependent(server_->Web("_notes/x.htm.QNO"), local));
  EXPECT_FALSE(live_->NeedsDependent(server_->Web("s.css"), local));
  EXPECT_FALSE(live_->NeedsDependent(server_->Web("i.gif"), local));
}

INSTANTIATE_TEST_SUITE_P(Servers, LiveLocation, ::testing::Values("folder", "ftp", "sftp", "dav"));

TEST(LiveLocationSite, ASwitchedOffSiteRefusesWithItsReason) {
  SiteOnServer server("folder");
  server.site.m_ConnectionState = kSiteSwitchedOff;
  server.site.m_ConnectionStateMessage = CString(u"Site disabled by the administrator");
  auto live = CZLocationBase::MakeLocation(&server.site, kLocationLive);
  try {
    // Asking whether an item exists needs a channel, which is enough to reach the state check in
    // GetChannel.
    live->ItemExists(server.Web("a.htm"));
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.code, kSMSiteNotAvailable);
    EXPECT_EQ(e.operation, kSMOpGetChannel);
    EXPECT_EQ(e.message, CString(u"Site disabled by the administrator"));
    EXPECT_EQ(e.address, server.site.m_RootURL);
  }
  server.site.m_ConnectionState = kSiteEnabled;
  // The site now passes the state check but has no way to connect, so the error changes from "not
  // available" to "no connection".
  server.site.m_RemoteAccess.m_AccessType = kAccessNone;
  try {
    live->ItemExists(server.Web("a.htm"));
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.code, kSMNoConnection);
  }
}

TEST(LiveLocationSite, AFileAddressIsItsOwnCachedCopyUnlessEmpty) {
  pl::ScratchFolder web("ql-live-web");
  web.Write("p.htm", "cached page");
  web.Write("empty.htm", "");
  const std::string root = QVVerIR::URI::LocalPathToURI(web.path() + "/").ToString();
  // A root with a file address makes the pages count as their own cached copies, which is what
  // Fetch looks for when the last argument is true.
  SiteOnServer server("folder", root);
  // Any use of the channel would fail on the switched-off site.
  server.site.m_ConnectionState = kSiteSwitchedOff;
  pl::ScratchFolder temp("ql-live-temp");
  auto live = CZLocationBase::MakeLocation(&server.site, kLocationLive);
  live->SetTempFolder(CString(pl::FromNative(temp.path())));
  CZFile file;
  EXPECT_EQ(live->Fetch(server.Web("p.htm"), file, true), 1);
  std::string native;
  ASSERT_EQ(pl::ToNative(file.localFile.View(), pl::PathLookup::kExisting, native), 0u);
  EXPECT_EQ(pl::ScratchFolder::Read(native), "cached page");
  // The empty copy is rejected, and the fallback to the server then fails on the switched-off
  // site.
  EXPECT_THROW(live->Fetch(server.Web("empty.htm"), file, true), CZSiteManagerException);
  // With the cache not allowed, the good copy of "p.htm" is ignored and the channel is needed.
  EXPECT_THROW(live->Fetch(server.Web("p.htm"), file, false), CZSiteManagerException);
  // Three fetches claimed a name, but the two that threw removed theirs, which leaves the file of
  // the first.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
  // An empty copy falls back to the server, into the file claimed for it.
  server.site.m_ConnectionState = kSiteEnabled;
  server.WriteServer("empty.htm", "from the server");
  ASSERT_EQ(live->Fetch(server.Web("empty.htm"), file, true), 1);
  ASSERT_EQ(pl::ToNative(file.localFile.View(), pl::PathLookup::kExisting, native), 0u);
  EXPECT_EQ(pl::ScratchFolder::Read(native), "from the server");
}

TEST(LiveLocationSite, MakeLocationNeedsASiteAndAKnownKind) {
  SiteOnServer server("folder");
  // A missing site or an unknown kind gives null instead of an exception, so callers have to test
  // the result.
  EXPECT_EQ(CZLocationBase::MakeLocation(nullptr, kLocationLive), nullptr);
  EXPECT_EQ(CZLocationBase::MakeLocation(&server.site, 0), nullptr);
  EXPECT_EQ(CZLocationBase::MakeLocation(&server.site, 3), nullptr);
  EXPECT_EQ(CZLocationBase::MakeLocation(&server.site, kLocationLocal)->GetKind(), kLocationLocal);
}

TEST(LiveLocationSite, AnUploadCutOffByTheServerLeavesTheOldFileAndTheRetryCleansUp) {
  SiteOnServer server("ftp");
  pl::ScratchFolder scratch("ql-live-cut");
  server.WriteServer("big.bin", "the old file");
  // 64 << 20 is 67,108,864 bytes, large enough that the upload should still be running when the
  // server is stopped.
  const std::string big(64 << 20, 'n');
  CZFile draft{server.Web("big.bin"), CString(pl::FromNative(scratch.Write("big.bin", big))), CString(), 0};
  auto live = CZLocationBase::MakeLocation(&server.site, kLocationLive);
  std::atomic<bool> stopped = false;
  std::thread cutter([&] {
    const std::string partial = server.serverFolder() + "/big.bin.new";
    // Waits for the first uploaded bytes, looking every 2 milliseconds. After 2000 rounds, at
    // least 4 seconds, the server is stopped anyway, so the thread cannot hang.
    for (int i = 0; i < 2000; ++i) {
      std::error_code ignored;
      if (fs::exists(partial, ignored) && fs::file_size(partial, ignored) > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server.StopServer();
    stopped = true;
  });
  EXPECT_THROW(live->Store(draft), CZSiteManagerException);
  // Joined before the checks because the thread uses local variables by reference, and a joinable
  // thread must not be destroyed.
  cutter.join();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(server.ReadServer("big.bin"), "the old file");

  server.RestartServer();
  // A fresh location is made after the restart, so the retry does not go through the object whose
  // upload was cut off.
  live = CZLocationBase::MakeLocation(&server.site, kLocationLive);
  // The same draft can be stored again because an upload reads the local file and leaves it in
  // place.
  EXPECT_EQ(live->Store(draft), 1);
  EXPECT_EQ(fs::file_size(server.serverFolder() + "/big.bin"), big.size());
  EXPECT_FALSE(server.ServerHas("big.bin.new"));
}

}  // namespace
