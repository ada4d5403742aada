// The splash screen and about box on real windows under a virtual clock:
// the layout line, where the text and status lines land in the picture,
// the minimum display time, and the about box's roll.
#include "shell/dialogs/splash/splash_screen.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_widget_qt.h"

namespace {

// Every test starts from the shipped shell strings and the resource library. The strings file is
// written before LoadStringTables runs, so that the tables are filled from it.
class SplashScreenTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    WriteShared("Strings/shell.xml", Read(pl::SourceDir() + "/config/Strings/shell.xml"));
    UseResourceLibrary();
    LoadStringTables();
  }
  void TearDown() override {
    // The hooks set by the tests capture locals by reference; one left behind by a test that
    // stopped early would refer to variables that are gone.
    pl::SetDialogAutomation(nullptr);
    ConfigurationTest::TearDown();
  }

  // The shipped built-in picture as the configuration's picture, with a layout line.
  void UsePicture(const std::string& layout) {
    WriteShared("Splash.bmp", Read(pl::SourceDir() + "/resources/pictures/splash.bmp"));
    WriteShared("Splash.txt", layout + "\n");
  }

  // Handed to the splash as a plain function pointer, which carries no fixture object. That is why
  // the counter is static, and why each test that reads it first sets it to 0.
  static void Closed(CorvelSplashScreen*) { ++closings; }
  // A dialog of the resource library with an OK button.
  static constexpr UINT kQuestionTemplate = 14042;
  static inline int closings = 0;
};

TEST_F(SplashScreenTest, TheLayoutLineSetsTheTextAreaAndColours) {
  // A line gives left, top, width and height, then optionally three hex bytes each for text and
  // background. 10 20 100 50 ends at 10 + 100 = 110 and 20 + 50 = 70. A COLORREF keeps red in its
  // low byte, so 7d 7b 7b reads 0x7B7B7D. Two colour bytes out of six leave both default colours,
  // and fewer than four numbers leave the default rectangle.
  const struct {
    const char* line;
    RECT rect;
    COLORREF text;
    COLORREF background;
  } cases[] = {
      {"10 20 100 50", {10, 20, 110, 70}, 0x7B7B7D, 0xFFFFFF},
      {"10 20 100 50 7d 7b 7b ff ff ff", {10, 20, 110, 70}, 0x7B7B7D, 0xFFFFFF},
      {"0 0 5 5 01 02 03 0a 0b 0c", {0, 0, 5, 5}, RGB(1, 2, 3), RGB(10, 11, 12)},
      {"0 0 5 5 01 02", {0, 0, 5, 5}, 0x7B7B7D, 0xFFFFFF},
      {"1 2 3", {29, 208, 500, 274}, 0x7B7B7D, 0xFFFFFF},
      {"", {29, 208, 500, 274}, 0x7B7B7D, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    // A new object for each case, so that a rejected line is seen to keep the defaults and not the
    // values of the case before.
    CorvelSplashScreen about;
    about.ApplyLayoutLine(c.line);
    EXPECT_EQ(about.TextRect().left, c.rect.left) << c.line;
    EXPECT_EQ(about.TextRect().right, c.rect.right) << c.line;
    EXPECT_EQ(about.TextRect().bottom, c.rect.bottom) << c.line;
    EXPECT_EQ(about.TextColor(), c.text) << c.line;
    EXPECT_EQ(about.BackgroundColor(), c.background) << c.line;
  }
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());
}

