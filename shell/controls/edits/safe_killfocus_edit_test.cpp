// The safe kill-focus edit in a real dialog: leaving it for another field
// by Tab tells its listeners, leaving it for OK or Cancel does not.
#include "shell/controls/edits/safe_killfocus_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <vector>

#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/res/dialog_template.h"
#include "platform/win/input/activation.h"

namespace {

constexpr int kGuardedEdit = 101;
constexpr int kNextEdit = 102;

// Keeps who lost the focus to whom; answers as told.
class FocusLeaveLog : public KillFocusListener {
 public:
  int ListenToMessage(CEdit* edit, CWnd* newFocus) override {
    // The handle is kept rather than the CWnd, so it can be compared directly with what GetDlgItem
    // returns; null stands for no new window.
    heard.push_back({edit, newFocus ? newFocus->m_hWnd : nullptr});
    return answer;
  }
  struct Heard {
    CEdit* edit;
    HWND newFocus;
  };
  std::vector<Heard> heard;
  // 0 lets the round go on to the next listener, 1 ends it.
  int answer = 0;
};

pl::DialogItemTemplate FormItem(const char16_t* className, int id, DWORD style, short y) {
  pl::DialogItemTemplate item;
  item.className = className;
  item.id = static_cast<DWORD>(id);
  // WS_TABSTOP on each item lets Tab reach it.
  item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
  item.x = 5;
  item.y = y;
  item.cx = 80;
  item.cy = 12;
  return item;
}

class SafeKillfocusEditTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    form_.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    form_.cx = 120;
    form_.cy = 110;
    // The order of the items is the tab order, so Tab in the guarded edit goes to the next edit
    // and not to a button. The tops are 17 or 18 units apart and the items 12 high, so none
    // overlap.
    form_.items = {FormItem(u"Edit", kGuardedEdit, 0, 5), FormItem(u"Edit", kNextEdit, 0, 22),
                   FormItem(u"Button", IDOK, BS_DEFPUSHBUTTON, 40), FormItem(u"Button", IDCANCEL, 0, 58)};
    ASSERT_TRUE(dialog_.CreateIndirect(&form_, nullptr));
    // The dialog creates a plain edit from the template; subclassing routes its focus messages
    // through SafeKillfocusEdit.
    ASSERT_TRUE(edit_.SubclassDlgItem(kGuardedEdit, &dialog_));
    // Two listeners, so that a test can tell a round that reaches both from one that stops early.
    first_.ListenTo(&edit_.KillFocusListeners());
    second_.ListenTo(&edit_.KillFocusListeners());
    dlgtest::Pump(dialog_.m_hWnd);
  }
  void TearDown() override {
    // Members go in reverse order of declaration, so the listeners and edit_ would be gone before
    // dialog_. Destroying the window here lets its last focus changes find them alive.
    dialog_.DestroyWindow();
    dlgtest::Pump();
  }
  // The dialog is the active window, as it is while the user works in it.
  void FocusGuardedEdit() {
    ::SetActiveWindow(dialog_.m_hWnd);
    dlgtest::Pump(dialog_.m_hWnd);
    edit_.SetFocus();
    dlgtest::Pump(dialog_.m_hWnd);
    // Getting the focus into place may itself be heard; cleared, the logs hold just what the test
    // does next.
    first_.heard.clear();
    second_.heard.clear();
  }
  HWND Item(int id) { return ::GetDlgItem(dialog_.m_hWnd, id); }

  pl::DialogTemplate form_;
  CDialog dialog_;
  SafeKillfocusEdit edit_;
  FocusLeaveLog first_;
  FocusLeaveLog second_;
};

TEST_F(SafeKillfocusEditTest, TabbingToAnotherFieldTellsTheListenersUntilOneAnswers) {
  FocusGuardedEdit();
  dlgtest::PressKey(edit_.m_hWnd, VK_TAB, dialog_.m_hWnd);
  ASSERT_EQ(::GetFocus(), Item(kNextEdit)) << "Tab moved on";
  // Both answer 0, so each hears the one loss: 1 + 1.
  ASSERT_EQ(first_.heard.size() + second_.heard.size(), 2u);
  EXPECT_EQ(first_.heard[0].edit, &edit_);
  EXPECT_EQ(first_.heard[0].newFocus, Item(kNextEdit));

  // Both are set to answer, so whichever is told first ends the round. The sum of 1 holds without
  // relying on the order of the listeners.
  second_.answer = 1;
  first_.answer = 1;
  FocusGuardedEdit();
  dlgtest::PressKey(edit_.m_hWnd, VK_TAB, dialog_.m_hWnd);
  EXPECT_EQ(first_.heard.size() + second_.heard.size(), 1u) << "an answering listener ends the round";
}

TEST_F(SafeKillfocusEditTest, GoingToOkOrCancelTellsNobody) {
  for (const int button : {IDOK, IDCANCEL}) {
    // Back to the guarded edit with empty logs, as the round before left the focus on a button.
    FocusGuardedEdit();
    ::SetFocus(Item(button));
    dlgtest::Pump(dialog_.m_hWnd);
    EXPECT_EQ(::GetFocus(), Item(button));
    EXPECT_TRUE(first_.heard.empty() && second_.heard.empty()) << button;
  }
  // The same direct move of the focus, now to a field, is heard. The silence above thus comes from
  // the target and not from the way the focus moved.
  FocusGuardedEdit();
  ::SetFocus(Item(kNextEdit));
  dlgtest::Pump(dialog_.m_hWnd);
  EXPECT_EQ(first_.heard.size(), 1u) << "another field still does";
}

TEST_F(SafeKillfocusEditTest, AClickOnOkTellsNobody) {
  FocusGuardedEdit();
  QWidget* ok = pl::WidgetOf(Item(IDOK));
  ASSERT_NE(ok, nullptr);
  const QPointF middle(ok->width() / 2.0, ok->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, middle, ok->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(ok, &press);
  dlgtest::Pump(dialog_.m_hWnd);
  // Checked between press and release, because the release completes the click and so sets off OK.
  // Without a focus change here the empty logs below would prove nothing.
  EXPECT_NE(::GetFocus(), edit_.m_hWnd) << "the click took the focus";
  QMouseEvent release(QEvent::MouseButtonRelease, middle, ok->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(ok, &release);
  dlgtest::Pump(dialog_.m_hWnd);
  EXPECT_TRUE(first_.heard.empty() && second_.heard.empty())
      << "heard a leave to " << (first_.heard.empty() ? nullptr : first_.heard[0].newFocus);
}

}  // namespace
