// Pages for the tests of sheets and tree-list dialogs: each records what
// its dialog asks of it, and can refuse to be shown, left or applied.
#pragma once

#include <QApplication>
#include <vector>

#include "platform/afx/routed_pump.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "shell/dialogs/sheets/list_page.h"

namespace dlgtest {

struct PageLog {
  std::vector<int> applied;
  std::vector<int> cancelled;
  std::vector<int> destroyed;
};

class TestPage : public CListPage {
 public:
  TestPage(UINT templateId, int id, PageLog* log) : CListPage(templateId), id(id), log(log) {}
  ~TestPage() override { log->destroyed.push_back(id); }

  int GetPageId() override { return id; }
  BOOL InitPage() override {
    ++inits;
    return CListPage::InitPage();
  }
  BOOL CanActivate() override { return canActivate; }
  void OnApply() override {
    log->applied.push_back(id);
    if (refuseApply) invalid = TRUE;
  }
  void OnCancelPage() override { log->cancelled.push_back(id); }

  HWND Edit() const { return ::GetDlgItem(m_hWnd, 4201); }

  int id;
  PageLog* log;
  int inits = 0;
  bool canActivate = true;
  bool refuseApply = false;
  bool refuseLeave = false;
  CString value;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 4201, value);
    if (pDX->m_bSaveAndValidate && refuseLeave) pDX->Fail();
  }
};

// A key pressed on the window's widget (with Ctrl held when asked), the
// queue drained through the forms.
inline void PressKeyOn(HWND window, int qtKey, bool ctrl = false, const QString& text = {}) {
  QWidget* target = KeyTarget(window);
  const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  if (ctrl) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(target, &down);
  }
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
  QApplication::sendEvent(target, &press);
  PumpRoutedUntilIdle();
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
  QApplication::sendEvent(KeyTarget(::GetFocus() ? ::GetFocus() : window), &release);
  if (ctrl) {
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(KeyTarget(::GetFocus() ? ::GetFocus() : window), &up);
  }
  PumpRoutedUntilIdle();
}

}  // namespace dlgtest
