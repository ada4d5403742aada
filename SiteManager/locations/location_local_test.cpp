/*
 * Checks the local location on real files in a test site's local folder, with a second group of
 * tests for pages fetched together with the files they need. LocalLocation covers single
 * operations: fetching, storing, deleting, times, locks and the choice of dependents.
 * DependentFetch registers a document type so that pages are parsed for links, fetches from the
 * live side into a scratch folder and, in its first test, stores the resulting group on the local
 * side.
 */
#include "SiteManager/locations/location_local.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_live.h"
#include "SiteManager/site_test_fixture.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/document_types.h"
#include "platform/fs/scratch_folder.h"

namespace {

using site_testing::SiteOnServer;
namespace fs = std::filesystem;

class LocalLocation : public ::testing::Test {
 protected:
  void SetUp() override { local_ = CZLocationBase::MakeLocation(&server_.site, kLocationLocal); }

  // Gives 0 for a file that cannot be read, since the structure starts zeroed.
  int64_t MTime(const std::string& path) {
    struct stat status {};
    ::stat((server_.localFolder() + "/" + path).c_str(), &status);
    return status.st_mtime;
  }

  // Declared before local_, which was made with a pointer to this object's site and must go first.
  SiteOnServer server_{"folder"};
  std::unique_ptr<CZLocationBase> local_;
};

TEST_F(LocalLocation, FetchNamesTheLocalFileOrReportsItMissing) {
  server_.WriteLocal("a/p.htm", "page");
  CZFile file;
  EXPECT_EQ(local_->Fetch(server_.Web("a/p.htm"), file, true), 1);
  // The entry names the site's own file, not a temporary copy, so whoever gets it must not treat
  // it as a file to throw away.
  EXPECT_EQ(file.localFile, server_.LocalPath("a/p.htm"));
  try {
    local_->Fetch(server_.Web("a/none.htm"), file, false);
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpTransferFile);
    EXPECT_EQ(e.code, kSMNotFound);
    // The location gives no text of its own for a missing file; the code alone tells the caller
    // what happened.
    EXPECT_TRUE(e.message.IsEmpty());
    EXPECT_EQ(e.locationKind, kLocationLocal);
  }
}

TEST_F(LocalLocation, StoreMovesTheFetchedFileOverTheLocalCopy) {
  server_.WriteLocal("d/p.htm", "old");
  pl::ScratchFolder fetched("ql-local-fetch");
  CZFile file{server_.Web("d/p.htm"), CString(pl::FromNative(fetched.Write("x.htm", "new"))), CString(), 0};
  EXPECT_EQ(local_->Store(file), 1);
  EXPECT_EQ(server_.ReadLocal("d/p.htm"), "new");
  // Store moves the file, so the fetched one is gone afterwards.
  EXPECT_FALSE(fs::exists(fetched / "x.htm"));

  CZFile fresh{server_.Web("n/m/q.htm"), CString(pl::FromNative(fetched.Write("y.htm", "q"))), CString(), 0};
  EXPECT_EQ(local_->Store(fresh), 1);
  EXPECT_EQ(server_.ReadLocal("n/m/q.htm"), "q");

  // An entry without a local file returns 0 instead of throwing, and nothing is made in the site.
  CZFile empty{server_.Web("e.htm"), CString(), CString(), 0};
  EXPECT_EQ(local_->Store(empty), 0);
  EXPECT_FALSE(server_.LocalHas("e.htm"));
}

