/*
 * Runs a tabbed dialog whose pages are child dialogs, created when first activated and hidden
 * rather than destroyed when left. A tab click, a caller or a refused Apply all go through
 * SetActivePage, which asks the old page, creates and asks the new one, and then swaps them. Tell
 * carries these questions as WM_NOTIFY messages, and CPropertyPage::OnNotify turns them into
 * virtual calls and their answers back into numbers. Page positions and tab positions are the same
 * index, with active_ naming the one that is up. Apply's enabled state follows the pages' modified
 * flags.
 */
#include "platform/dlg/property_sheet.h"

#include <QTabBar>
#include <QWidget>
#include <algorithm>

#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

// A page template as a child of the sheet.
pl::DialogTemplate AsChild(const pl::DialogTemplate& page) {
  pl::DialogTemplate child = page;
  child.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | DS_CENTER);
  child.style |= WS_CHILD | DS_CONTROL;
  child.exStyle |= WS_EX_CONTROLPARENT;
  child.exStyle &= ~WS_EX_DLGMODALFRAME;
  child.x = 0;
  child.y = 0;
  return child;
}

}  // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

void CPropertyPage::SetModified(BOOL bChanged) {
  // Set here as well as by the message, so a change made before the sheet has a window is kept;
  // UpdateApply in OnInitDialog then picks it up.
  m_bModified = bChanged;
  if (m_pSheet && m_pSheet->m_hWnd) {
    m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  }
}

CString CPropertyPage::GetTitle() const {
  CString title;
  if (m_nIDCaption && title.LoadString(m_nIDCaption)) return title;
  if (const pl::DialogTemplate* found = FindTemplate()) return CString(found->caption.c_str());
  return title;
}

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

// The answers have mixed senses. For PSN_SETACTIVE, 0 accepts and -1 refuses; for PSN_KILLACTIVE
// and PSN_QUERYCANCEL, nonzero refuses, so a TRUE from the virtual function is sent as FALSE.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  switch (static_cast<int>(header->code)) {
    case PSN_SETACTIVE: *pResult = OnSetActive() ? 0 : -1; return TRUE;
    case PSN_KILLACTIVE: *pResult = OnKillActive() ? FALSE : TRUE; return TRUE;
    case PSN_APPLY: *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; return TRUE;
    case PSN_RESET:
      OnReset();
      *pResult = 0;
      return TRUE;
    case PSN_QUERYCANCEL: *pResult = OnQueryCancel() ? FALSE : TRUE; return TRUE;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
  }
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : caption_(pszCaption ? pszCaption : u"") {
  m_pParentWnd = pParentWnd;
  // Kept as given, since no pages exist yet; OnInitDialog falls back to page 0 when the index is
  // past the last page.
  active_ = static_cast<int>(iSelectPage);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  caption_.LoadString(nIDCaption);
  m_pParentWnd = pParentWnd;
  active_ = static_cast<int>(iSelectPage);
}

// The sheet stores the pointer and does not delete the page, so the page must outlive its use
// here. A tab is added at once when the sheet is already up; otherwise OnInitDialog makes it.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  pPage->m_pSheet = this;
  pages_.push_back(pPage);
  if (m_hWnd && tabs_) tabs_->addTab(QString::fromStdU16String(pPage->GetTitle().GetString()));
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  const int index = GetPageIndex(pPage);
  if (index < 0) return;
  if (pPage->m_hWnd) pPage->DestroyWindow();
  // The page and its tab leave from the same index, which keeps the two lists in step. tabs_ is a
  // QPointer and reads null once its parent widget has deleted the bar.
  pages_.erase(pages_.begin() + index);
  if (tabs_) tabs_->removeTab(index);
  if (active_ >= GetPageCount()) active_ = std::max(0, GetPageCount() - 1);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? pages_[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
  const auto it = std::find(pages_.begin(), pages_.end(), pPage);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
  caption_ = lpszText ? lpszText : u"";
  // Before the window exists the stored caption is enough, because FindTemplate copies it into the
  // frame.
  if (m_hWnd) ::SetWindowTextW(m_hWnd, caption_);
}

// Builds the sheet's template in memory, with no resource behind it. The result points at frame_,
// which the next call overwrites, so a caller must not hold it across calls. No size is set here;
// PlaceControls works it out once the window and its tab bar exist.
const pl::DialogTemplate* CPropertySheet::FindTemplate() const {
  frame_ = pl::DialogTemplate{};
  frame_.extended = true;
  frame_.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  frame_.exStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
  frame_.caption = caption_.GetString();
  // The sheet speaks in its first page's font.
  if (const CPropertyPage* first = GetPage(0)) {
    if (const pl::DialogTemplate* page = first->FindTemplate(); page && page->hasFont) {
      frame_.style |= DS_SETFONT;
      frame_.hasFont = true;
      frame_.pointSize = page->pointSize;
      frame_.weight = page->weight;
      frame_.italic = page->italic;
      frame_.charset = page->charset;
      frame_.face = page->face;
    }
  }
  return &frame_;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateIndirect(FindTemplate(), m_pParentWnd);
}

