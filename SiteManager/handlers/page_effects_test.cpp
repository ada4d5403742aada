/*
 * Runs the page events against test servers and looks at what they leave behind: the live file,
 * the local draft, the locks, the notes and the rollback copies. Run gives back the effect's
 * answer or the code of the exception thrown, which it also copies out when asked. Some failure
 * tests act at a chosen progress step and one kills the server on a chosen request, so they rely
 * on the step numbers and the order of requests in a publish; a change to either has to be
 * followed here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "SiteManager/handlers/handlers_test_fixture.h"
#include "SiteManager/states/op_args.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::NetChannelFactory;
using QVVerIR::URI;
using QVVerIR::testing::ChannelPtr;

class PageEffects : public HandlersTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    server_ = &AddSite(GetParam());
  }
  // WebDAV's server locks keep no lock file.
  bool HasLockFiles() const { return std::string(GetParam()) != "dav"; }
  // Leaves the page as a draft held by Ann, ready for the event under test. EXPECT is used because
  // a gtest ASSERT returns without a value and does not compile in a function that returns one.
  CString Edited(const std::string& name, const std::string& live = "<p>live</p>") {
    server_->WriteServer(name, live);
    const CString page = server_->Web(name);
    EXPECT_EQ(Run(kEventEdit, page), 0);
    return page;
  }

  site_testing::SiteOnServer* server_ = nullptr;
};

TEST_P(PageEffects, EditLocksBothSidesAndCopiesPageAndNoteWithTheServerTime) {
  server_->WriteServer("news/p.htm", "<p>live</p>");
  // Written on the server only, so finding it locally afterwards shows that the notes came down
  // with the page.
  SetServerNote(*server_, "news/p.htm", u"author", u"Zed");
  const CString page = server_->Web("news/p.htm");
  ASSERT_EQ(Run(kEventEdit, page), 0);

  EXPECT_EQ(LiveOwner(page), CString(u"Ann"));
  if (HasLockFiles()) {
    EXPECT_EQ(server_->ReadServer("news/p.htm.LCK"), "Ann");
  }
  EXPECT_TRUE(server_->LocalHas("news/p.htm.LCK"));
  EXPECT_EQ(server_->ReadLocal("news/p.htm"), "<p>live</p>");
  EXPECT_EQ(Note(page, u"author"), CString(u"Zed"));
  EXPECT_EQ(Note(page, note_keys::kCurrentState), CString(u"draft"));
  EXPECT_EQ(Note(page, note_keys::kLastSubmitter), CString(u"Ann"));
  int64_t seconds = 0;
  // The stamp is compared with the time the server reports, in decimal seconds, so the test does
  // not rest on this computer's clock.
  ASSERT_TRUE(manager_.GetModificationTime(page, kLocationLive, seconds));
  EXPECT_EQ(Note(page, note_keys::kEditTimeStamp), CString(pl::FromUtf8(std::to_string(seconds))));
  EXPECT_EQ(GetFileState(page, true), kStateDraft);
}

TEST_P(PageEffects, APageSomeoneElseLockedIsRefusedWithTheirNameAndNoLocalLock) {
  server_->WriteServer("p.htm", "<p>live</p>");
  const CString page = server_->Web("p.htm");
  // Zed takes the live lock straight through the site manager, which gives the edit an owner it
  // can read and report.
  CString zed(u"Zed"), zedEmail(u"zed@example.test");
  ASSERT_EQ(manager_.LockItem(page, kLocationLive, zed, zedEmail), 1);

  FSMException failure(0, CString());
  EXPECT_EQ(Run(kEventEdit, page, &failure), kFSMLockRefused);
  EXPECT_EQ(failure.ownerName, CString(u"Zed"));
  EXPECT_EQ(failure.ownerEmail, CString(u"zed@example.test"));
  EXPECT_EQ(failure.message, Text(u"fsmexception/lock failed"));
  // The live lock is asked for before the local lock and the download, so a refusal must leave
  // neither file.
  EXPECT_FALSE(server_->LocalHas("p.htm.LCK"));
  EXPECT_FALSE(server_->LocalHas("p.htm"));
  EXPECT_EQ(LiveOwner(page), CString(u"Zed"));
}

TEST_P(PageEffects, OfTwoUsersEditingOnePageTheSecondIsToldWhoWon) {
  const CString page = Edited("p.htm");
  // The second user: another name and draft folder on the same server.
  pl::ScratchFolder otherDrafts("ql-site-other");
  CSiteInfo* site = SiteAt(0);
  const CString firstDrafts = site->m_LocalDirectory;
  // Changing the alias and the draft folder of the same site makes the next event act as Bob.
  site->m_UserAlias = u"Bob";
  site->m_LocalDirectory = CString(pl::FromNative(otherDrafts.path())) + u"\\";

  FSMException failure(0, CString());
  EXPECT_EQ(Run(kEventEdit, page, &failure), kFSMLockRefused);
  EXPECT_EQ(failure.ownerName, CString(u"Ann"));
  // Bob's folder stays empty: not even a local lock file was made.
  EXPECT_TRUE(fs::is_empty(otherDrafts.path()));
  site->m_UserAlias = u"Ann";
  site->m_LocalDirectory = firstDrafts;
  EXPECT_EQ(server_->ReadLocal("p.htm"), "<p>live</p>");
  EXPECT_EQ(LiveOwner(page), CString(u"Ann"));
}

TEST_P(PageEffects, PublishWithRollbackCopiesGoesThroughANewFileAndTrims) {
  for (const char* old : {"p.htm.0001.aaaa.bak", "p.htm.0002.bbbb.bak", "p.htm.0003.cccc.bak"})
    server_->WriteServer(std::string("_baks/") + old, old);
  const CString page = Edited("p.htm", "<p>v3</p>");
  server_->WriteLocal("p.htm", "<p>v4</p>");
  // Three copies exist and three are kept: the publish adds number 0004, so 0001 is trimmed and
  // 0002 to 0004 remain.
  settings_.rollbackCount = 3;
  std::vector<std::string> seenAtRename;
  SteppingProgress progress;
  // Step 3 is reported after the new file's upload and before the rollback copy and the rename, so
  // p.htm.new must be there at that moment.
  progress.onStep = [&](long long step) {
    if (step == 3) seenAtRename.push_back(server_->ServerHas("p.htm.new") ? "new uploaded" : "no new file");
  };

  ASSERT_EQ(Run(kEventPublish, page), 0);
  EXPECT_EQ(seenAtRename, std::vector<std::string>{"new uploaded"});
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>v4</p>");
  EXPECT_FALSE(server_->ServerHas("p.htm.new"));
  EXPECT_FALSE(server_->ServerHas("_baks/p.htm.0001.aaaa.bak"));
  EXPECT_TRUE(server_->ServerHas("_baks/p.htm.0002.bbbb.bak"));
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(server_->serverFolder() + "/_baks")) {
    const std::string name = entry.path().filename().string();
    // The part after the number is not known beforehand, so the copy is found by its prefix and
    // counted; it must hold the page as it was before the publish.
    if (name.rfind("p.htm.0004.", 0) == 0) {
      ++kept;
      EXPECT_EQ(server_->ReadServer("_baks/" + name), "<p>v3</p>");
    }
  }
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(LiveOwner(page).IsEmpty());
  EXPECT_EQ(ServerNote(*server_, "p.htm", note_keys::kLastSubmitter), CString(u"Ann"));
  // The draft state was removed before the upload and so did not reach the server, while the
  // submitter stamped just after that did.
  EXPECT_TRUE(ServerNote(*server_, "p.htm", note_keys::kCurrentState).IsEmpty());
  EXPECT_FALSE(server_->LocalHas("p.htm"));
  EXPECT_FALSE(server_->LocalHas("p.htm.LCK"));
  EXPECT_EQ(GetFileState(page, true), kStateUnmodified);
}

TEST_P(PageEffects, PublishWithRollbackCopiesNeverTakesTheLivePageAway) {
  server_->WriteServer("_baks/p.htm.0001.aaaa.bak", "p.htm.0001.aaaa.bak");
  const CString page = Edited("p.htm", "<p>v2</p>");
  server_->WriteLocal("p.htm", "<p>v3</p>");
  settings_.rollbackCount = 2;
  std::vector<std::string> live;
  SteppingProgress progress;
  // Reads the live page at each reported step, so a step that found it gone or half written would
  // show up as a bad entry.
  progress.onStep = [&](long long) {
    live.push_back(server_->ServerHas("p.htm") ? server_->ReadServer("p.htm") : "missing");
  };
  ASSERT_EQ(Run(kEventPublish, page), 0);
  // Without this an empty list would let the loop below pass with nothing checked.
  ASSERT_FALSE(live.empty());
  for (size_t step = 0; step < live.size(); ++step)
    EXPECT_TRUE(live[step] == "<p>v2</p>" || live[step] == "<p>v3</p>") << "step " << step << ": " << live[step];
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>v3</p>");
  EXPECT_FALSE(server_->ServerHas("p.htm.aside"));
}

TEST_P(PageEffects, PublishWithoutCopiesReplacesTheLivePage) {
  const CString page = Edited("p.htm");
  server_->WriteLocal("p.htm", "<p>mine</p>");
  // No rollback count is set here, so the page is written over directly, and the missing _baks
  // folder must not make the trim at the end fail the publish.
  ASSERT_EQ(Run(kEventPublish, page), 0);
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>mine</p>");
  EXPECT_FALSE(server_->ServerHas("_baks"));
  EXPECT_TRUE(LiveOwner(page).IsEmpty());
}

TEST_P(PageEffects, APublishWhoseRenameFailsPutsTheLivePageBack) {
  const CString page = Edited("p.htm", "<p>v1</p>");
  server_->WriteLocal("p.htm", "<p>v2</p>");
  settings_.rollbackCount = 2;
  SteppingProgress progress;
  progress.onStep = [&](long long step) {
    // At step 4 the rollback copy is made and the rename comes next; taking the uploaded file away
    // makes that rename fail.
    if (step == 4) fs::remove(server_->serverFolder() + "/p.htm.new");
  };
  FSMException failure(0, CString());
  EXPECT_EQ(Run(kEventPublish, page, &failure), kFSMStepFailed);
  // The failure names the page by its own path.
  CString told;
  FormatLocalizedString(told, u"fsmexception/publish failed file",
                        CString(pl::FromUtf8(server_->localFolder() + "/p.htm")));
  EXPECT_EQ(failure.message, told);
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>v1</p>");
  EXPECT_EQ(server_->ReadLocal("p.htm"), "<p>v2</p>");
  // Empties the cache so that the note below is read afresh: the restore point must have put the
  // draft state back.
  NotesCacheClear();
  EXPECT_EQ(Note(page, note_keys::kCurrentState), CString(u"draft"));
  // The edit's lock was held before the publish began, so the failed publish does not give it up.
  EXPECT_EQ(LiveOwner(page), CString(u"Ann"));
}

TEST_P(PageEffects, APublishAfterSomeoneElseTookTheLockLeavesTheirPageAndOurDraft) {
  const CString page = Edited("p.htm", "<p>live</p>");
  server_->WriteLocal("p.htm", "<p>mine</p>");
  // An unlock by force clears Ann's lock without her name, to make room for Zed.
  ASSERT_EQ(manager_.UnlockItem(page, kLocationLive, CString(), true), 1);
  CString zed(u"Zed"), zedEmail(u"zed@example.test");
  ASSERT_EQ(manager_.LockItem(page, kLocationLive, zed, zedEmail), 1);

  FSMException failure(0, CString());
  // The publish stops at the lock, before its first change to notes or files, so the checks below
  // find both sides as they were.
  EXPECT_EQ(Run(kEventPublish, page, &failure), kFSMLockPreempted);
  EXPECT_EQ(failure.message, Text(u"fsmexception/lock preempted"));
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>live</p>");
  EXPECT_FALSE(server_->ServerHas("p.htm.new"));
  EXPECT_EQ(LiveOwner(page), CString(u"Zed"));
  EXPECT_EQ(server_->ReadLocal("p.htm"), "<p>mine</p>");
  NotesCacheClear();
  EXPECT_EQ(Note(page, note_keys::kCurrentState), CString(u"draft"));
  EXPECT_EQ(GetFileState(page, true), kStateDraft);
}

TEST_P(PageEffects, SaveAndPublishPutsTheDraftLiveAndKeepsEditing) {
  const CString page = Edited("p.htm", "<p>v1</p>");
  server_->WriteLocal("p.htm", "<p>v2</p>");
  ASSERT_EQ(Run(kEventSaveAndPublish, page), 0);

  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>v2</p>");
  EXPECT_EQ(server_->ReadLocal("p.htm"), "<p>v2</p>");
  EXPECT_EQ(LiveOwner(page), CString(u"Ann"));
  EXPECT_TRUE(server_->LocalHas("p.htm.LCK"));
  int64_t seconds = 0;
  ASSERT_TRUE(manager_.GetModificationTime(page, kLocationLive, seconds));
  NotesCacheClear();
  // The stamp must match the file just uploaded, not the one the edit downloaded.
  EXPECT_EQ(Note(page, note_keys::kEditTimeStamp), CString(pl::FromUtf8(std::to_string(seconds))));
}

TEST_P(PageEffects, RevertKeepsTheLiveLockOnlyWhenACancelSaysSo) {
  // The cancel field says whether arguments are passed at all, and force is then their
  // forceLiveUnlock. Only keep.htm, a cancel without force, leaves the live lock: the plain revert
  // drops Ann's own lock, and force.htm drops it by force.
  struct Case {
    const char* name;
    bool cancel;
    bool force;
    bool liveLockStays;
  } cases[] = {{"plain.htm", false, false, false}, {"keep.htm", true, false, true}, {"force.htm", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString page = Edited(c.name);
    CancelWIPOpArgs cancel;
    cancel.forceLiveUnlock = c.force;
    EXPECT_EQ(Run(kEventRevert, page, nullptr, c.cancel ? &cancel : nullptr), 0);
    EXPECT_EQ(LiveOwner(page).IsEmpty(), !c.liveLockStays);
    EXPECT_FALSE(server_->LocalHas(std::string(c.name) + ".LCK"));
    EXPECT_EQ(GetFileState(page, true), kStateUnmodified);
  }
}

TEST_P(PageEffects, SendHandsThePageToTheReviewOwnerUnlessSomeoneElseTookIt) {
  services_.reviewWorkflow = true;
  const CString sent = Edited("sent.htm");
  ASSERT_EQ(Run(kEventSend, sent), 0);
  EXPECT_EQ(LiveOwner(sent), Text(u"czWorkflow/workflow lock name"));
  EXPECT_FALSE(server_->LocalHas("sent.htm.LCK"));

  const CString taken = Edited("taken.htm");
  // The lock goes to Zed after the edit, so the send cannot drop it and finds an owner that is
  // neither Ann nor the review owner.
  ASSERT_EQ(manager_.UnlockItem(taken, kLocationLive, CString(), true), 1);
  CString zed(u"Zed"), zedEmail;
  ASSERT_EQ(manager_.LockItem(taken, kLocationLive, zed, zedEmail), 1);
  FSMException failure(0, CString());
  EXPECT_EQ(Run(kEventSend, taken, &failure), kFSMLockPreempted);
  EXPECT_EQ(failure.ownerName, CString(u"Zed"));
  EXPECT_EQ(LiveOwner(taken), CString(u"Zed"));
  NotesCacheClear();
  // The send had already removed the draft notes when it stopped; finding the draft state here
  // shows that they were restored.
  EXPECT_EQ(Note(taken, note_keys::kCurrentState), CString(u"draft"));
  EXPECT_TRUE(server_->LocalHas("taken.htm"));
}

TEST_P(PageEffects, CloseAndDeleteDropTheDraft) {
  const CString closed = Edited("closed.htm");
  EXPECT_EQ(Run(kEventClose, closed), 0);
  EXPECT_FALSE(server_->LocalHas("closed.htm"));
  EXPECT_EQ(LiveOwner(closed), CString(u"Ann"));

  const CString deleted = Edited("deleted.htm");
  // EffectDelete drops the live lock only when this note is filled in, so without it the owner
  // check below would fail.
  ASSERT_TRUE(SetFileDesignNote(deleted, CString(note_keys::kHoldingLockFileURL), deleted));
  EXPECT_EQ(Run(kEventDelete, deleted), 0);
  EXPECT_TRUE(LiveOwner(deleted).IsEmpty());
  EXPECT_FALSE(server_->LocalHas("deleted.htm.LCK"));
  EXPECT_EQ(GetFileState(deleted, true), kStateUnmodified);
}

// Each PageEffects test runs once for each of these values, which reach AddSite through GetParam.
INSTANTIATE_TEST_SUITE_P(Servers, PageEffects, ::testing::Values("folder", "ftp", "sftp", "dav"));

class ServerLostMidPublish : public HandlersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ServerLostMidPublish, LeavesTheLivePageAndItsCopiesWhole) {
  // Lost once the new page is up, and once the rollback copy is kept too;
  // each on a site of its own.
  for (const long long lostAt : {3, 4}) {
    SCOPED_TRACE(lostAt);
    site_testing::SiteOnServer& server =
        AddSite(GetParam(), false, "http://www.example.test/lost" + std::to_string(lostAt) + "/");
    for (const char* old : {"p.htm.0001.aaaa.bak", "p.htm.0002.bbbb.bak"})
      server.WriteServer(std::string("_baks/") + old, old);
    server.WriteServer("p.htm", "<p>v2</p>");
    const CString page = server.Web("p.htm");
    ASSERT_EQ(Run(kEventEdit, page), 0);
    server.WriteLocal("p.htm", "<p>v3</p>");
    // Taken before the publish, so that the whole note file can be compared afterwards and not
    // just single notes.
    const std::string draftNote = server.ReadLocal("_notes/p.htm.qno");
    settings_.rollbackCount = 2;
    SteppingProgress progress;
    progress.onStep = [&](long long step) {
      // Step 3 cuts the server off before the rollback copy and step 4 before the rename, so in
      // both rounds the page is not yet replaced and the copies are not yet trimmed.
      if (step == lostAt) server.StopServer();
    };

    EXPECT_EQ(Run(kEventPublish, page), kFSMStepFailed);
    progress.onStep = nullptr;
    // The server is still stopped here, so this reads its folder directly.
    EXPECT_EQ(server.ReadServer("p.htm"), "<p>v2</p>");
    EXPECT_EQ(server.ReadServer("_baks/p.htm.0001.aaaa.bak"), "p.htm.0001.aaaa.bak");
    EXPECT_EQ(server.ReadServer("_baks/p.htm.0002.bbbb.bak"), "p.htm.0002.bbbb.bak");
    EXPECT_EQ(server.ReadLocal("p.htm"), "<p>v3</p>");
    EXPECT_EQ(server.ReadLocal("_notes/p.htm.qno"), draftNote);
    server.RestartServer();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLostMidPublish, ::testing::Values("ftp", "sftp", "dav"));

TEST_F(HandlersTest, AWebDAVServerDyingOnAnyRequestOfAPublishLeavesTheLivePageWhole) {
  // Each request by which a publish changes the server, in the order it
  // sends them, the edit before it having only locked: the page's new
  // copy, its notes' folder and copy, the notes moved in, the rollback
  // copy and its move, the page's replace, the notes' move, the trim of
  // the oldest copy and the unlock.
  struct Case {
    // A request method and its count: PUT:2 means that the server dies on the second PUT.
    const char* diesOn;
    bool replaced;
    bool trimmed;
  };
  // The page's replace is MOVE:3. Dying on it leaves v2, so the fatal request is not carried out;
  // from MOVE:4 on, v3 is live. In the same way the trim is DELETE:1, and only at UNLOCK:1 is the
  // oldest copy gone.
  const Case cases[] = {{"PUT:1", false, false},  {"MKCOL:1", false, false}, {"PUT:2", false, false},
                        {"MOVE:1", false, false}, {"PUT:3", false, false},   {"MOVE:2", false, false},
                        {"MOVE:3", false, false}, {"MOVE:4", true, false},   {"DELETE:1", true, false},
                        {"UNLOCK:1", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diesOn);
    // The number of servers made so far goes into the address, which gives each round a site of
    // its own.
    site_testing::SiteOnServer& server = AddSite(
        "dav", false, "http://www.example.test/dies" + std::to_string(servers_.size()) + "/", {.kill = c.diesOn});
    for (const char* old : {"p.htm.0001.aaaa.bak", "p.htm.0002.bbbb.bak"})
      server.WriteServer(std::string("_baks/") + old, old);
    server.WriteServer("p.htm", "<p>v2</p>");
    const CString page = server.Web("p.htm");
    ASSERT_EQ(Run(kEventEdit, page), 0);
    server.WriteLocal("p.htm", "<p>v3</p>");
    // Two copies stand and two are kept, so the third one, made by this publish, is what pushes
    // 0001 out.
    settings_.rollbackCount = 2;

    // Even when only the unlock is lost the publish counts as failed, because EffectPublish
    // requires that unlock.
    EXPECT_NE(Run(kEventPublish, page), 0) << "a publish the server died in is not done";
    const std::string live = c.replaced ? "<p>v3</p>" : "<p>v2</p>";
    EXPECT_EQ(server.ReadServer("p.htm"), live);
    EXPECT_FALSE(server.ServerHas("p.htm.aside"));
    EXPECT_EQ(server.ServerHas("_baks/p.htm.0001.aaaa.bak"), !c.trimmed);
    EXPECT_EQ(server.ReadServer("_baks/p.htm.0002.bbbb.bak"), "p.htm.0002.bbbb.bak");
    EXPECT_EQ(server.ReadLocal("p.htm"), "<p>v3</p>") << "the draft stays";

    // The next connection reads the page whole.
    server.RestartServer();
    // Reads over WebDAV on a fresh channel and not from the folder, so a page served incomplete
    // would be noticed.
    ChannelPtr channel(NetChannelFactory::createNetChannel("NetIODAV"));
    channel->connect(URI(server.dav()->address("/basic/www/")), nullptr);
    std::ostringstream read;
    channel->getFile(URI(server.dav()->address("/basic/www/p.htm")), read, nullptr);
    EXPECT_EQ(read.str(), live);
  }
}

TEST_F(HandlersTest, ChecksRefuseWhatCannotBeEdited) {
  site_testing::SiteOnServer& server = AddSite("folder");
  // The rows try the scripts folder followed by a slash, at the end of the address, and as the
  // mere start of a longer name, which stays editable.
  struct Case {
    std::string path;
    bool editable;
  } cases[] = {
      {"a.htm", true},
      {"_qvServerScripts/a.htm", false},
      {"x/_qvServerScripts", false},
      {"_qvServerScriptsX/a.htm", true},
      {"_QVtmp/a.htm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanEditPage(server.Web(c.path)), c.editable) << c.path;
  EXPECT_FALSE(CanEditPage(CString(u"http://elsewhere.test/a.htm")));

  FSMException failure(0, CString());
  // The code shows that EditCheck refused the address: EffectEdit has its own test for a trailing
  // slash but throws kFSMStepFailed.
  EXPECT_EQ(Run(kEventEdit, server.Web("folder/"), &failure), kFSMNoFile);
  EXPECT_EQ(failure.message, Text(u"workspace/error/file not found"));
  EXPECT_EQ(Run(kEventEdit, server.Web("_qvServerScripts/a.htm"), &failure), kFSMNoEditPerms);
  // A page missing on the server leaves no lock on either side.
  EXPECT_EQ(Run(kEventEdit, server.Web("missing.htm"), &failure), kFSMStepFailed);
  EXPECT_FALSE(server.LocalHas("missing.htm.LCK"));
  EXPECT_FALSE(server.ServerHas("missing.htm.LCK"));
}

TEST_F(HandlersTest, APageHeldForReviewIsPublishedUnderTheReviewOwner) {
  site_testing::SiteOnServer& server = AddSite("folder");
  server.WriteServer("p.htm", "<p>live</p>");
  const CString page = server.Web("p.htm");
  ASSERT_EQ(Run(kEventEdit, page), 0);
  CString reviewer = Text(u"czWorkflow/workflow lock name"), none;
  ASSERT_EQ(manager_.UnlockItem(page, kLocationLive, CString(), true), 1);
  ASSERT_EQ(manager_.LockItem(page, kLocationLive, reviewer, none), 1);
  // Marks the page as held, so the publish locks it under the reviewer's name. Under Ann's it
  // would be refused, as the reviewer holds the lock.
  services_.heldForReview.insert(pl::ToUtf8(page));
  server.WriteLocal("p.htm", "<p>reviewed</p>");
  ASSERT_EQ(Run(kEventPublish, page), 0);
  EXPECT_EQ(server.ReadServer("p.htm"), "<p>reviewed</p>");
  EXPECT_TRUE(LiveOwner(page).IsEmpty());
}

TEST_F(HandlersTest, ReviewSettingsDecideWhoPublishesAndSends) {
  site_testing::SiteOnServer& server = AddSite("folder");
  server.WriteServer("p.htm", "<p>live</p>");
  const CString page = server.Web("p.htm");
  ASSERT_EQ(Run(kEventEdit, page), 0);
  // The fields publish and send are the expected answers, 0 to allow and 2 to decline. With review
  // off one can publish but not send; with review on and no right to publish, only send; with the
  // right, both.
  struct Case {
    bool review;
    bool mayPublish;
    int publish;
    int send;
  } cases[] = {{false, false, 0, 2}, {true, false, 2, 0}, {true, true, 0, 0}};
  for (const Case& c : cases) {
    services_.reviewWorkflow = c.review;
    services_.mayPublish = c.mayPublish;
    FileStateManager manager(page);
    EXPECT_EQ(PublishCheck(manager), c.publish);
    EXPECT_EQ(SendCheck(manager), c.send);
  }
  // An address with no site is answered with an exception and not with 2.
  FileStateManager elsewhere(CString(u"http://nosite.test/p.htm"));
  EXPECT_THROW(SendCheck(elsewhere), FSMException);
  EXPECT_THROW(PublishCheck(elsewhere), FSMException);
}

TEST_F(HandlersTest, APageHandedOverIsTakenAsTheReviewersCopy) {
  site_testing::SiteOnServer& server = AddSite("folder");
  // The relative image link is there to show the rewriting: seen from news/, the picture lies at
  // ../wip/pic.gif.
  server.WriteServer("wip/p.htm", "<html><body><img src=\"pic.gif\"></body></html>");
  const CString source = server.Web("wip/p.htm");
  const CString target = server.Web("news/p.htm");
  SendOpArgs args;
  args.sourceURL = source;
  args.targetURL = target;
  EXPECT_EQ(Run(kEventEditWIP, target, nullptr, &args), 0);
  EXPECT_TRUE(server.ReadLocal("news/p.htm").find("../wip/pic.gif") != std::string::npos)
      << server.ReadLocal("news/p.htm");
  EXPECT_TRUE(server.LocalHas("news/p.htm.LCK"));
  // The arguments above do not set isDraft, so the page is taken as an unmodified dependency.
  EXPECT_EQ(Note(target, note_keys::kCurrentState), CString(u"unmodified"));
  EXPECT_EQ(Note(target, note_keys::kIsDependency), CString(u"isDependency"));
  EXPECT_EQ(Note(target, note_keys::kLastSubmitter), CString(u"Ann"));
  FileStateManager withoutArgs(target);
  // Called directly and without SendOpArgs, the effect declines before it touches a file.
  EXPECT_EQ(EffectEditWIP(withoutArgs), 2);
}

}  // namespace
