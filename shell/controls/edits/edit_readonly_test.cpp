/*
 * Clicks and scrolls a CEditReadonly with real toolkit events and window messages, next to an
 * ordinary CEdit of the same styles and text. The fixture gives the focus to a third edit, so a
 * click that moved it would show in GetFocus. The ordinary edit is the control: it proves that the
 * same made-up clicks do focus and select where nothing swallows them.
 */
#include "shell/controls/edits/edit_readonly.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "platform/dlg/control_styles.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/scroll_bar.h"
#include "shell/controls/testing/button_window.h"

namespace {

class EditReadonlyTest : public testing::Test {
 protected:
  void SetUp() override {
    CString lines;
    // Sixty lines are far more than a box 100 pixels high can show, so the scroll bar has a range
    // to move in.
    for (int i = 0; i < 60; ++i) lines += u"A line of the description\r\n";
    for (CEdit* edit : {static_cast<CEdit*>(&readonly_), &plain_}) {
      // Side by side without overlap: one box spans 10 to 200, the other 210 to 400, with control
      // ids 410 and 610.
      const int x = edit == &plain_ ? 210 : 10;
      ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                               RECT{x, 10, x + 190, 110}, &parent_, 400 + x));
      edit->SetWindowText(lines);
    }
    other_.Create(WS_CHILD | WS_VISIBLE, RECT{10, 120, 100, 140}, &parent_, 500);
    ::SetActiveWindow(parent_.m_hWnd);
    other_.SetFocus();
    PumpUntilIdle();
  }

  static QPlainTextEdit* Box(CEdit& edit) { return pl::WidgetOf(edit.m_hWnd)->findChild<QPlainTextEdit*>(); }

  // A real press, release and double click of the button in the text.
  static void Click(CEdit& edit, Qt::MouseButton button, QEvent::Type kind) {
    QWidget* viewport = Box(edit)->viewport();
    const QPointF at(30, 20);
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // or double click carries its own.
    const Qt::MouseButtons held = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(kind, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    PumpUntilIdle();
  }

  controls_test::ParentWindow parent_;
  CEditReadonly readonly_;
  CEdit plain_;
  CEdit other_;
};

TEST_F(EditReadonlyTest, NoMouseButtonFocusesOrSelects) {
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  // The order in which a double click arrives: its second press comes as the double click event,
  // followed by a second release.
  const QEvent::Type kinds[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                QEvent::MouseButtonRelease};
  const HWND focused = ::GetFocus();
  for (Qt::MouseButton button : buttons) {
    for (QEvent::Type kind : kinds) Click(readonly_, button, kind);
    EXPECT_EQ(::GetFocus(), focused) << button;
    EXPECT_FALSE(Box(readonly_)->textCursor().hasSelection()) << button;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << button;
  }
  // The same clicks give an ordinary edit the focus and select a word.
  Click(plain_, Qt::LeftButton, QEvent::MouseButtonPress);
  Click(plain_, Qt::LeftButton, QEvent::MouseButtonRelease);
  EXPECT_EQ(::GetFocus(), plain_.m_hWnd);
  Click(plain_, Qt::LeftButton, QEvent::MouseButtonDblClick);
  Click(plain_, Qt::LeftButton, QEvent::MouseButtonRelease);
  EXPECT_TRUE(Box(plain_)->textCursor().hasSelection());
}

TEST_F(EditReadonlyTest, ItsScrollBarStillScrollsIt) {
  QScrollBar* bar = Box(readonly_)->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // How far a page goes depends on the font, so only its direction is checked and the line step
  // below is measured from it.
  const int paged = bar->value();
  EXPECT_GT(paged, 0);
  // Goes through OnVScroll, which hides and shows a read-only box; the visibility check below
  // proves it was shown again.
  readonly_.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(bar->value(), paged + 1);
  EXPECT_TRUE(readonly_.IsWindowVisible());
  readonly_.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(::GetFocus(), other_.m_hWnd);
}

}  // namespace