// The largest width and the largest height are taken separately, so pages of 200 x 300 and 250 x
// 100 pixels give 250 x 300. Each page is measured in its own font, because dialog units depend on
// it. Pages without a template add nothing.
SIZE CPropertySheet::PageSize() const {
  SIZE size{0, 0};
  for (const CPropertyPage* page : pages_) {
    const pl::DialogTemplate* t = page->FindTemplate();
    if (!t) continue;
    const pl::DialogFont font = pl::MakeDialogFont(*t);
    const RECT r = pl::DialogUnitsToPixels(font, 0, 0, t->cx, t->cy);
    // The stock font is shared and not ours to delete; another font was made for this measurement.
    if (font.font != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(font.font);
    size.cx = std::max<LONG>(size.cx, r.right);
    size.cy = std::max<LONG>(size.cy, r.bottom);
  }
  return size;
}

BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  if ((m_psh.dwFlags & PSH_USEHICON) && m_psh.hIcon) {
    for (WPARAM size : {ICON_SMALL, ICON_BIG}) SendMessage(WM_SETICON, size, reinterpret_cast<LPARAM>(m_psh.hIcon));
  }
  const auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // The tabs go in before the signal is connected: Qt makes the first added tab current and emits
  // currentChanged, which would otherwise select a page before the layout is known.
  tabs_ = new QTabBar(pl::WidgetOf(m_hWnd));
  tabs_->setFocusPolicy(Qt::NoFocus);
  for (const CPropertyPage* page : pages_) tabs_->addTab(QString::fromStdU16String(page->GetTitle().GetString()));
  QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int index) {
    if (selecting_) return;
    if (!SetActivePage(index)) {
      // The page refused, but Qt has already moved to the new tab. Putting it back emits
      // currentChanged again, and selecting_ stops that from starting another page change.
      selecting_ = true;
      tabs_->setCurrentIndex(active_);
      selecting_ = false;
    }
  });
  struct Button {
    int id;
    const char16_t* text;
  };
  std::vector<Button> buttons{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply"});
  for (const Button& b : buttons) {
    const DWORD kind = b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    const HWND button =
        CreateWindowExW(0, u"Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, kButtonWidth,
                        kButtonHeight, m_hWnd, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(b.id)), nullptr, nullptr);
    ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SendMessage(DM_SETDEFID, IDOK, 0);
  PlaceControls();
  UpdateApply();
  const int first = active_ < GetPageCount() ? active_ : 0;
  // With no page active, SetActivePage neither returns early as already there nor asks a page to
  // leave. Starting at index 5 with three pages shows page 0.
  active_ = -1;
  SetActivePage(first);
  if (CPropertyPage* page = GetActivePage()) {
    if (const HWND focus = GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) pl::FocusDialogControl(m_hWnd, focus);
  }
  return FALSE;  // the focus is placed
}

// Sizes the sheet around its largest page. The width has room for three buttons even when Apply is
// left out: 3 * 75 + 2 * 6 + 2 * 8 = 253 pixels at the least. Needs tabs_ and the buttons to
// exist, and fills pageArea_, where SetActivePage puts new pages.
void CPropertySheet::PlaceControls() {
  const SIZE page = PageSize();
  const int tabHeight = tabs_->sizeHint().height();
  const int buttonsWidth = 3 * kButtonWidth + 2 * kGap;
  const int width = std::max<int>(page.cx + 2 * kMargin, buttonsWidth + 2 * kMargin);
  pageArea_ = RECT{kMargin, kMargin + tabHeight, kMargin + static_cast<int>(page.cx),
                   kMargin + tabHeight + static_cast<int>(page.cy)};
  const int buttonTop = pageArea_.bottom + kMargin;
  RECT frame{0, 0, width, buttonTop + kButtonHeight + kMargin};
  // The sizes so far are for the client area; this adds the caption and borders. The left and top
  // may become negative, hence the differences below.
  AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Buttons are laid from the right edge. At width 253 Apply sits at 170, Cancel at 89 and OK at
  // 8; a button that does not exist takes no room, so without Apply, Cancel moves to 170.
  int x = width - kMargin - kButtonWidth;
  for (int id : {ID_APPLY_NOW, IDCANCEL, IDOK}) {
    if (const HWND button = ::GetDlgItem(m_hWnd, id)) {
      ::MoveWindow(button, x, buttonTop, kButtonWidth, kButtonHeight, TRUE);
      x -= kButtonWidth + kGap;
    }
  }
  // The tab bar lives in the sheet's widget, past its non-client area.
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  // The distance from the window's corner to its client origin is added, because the tab bar is
  // placed in widget coordinates. With the window at (100, 100) and the client at (103, 125), the
  // bar starts at (11, 33).
  tabs_->setGeometry(origin.x - window.left + kMargin, origin.y - window.top + kMargin, width - 2 * kMargin, tabHeight);
  tabs_->show();
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  // Without a window the index is just remembered for OnInitDialog. An index with no page, such as
  // the -1 GetPageIndex gives for a stranger, fails.
  if (!next || !m_hWnd) {
    if (next && !m_hWnd) active_ = nPage;
    return next != nullptr;
  }
  if (nPage == active_) return TRUE;
  CPropertyPage* current = GetPage(active_);
  // The old page is asked first, while it is still shown and active_ still names it, so a refusal
  // leaves everything in place.
  if (current && current->m_hWnd && Tell(current, PSN_KILLACTIVE)) return FALSE;
  if (!next->m_hWnd) {
    const pl::DialogTemplate* t = next->FindTemplate();
    if (!t) return FALSE;
    const pl::DialogTemplate child = AsChild(*t);
    // The page is created hidden and moved into the page area, before it is asked whether it may
    // become active. Later visits reuse the window, so its controls keep their contents.
    next->m_pParentWnd = this;
    if (!next->CreateFromTemplate(&child, m_hWnd)) return FALSE;
    ::MoveWindow(next->m_hWnd, pageArea_.left, pageArea_.top, pageArea_.right - pageArea_.left,
                 pageArea_.bottom - pageArea_.top, TRUE);
  }
  if (Tell(next, PSN_SETACTIVE) == -1) return FALSE;
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  next->ShowWindow(SW_SHOW);
  active_ = nPage;
  // Needed when the change came from code and not from a click: moving the tab emits
  // currentChanged, which must not ask for the page again.
  selecting_ = true;
  tabs_->setCurrentIndex(nPage);
  selecting_ = false;
  return TRUE;
}

