/*
 * Runs the bar between two edit controls in a parent window, so that tests can see focus enter and
 * leave it. Modes are added with a fake picture; then the tests check ids and positions, clicks
 * and SetMode, and keyboard movement. Listeners write into one shared list, which shows both who
 * heard a mode and in what order. Key tests go through Press, which imitates a message loop with
 * its pre-translation step.
 */
#include "shell/controls/buttons/mode_button_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::FakePicture;

// A listener that records what it hears and answers as told.
class ModeListener : public Listener<ModeButtonBar*, int> {
 public:
  // Holds the list by reference: several listeners share it, and it has to outlive them.
  ModeListener(std::vector<std::string>& heard, std::string name, int answer)
      : heard_(heard), name_(std::move(name)), answer_(answer) {}
  int ListenToMessage(ModeButtonBar*, int mode) override {
    heard_.push_back(name_ + " " + std::to_string(mode));
    // A nonzero answer ends the broadcast, as the listener test below relies on.
    return answer_;
  }

 private:
  std::vector<std::string>& heard_;
  std::string name_;
  int answer_;
};

class ModeButtonBarTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // The three siblings are created in the order Tab is expected to visit them: edit, bar, edit.
    before_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{0, 0, 60, 20}, &parent_, 1);
    ASSERT_TRUE(bar_.Create(nullptr, u"Mode Button Bar", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 30, 302, 90},
                            &parent_, 100));
    after_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{0, 100, 60, 120}, &parent_, 2);
  }

  // Keys go through the bar's translation, then the dialog keys of the
  // window around it, as the framework's loop takes them.
  void Press(int vk, bool shift = false) {
    QWidget* target = dlgtest::KeyTarget(::GetFocus());
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // Shift goes down as a key of its own, because the bar asks GetAsyncKeyState for it instead of
    // reading the message.
    if (shift) dlgtest::SendKey(target, QEvent::KeyPress, VK_SHIFT, modifiers);
    dlgtest::SendKey(target, QEvent::KeyPress, vk, modifiers);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message the bar consumes must not go on to the dialog keys, or one Tab would move the
      // focus twice.
      if (CWnd::WalkPreTranslateTree(parent_.m_hWnd, &msg)) continue;
      if (!IsDialogMessageW(parent_.m_hWnd, &msg)) DispatchMessageW(&msg);
    }
    // The focus is asked for again, since the press may have moved it to another window.
    dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyRelease, vk, modifiers);
    if (shift) dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyRelease, VK_SHIFT);
    dlgtest::Pump();
  }

  FakePicture picture_{{16, 16}, RGB(255, 0, 0)};
  controls_test::ParentWindow parent_;
  CEdit before_;
  ModeButtonBar bar_;
  CEdit after_;
};