TEST_F(LocalLocation, StoreFromAnotherFileSystemReplacesTheDraftWhole) {
  // The test needs a rename that fails between file systems. Shared memory is normally a file
  // system of its own; where the folder is missing, the test is skipped.
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
  server_.WriteLocal("p.htm", "draft");
  // The draft is readable by its owner alone and the new file by its group too, so the check below
  // shows that the permissions come from the new file.
  fs::permissions(server_.localFolder() + "/p.htm", fs::perms::owner_read | fs::perms::owner_write);
  // The process number keeps test runs at the same time from sharing the file.
  const std::string elsewhere = "/dev/shm/ql-store-" + std::to_string(::getpid()) + ".htm";
  std::ofstream(elsewhere) << "server copy";
  fs::permissions(elsewhere, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  CZFile file{server_.Web("p.htm"), CString(pl::FromNative(elsewhere)), CString(), 0};
  EXPECT_EQ(local_->Store(file), 1);
  EXPECT_EQ(server_.ReadLocal("p.htm"), "server copy");
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_EQ(fs::status(server_.localFolder() + "/p.htm").permissions() & fs::perms::group_read, fs::perms::group_read);
  for (const auto& entry : fs::directory_iterator(server_.localFolder()))
    EXPECT_EQ(entry.path().filename(), "p.htm") << "a temporary copy was left behind";

  // A source that is gone leaves the draft as it was.
  CZFile gone{server_.Web("p.htm"), CString(pl::FromNative(elsewhere)), CString(), 0};
  // Either the first rename or the copy reports the missing source. In both cases nothing is
  // renamed over the draft, which keeps its text.
  EXPECT_THROW(local_->Store(gone), CZSiteManagerException);
  EXPECT_EQ(server_.ReadLocal("p.htm"), "server copy");
}

TEST_F(LocalLocation, AGroupStoresEveryDependentItCanThenThrowsTheFailure) {
  pl::ScratchFolder fetched("ql-local-group");
  // With present false, the entry gets a path to a file that was never written, so storing it
  // fails.
  auto entry = [&](const std::string& name, bool present) {
    const std::string native = present ? fetched.Write(name, name) : fetched / name;
    return CZFile{server_.Web(name), CString(pl::FromNative(native)), CString(), 0};
  };
  // The failing entry stands in the middle: "a.gif" shows what came before it stays, and "c.gif"
  // that the loop goes on after it.
  CZFileGroup group{entry("m.htm", true), {entry("a.gif", true), entry("b.gif", false), entry("c.gif", true)}};
  EXPECT_THROW(local_->StoreGroup(group), CZSiteManagerException);
  EXPECT_TRUE(server_.LocalHas("m.htm"));
  EXPECT_TRUE(server_.LocalHas("a.gif"));
  EXPECT_FALSE(server_.LocalHas("b.gif"));
  EXPECT_TRUE(server_.LocalHas("c.gif"));
}

TEST_F(LocalLocation, TemplatesStillInUseAreKept) {
  const struct {
    const char* count;  // null: no count file
    bool kept;
  } cases[] = {{"2", true}, {"", true}, {"0", false}, {nullptr, false}};
  for (const auto& c : cases) {
    server_.WriteLocal("Templates/t.dwt", "t");
    // Clears the count left by the case before, which matters for the last case, where none is
    // written.
    fs::remove(server_.localFolder() + "/Templates/t.dwt.rlk");
    if (c.count) server_.WriteLocal("Templates/t.dwt.rlk", c.count);
    // The result is 1 whether the file was kept or deleted, so the file itself has to be checked.
    EXPECT_EQ(local_->DeleteFile(server_.Web("Templates/t.dwt")), 1);
    EXPECT_EQ(server_.LocalHas("Templates/t.dwt"), c.kept) << (c.count ? c.count : "none");
  }
}

TEST_F(LocalLocation, SetModificationTimeSetsTheFileTimesEvenOnAReadOnlyFile) {
  server_.WriteLocal("r.htm", "r");
  fs::permissions(server_.localFolder() + "/r.htm", fs::perms::owner_read);
  {
    // The open scope lets the time be read back through the cache; the file's own time is checked
    // after the scope has closed.
    LocationCache scope;
    EXPECT_EQ(local_->SetModificationTime(server_.Web("r.htm"), 1000000000), 1);
    int64_t seconds = 0;
    EXPECT_EQ(local_->GetModificationTime(server_.Web("r.htm"), seconds), 1);
    EXPECT_EQ(seconds, 1000000000);
  }
  EXPECT_EQ(MTime("r.htm"), 1000000000);
  struct stat status {};
  ::stat((server_.localFolder() + "/r.htm").c_str(), &status);
  // The write permission added to open the read-only file is not taken away again.
  EXPECT_NE(status.st_mode & S_IWUSR, 0u);
  try {
    local_->SetModificationTime(server_.Web("missing.htm"), 5);
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpQuery);
    EXPECT_EQ(e.code, kSMNotFound);
  }
}

