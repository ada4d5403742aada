// The application's message boxes: in automated-test mode a line of the test
// log and no box; otherwise real boxes of the dialog layer on the offscreen
// platform, answered by injected button clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/afx/frame_wnd.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_state.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/tool_window_stacking.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/messages/test_output.h"

namespace {

constexpr int kIconId = 20;
// The mark U+FEFF in UTF-8. The tests expect it once, at the head of a file, however many records
// follow.
const std::string kBom = "\xEF\xBB\xBF";

// Gives each test a fresh CorvelApp, with the GUI runtime and dialog classes ready. A test that
// lets a real box open answers it from the callback given to SetDialogAutomation, which runs while
// ShowMessageBox is still waiting.
class MessageBoxTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
  }
  void TearDown() override {
    // The callbacks capture locals of the test body by reference, so none may stay installed once
    // the body has returned.
    pl::SetDialogAutomation(nullptr);
    // Test mode is the whole process's: later tests' boxes would answer unseen.
    app_.SetAutomatedTest(FALSE);
    ConfigurationTest::TearDown();
  }

  // Returns the file's bytes with the byte-order mark still in front, so the comparisons cover the
  // mark too.
  std::string Log(const char* name) { return Read(Native(std::string("user/RUV_output/") + name)); }

  // AppMessageBox and the framework's handler find the application through GetCorvelApp and are
  // not handed this member.
  CorvelApp app_;
};

// Covers the three ways in: a direct call, the framework's AfxMessageBox and a text id. Should a
// box open after all, the callback ends it with IDNO, so the test fails on the answer instead of
// waiting for a click.
TEST_F(MessageBoxTest, InTestModeEveryBoxAnswersOkAndIsLoggedEscapedWithOneByteOrderMark) {
  bool shown = false;
  pl::SetDialogAutomation([&](HWND hwnd) {
    shown = true;
    EndDialog(hwnd, IDNO);
  });
  app_.SetAutomatedTest(TRUE);
  EXPECT_EQ(AppMessageBox(nullptr, u"Replace <b> & keep \"it\"?", MB_YESNO, 0), IDOK);
  EXPECT_EQ(AfxMessageBox(u"From the framework", MB_YESNOCANCEL | MB_ICONQUESTION), IDOK);
  EXPECT_EQ(AppMessageBoxId(nullptr, 3040, MB_OK, static_cast<UINT>(-1)), IDOK);
  EXPECT_FALSE(shown);
  // The expected line is built from the loaded text, so the wording of 3040 may change as long as
  // it holds no character that TestLogLine escapes.
  CString text;
  text.LoadString(3040);
  EXPECT_EQ(Log("messages.xml"), kBom + "<message> Replace &lt;b&gt; &amp; keep \"it\"? </message>\n" +
                                     "<message> From the framework </message>\n" + "<message> " +
                                     pl::ToUtf8(text.View()) + " </message>\n");
}

TEST_F(MessageBoxTest, TestOutputIsAppendedNeverTruncatedAndTheEnvironmentRecordsQuitOnAssert) {
  ASSERT_TRUE(AppendTestOutput(u"results", u"snap.txt", u"first\n"));
  ASSERT_TRUE(AppendTestOutput(u"results", u"snap.txt", u"second \u00e9\n"));
  // The accented letter U+00E9 must arrive as the two bytes C3 A9, and the second append must add
  // no second mark.
  EXPECT_EQ(Log("results/snap.txt"), kBom + "first\nsecond \xC3\xA9\n");
  SetQuitOnAssert(true);
  ASSERT_TRUE(WriteTestEnvironment());
  // The flag is global to the process, so this both prepares the second record and leaves it off
  // for later tests.
  SetQuitOnAssert(false);
  ASSERT_TRUE(WriteTestEnvironment());
  EXPECT_EQ(Log("testenv.xml"), kBom +
                                    "<test_env>\n<quit_on_assert>true</quit_on_assert>\n</test_env>\n"
                                    "<test_env>\n<quit_on_assert>false</quit_on_assert>\n</test_env>\n");
}

