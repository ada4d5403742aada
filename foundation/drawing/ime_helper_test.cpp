/*
 * Drives the helper against an input context whose strings, attributes and positions the tests set
 * by hand. The fixture makes a message-only window, routes that window to the fake context and
 * records the messages its procedure receives, so a test can see whether a start message was sent.
 * Compose plays one composition message; the tests then read the helper's public fields. The fake
 * also answers a completion by calling back into the helper, which exercises the nested path.
 */
#include "foundation/drawing/ime_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"

namespace {

// The input context a test drives: what the input method would report.
class FakeInputContext : public InputContext {
 public:
  std::u16string composition, result;
  std::vector<BYTE> attributes;
  int cursor = 0, delta = 0;
  CANDIDATEFORM candidate{};
  COMPOSITIONFORM compositionForm{};
  LOGFONTW font{};
  // Two entries for each notification, the index first and then the action.
  std::vector<DWORD> notified;
  IMEHelper* helper = nullptr;
  HWND window = nullptr;

  std::u16string CompositionString() const override { return composition; }
  std::u16string ResultString() const override { return result; }
  std::vector<BYTE> CompositionAttributes() const override { return attributes; }
  int CursorPosition() const override { return cursor; }
  int DeltaStart() const override { return delta; }
  void SetCandidateWindow(const CANDIDATEFORM& f) override { candidate = f; }
  void SetCompositionWindow(const COMPOSITIONFORM& f) override { compositionForm = f; }
  void SetCompositionFont(const LOGFONTW& f) override { font = f; }
  // The index carries the CPS_ value and the action is NI_COMPOSITIONSTR, as
  // NotifyCompositionString passes them.
  BOOL Notify(DWORD action, DWORD index, DWORD) override {
    notified.push_back(index);
    notified.push_back(action);
    // Completing commits the composition, which arrives as a composition message.
    if (index == CPS_COMPLETE && helper) {
      // The composition becomes the result and is emptied, so the nested message reports a result
      // and an empty composition together. This runs while CompleteComposition is still waiting
      // for the notification to return.
      result = composition;
      composition.clear();
      helper->OnComposition(window, 0, GCS_RESULTSTR | GCS_COMPSTR);
    }
    return TRUE;
  }
};

// At file level because the lookup lambda captures nothing; SetUp points them at the current
// test's context and window.
FakeInputContext* fake = nullptr;
HWND fakeWindow = nullptr;
// Messages in order of arrival; tests clear it to look only at what follows.
std::vector<UINT> seen;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back(message);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class IMEHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // The static runs the registration once for the process, as a class name cannot be registered
    // twice; later tests reuse the answer.
    static bool registered = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = ViewProc;
      c.lpszClassName = u"QuilloryIMETestView";
      return RegisterClassW(&c) != 0;
    }();
    ASSERT_TRUE(registered);
    window = CreateWindowExW(0, u"QuilloryIMETestView", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    fake = &context;
    fakeWindow = window;
    context.helper = &helper;
    context.window = window;
    // Any other window gets no context, which the test of windows without one relies on.
    SetInputContextLookup([](HWND h) -> InputContext* { return h == fakeWindow ? fake : nullptr; });
    // Creating the window already sent messages to ViewProc; they are dropped here.
    seen.clear();
  }
  void TearDown() override {
    // The lookup goes first, since the context it leads to dies with the fixture.
    SetInputContextLookup(nullptr);
    DestroyWindow(window);
  }
  // Announces text, attributes and cursor in one message. The cursor comes from context.cursor,
  // which stays 0 unless a test sets it.
  void Compose(const std::u16string& text, std::vector<BYTE> attributes) {
    context.composition = text;
    context.attributes = std::move(attributes);
    helper.OnComposition(window, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
  }

  HWND window = nullptr;
  FakeInputContext context;
  IMEHelper helper;
};

// ViewProc only records the start message and does not call NoteCompositionStart, so the test
// calls it by hand. After that the second composition must send nothing.
TEST_F(IMEHelperTest, CompositionWithoutStartSendsTheStartFirst) {
  Compose(u"abc", {0, 0, 0});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), static_cast<UINT>(WM_IME_STARTCOMPOSITION));
  seen.clear();
  helper.NoteCompositionStart();
  Compose(u"abcd", {0, 0, 0, 0});
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(helper.compositionText, CString(u"abcd"));
  EXPECT_EQ(helper.compositionLength, 4);
  EXPECT_EQ(helper.changeFlags, kIMECompositionUpdated);
  EXPECT_EQ(helper.compositionChanged, 1);
}

// The values are 1 for a converted target, 2 for converted text outside it and 3 for a target not
// yet converted. In the first case the target is closed by a different value; in the other two it
// runs to the end of the text. Only the case made of 0 and 3 leaves converted at 0.
TEST_F(IMEHelperTest, TargetClauseFromAttributes) {
  helper.NoteCompositionStart();
  struct Case {
    std::vector<BYTE> attributes;
    int start, end, converted;
  } cases[] = {
      {{0, 0, 1, 1, 2}, 2, 4, 1},
      {{0, 0, 3, 3}, 2, 4, 0},
      {{2, 2, 1}, 2, 3, 1},
  };
  for (const Case& c : cases) {
    Compose(std::u16string(c.attributes.size(), u'x'), c.attributes);
    EXPECT_EQ(helper.targetStart, c.start);
    EXPECT_EQ(helper.targetEnd, c.end);
    EXPECT_EQ(helper.converted, c.converted);
  }
  // Without a target the cursor position marks an empty one.
  context.cursor = 3;
  Compose(u"xxxx", {0, 0, 0, 0});
  EXPECT_EQ(helper.targetStart, 3);
  EXPECT_EQ(helper.targetEnd, 3);
}

