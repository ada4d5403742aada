/*
 * Gives the connection wizard's pages their common ways to read, show, enable and select template
 * controls by id, several of them through window handles so that an id the template lacks is
 * passed over. A refusal runs through three of the methods: Refuse loads the text, Box shows it
 * over the host's window, and SelectBox then marks the entry to correct. The notice and the links
 * take the places of template placeholders, so both need the page's window to exist.
 */
#include "server/connect/wizard/site_wizard_page.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/controls/alert_box.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"

CZSiteWizardPage::CZSiteWizardPage(UINT templateId, SiteWizardHost& host, const char16_t* titleKey)
    : CPageView(templateId), host_(host), templateId_(templateId), titleKey_(titleKey) {}

CZSiteWizardPage::~CZSiteWizardPage() = default;

// The alert box is made once and kept, so the kind of the call that makes it stays in force and
// later calls change just the text.
void CZSiteWizardPage::ShowAlert(int kind, const CString& text) {
  if (!alert_) {
    // With an empty text the box is still made when the template has the placeholder, and is then
    // hidden below.
    if (text.IsEmpty() && !GetDlgItem(kAlertPlaceholder)) return;
    alert_ = std::make_unique<AlertBox>(kind);
    alert_->CreateFromPlaceholder(this, kAlertPlaceholder);
  }
  alert_->SetText(text);
  if (alert_->m_hWnd) alert_->ShowWindow(text.IsEmpty() ? SW_HIDE : SW_SHOW);
}

std::unique_ptr<CStaticHyperlink> CZSiteWizardPage::HyperlinkInPlaceOf(int id) {
  RECT place{};
  DWORD style = 0;
  if (!TakePlaceholder(*this, id, place, &style)) return nullptr;
  auto link = std::make_unique<CStaticHyperlink>(false, false);
  // The link takes over the placeholder's rectangle, id and visibility, so a text hidden in the
  // template starts hidden here too.
  if (!link->Create(u"", WS_CHILD | (style & WS_VISIBLE), place, this, id)) return nullptr;
  link->SetNotifyWindow(this);
  return link;
}

CString CZSiteWizardPage::GetSubtitle() {
  CString title;
  return GetLocalizedString(title, titleKey_);
}

bool CZSiteWizardPage::FocusFirstControl() {
  CWnd* first = GetFirstControl();
  // A greyed control takes no keys: the frame keeps them for Next.
  if (!first || !first->m_hWnd || !::IsWindowEnabled(first->m_hWnd)) return false;
  ::SendMessageW(first->m_hWnd, EM_SETSEL, 0, -1);
  ::SendMessageW(first->m_hWnd, EM_SCROLLCARET, 0, 0);
  first->SetFocus();
  return true;
}

CString CZSiteWizardPage::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void CZSiteWizardPage::SetItemText(int id, const CString& text) { SetDlgItemText(id, text); }

void CZSiteWizardPage::ShowItem(int id, bool show) {
  if (const HWND item = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CZSiteWizardPage::EnableItem(int id, bool enable) {
  if (const HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enable);
}

void CZSiteWizardPage::SelectBox(int id) {
  const HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return;
  ::SendMessageW(item, EM_SETSEL, 0, -1);
  ::SendMessageW(item, EM_SCROLLCARET, 0, 0);
  ::SetFocus(item);
}

int CZSiteWizardPage::Box(const CString& text, UINT type) {
  CWnd* owner = host_.Window();
  return ::MessageBoxW(owner ? owner->m_hWnd : nullptr, text, nullptr, type);
}

// The message box is modal, so the focus moves after the user has closed it. The false lets a page
// return this call as its own answer.
bool CZSiteWizardPage::Refuse(const char16_t* key, int boxId) {
  CString text;
  Box(GetLocalizedString(text, key), MB_ICONERROR);
  SelectBox(boxId);
  return false;
}