TEST_F(SplashScreenTest, TheTextSitsAtTheBottomWithStatusLinesAboveIt) {
  // The area runs from (300, 150) to (500, 270), since 150 + 120 = 270. The line names no colours,
  // so the text block is expected in the default white.
  UsePicture("300 150 200 120");
  pl::VirtualClock clock;
  closings = 0;
  auto* splash = new CorvelSplashScreen(0, &SplashScreenTest::Closed, nullptr);
  ASSERT_NE(splash->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(CorvelSplashScreen::IsShowing());
  EXPECT_EQ(CorvelSplashScreen::Current(), splash);
  const RECT text = splash->TextRect();
  EXPECT_EQ(text.bottom, 270);
  EXPECT_GT(text.top, 150) << "a short text moves down to the bottom of its area";
  // The status band is what the text leaves free: from the top of the area down to the first row
  // of the text block.
  EXPECT_EQ(splash->StatusBand().top, 150);
  EXPECT_EQ(splash->StatusBand().bottom, text.top);
  const HDC picture = splash->PictureDC();
  EXPECT_EQ(::GetPixel(picture, text.left + 1, text.top + 1), 0xFFFFFFu) << "the text block's background";
  // Row 152 lies inside the area but above the text, where the picture must still show through.
  EXPECT_NE(::GetPixel(picture, text.left + 1, 152), 0xFFFFFFu) << "the picture above it";

  // What the screen shows: the window's own rendering.
  ::InvalidateRect(splash->GetSafeHwnd(), nullptr, FALSE);
  ::UpdateWindow(splash->GetSafeHwnd());
  dlgtest::Pump();
  QWidget* widget = pl::WidgetOf(splash->GetSafeHwnd());
  ASSERT_NE(widget, nullptr);
  // The checks above read the splash's own picture DC; this grab shows that the same pixels reach
  // the window.
  const QImage shown = widget->grab().toImage();
  ASSERT_GE(shown.height(), text.bottom);
  EXPECT_EQ(shown.pixelColor(text.left + 1, text.top + 1), QColor(Qt::white)) << "the text block at the bottom";
  EXPECT_NE(shown.pixelColor(text.left + 1, 152), QColor(Qt::white)) << "the picture above it";

  ShowSplashStatus(u"Loading");
  EXPECT_EQ(::GetPixel(picture, text.left + 1, text.top - 2), 0x660066u) << "the status line ends at the text";
  // With a minimum time of 0 the close happens inside this call, without a pump. From here on the
  // test uses static members only and leaves the splash pointer alone.
  splash->RequestClose();
  EXPECT_EQ(CorvelSplashScreen::Current(), nullptr);
  EXPECT_EQ(closings, 1);
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());
  // A status text sent when no splash is left must simply have no effect.
  ShowSplashStatus(u"nobody shows this");
}

TEST_F(SplashScreenTest, TheMinimumTimeHoldsAnEarlyCloseRequest) {
  pl::VirtualClock clock;
  // The request at 1000 comes before the minimum of 2500: 1000 + 1499 = 2499 still holds the
  // window, and one more millisecond releases it. The request at 4000 is past the minimum and
  // closes at once, with no pump.
  for (const int requestAt : {1000, 4000}) {
    closings = 0;
    auto* splash = new CorvelSplashScreen(2500, &SplashScreenTest::Closed, nullptr);
    // Kept because the handle can still be given to IsWindow after the close, when the object
    // should no longer be used.
    const HWND window = splash->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    pl::VirtualClock::AdvanceTime(static_cast<ULONGLONG>(requestAt));
    splash->RequestClose();
    if (requestAt == 1000) {
      EXPECT_TRUE(::IsWindow(window)) << "held until 2.5 s";
      pl::VirtualClock::AdvanceTime(1499);
      dlgtest::Pump();
      EXPECT_TRUE(::IsWindow(window));
      pl::VirtualClock::AdvanceTime(1);
      dlgtest::Pump();
    }
    EXPECT_FALSE(::IsWindow(window)) << "closed at " << requestAt;
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(CorvelSplashScreen::WasDestroyed());
  }
}

