/*
 * Runs one wizard step as a child window: it fills the controls, opens a tab pane theme when
 * theming is active, and paints the page's background over it. CreatePage makes the window and
 * ends in InitPage, whose theme handle the erase and control colour handlers then share. Keys go
 * through PreTranslateMessage, which hands Tab to the parent dialog and other dialog input to the
 * page itself.
 */
#include "siteviews/shared/definition/wizard_page.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/theme_painter.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/rect.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/base/theme_background.h"

namespace {

// The first Tab repaints the themed page inside this margin, where the
// dialog manager's focus change leaves stale pixels.
constexpr int kWizardTabRepaintInset = 5;

}  // namespace

BEGIN_MESSAGE_MAP(CWizardPage, CFormView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWizardPage::CWizardPage(UINT templateId) : CFormView(templateId) {}

CWizardPage::~CWizardPage() {
  // The window goes first, because OnEraseBkgnd and OnCtlColor use the theme handle for as long as
  // the window lives.
  if (m_hWnd) DestroyWindow();
  CloseThemeBackground(theme);
}

BOOL CWizardPage::CreatePage(CWnd* parent, const RECT& rect) {
  if (!Create(nullptr, nullptr, WS_CHILD, rect, parent, 0)) return FALSE;
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  return InitPage();
}

BOOL CWizardPage::InitPage() {
  UpdateData(FALSE);
  const ThemeBinding& binding = GetThemeBinding();
  // The sheet may destroy the page's window and create it again, which runs this a second time.
  // The test of theme keeps the first handle, which only the destructor closes, instead of
  // overwriting and leaking it.
  if (IsXPThemeActive() == 2 && binding.openThemeData && !theme) {
    theme = binding.openThemeData(m_hWnd, u"TAB");
    themePart = kThemeTabPane;
  }
  return TRUE;
}

BOOL CWizardPage::ScanDialogTemplate(CString& caption) const {
  const pl::DialogTemplate* found = FindTemplate();
  if (!found) return FALSE;
  caption = CString(found->caption.c_str());
  return TRUE;
}

BOOL CWizardPage::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  if (HandleAltF4InChildForm(this, pMsg)) return TRUE;
  FormKeys keys;
  keys.commandTarget = ::GetParent(m_hWnd);
  keys.onlyWithButton = true;
  keys.plainEnterStaysInForm = true;
  keys.dialogInput = [this](MSG* msg) {
    // GetKeyState is negative while a key is down, so plainTab is Tab without Ctrl. The routing to
    // the host below takes Ctrl+Tab too.
    const bool plainTab = msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0;
    if (plainTab && IsThemedBackground(theme) && !tabRepainted) {
      tabRepainted = TRUE;
      RECT inner{};
      GetClientRect(&inner);
      ::InflateRect(&inner, -kWizardTabRepaintInset, -kWizardTabRepaintInset);
      InvalidateRect(&inner);
    }
    // Tab runs through the whole dialog, so that the host's buttons are
    // reached from the page.
    const HWND host = ::GetParent(m_hWnd);
    if (host && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return ::IsDialogMessageW(host, msg);
    return PreTranslateInput(msg);
  };
  return TranslateFormKey(pMsg, keys);
}

BOOL CWizardPage::OnEraseBkgnd(CDC* pDC) {
  RECT client{};
  GetClientRect(&client);
  if (IsThemedBackground(theme)) {
    DrawThemedBackground(theme, themePart, pDC, client, nullptr);
  } else {
    FillRectWithColor(pDC, &client, 0, static_cast<COLORREF>(-1));
  }
  return TRUE;
}

HBRUSH CWizardPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null brush leaves the choice to the base class.
  if (HBRUSH transparent = TransparentControlBrush(theme, pDC, pWnd, nCtlColor)) return transparent;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}