LRESULT CPropertySheet::Tell(CPropertyPage* page, int code) {
  // The notification is on the stack, which is enough because SendMessage returns after the page
  // has answered. A page must not keep the pointer.
  PSHNOTIFY notify{{m_hWnd, 0, static_cast<UINT>(code)}, 0};
  return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// The active page first gets PSN_KILLACTIVE, so its data is exchanged back and checked before
// anything is applied. Pages are then applied in order up to the first refusal; those before it
// have already applied and are not undone. The modified flags are cleared after all have accepted,
// so Apply stays enabled following a refusal.
bool CPropertySheet::Apply() {
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && Tell(current, PSN_KILLACTIVE)) return false;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (!page->m_hWnd) continue;  // never shown: nothing of it changed
    const LRESULT answer = Tell(page, PSN_APPLY);
    if (answer == PSNRET_INVALID_NOCHANGEPAGE || answer == PSNRET_INVALID) {
      // PSNRET_INVALID_NOCHANGEPAGE brings the refusing page up so the user can correct it;
      // PSNRET_INVALID leaves the current page showing.
      if (answer == PSNRET_INVALID_NOCHANGEPAGE) SetActivePage(i);
      return false;
    }
  }
  for (CPropertyPage* page : pages_) page->m_bModified = FALSE;
  UpdateApply();
  return true;
}

// Only the active page can refuse. After that, pages that have a window are reset before the
// dialog ends, while their windows still exist.
void CPropertySheet::Cancel() {
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && Tell(current, PSN_QUERYCANCEL)) return;
  for (CPropertyPage* page : pages_) {
    if (page->m_hWnd) Tell(page, PSN_RESET);
  }
  EndDialog(IDCANCEL);
}

void CPropertySheet::UpdateApply() {
  const bool modified =
      std::any_of(pages_.begin(), pages_.end(), [](const CPropertyPage* p) { return p->m_bModified; });
  // With PSH_NOAPPLYNOW there is no such button, and this does nothing.
  if (const HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, modified);
}

BOOL CPropertySheet::PressButton(int nButton) {
  switch (nButton) {
    // Sent as the same WM_COMMAND a click produces, so the work in OnCommand is finished when this
    // returns. TRUE means the button number was known, not that the pages accepted.
    case PSBTN_OK: SendMessage(WM_COMMAND, IDOK, 0); return TRUE;
    case PSBTN_CANCEL: SendMessage(WM_COMMAND, IDCANCEL, 0); return TRUE;
    case PSBTN_APPLYNOW: SendMessage(WM_COMMAND, ID_APPLY_NOW, 0); return TRUE;
    default: return FALSE;
  }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
      // A refused Apply keeps the sheet open. The command counts as handled either way, so it does
      // not reach CDialog's own OK handling.
      if (Apply()) EndDialog(IDOK);
      return TRUE;
    case IDCANCEL: Cancel(); return TRUE;
    case ID_APPLY_NOW: Apply(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED || message == PSM_UNCHANGED) {
    // A page that is a bare dialog procedure names itself in the message.
    for (CPropertyPage* page : pages_) {
      // The null check matters: a page without a window that calls SetModified sends a null
      // handle, which would otherwise match other pages not yet created. Its own flag was set
      // before the message, so UpdateApply still counts it.
      if (page->m_hWnd && page->m_hWnd == reinterpret_cast<HWND>(wParam)) page->m_bModified = message == PSM_CHANGED;
    }
    UpdateApply();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
