// The page handed to the outside code editor over the user's own socket: a
// listener in this process stands in for the editor and answers through
// this thread's message queue.
#include "shell/app/outside/code_editor_handoff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "platform/fs/scratch_folder.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startup/instance_channel.h"

namespace {

// The peeks below filter on this number alone, so other messages in the thread's queue do not end
// the wait.
constexpr UINT kCodeEditorMessage = WM_USER + 41;

// Gives each test a private runtime folder and puts the editor values back afterwards, since the
// preferences model is shared by the whole process.
class CodeEditorHandoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(scratch_ / "run");
    // The XDG rules ask for a runtime folder that only its owner can enter; a newly created folder
    // usually grants more than that.
    std::filesystem::permissions(scratch_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);
    editorBefore_ = GetPrefsModel().externalEditor.values();
  }
  void TearDown() override {
    GetPrefsModel().externalEditor.values() = editorBefore_;
    unsetenv("XDG_RUNTIME_DIR");
  }
  // Sets the flag along with the path, because HandPageToCodeEditor looks at isLodgeline and never
  // at the path itself.
  static void UseEditor(const char16_t* path) {
    GetPrefsModel().externalEditor.path = path;
    GetPrefsModel().externalEditor.isLodgeline = IsLodgelineVersion3OrLater(CString(path));
  }

  pl::ScratchFolder scratch_{"code-editor-handoff"};
  ExternalEditorValues editorBefore_;
};

TEST_F(CodeEditorHandoffTest, OnlyTheConfiguredCodeEditorListeningAsTheUserGetsThePage) {
  const CString page(u"/home/u/site/it's \"a\" page.html");
  InstanceChannel editor(InstanceChannel::CodeEditorSocketPath());
  ASSERT_TRUE(editor.Listen(::GetCurrentThreadId(), kCodeEditorMessage));

  struct Case {
    const char16_t* editorPath;
    int answer;
    bool shown;
  };
  // Both cases are accepted and differ only in the answer, so the 0 shows that acceptance alone
  // does not make the result true.
  const Case cases[] = {
      {u"C:\\Tools\\Lodgeline5.exe", 1, true},
      {u"C:\\Tools\\Lodgeline5.exe", 0, false},
  };
  for (const Case& c : cases) {
    UseEditor(c.editorPath);
    // The hand-over runs on a second thread because it waits for a reply that this thread gives
    // further down; a direct call here would leave nobody to answer.
    auto handed = std::async(std::launch::async, [&] { return HandPageToCodeEditor(page); });
    MSG msg;
    while (!::PeekMessage(&msg, nullptr, kCodeEditorMessage, kCodeEditorMessage, PM_REMOVE)) ::WaitMessage();
    std::u16string line;
    // The message's wParam identifies the request, so the same value is used to read its text and
    // to answer it.
    ASSERT_TRUE(editor.TakeRequest(msg.wParam, line));
    EXPECT_EQ(line, std::u16string(page.View())) << "the path, as it is";
    editor.Answer(msg.wParam, HandoffStatus::Accepted, c.answer);
    EXPECT_EQ(handed.get(), c.shown) << c.answer;
  }

  // Another outside editor: nothing is sent to anyone.
  UseEditor(u"C:\\Tools\\notepad.exe");
  // The listener is still up here, so the false comes from the preference and not from a failed
  // connection.
  EXPECT_FALSE(HandPageToCodeEditor(page));
  MSG msg;
  EXPECT_FALSE(::PeekMessage(&msg, nullptr, kCodeEditorMessage, kCodeEditorMessage, PM_REMOVE));
  editor.StopListening();

  // The code editor configured but not running.
  UseEditor(u"C:\\Tools\\Lodgeline+.exe");
  // This name sets the flag, so the call passes the preference check and fails for want of a
  // listener.
  EXPECT_FALSE(HandPageToCodeEditor(page));
}

}  // namespace