TEST_F(LocalLocation, ListLocksFindsDraftsOutsideNotesWhosePageExists) {
  server_.WriteLocal("a.htm", "a");
  server_.WriteLocal("a.htm.LCK", "Ann");
  server_.WriteLocal("sub/b.htm", "b");
  // The lower-case suffix must be found as well.
  server_.WriteLocal("sub/b.htm.lck", "Bob");
  // There is no "gone.htm", so this lock file gives no draft; the one under "_notes" is skipped
  // although its page exists.
  server_.WriteLocal("gone.htm.LCK", "Cy");
  server_.WriteLocal("_notes/n.htm", "n");
  server_.WriteLocal("_notes/n.htm.LCK", "Dee");
  CZFolderList drafts;
  EXPECT_EQ(local_->ListLocks(drafts, CString()), 1);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(drafts[0].url, server_.Web("a.htm"));
  EXPECT_EQ(drafts[0].fileName, CString(u"a.htm"));
  // ListLocks sets the address and the file name; the number and the user keep their starting
  // values, even though the lock file holds a name.
  EXPECT_EQ(drafts[0].number, -1);
  EXPECT_TRUE(drafts[0].user.IsEmpty());
  EXPECT_EQ(drafts[1].url, server_.Web("sub/b.htm"));
}

TEST_F(LocalLocation, NeedsDependentWantsMissingOrChangedStyleSheetsButNeverALockedDraft) {
  auto live = CZLocationBase::MakeLocation(&server_.site, kLocationLive);
  local_->SetCheckAllTypes(false);
  // With the check of all types off, an image is refused for its extension, before anyone asks
  // whether it exists.
  EXPECT_FALSE(local_->NeedsDependent(server_.Web("missing.gif"), *live));
  EXPECT_TRUE(local_->NeedsDependent(server_.Web("s.css"), *live));
  server_.WriteLocal("s.css", "a");
  server_.WriteServer("s.css", "a");
  // Equal times are what makes the file count as unchanged; the contents are not compared.
  fs::last_write_time(server_.localFolder() + "/s.css", fs::last_write_time(server_.serverFolder() + "/s.css"));
  EXPECT_FALSE(local_->NeedsDependent(server_.Web("s.css"), *live));
  server_.WriteServer("t.js", "b");
  server_.WriteLocal("t.js", "old");
  // Three hours back makes the times differ clearly, whatever precision the server kind reports.
  fs::last_write_time(server_.localFolder() + "/t.js", fs::file_time_type::clock::now() - std::chrono::hours(3));
  EXPECT_TRUE(local_->NeedsDependent(server_.Web("t.js"), *live));
  // The times still differ, so the lock alone turns the answer to no.
  server_.WriteLocal("t.js.LCK", "Ann");
  EXPECT_FALSE(local_->NeedsDependent(server_.Web("t.js"), *live));
  local_->SetCheckAllTypes(true);
  EXPECT_TRUE(local_->NeedsDependent(server_.Web("missing.gif"), *live));
}

// Pages are read as the editor reads them, so their links are found.
// A site's live and local sides, the live side fetching through a scratch
// folder.
struct FetchSides {
  explicit FetchSides(SiteOnServer& server)
      : live(CZLocationBase::MakeLocation(&server.site, kLocationLive)),
        local(CZLocationBase::MakeLocation(&server.site, kLocationLocal)) {
    live->SetTempFolder(CString(pl::FromNative(temp.path())));
  }
  // Declared first so that the folder exists before live is pointed at it and is removed after
  // live is gone.
  pl::ScratchFolder temp{"ql-dependent-fetch"};
  std::unique_ptr<CZLocationBase> live;
  std::unique_ptr<CZLocationBase> local;
};

class DependentFetch : public ::testing::TestWithParam<const char*> {
 protected:
  // Without a type registered for "htm" the pages would not be read as documents and no links
  // would be found. The list is shared by the whole process, so TearDown empties it for the next
  // test.
  void SetUp() override {
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    html->extensions.AddTail(CString(u"htm"));
    GetDocumentTypes().Add(html);
  }
  void TearDown() override { GetDocumentTypes().Clear(); }

