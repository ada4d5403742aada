/*
 * Holds the base the wizard steps share and the name step. The base page paints the sheet's header
 * after its own content. The name step shows the site name from the working copy; a later edit
 * goes through the shared edit routine, then to the dialog's title and the sheet's buttons. Its
 * link hands the site to the server setup and ends the dialog with the answer.
 */
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "platform/afx/win_app.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

BEGIN_MESSAGE_MAP(SiteWizardPage, CWizardPage)
ON_WM_PAINT()
END_MESSAGE_MAP()

SiteWizardPage::SiteWizardPage(UINT templateId, SiteWizardSheet& sheet)
    : CWizardPage(templateId), sheet_(sheet), definition_(sheet.Definition()), templateId_(templateId) {}

void SiteWizardPage::OnPaint() {
  // The header is drawn through a separate client DC of the shown page, so it has to follow the
  // page's own painting, which could otherwise cover it.
  CWizardPage::OnPaint();
  sheet_.PaintHeader();
}

void SiteWizardPage::FocusWholeText(CEdit& edit) {
  if (!edit.m_hWnd) return;
  edit.SetFocus();
  edit.SetSel(0, -1);
  edit.SendMessage(EM_SCROLLCARET);
}

BEGIN_MESSAGE_MAP(SiteWizardName, SiteWizardPage)
ON_WM_SETFOCUS()
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
END_MESSAGE_MAP()

SiteWizardName::SiteWizardName(SiteWizardSheet& sheet) : SiteWizardPage(kWizardNameTemplate, sheet) {}

CString SiteWizardName::EditText(const CEdit& edit) {
  CString text;
  // Before the edit has a window the text stays empty, so CanGoNext answers false.
  if (edit.m_hWnd) edit.GetWindowText(text);
  return text;
}

BOOL SiteWizardName::InitPage() {
  SiteWizardPage::InitPage();
  Reload();
  const CString program = AfxGetApp() ? AfxGetApp()->m_pszAppName : CString();
  CString note;
  FormatNumberedString(note, kWizardNameNote1Text, program.GetString());
  SetDlgItemText(kWizardNameNote1, note);
  FormatNumberedString(note, kWizardNameNote2Text, program.GetString());
  SetDlgItemText(kWizardNameNote2, note);
  CString link;
  GetLocalizedString(link, u"site/wizard/ftprdsinfo");
  link_.SetLinkText(u"<a>" + link + u"</a>");
  link_.SetNotifyWindow(this);
  return TRUE;
}

void SiteWizardName::Reload() {
  if (!m_hWnd) return;
  // Setting an edit's text sends EN_CHANGE before the call returns. The flag is up for just that
  // time, so that OnCommand does not take the filling for typing.
  showing_ = true;
  ShowSiteName(definition_, nameEdit_);
  showing_ = false;
}

void SiteWizardName::DoDataExchange(CDataExchange* pDX) {
  SiteWizardPage::DoDataExchange(pDX);
  DDX_Control(pDX, kWizardNameEdit, nameEdit_);
  DDX_Control(pDX, kWizardServerSetupLink, link_);
  // Loading needs no more than the attached controls, since Reload shows the name; name_ is read
  // and checked on a save.
  if (!pDX->m_bSaveAndValidate) return;
  DDX_Text(pDX, kWizardNameEdit, name_);
  ValidateNotEmpty(pDX, name_, kEmptySiteNameText);
  ValidateSiteName(pDX, name_, definition_.siteIndex);
}

BOOL SiteWizardName::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kWizardNameEdit && HIWORD(wParam) == EN_CHANGE && !showing_) {
    OnSiteNameEdited(definition_, nameEdit_, name_);
    sheet_.SetTitleFromName(name_);
    sheet_.UpdateButtons();
    return TRUE;
  }
  return SiteWizardPage::OnCommand(wParam, lParam);
}

void SiteWizardName::OnSetFocus(CWnd*) { FocusWholeText(nameEdit_); }

// The server setup takes over from the wizard: the dialog hides while it
// runs and ends with what it answered.
LRESULT SiteWizardName::OnLinkClicked(WPARAM, LPARAM) {
  SiteDefnDlg* dialog = nullptr;
  // The sheet may sit several windows below the dialog, so its parents are climbed until one
  // casts. With none found the setup still runs, with nothing to hide or finish.
  for (CWnd* up = sheet_.GetParent(); up && !dialog; up = up->GetParent()) dialog = dynamic_cast<SiteDefnDlg*>(up);
  if (dialog) dialog->ShowWindow(SW_HIDE);
  const auto configure = GetSiteDefinitionPageServices().configureServerForSite;
  // An empty service is not called and counts as a false answer.
  const bool came = configure && configure(definition_.siteIndex, definition_.isNewSite, definition_.isNewSite, true);
  if (dialog) dialog->FinishFromWizard(came);
  return 0;
}