// A question asked while the program starts is owned by the splash: the
// splash waits for the answer instead of taking the question with it.
TEST_F(SplashScreenTest, ASplashOwningAnOpenQuestionClosesOnlyOnceItIsAnswered) {
  pl::VirtualClock clock;
  closings = 0;
  auto* splash = new CorvelSplashScreen(2500, &SplashScreenTest::Closed, nullptr);
  const HWND window = splash->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  // Asked for at time 0, so the request is still pending when the question opens.
  splash->RequestClose();
  bool heldWhileAsked = false;
  pl::SetDialogAutomation([&](HWND question) {
    // Once the question has ended, a further call of the hook must not move the clock or post a
    // second answer.
    if (pl::DialogEnded(question)) return;
    // The whole minimum time passes here, so from now on only the open question can be holding the
    // splash.
    pl::VirtualClock::AdvanceTime(2500);
    dlgtest::Pump();
    heldWhileAsked = ::IsWindow(window) && ::IsWindow(question);
    ::PostMessageW(question, WM_COMMAND, IDOK, 0);
  });
  CorvelDialog question(kQuestionTemplate, splash);
  EXPECT_EQ(question.DoModal(), IDOK) << "the answer, not a question gone with its owner";
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(heldWhileAsked) << "the minimum time passed while the question was open";
  // The splash isn't expected to vanish with the answer itself; it gets one shortest timer
  // interval and a pump to notice that the question is gone.
  pl::VirtualClock::AdvanceTime(USER_TIMER_MINIMUM);
  dlgtest::Pump();
  EXPECT_FALSE(::IsWindow(window)) << "answered, the splash goes";
  EXPECT_EQ(closings, 1);
}

TEST_F(SplashScreenTest, AClickDuringTheRollJumpsToItsEndAndASecondCloses) {
  pl::VirtualClock clock;
  bool rolling = false, openAfterFirst = false, rollEnded = false;
  // Starting values that fail the checks below if the hook never runs.
  int offsetAfterFirst = -1, end = -1;
  pl::SetDialogAutomation([&](HWND dialog) {
    ::UpdateWindow(dialog);
    dlgtest::Pump(dialog);
    // The hook gets only a window handle; this finds the C++ object attached to it, whose roll
    // state is read.
    auto* about = dynamic_cast<CorvelSplashScreen*>(CWnd::FromHandlePermanent(dialog));
    rolling = about->IsRolling();
    end = about->ScrollEnd();
    // Lets the roll get under way, so that the click lands in the middle of it.
    pl::VirtualClock::AdvanceTime(200);
    dlgtest::Pump(dialog);
    ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The first click leaves the roll one step short, at end - 1. The next 50 ms bring the last
    // step and end the roll, and only then does a click close the box with IDOK.
    offsetAfterFirst = about->ScrollOffset();
    openAfterFirst = !pl::DialogEnded(dialog);
    pl::VirtualClock::AdvanceTime(50);
    dlgtest::Pump(dialog);
    rollEnded = !about->IsRolling() && about->ScrollOffset() == end;
    ::SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  });
  CorvelSplashScreen about;
  EXPECT_EQ(about.DoModal(), IDOK);
  EXPECT_TRUE(rolling) << "the first paint starts the roll";
  EXPECT_GT(end, 10);
  EXPECT_EQ(offsetAfterFirst, end - 1);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_TRUE(rollEnded);
}

TEST_F(SplashScreenTest, TheAboutCommandOpensNoAboutBoxWhileASplashOrAboutBoxExists) {
  pl::VirtualClock clock;
  int aboutBoxes = 0;
  // Starts as true so that the check at the end fails unless the hook really ran and was refused.
  bool nestedShown = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++aboutBoxes;
    // Asks for a second about box from inside the modal loop of the first.
    nestedShown = ShowAboutBox();
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  auto* splash = new CorvelSplashScreen(0, nullptr, nullptr);
  ASSERT_NE(splash->GetSafeHwnd(), nullptr);
  EXPECT_FALSE(ShowAboutBox()) << "a splash is up";
  EXPECT_EQ(aboutBoxes, 0);
  splash->CloseNow();
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());

  EXPECT_TRUE(ShowAboutBox());
  EXPECT_EQ(aboutBoxes, 1);
  EXPECT_FALSE(nestedShown) << "no second about box over the first";
  EXPECT_FALSE(CorvelSplashScreen::IsShowing());
}

}  // namespace
