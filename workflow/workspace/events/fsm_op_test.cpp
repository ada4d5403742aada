/*
 * Checks three pieces that workspace actions rest on: RunFSMOp turning an op's failure into a
 * message box and a result, the mapping from workspace events to file-state events, and the naming
 * of a new draft by PublishAsMakeNewFileOp. The box tests run a ThrowingOp against scripted
 * answers, so a retry shows up both in the op's run count and in the list of boxes shown. Expected
 * texts are looked up in string tables loaded from the real workspace strings. The draft test
 * works on a page with a live and a local copy.
 */
#include "workflow/dialogs/fsm_op.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SiteManager/handlers/handlers_test_fixture.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/fsm_exception.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// Throws what it is given on each run, then returns once the failures are
// used up.
class ThrowingOp final : public FSMOp {
 public:
  ThrowingOp(std::function<void()> failure, int failures) : failure_(std::move(failure)), failures_(failures) {}
  void Run() override {
    ++runs;
    // The count goes up first, so failures_ is the number of leading runs that fail: with 2, runs
    // 1 and 2 call failure_ and run 3 returns.
    if (runs <= failures_) failure_();
  }
  int runs = 0;

 private:
  std::function<void()> failure_;
  int failures_;
};

class RunFSMOpTest : public ConfigurationTest {
 protected:
  // The shared strings file has to be written before LoadStringTables, since the lookups in Text
  // and Someone depend on the loaded tables.
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/workspace.xml", pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/workspace.xml"));
    LoadStringTables();
  }
  static std::string Text(const char16_t* key) { return pl::ToUtf8(LookupLocalizedString(key)); }
  // The text expected for a locked page, where who is the name alone or, when there is an e-mail
  // address, the name followed by the address in brackets.
  static std::string Someone(const char* who) {
    CString text;
    FormatLocalizedString(text, u"workspace/error/someone editing", CString(pl::FromUtf8(who)));
    return pl::ToUtf8(text.View());
  }
};

struct RunCase {
  const char* name;
  std::function<void()> failure;
  UINT flags;
  // One answer for each box, in the order shown; a case without a box has none, so answers and
  // boxes have the same length in each row.
  std::vector<int> answers;
  int result;
  // Also decides how often the op throws. A result of 0 means the last run succeeds, so 3 runs
  // give 2 failures, while 2 runs that end in result 2 also give 2 failures.
  int runs;
  // Texts of the boxes shown, in order; none for no box.
  std::vector<std::string> boxes;
};

TEST_F(RunFSMOpTest, EachFailureGivesItsBoxAndResult) {
  // The inner closure captures by value because it runs long after this call has returned; the
  // texts it points to are string literals, which last as long as the program.
  const auto fsm = [](int code, const char* name, const char* email) {
    return [=] {
      throw FSMException(code, u"http://x/p.htm", CString(), nullptr, nullptr, CString(pl::FromUtf8(name)),
                         CString(pl::FromUtf8(email)));
    };
  };
  const auto site = [](int code, const char* message) {
    return [=] {
      throw CZSiteManagerException(CString(pl::FromUtf8(message)), kSMOpUnspecified, code, 1, CString(), CString(), 0);
    };
  };
  // Result 0 is success, 1 a failure, and 2 a cancel, whether thrown by the op or chosen in the
  // retry box. A cancelled site operation gives 1 but shows no box. An exception of no known type,
  // here a plain int, still brings up one box.
  const std::vector<RunCase> cases = {
      {"returns", [] {}, kFSMOpBoxRetry, {}, 0, 1, {}},
      {"cancelled op", [] { throw FSMOpCancelException(); }, kFSMOpBoxRetry, {}, 2, 1, {}},
      {"site cancelled", site(kSMCancelled, "x"), kFSMOpBoxRetry, {}, 1, 1, {}},
      {"server not responding",
       site(15, "x"),
       kFSMOpBoxOK,
       {IDOK},
       1,
       1,
       {Text(u"sitemanager/status/server not responding title")}},
      {"site message", site(kSMRefused, "refused"), kFSMOpBoxOK, {IDOK}, 1, 1, {"refused"}},
      {"site without message",
       site(kSMRefused, ""),
       kFSMOpBoxOK,
       {IDOK},
       1,
       1,
       {Text(u"workspace error handling/unspecified CZSiteManagerException")}},
      {"locked with e-mail",
       fsm(kFSMLockRefused, "Bo", "bo@x.test"),
       kFSMOpBoxOK,
       {IDOK},
       1,
       1,
       {Someone("Bo (bo@x.test)")}},
      {"locked by name only", fsm(kFSMLockRefused, "Bo", ""), kFSMOpBoxOK, {IDOK}, 1, 1, {Someone("Bo")}},
      {"fsm without message",
       fsm(kFSMStepFailed, "", ""),
       kFSMOpBoxOK,
       {IDOK},
       1,
       1,
       {Text(u"workspace error handling/unspecified FSMException")}},
      {"retried twice then done",
       site(kSMRefused, "again"),
       kFSMOpBoxRetry,
       {IDRETRY, IDRETRY},
       0,
       3,
       {"again", "again"}},
      {"retry then cancel", site(kSMRefused, "again"), kFSMOpBoxRetry, {IDRETRY, IDCANCEL}, 2, 2, {"again", "again"}},
      {"unknown failure", [] { throw 42; }, kFSMOpBoxOK, {IDOK}, 1, 1, {""}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    pl::ScriptedMessageBoxes boxes;
    // The answers are queued before the op runs, as RunFSMOp asks for them while it is still
    // looping.
    for (int answer : c.answers) boxes.Answer(answer);
    // Every run throws but a successful last one.
    ThrowingOp op(c.failure, c.runs - (c.result == 0 ? 1 : 0));
    EXPECT_EQ(RunFSMOp(op, c.flags), c.result);
    EXPECT_EQ(op.runs, c.runs);
    // Ends the test on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(boxes.Shown().size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(pl::ToUtf8(boxes.Shown()[i].text), c.boxes[i]);
      // The low byte of a message box type holds its buttons and icon; the default button and
      // modality bits above it are left out of the comparison.
      EXPECT_EQ(boxes.Shown()[i].type & 0xFF, c.flags);
    }
  }
}