TEST_F(IMEHelperTest, EmptyAndUnchangedCompositions) {
  helper.NoteCompositionStart();
  Compose(u"ab", {0, 0});
  EXPECT_EQ(helper.compositionChanged, 1);
  Compose(u"ab", {0, 0});
  EXPECT_EQ(helper.compositionChanged, 0);
  EXPECT_EQ(helper.previousComposition, CString(u"ab"));
  // 7 is a value the helper never writes, so finding it again proves that an empty composition
  // leaves the field alone.
  helper.compositionChanged = 7;
  Compose(u"", {});
  EXPECT_EQ(helper.changeFlags, kIMEResultOrEmpty);
  EXPECT_EQ(helper.compositionChanged, 7);
  // No flags: nothing was read, so the default processing answers.
  EXPECT_EQ(helper.OnComposition(window, 0, 0), DefWindowProcW(window, WM_IME_COMPOSITION, 0, 0));
  EXPECT_EQ(helper.changeFlags, kIMEResultOrEmpty);
}

TEST_F(IMEHelperTest, ResultFreesTheViewBuffers) {
  helper.NoteCompositionStart();
  helper.viewBuffers[1].assign(10, 1);
  helper.viewBufferWords[0] = 5;
  context.result = u"\u65E5\u672C";
  helper.OnComposition(window, 0, GCS_RESULTSTR);
  EXPECT_EQ(helper.resultText, CString(u"\u65E5\u672C"));
  // Two characters, though the context reports them as four bytes.
  EXPECT_EQ(helper.resultLength, 2);
  EXPECT_EQ(helper.changeFlags, kIMEResultOrEmpty);
  EXPECT_TRUE(helper.viewBuffers[1].empty());
  EXPECT_EQ(helper.viewBufferWords[0], 0);
  // Reset raises justEnded and ends the started state; ClearPending takes back only the first.
  helper.Reset();
  EXPECT_EQ(helper.justEnded, 1);
  EXPECT_EQ(helper.started, 0);
  helper.ClearPending();
  EXPECT_EQ(helper.justEnded, 0);
}

TEST_F(IMEHelperTest, CompleteCommitsWithoutANewStart) {
  Compose(u"kana", {0, 0, 0, 0});  // the view never saw this one start
  // The first Compose did send a start message; clearing it leaves only what the completion
  // causes.
  seen.clear();
  helper.CompleteComposition(window);
  EXPECT_EQ(helper.resultText, CString(u"kana"));
  // started is still 0 here, so only completing keeps the nested message from sending another
  // start.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(helper.completing, 0);
  EXPECT_EQ(context.notified, (std::vector<DWORD>{CPS_COMPLETE, NI_COMPOSITIONSTR}));
  helper.CancelComposition(window);
  EXPECT_EQ(context.notified.back(), static_cast<DWORD>(NI_COMPOSITIONSTR));
  // Entries 0 and 1 belong to the completion, so the cancel's index is entry 2 and its action
  // entry 3.
  EXPECT_EQ(context.notified[2], static_cast<DWORD>(CPS_CANCEL));
}

TEST_F(IMEHelperTest, WindowsWithoutAContextPassTheMessageOn) {
  HWND other = CreateWindowExW(0, u"QuilloryIMETestView", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  helper.NoteCompositionStart();
  // The 0 is the default procedure's answer; a message that was read would give 1. The text is
  // empty because it is cleared before the context is asked for.
  EXPECT_EQ(helper.OnComposition(other, 0, GCS_COMPSTR), 0);
  EXPECT_TRUE(helper.compositionText.IsEmpty());
  SetCandidateWindowExcluding(other, 1, 2, 3, 4);  // nothing to do
  DestroyWindow(other);
}

TEST_F(IMEHelperTest, CandidateAndCompositionWindows) {
  SetCandidateWindowExcluding(window, 10, 20, 30, 40);
  EXPECT_EQ(context.candidate.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
  EXPECT_EQ(context.candidate.ptCurrentPos.x, 10);
  // The lower edge becomes the y of the point, so 40 and not 20.
  EXPECT_EQ(context.candidate.ptCurrentPos.y, 40);
  EXPECT_EQ(context.candidate.rcArea.right, 30);
  ResetIMEWindows(TRUE, window);
  EXPECT_EQ(context.candidate.dwStyle, static_cast<DWORD>(CFS_DEFAULT));
  LOGFONTW lf{};
  lf.lfHeight = -21;
  SetCompositionFont(window, lf);
  EXPECT_EQ(context.font.lfHeight, -21);
  // Holds as long as the keyboard code page in the test run is not 949.
  EXPECT_FALSE(IsKoreanKeyboard());
}

}  // namespace

namespace {

TEST(IMEHelperText, SetCompositionTextKeepsItsOwnCopy) {
  IMEHelper helper;
  CString text(u"\u304B\u306A");
  helper.SetCompositionText(text);
  // Changing the source afterwards must not reach the helper's text.
  text = u"changed";
  EXPECT_EQ(helper.compositionText, CString(u"\u304B\u306A"));
  helper.SetCompositionText(CString());
  EXPECT_TRUE(helper.compositionText.IsEmpty());
}

}  // namespace
