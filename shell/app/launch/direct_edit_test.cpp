// Files opened for direct editing from outside, in the real program on the
// offscreen platform: what is refused with which message, what warns and
// still opens, and a connection key that is imported instead of opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/afx/view.h"
#include "platform/base/strings/utf.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_box.h"
#include "shell/app/launch/direct_edit_workspace.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

using DirectEditTest = ProgramRunTest;

// Stands in for a frame's workspace: each action and each question about a page is logged as a
// verb and a file name, in call order, and the answers come from the fields a test sets. GoTo
// alone changes the current address, so ShowsPage stays false until the first GoTo.
class RecordingWorkspace : public DirectEditWorkspace {
 public:
  CString PickFramesetPage(const CString& address) override {
    events.push_back("pick " + Name(address));
    return chosen;
  }
  int FileState(const CString& address) override {
    events.push_back("state " + Name(address));
    return state;
  }
  bool ShowsPage() override { return !current.IsEmpty(); }
  void GoToStartPage() override { events.push_back("start page"); }
  void SwitchToBrowsing() override { events.push_back("browse"); }
  void BeginEditing(const CString& address) override { events.push_back("edit " + Name(address)); }
  CString CurrentAddress() override { return current; }
  void GoTo(const CString& address) override {
    events.push_back("go " + Name(address));
    current = address;
  }
  void ScheduleRefresh() override { events.push_back("refresh"); }

  // The file name of an address, in the drive form or the sites' own.
  static std::string Name(const CString& address) {
    const std::string text = pl::ToUtf8(address.View());
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return text.substr(text.find_last_of("/\\") + 1);
  }

  // Returned by the picker; left empty it plays a user who chose no page.
  CString chosen;
  int state = kFileStateUnmodified;
  CString current;
  std::vector<std::string> events;
};

// The lookup is a plain function pointer and its lambda can capture nothing, so the workspace
// reaches it through this global.
RecordingWorkspace* directEditWorkspace = nullptr;