// A plain top-level window of the thread, which a box must disable.
HWND MakeTopLevelWindow() {
  // A window class name can be registered only once per process, and this function is called
  // several times, so the first result is kept.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"BoxTestWindow";
    return RegisterClassW(&wc) != 0;
  }();
  // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
  // void.
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"BoxTestWindow", u"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                         nullptr, nullptr, nullptr);
}

TEST_F(MessageBoxTest, ABoxShowsItsIconDisablesTheOtherWindowsAndStopsRestackingUntilAnswered) {
  const HWND other = MakeTopLevelWindow();
  ASSERT_NE(other, nullptr);
  struct Case {
    UINT type;
    int answer;
    bool icon;
  };
  // The first two types get the exclamation icon added, MB_ABORTRETRYIGNORE stays without one, and
  // the last brings its own. The icon field tells only whether an icon is there, not which one.
  const Case cases[] = {
      {MB_YESNO, IDNO, true},
      {MB_OK, IDOK, true},
      {MB_ABORTRETRYIGNORE, IDRETRY, false},
      {MB_YESNO | MB_ICONSTOP, IDYES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // otherEnabled and restacking start with the values that fail, so a callback that never ran
    // cannot pass for a disabled window.
    bool seen = false, hadIcon = false, otherEnabled = true, restacking = true;
    std::u16string caption;
    // The state has to be sampled in here, since ShowMessageBox has restored it by the time it
    // returns. The click comes last because it ends the box.
    pl::SetDialogAutomation([&](HWND box) {
      seen = true;
      hadIcon = GetDlgItem(box, kIconId) != nullptr;
      otherEnabled = IsWindowEnabled(other);
      restacking = IsToolWindowRestackingOn();
      char16_t buffer[64] = {};
      GetWindowTextW(box, buffer, 64);
      caption = buffer;
      SendMessageW(GetDlgItem(box, c.answer), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(app_.ShowMessageBox(nullptr, u"Go on?", c.type, 0), c.answer);
    EXPECT_TRUE(seen);
    EXPECT_EQ(hadIcon, c.icon);
    EXPECT_FALSE(otherEnabled);
    EXPECT_FALSE(restacking);
    EXPECT_EQ(caption, u"Quillory");
    // From here on the checks are that each box put everything back, which the next case also
    // relies on.
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsToolWindowRestackingOn());
    EXPECT_TRUE(app_.IsModelessEnabled());
  }
  DestroyWindow(other);
}

// The program's modeless windows: a floating panel frame and the find
// dialog.
class ModelessDouble : public FrameNeighbours {
 public:
  // The windows are bare handles made with CreateWindowExW, so a CWnd is looked up for them on
  // each call.
  std::vector<CWnd*> FloatingPanelFrames() override { return {CWnd::FromHandle(panel)}; }
  CWnd* FindDialog() override { return CWnd::FromHandle(find); }
  HWND panel = nullptr;
  HWND find = nullptr;
};

// The nesting count runs 1, 2, 1, 0 over the first four calls, and the fifth, a TRUE with nothing
// to match, leaves it at 0.
TEST_F(MessageBoxTest, ModelessWindowsTakeNoInputUntilTheLastStepThatStoppedThemEnds) {
  ModelessDouble modeless;
  modeless.panel = MakeTopLevelWindow();
  modeless.find = MakeTopLevelWindow();
  // Must be in place before the first FALSE, because that call collects the windows to disable.
  ScopedClient<FrameNeighbours> install(&modeless);
  // Disabled by its owner: it stays so.
  EnableWindow(modeless.find, FALSE);
  app_.EnableModeless(FALSE);
  EXPECT_FALSE(IsWindowEnabled(modeless.panel));
  app_.EnableModeless(FALSE);
  app_.EnableModeless(TRUE);
  EXPECT_FALSE(IsWindowEnabled(modeless.panel)) << "an outer step still runs";
  EXPECT_FALSE(app_.IsModelessEnabled());
  app_.EnableModeless(TRUE);
  EXPECT_TRUE(IsWindowEnabled(modeless.panel));
  EXPECT_FALSE(IsWindowEnabled(modeless.find));
  app_.EnableModeless(TRUE);
  EXPECT_TRUE(app_.IsModelessEnabled()) << "an unmatched TRUE is ignored";

  // A box stops them while it is up.
  EnableWindow(modeless.find, TRUE);
  bool panelEnabled = true, findEnabled = true;
  pl::SetDialogAutomation([&](HWND box) {
    panelEnabled = IsWindowEnabled(modeless.panel);
    findEnabled = IsWindowEnabled(modeless.find);
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  // The find window is both the owner of the box and one of the modeless windows, so it is
  // affected twice and must still end up enabled.
  EXPECT_EQ(app_.ShowMessageBox(CWnd::FromHandle(modeless.find), u"Not found.", MB_OK, 0), IDOK);
  EXPECT_FALSE(panelEnabled);
  EXPECT_FALSE(findEnabled);
  EXPECT_TRUE(IsWindowEnabled(modeless.panel));
  EXPECT_TRUE(IsWindowEnabled(modeless.find));
  DestroyWindow(modeless.panel);
  DestroyWindow(modeless.find);
}

TEST_F(MessageBoxTest, TheHelpIdIsThePromptContextWhileTheBoxIsUp) {
  app_.m_dwPromptContext = 7;
  DWORD during = 0;
  pl::SetDialogAutomation([&](HWND box) {
    during = app_.m_dwPromptContext;
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  // No frame lies under this box, so the application's own context goes from 7 to 0x3000C and back
  // to 7.
  EXPECT_EQ(app_.ShowMessageBox(nullptr, u"Saved.", MB_OK, 12), IDOK);
  EXPECT_EQ(during, 0x30000u + 12);
  EXPECT_EQ(app_.m_dwPromptContext, 7u);

  // Over a frame, the frame's context carries it.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"frame"));
  frame->m_dwPromptContext = 3;
  DWORD frameDuring = 0, appDuring = 0;
  pl::SetDialogAutomation([&](HWND box) {
    frameDuring = frame->m_dwPromptContext;
    appDuring = app_.m_dwPromptContext;
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  // Help id 20 puts 0x30014 in the frame's context only; the application's stays 7 throughout.
  EXPECT_EQ(app_.ShowMessageBox(frame, u"Saved.", MB_OK, 20), IDOK);
  EXPECT_EQ(frameDuring, 0x30000u + 20);
  EXPECT_EQ(appDuring, 7u);
  EXPECT_EQ(frame->m_dwPromptContext, 3u);
  // There is no delete, since a CFrameWnd frees itself when its window is destroyed.
  frame->DestroyWindow();
}

TEST(DefaultIcon, OnlyTheOkAndYesNoButtonGroupsWithoutAnIconGetTheExclamation) {
  // MB_OK is zero, so only the icon flag is left in the result.
  EXPECT_EQ(WithDefaultIcon(MB_OK), MB_ICONEXCLAMATION);
  EXPECT_EQ(WithDefaultIcon(MB_OKCANCEL), MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(WithDefaultIcon(MB_YESNOCANCEL), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  EXPECT_EQ(WithDefaultIcon(MB_YESNO | MB_DEFBUTTON2), MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
  EXPECT_EQ(WithDefaultIcon(MB_ABORTRETRYIGNORE), MB_ABORTRETRYIGNORE);
  EXPECT_EQ(WithDefaultIcon(MB_RETRYCANCEL), MB_RETRYCANCEL);
  EXPECT_EQ(WithDefaultIcon(MB_YESNO | MB_ICONINFORMATION), MB_YESNO | MB_ICONINFORMATION);
}

}  // namespace