  DocumentTestServices services_;
};

TEST_P(DependentFetch, APageComesWithTheFilesTheLocalSideLacks) {
  SiteOnServer server(GetParam());
  server.WriteServer("a/page.htm",
                     "<html><head><link rel=stylesheet href=\"../s.css\"></head><body>"
                     "<img src=\"i.gif\"><img src=\"#x\"><img src=\"http://elsewhere.test/o.gif\">"
                     "<a href=\"other.htm\">o</a><img src=\"i.gif?v=2\"></body></html>");
  server.WriteServer("s.css", "body{}");
  server.WriteServer("a/i.gif", "GIF");
  FetchSides sides(server);
  CZLocationBase* live = sides.live.get();
  CZLocationBase* local = sides.local.get();
  CZFileGroup group;
  std::vector<CString> visited;
  // Two files are expected from six links. The fragment, the image on another host and the
  // ordinary link to "other.htm" bring nothing, and "i.gif?v=2" is the same file as "i.gif".
  ASSERT_EQ(live->FetchWithDependents(server.Web("a/page.htm"), *local, group, false, visited), 1);
  ASSERT_EQ(group.dependents.size(), 2u);
  EXPECT_EQ(group.dependents[0].address, server.Web("s.css"));
  EXPECT_EQ(group.dependents[1].address, server.Web("a/i.gif"));
  EXPECT_EQ(local->StoreGroup(group), 1);
  EXPECT_EQ(server.ReadLocal("a/page.htm").substr(0, 6), "<html>");
  EXPECT_EQ(server.ReadLocal("s.css"), "body{}");
  EXPECT_EQ(server.ReadLocal("a/i.gif"), "GIF");
  // A second visit of the same page fetches nothing.
  CZFileGroup again;
  // The list of visited pages is carried over from the first call, so the page is recognised and
  // the result is 0.
  EXPECT_EQ(live->FetchWithDependents(server.Web("a/page.htm"), *local, again, false, visited), 0);
}

TEST_P(DependentFetch, LinkedPagesComeOnceAndTemplateLinksStartAtTheSiteRoot) {
  // Templates have to be read as documents too, or the link inside "t.dwt" would never be
  // followed.
  GetDocumentTypes()[0]->extensions.AddTail(CString(u"dwt"));
  SiteOnServer server(GetParam());
  server.WriteServer("a/one.htm", "<html><body><iframe src=\"two.htm\"></iframe></body></html>");
  server.WriteServer("a/two.htm",
                     "<html><head><link rel=x href=\"/Templates/t.dwt\"></head>"
                     "<body><iframe src=\"one.htm\"></iframe></body></html>");
  server.WriteServer("Templates/t.dwt", "<html><head><link rel=x href=\"/Templates/u.dwt\"></head></html>");
  server.WriteServer("Templates/u.dwt", "<html></html>");
  FetchSides sides(server);
  CZLocationBase* live = sides.live.get();
  CZLocationBase* local = sides.local.get();
  CZFileGroup group;
  std::vector<CString> visited;
  // The path runs from "one.htm" to "two.htm" and on to "t.dwt". The frame in "two.htm" that
  // points back to "one.htm" must neither loop nor add the page to its own dependents.
  ASSERT_EQ(live->FetchWithDependents(server.Web("a/one.htm"), *local, group, false, visited), 1);
  std::vector<std::string> found;
  for (const CZFile& file : group.dependents) found.push_back(pl::ToUtf8(file.address));
  // Inside a template, "/Templates/u.dwt" is taken from the server's root,
  // which lies outside the site.
  EXPECT_EQ(found,
            (std::vector<std::string>{pl::ToUtf8(server.Web("a/two.htm")), pl::ToUtf8(server.Web("Templates/t.dwt"))}));
}

// Each test builds its server from this parameter, so every kind named here gets a fresh site of
// its own.
INSTANTIATE_TEST_SUITE_P(Servers, DependentFetch, ::testing::Values("folder", "ftp", "sftp"));

}  // namespace