// Runs one file of each kind through direct editing and compares four things: the returned frame,
// whether the page is open, the box's icon and the box's text.
TEST_F(DirectEditTest, RefusalsWarningsAndKeys) {
  const std::string readOnly = Write("read-only.html");
  ::chmod(readOnly.c_str(), 0444);
  const std::string locked = Write("locked.html");
  // The lock lies beside the page under its full name plus .LCK. Its text holds owner and e-mail
  // address around "||"; the owner is somebody else, so the page is refused and the box names the
  // owner.
  Write("locked.html.LCK", "Ann Other||ann@example.com");
  const std::string key = Write("site.stc", "key");
  const std::string unknown = Write("notes.xyz", "text");
  const std::string missing = std::string(scratch_ / "pages") + "/missing.html";
  const std::string plain = Write("plain.html");

  const struct {
    std::string path;
    bool opens;
    UINT icon;       // 0: no box
    const char* in;  // what the box names
    // True where the extension alone settles the matter, before the active frame is looked up.
    // Later refusals, such as the missing or locked file, still return the frame.
    bool nullResult;
  } cases[] = {
      {plain, true, 0, nullptr, false},
      {readOnly, true, MB_ICONEXCLAMATION, "read-only.html", false},
      {locked, false, MB_ICONSTOP, "Ann Other", false},
      {missing, false, MB_ICONSTOP, "missing.html", false},
      {unknown, false, MB_ICONSTOP, nullptr, true},
      {key, false, 0, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    pl::ScriptedMessageBoxes boxes;
    // Taken before the call, because direct editing returns the frame that was active when it
    // started.
    CFrameWnd* activeBefore = app_->GetActiveFrame();
    CFrameWnd* result = app_->OpenFileForDirectEdit(CString(pl::FromUtf8(c.path)));
    PumpUntilIdle();
    EXPECT_EQ(result, c.nullResult ? nullptr : activeBefore);
    // One window shows the page opened last.
    EXPECT_EQ(FrameCount(), 1u);
    EXPECT_EQ(app_->FindOpenDocument(CString(pl::FromUtf8(c.path))) != nullptr, c.opens);
    if (c.icon == 0) {
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    // Must stop the test on failure: the lines below index the first box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The mask keeps the icon bits of the box type and drops those for buttons and defaults.
    EXPECT_EQ(boxes.Shown()[0].type & 0xF0, c.icon);
    const std::string text = pl::ToUtf8(boxes.Shown()[0].text);
    if (c.in) {
      EXPECT_NE(text.find(c.in), std::string::npos) << text;
    }
  }
  // Checked after the loop, so it also shows that none of the other five files reached the import.
  ASSERT_EQ(app_->imported.size(), 1u);
  EXPECT_EQ(pl::ToUtf8(app_->imported[0].View()), key);
}

// Takes one open page through the settings 0, 1 and 2, then a suspended watch, then deletion of
// its file. The stages share the page and its remembered file stamp, so each has to leave no
// change pending for the next.
TEST_F(DirectEditTest, PagesChangedOnDiskFollowTheSynchronisationPreference) {
  const std::string path = Write("watched.html", "<html><body>first</body></html>");
  const CString widePath(pl::FromUtf8(path));
  app_->OpenFileForDirectEdit(widePath);
  PumpUntilIdle();
  CZCorvelDoc* page = app_->FindOpenDocument(widePath);
  ASSERT_NE(page, nullptr);
  // The page's design pane registered an untitled placeholder beside it.
  bool placeholder = false;
  for (CDocTemplate* docTemplate : app_->GetDocTemplates())
    for (CDocument* document : docTemplate->GetDocuments())
      placeholder = placeholder || document->GetPathName().IsEmpty();
  EXPECT_TRUE(placeholder);
  EXPECT_EQ(app_->FindOpenDocument(CString()), nullptr) << "an untitled document has no path to be found by";
  // Reads the document in memory, not the file, and so tells whether a reload took place.
  const auto source = [&] {
    CString text;
    page->WriteSource(text);
    return pl::ToUtf8(text.View());
  };
  int round = 0;
  // Each rewrite is longer than the last, so the change shows in the size
  // whatever the clock's resolution.
  const auto rewrite = [&] {
    // Round 1 writes "round xxx", round 2 "round xxxxxx". A shorter text would be found inside a
    // longer one, but the tests seek just the newest and longest, which no earlier content can
    // contain.
    ++round;
    Write("watched.html", "<html><body>round " + std::string(static_cast<size_t>(round) * 3, 'x') + "</body></html>");
    return "round " + std::string(static_cast<size_t>(round) * 3, 'x');
  };
  // A reference into the live preferences: each assignment below counts from the next check on.
  auto& synch = GetPrefsModel().externalSync.synchType;

  // With 0 an ordinary check leaves the page alone, while the same check with true as its first
  // argument reloads it.
  synch = 0;
  std::string text = rewrite();
  {
    pl::ScriptedMessageBoxes boxes;
    CheckOpenDocumentsForOutsideChanges(false, 0);
    EXPECT_EQ(source().find(text), std::string::npos) << "not watched";
    CheckOpenDocumentsForOutsideChanges(true, 0);
    EXPECT_NE(source().find(text), std::string::npos) << "forced";
    EXPECT_TRUE(boxes.Shown().empty());
  }
  synch = 1;
  text = rewrite();
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(AnyDocumentChangedOnDisk()) << "only the asking setting reports";
    CheckOpenDocumentsForOutsideChanges(false, 0);
    EXPECT_NE(source().find(text), std::string::npos) << "reloaded silently";
    EXPECT_TRUE(boxes.Shown().empty());
  }
  synch = 2;
  text = rewrite();
  {
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(AnyDocumentChangedOnDisk());
    // The answer is queued beforehand because the box is raised and answered inside the check.
    boxes.Answer(IDNO);
    CheckOpenDocumentsForOutsideChanges(false, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type & 0xF0, MB_ICONQUESTION);
    EXPECT_EQ(source().find(text), std::string::npos) << "kept";
    // No answer is queued this time, since no second box is expected: the count has to stay at 1.
    CheckOpenDocumentsForOutsideChanges(false, 0);
    EXPECT_EQ(boxes.Shown().size(), 1u) << "a refused change is not offered again";
    // Another rewrite is a new change, so the earlier refusal does not cover it and the question
    // comes again.
    text = rewrite();
    boxes.Answer(IDYES);
    CheckOpenDocumentsForOutsideChanges(false, 0);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(source().find(text), std::string::npos);
  }
  {
    // While suspended, even a forced check passes over the change.
    SuspendOutsideChangeWatch();
    text = rewrite();
    pl::ScriptedMessageBoxes boxes;
    CheckOpenDocumentsForOutsideChanges(true, 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "suspended";
    ResumeOutsideChangeWatch();
    // Takes the file's present state as known, so that the rewrite skipped during the suspension
    // is not left over as a change for the deletion stage.
    page->RefreshFileStamp();
  }
  // Deleted: marked modified, warned about, and still open.
  const size_t frames = FrameCount();
  std::filesystem::remove(path);
  {
    pl::ScriptedMessageBoxes boxes;
    CheckOpenDocumentsForOutsideChanges(false, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(pl::ToUtf8(boxes.Shown()[0].text).find("watched.html"), std::string::npos);
  }
  // The page in memory is now the last copy of its text, so it has to count as unsaved.
  EXPECT_TRUE(page->IsModified());
  PumpUntilIdle();
  EXPECT_EQ(FrameCount(), frames);
  EXPECT_EQ(app_->FindOpenDocument(widePath), page);
  // Closes without asking at the end of the test.
  page->SetModifiedFlag(FALSE);
}

// Sends a list with one open and one closed page, then uses the same message as a query. The
// query's result is 1 only for a page both open and modified.
TEST_F(DirectEditTest, AListBringsUpOpenPagesAndOpensTheOthers) {
  const std::string a = Write("a.html");
  const std::string b = Write("b.html");
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(a)));
  PumpUntilIdle();
  ASSERT_EQ(FrameCount(), 1u);
  pl::ScriptedMessageBoxes boxes;
  EXPECT_EQ(app_->OnLaunchDocumentListMessage(CString(pl::FromUtf8(a + " " + b))), 0);
  PumpUntilIdle();
  EXPECT_EQ(FrameCount(), 1u) << "a was open and brought up; b then took its window";
  EXPECT_NE(app_->FindOpenDocument(CString(pl::FromUtf8(b))), nullptr);
  // The switch turns the message into a question: b is open but unmodified, so the answer is 0,
  // and 1 once the flag is set below.
  EXPECT_EQ(app_->OnLaunchDocumentListMessage(CString(pl::FromUtf8(b + " /checkForDocOpenAndModified"))), 0);
  app_->FindOpenDocument(CString(pl::FromUtf8(b)))->SetModifiedFlag(TRUE);
  EXPECT_EQ(app_->OnLaunchDocumentListMessage(CString(pl::FromUtf8(b + " /checkForDocOpenAndModified"))), 1);
  app_->FindOpenDocument(CString(pl::FromUtf8(b)))->SetModifiedFlag(FALSE);
  EXPECT_EQ(FrameCount(), 1u);
  EXPECT_TRUE(boxes.Shown().empty());
}

// Follows the activation messages in the order Windows sends them: leaving clears the active mark,
// returning arms a pending first activation, and the next WM_ACTIVATE uses it up and compares the
// files.
TEST_F(DirectEditTest, ComingBackToTheProgramComparesThePagesWithTheirFiles) {
  const std::string path = Write("returning.html", "<html><body>before</body></html>");
  const CString widePath(pl::FromUtf8(path));
  app_->OpenFileForDirectEdit(widePath);
  PumpUntilIdle();
  CZCorvelDoc* page = app_->FindOpenDocument(widePath);
  ASSERT_NE(page, nullptr);
  const auto source = [&] {
    CString text;
    page->WriteSource(text);
    return pl::ToUtf8(text.View());
  };
  // Silent reloading makes the comparison visible in the page's source without a box to answer.
  GetPrefsModel().externalSync.synchType = 1;
  Write("returning.html", "<html><body>after the outside edit</body></html>");
  CWnd* main = app_->m_pMainWnd;
  // An activation without leaving the program first compares nothing.
  main->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  PumpUntilIdle();
  EXPECT_EQ(source().find("after the outside edit"), std::string::npos);
  // Away and back: the first activation afterwards does.
  main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(CZCorvelFrame::ApplicationActive());
  main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(CZCorvelFrame::PendingFirstActivation());
  main->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(CZCorvelFrame::PendingFirstActivation());
  PumpUntilIdle();
  EXPECT_NE(source().find("after the outside edit"), std::string::npos);

  // A click that brings the program back while a page's file changed is
  // only an activation when the user is to be asked.
  GetPrefsModel().externalSync.synchType = 2;
  Write("returning.html", "<html><body>changed again, and longer</body></html>");
  auto* frame = dynamic_cast<CZCorvelFrame*>(page->GetViews().front()->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  main->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  // The click is swallowed, so it cannot act on the page before the user has been asked. Handling
  // it also marks the program active, which is why the same message sent again is let through
  // although the file still differs.
  EXPECT_EQ(frame->SendMessage(WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATEANDEAT);
  EXPECT_TRUE(CZCorvelFrame::ApplicationActive());
  EXPECT_NE(frame->SendMessage(WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATEANDEAT) << "marked active already";
  // Accepts the file as it stands, so the change is not raised again while the test ends.
  page->RefreshFileStamp();
}

// Drives direct editing against the recording workspace and compares the exact order of calls for
// a chosen frameset page, a draft, a cancelled choice and a missing file.
TEST_F(DirectEditTest, AFrameWithAWorkspaceEditsThePageThereAndAFramesetAsksWhichPage) {
  const std::string first = Write("first.html");
  // Opened before the lookup is registered, so it gets an ordinary document window; direct editing
  // needs an active frame to find a workspace for.
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(first)));
  PumpUntilIdle();
  ASSERT_NE(app_->GetActiveFrame(), nullptr);
  const std::string frameset =
      Write("frames.html",
            "<html><frameset cols=\"50%,50%\"><frame src=\"left.html\"><frame src=\"right.html\"></frameset></html>");
  const std::string left = Write("left.html");
  const std::string drafted = Write("drafted.html");

  RecordingWorkspace workspace;
  directEditWorkspace = &workspace;
  SetDirectEditWorkspaceLookup([](CFrameWnd*) -> DirectEditWorkspace* { return directEditWorkspace; });
  const size_t frames = FrameCount();
  pl::ScriptedMessageBoxes boxes;

  PathToFileURL(CString(pl::FromUtf8(left)), workspace.chosen);
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(frameset)));
  // The state is unmodified and no address is current, so the start page comes first, then
  // browsing, editing and the move to left.html. The frameset itself is never asked for its state,
  // because the chosen page has replaced it by then.
  EXPECT_EQ(workspace.events, (std::vector<std::string>{"pick frames.html", "state left.html", "start page", "browse",
                                                        "edit left.html", "go left.html", "refresh"}));

  workspace.events.clear();
  workspace.state = kFileStateDraft;
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(drafted)));
  // Only the address differs from the current left.html, so the single step left is to go there.
  EXPECT_EQ(workspace.events, (std::vector<std::string>{"state drafted.html", "go drafted.html", "refresh"}))
      << "a draft is being edited already";

  workspace.events.clear();
  workspace.chosen.Empty();
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(frameset)));
  EXPECT_EQ(workspace.events, (std::vector<std::string>{"pick frames.html", "refresh"})) << "no page chosen";

  workspace.events.clear();
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(std::string(scratch_ / "pages") + "/gone.html")));
  // A file without attributes is not examined for a frameset and is refused before its state is
  // asked; the refresh still runs.
  EXPECT_EQ(workspace.events, (std::vector<std::string>{"refresh"}));
  EXPECT_EQ(boxes.Shown().size(), 1u) << "the missing file is reported";

  PumpUntilIdle();
  EXPECT_EQ(FrameCount(), frames) << "the workspace shows the pages: no document window opens";
  // The lookup outlives the test while the workspace is on its stack, so both pointers are cleared
  // before it is destroyed.
  SetDirectEditWorkspaceLookup(nullptr);
  directEditWorkspace = nullptr;
}

}  // namespace