TEST_F(ModeButtonBarTest, ModesTakeTheCommandIdsInTurnAndShareTheWidth) {
  // Neither sorted nor consecutive, so the ids can only follow the order of adding.
  for (int mode : {7, 3, 9}) EXPECT_TRUE(bar_.AddMode(&picture_, u"m", mode, 0, TRUE));
  EXPECT_EQ(bar_.modeToId, (std::map<int, int>{{7, 100}, {3, 101}, {9, 102}}));
  EXPECT_EQ(bar_.idToMode.at(102), 9);
  // (302 - 2) / 3 = 100 a button, the last one reaching the right edge less 1.
  std::vector<RECT> placed;
  for (auto& button : bar_.buttons) {
    RECT r;
    button->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates; both corners are mapped to the bar's client
    // area before comparing.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    bar_.ScreenToClient(&corners[0]);
    bar_.ScreenToClient(&corners[1]);
    placed.push_back(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  }
  EXPECT_EQ(placed[0].left, 1);
  // The width is step - 1 = 99, so the button covers 1 to 99 and pixel 100 stays free before the
  // next one at 101.
  EXPECT_EQ(placed[0].right, 100);
  EXPECT_EQ(placed[1].left, 101);
  EXPECT_EQ(placed[2].left, 201);
  EXPECT_EQ(placed[2].right, 301);
  EXPECT_EQ(placed[2].top, 1);
  // The bar is 60 high; a top of 1 and a height of 60 - 2 = 58 give 59.
  EXPECT_EQ(placed[2].bottom, 59);

  // The range holds 101 modes; the next would never reach the bar.
  for (int mode = 10; mode < 108; ++mode) EXPECT_TRUE(bar_.AddMode(&picture_, u"m", mode, 0, TRUE)) << mode;
  // The three modes above plus the 98 from 10 to 107 fill the ids 100 to 200.
  EXPECT_EQ(bar_.buttons.size(), 101u);
  EXPECT_FALSE(bar_.AddMode(&picture_, u"m", 500, 0, TRUE));
  // A refused mode leaves no trace in the maps, so SetMode would ignore it.
  EXPECT_EQ(bar_.modeToId.count(500), 0u);
}

TEST_F(ModeButtonBarTest, AChosenModeChecksItsButtonAndListenersHearItUntilOneAnswers) {
  bar_.AddMode(&picture_, u"a", 1, 0, TRUE);
  bar_.AddMode(&picture_, u"b", 2, 0, TRUE);
  std::vector<std::string> heard;
  // The broadcaster calls the last one listening first.
  ModeListener later(heard, "later", 0), stopping(heard, "stopping", 1), first(heard, "first", 0);
  // Attached in reverse of the calling order: "first" hears a mode, then "stopping", whose answer
  // of 1 keeps it from "later".
  later.ListenTo(&bar_.listeners);
  stopping.ListenTo(&bar_.listeners);
  first.ListenTo(&bar_.listeners);

  bar_.SetMode(42);
  EXPECT_TRUE(heard.empty()) << "an unknown mode does nothing";
  EXPECT_EQ(bar_.currentMode, -1);

  // A real click takes the path through the command message: the second button has id 101, which
  // maps to mode 2.
  controls_test::SendMouse(bar_.buttons[1]->m_hWnd, controls_test::Mouse::kPress, QPoint(5, 5));
  controls_test::SendMouse(bar_.buttons[1]->m_hWnd, controls_test::Mouse::kRelease, QPoint(5, 5));
  EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "stopping 2"}));
  EXPECT_EQ(bar_.currentMode, 2);
  EXPECT_TRUE(bar_.buttons[1]->GetCheck());
  EXPECT_FALSE(bar_.buttons[0]->GetCheck());
  EXPECT_EQ(::GetFocus(), bar_.buttons[1]->m_hWnd);

  heard.clear();
  // No mouse here, yet the listeners and the check marks end up just as after a click.
  bar_.SetMode(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "stopping 1"}));
  EXPECT_TRUE(bar_.buttons[0]->GetCheck());
  EXPECT_FALSE(bar_.buttons[1]->GetCheck());
}

TEST_F(ModeButtonBarTest, TabMovesAlongTheButtonsAndLeavesTheBarAtItsEnds) {
  for (int mode : {1, 2, 3}) bar_.AddMode(&picture_, u"m", mode, 0, TRUE);
  bar_.FocusFirstButton();
  EXPECT_EQ(::GetFocus(), bar_.buttons[0]->m_hWnd);
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), bar_.buttons[1]->m_hWnd);
  Press(VK_TAB, true);
  EXPECT_EQ(::GetFocus(), bar_.buttons[0]->m_hWnd);
  // The first button has no neighbour on that side, so the bar passes the key on and the dialog
  // keys pick the edit before it.
  Press(VK_TAB, true);
  EXPECT_EQ(::GetFocus(), before_.m_hWnd) << "Shift+Tab on the first button leaves the bar";
  bar_.FocusLastButton();
  EXPECT_EQ(::GetFocus(), bar_.buttons[2]->m_hWnd);
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), after_.m_hWnd) << "Tab on the last button leaves the bar";
}

}  // namespace
