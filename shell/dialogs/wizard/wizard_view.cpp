/*
 * Frames the pages of a wizard with a title, a subtitle and a row of buttons. Next and Back go
 * through the controller, which changes pages in the page view, after which the buttons and
 * subtitle are refreshed from the new state. OK, Cancel and some help commands are passed to the
 * owner dialog. Keys arrive in PreTranslateMessage and are sorted by HandleKey. Create has to run
 * before the controls can be used, because it attaches them.
 */
#include "shell/dialogs/wizard/wizard_view.h"

#include <algorithm>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/window_input.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/pages/page_view.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr int kTitleFont = 9;
constexpr int kCancelKey = 3;  // VK_CANCEL
constexpr int kSubtitleFont = 0;

HFONT WizardFont(int index) {
  CFont* font = UIFontTable::Instance().GetFont(index, kFontBold);
  // WM_SETFONT with a null handle selects the system font, so a missing table entry still leaves
  // readable text.
  return font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
}

RECT RectIn(HWND window, HWND parent) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE SizeOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
bool IsCtrlDown() { return ::GetKeyState(VK_CONTROL) < 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CWizardView, CFormView)
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_COMMAND(kBack, OnBack)
ON_COMMAND(kNext, OnNext)
ON_COMMAND(IDCANCEL, OnCancelCommand)
ON_COMMAND(kHelp, OnHelp)
END_MESSAGE_MAP()

CWizardView::CWizardView(CWizardController* controller)
    : CFormView(kTemplate), pageView_(new CMultiPageView(false)), controller_(controller) {
  // Only the object is handed over here; its window is made later, in Create.
  if (controller_) controller_->SetView(pageView_);
}

// The view owns both the page view and the controller. The page window is destroyed while its
// object is still whole, and only then are the objects deleted.
CWizardView::~CWizardView() {
  if (pageView_->m_hWnd) pageView_->DestroyWindow();
  delete pageView_;
  delete controller_;
}

void CWizardView::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Control(pDX, kBack, back_);
  DDX_Control(pDX, kNext, next_);
  DDX_Control(pDX, IDCANCEL, cancel_);
  DDX_Control(pDX, kHelp, help_);
  DDX_Control(pDX, kTitle, title_);
  DDX_Control(pDX, kSubtitle, subtitle_);
  DDX_Control(pDX, kSeparator, separator_);
}

BOOL CWizardView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  const BOOL created = CFormView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  if (created) {
    // Runs DoDataExchange, which attaches the button and text members; without it the handles
    // passed to SetFocusWindows below would be null.
    UpdateData(FALSE);
    RECT area{};
    // The template's placeholder control marks where the pages go; without one the page view
    // starts with an empty rectangle.
    if (CWnd* placeholder = GetDlgItem(kPageArea)) area = RectIn(placeholder->m_hWnd, m_hWnd);
    if (pageView_->Create(nullptr, u"CMultiPageView", dwStyle, area, this, kPageViewId)) {
      pageView_->SetFocusWindows(help_.m_hWnd, cancel_.m_hWnd);
      pageView_->SetOwner(owner_);
      pageView_->ShowWindow(SW_SHOW);
    }
  }
  UpdateButtons();
  if (title_.m_hWnd) {
    title_.SetWindowText(u"");
    title_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(WizardFont(kTitleFont)), TRUE);
  }
  if (subtitle_.m_hWnd) {
    subtitle_.SetWindowText(u"");
    subtitle_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(WizardFont(kSubtitleFont)), TRUE);
  }
  if (!::GetFocus() && next_.m_hWnd) next_.SetFocus();
  return created;
}

// Goes straight to the default window procedure, past the base class's own handling of the
// message.
LRESULT CWizardView::OnMouseActivate(WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(m_hWnd, WM_MOUSEACTIVATE, wParam, lParam);
}

void CWizardView::UpdateButtons() {
  if (controller_ && controller_->CanGoBack() && back_.m_hWnd) {
    back_.EnableWindow(TRUE);
  } else if (back_.m_hWnd) {
    // Focus moves on before Back is disabled, because a disabled window that kept it would leave
    // the keyboard without a target.
    if (::GetFocus() == back_.m_hWnd && next_.m_hWnd) next_.SetFocus();
    back_.EnableWindow(FALSE);
  }
  if (!next_.m_hWnd) return;
  CString caption;
  GetLocalizedString(caption, controller_ && controller_->IsLastPage() ? u"sitesetup/wizard/donebutton"
                                                                       : u"sitesetup/wizard/nextbutton");
  // The texts mark the access key with an underscore while a button expects an ampersand: _Next
  // would become &Next.
  caption.Replace(u"_", u"&");
  next_.SetWindowText(caption);
}