TEST_F(RunFSMOpTest, AFileFailureShowsItsOwnMessage) {
  pl::ScriptedMessageBoxes boxes;
  // AfxThrowFileException throws a CFileException by pointer, unlike the exceptions in the table
  // above. Only the file name is looked for below, so the wording around it may change.
  ThrowingOp op([] { AfxThrowFileException(CFileException::fileNotFound, -1, u"C:\\gone.htm"); }, 1);
  EXPECT_EQ(RunFSMOp(op, kFSMOpBoxOK), 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(pl::ToUtf8(boxes.Shown()[0].text).find("gone.htm"), std::string::npos);
}

TEST(WorkspaceEventMap, EachWorkspaceEventDrivesItsFileStateEvent) {
  // The map is many to one: kEdit and kEditWIP both drive 1, and kSend, kSendWIP and kTakeBackWIP
  // all drive 4. The last two rows pass bare numbers, 23 and -1, which have to give 9 just as
  // kFinishLater does.
  const std::vector<std::pair<int, int>> map = {
      {ws_event::kCreate, 0},
      {ws_event::kEdit, 1},
      {ws_event::kEditWIP, 1},
      {ws_event::kPublish, 3},
      {ws_event::kPublishWIP, 3},
      {ws_event::kSaveAndPublish, 7},
      {ws_event::kRevert, 5},
      {ws_event::kCancelWIP, 5},
      {ws_event::kClose, 8},
      {ws_event::kDelete, 6},
      {ws_event::kSend, 4},
      {ws_event::kSendWIP, 4},
      {ws_event::kTakeBackWIP, 4},
      {ws_event::kSaveAsAndPublish, 9},
      {ws_event::kFinishLater, 9},
      {ws_event::kOpenDraft, 9},
      {ws_event::kEmailReview, 9},
      {ws_event::kBrowserPreview, 9},
      {ws_event::kPublishAs, 9},
      {ws_event::kRemovePage, 9},
      {ws_event::kDeleteUnasked, 9},
      {23, 9},
      {-1, 9},
  };
  for (const auto& [event, fileStateEvent] : map)
    EXPECT_EQ(WorkspaceManager::ToFileStateEvent(event), fileStateEvent) << "event " << event;
}

class PublishAsNewFileTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    server_ = &AddSite("folder");
    server_->WriteServer("news/page.htm", "<html><body>live</body></html>");
    server_->WriteLocal("news/page.htm", "<html><body>draft</body></html>");
  }
  site_testing::SiteOnServer* server_ = nullptr;
};

TEST_F(PublishAsNewFileTest, ANewDraftTakesTheWantedNameOrAFreeOneBesideThePage) {
  const CString page = server_->Web("news/page.htm");
  CString wanted = server_->Web("news/renamed.htm");
  // The query on the page address must not matter, because Run strips it before using the address.
  PublishAsMakeNewFileOp named(page + u"?x=1", &wanted);
  ASSERT_EQ(RunFSMOp(named, kFSMOpBoxOK), kFSMOpSucceeded);
  EXPECT_EQ(wanted, server_->Web("news/renamed.htm")) << "the name given is used unchanged";
  EXPECT_EQ(GetFileState(wanted, true), kStateNew);

  // Left empty, so Run has to find a name itself and write the new draft's address back here.
  CString chosen;
  PublishAsMakeNewFileOp free(page, &chosen);
  ASSERT_EQ(RunFSMOp(free, kFSMOpBoxOK), kFSMOpSucceeded);
  const CString folder = server_->Web("news/");
  // Strictly longer than the folder, so that a file name is left after the prefix compared next.
  ASSERT_GT(chosen.GetLength(), folder.GetLength());
  EXPECT_EQ(chosen.Left(folder.GetLength()), folder) << pl::ToUtf8(chosen.View());
  EXPECT_EQ(chosen.Right(4), u".htm");
  EXPECT_NE(chosen, page);
  EXPECT_EQ(chosen.Find(u"?"), -1);
  EXPECT_EQ(GetFileState(chosen, true), kStateNew) << pl::ToUtf8(chosen.View());
  EXPECT_EQ(Note(chosen, note_keys::kUnplaced), CString(u"yes")) << "its place is chosen as it is published";
}

}  // namespace