// The subtitle's static grows to the text but never shrinks.
void CWizardView::UpdateSubtitle() {
  if (!subtitle_.m_hWnd) return;
  CPageView* page = pageView_->GetCurrentPage();
  const CString text = page ? page->GetSubtitle() : CString();
  subtitle_.SetWindowText(text);
  SIZE extent{0, 0};
  if (const HDC dc = ::GetDC(subtitle_.m_hWnd)) {
    // A DC from GetDC starts with the default font, so the subtitle's font must be selected for
    // the measured size to match what is drawn.
    const HGDIOBJ old = ::SelectObject(dc, WizardFont(kSubtitleFont));
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(subtitle_.m_hWnd, dc);
  }
  // Only the width is held: a control 200 wide grows to 260 for a text of 260 and stays there for
  // one of 150. The height follows the text each time.
  const SIZE current = SizeOf(subtitle_.m_hWnd);
  ::SetWindowPos(subtitle_.m_hWnd, nullptr, 0, 0, std::max(current.cx, extent.cx), extent.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWizardView::OnNext() {
  // Disabled while the step runs, so that a second press can't start another one.
  next_.EnableWindow(FALSE);
  if (controller_ && controller_->IsLastPage()) {
    // On the last page Next stands in for the owner's OK button, and the page stays where it is.
    if (owner_) owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(next_.m_hWnd));
  } else {
    QVProgress progress;
    // A page that fails validation keeps the wizard where it is; the refresh below then finds the
    // same state.
    if (controller_ && controller_->ValidatePage()) controller_->GoNext();
    UpdateButtons();
    UpdateSubtitle();
  }
  // The owner's answer to IDOK may have closed the dialog, and the button with it.
  if (!::IsWindow(next_.m_hWnd)) return;
  next_.EnableWindow(TRUE);
  // Disabling the focused button can leave no window with the focus, so Next takes it back.
  if (!::GetFocus()) FocusNext();
}

void CWizardView::OnBack() {
  if (controller_) controller_->GoBack();
  UpdateButtons();
  UpdateSubtitle();
  if (!::GetFocus()) FocusNext();
}

void CWizardView::FocusNext() {
  if (next_.m_hWnd) next_.SetFocus();
}

void CWizardView::OnCancelCommand() { CancelWizard(); }

void CWizardView::CancelWizard() {
  if (owner_) owner_->EndDialog(IDCANCEL);
}

void CWizardView::OnHelp() {
  if (CPageView* page = pageView_->GetCurrentPage())
    ShowDialogHelp(page->GetHelpId() + kPageHelpBase, kHelpContextCommand);
}

BOOL CWizardView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // A plain click has code 0 and reaches OnHelp through the message map; other notifications of
  // the Help button become the owner's help command.
  if (id == kHelp && code != 0 && owner_) {
    owner_->SendMessage(WM_COMMAND, kHelpCommandId, 0);
    return TRUE;
  }
  if ((id == IDOK || id == IDCANCEL) && code == 0 && owner_) owner_->SendMessage(WM_COMMAND, wParam, lParam);
  return CFormView::OnCommand(wParam, lParam);
}

void CWizardView::SendToOwner(int id) {
  if (!owner_) return;
  // Nothing is sent unless the owner has a control with this id, whose handle goes along as it
  // would in a real click.
  if (CWnd* control = owner_->GetDlgItem(id))
    owner_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->m_hWnd));
}

BOOL CWizardView::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  // Key-ups and all other messages keep their normal route.
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR && pMsg->message != WM_SYSCHAR) return FALSE;
  return HandleKey(pMsg);
}

// Escape, Ctrl+Break and Enter act on their key-down; the characters that
// follow are swallowed, so one press gives one command and the character
// of Ctrl+C (3) never cancels.
BOOL CWizardView::HandleKey(MSG* msg) {
  const bool keyDown = msg->message == WM_KEYDOWN;
  // This is a virtual key on WM_KEYDOWN but a character on WM_CHAR. Escape (27) and Enter (13)
  // have the same value in both, so one test catches both messages.
  const int code = static_cast<int>(msg->wParam);
  const bool ctrl = IsCtrlDown();
  if (code == VK_ESCAPE || code == kCancelKey) {
    if (keyDown) SendToOwner(IDCANCEL);
    return TRUE;
  }
  if (code == VK_RETURN) {
    if (keyDown) {
      if (ctrl) {
        SendToOwner(IDOK);
      } else {
        HandleEnter();
      }
    }
    return TRUE;
  }
  if (ctrl) {
    if (keyDown && (code == 'C' || code == 'c')) {
      const HWND focus = ::GetFocus();
      // Ctrl+C is turned into WM_COPY only for a focused edit window; elsewhere the key goes on
      // undisturbed.
      if (focus && IsEditWindow(focus)) {
        ::SendMessageW(focus, WM_COPY, 0, 0);
        return TRUE;
      }
    }
    return FALSE;
  }
  // Editing and arrow keys are left to the focused control. As characters, the arrow values 37 to
  // 40 are %, &, ' and (, which therefore pass here too.
  if (code == VK_BACK || (code >= VK_LEFT && code <= VK_DOWN) || code == 43 || code == VK_DELETE) return FALSE;
  if (code == VK_TAB) return keyDown && HandleTab(::GetKeyState(VK_SHIFT) < 0);
  return PreTranslateInput(msg);
}

// Joins the button row and the page into one tab loop: Tab on Cancel enters the page's first
// control, Shift+Tab on Help its last. FALSE leaves the key to ordinary handling, also when the
// target is missing or disabled.
BOOL CWizardView::HandleTab(bool shift) {
  CPageView* page = pageView_->GetCurrentPage();
  const HWND focus = ::GetFocus();
  CWnd* target = nullptr;
  if (page && !shift && focus == cancel_.m_hWnd) target = page->GetFirstControl();
  if (page && shift && focus == help_.m_hWnd) target = page->GetLastControl();
  if (!target || !target->m_hWnd || !::IsWindowEnabled(target->m_hWnd)) return FALSE;
  if (IsEditWindow(target->m_hWnd)) {
    ::SendMessageW(target->m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessageW(target->m_hWnd, EM_SCROLLCARET, 0, 0);
  }
  target->SetFocus();
  return TRUE;
}

// Enter presses the wizard button that has the focus; from anywhere else, such as a field of a
// page, it asks for the owner's OK.
void CWizardView::HandleEnter() {
  if (!owner_) return;
  const HWND focus = ::GetFocus();
  if (focus == cancel_.m_hWnd) {
    owner_->EndDialog(IDCANCEL);
  } else if (focus == next_.m_hWnd) {
    OnNext();
  } else if (focus == back_.m_hWnd) {
    OnBack();
  } else if (focus == help_.m_hWnd) {
    OnHelp();
  } else {
    SendToOwner(IDOK);
  }
}

// With a banner of 600 by 60, buttons of 75 by 23, minWidth 500 and contentHeight 300, the view
// becomes 600 by 413. The separator sits at 370 and the buttons at 380, with Cancel at x 513, Next
// at 433 and Back at 358.
void CWizardView::ArrangeControls(int minWidth, int contentHeight) {
  const SIZE banner = banner_ ? banner_->Size() : SIZE{0, 0};
  pageOffset_.y = banner.cy;
  // Help's size stands for all four buttons, so the spacing holds only while they are equally
  // large.
  const SIZE button = help_.m_hWnd ? SizeOf(help_.m_hWnd) : SIZE{0, 0};
  const int width = std::max(minWidth, static_cast<int>(banner.cx));
  const int height = contentHeight + banner.cy + button.cy + 30;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (separator_.m_hWnd)
    ::SetWindowPos(separator_.m_hWnd, nullptr, 1, contentHeight + banner.cy + 10, width - 1, 2,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  const int row = contentHeight + banner.cy + 20;
  const int cancelX = width - 12 - button.cx;
  const int nextX = cancelX - button.cx - 5;
  const int backX = nextX - button.cx;
  const struct {
    HWND window;
    int x;
  } places[] = {{cancel_.m_hWnd, cancelX}, {next_.m_hWnd, nextX}, {back_.m_hWnd, backX}, {help_.m_hWnd, 14}};
  for (const auto& place : places)
    if (place.window)
      ::SetWindowPos(place.window, nullptr, place.x, row, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Comes last because the owner is fitted around the rectangle the view has just been given.
  if (owner_) {
    const RECT viewRect = RectIn(m_hWnd, owner_->m_hWnd);
    owner_->ResizeForSheet(viewRect, 4, 31, 0, pageOffset_.y);
  }
}
