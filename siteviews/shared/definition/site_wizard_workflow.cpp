/*
 * Lets the user choose check-in and check-out for the site and give the name and email that go
 * with it. DoDataExchange ties the members to the controls, and Reload fills them from definition_
 * when the page is made and whenever it is shown. In the other direction OnCommand sends clicks
 * and edits to the handlers, which pass the controls to shared helpers together with the working
 * copy. The flag showing_ keeps the two directions apart.
 */
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

SiteWizardWorkflow::SiteWizardWorkflow(SiteWizardSheet& sheet) : SiteWizardPage(kWizardWorkflowTemplate, sheet) {}

void SiteWizardWorkflow::DoDataExchange(CDataExchange* pDX) {
  SiteWizardPage::DoDataExchange(pDX);
  DDX_Control(pDX, kWizardCheckInOutYes, yes_);
  DDX_Control(pDX, kWizardCheckInOutNo, no_);
  DDX_Control(pDX, kWizardOpenYes, openYes_);
  DDX_Control(pDX, kWizardOpenNo, openNo_);
  DDX_Control(pDX, kWizardCheckOutNameEdit, nameEdit_);
  DDX_Control(pDX, kWizardEmailEdit, emailEdit_);
  DDX_Control(pDX, kWizardCheckOutNameLabel, nameLabel_);
  DDX_Control(pDX, kWizardEmailLabel, emailLabel_);
}

BOOL SiteWizardWorkflow::InitPage() {
  SiteWizardPage::InitPage();
  Reload();
  return TRUE;
}

void SiteWizardWorkflow::ShowNote() {
  if (CWnd* note = GetDlgItem(kWizardCheckInOutNote))
    note->ShowWindow(IsCheckInOutActive(definition_) ? SW_SHOW : SW_HIDE);
}

void SiteWizardWorkflow::Reload() {
  if (!m_hWnd) return;
  // Filling the edits raises EN_CHANGE, which OnCommand would take for typing. The flag must span
  // all of the filling and be lowered afterwards, or real typing would be ignored too.
  showing_ = true;
  ShowWizardCheckInOutChoice(definition_, yes_, no_, openYes_, openNo_, nameEdit_, emailEdit_);
  CWnd* const fields[] = {&nameLabel_, &nameEdit_, &emailLabel_, &emailEdit_, &openYes_, &openNo_};
  ShowWizardCheckInOutGroup(definition_, yes_, no_, fields);
  ShowNote();
  showing_ = false;
}

BOOL SiteWizardWorkflow::OnSetActive() {
  Reload();
  return TRUE;
}

void SiteWizardWorkflow::OnCheckInOutChoice(CButton& chosen, CButton& other) {
  // The pair is switched by hand, and before the helper below, which is given only yes_ and so has
  // to find it in its new state.
  other.SetCheck(BST_UNCHECKED);
  chosen.SetCheck(BST_CHECKED);
  CWnd* const fields[] = {&nameLabel_, &nameEdit_, &emailLabel_, &emailEdit_, &openYes_, &openNo_};
  OnWizardCheckInOutChoice(definition_, yes_, fields);
  // Comes after the choice is taken over, because the note follows the working copy and not the
  // buttons.
  ShowNote();
  sheet_.UpdateButtons();
}

void SiteWizardWorkflow::OnOpenChoice(CButton& chosen, CButton& other) {
  other.SetCheck(BST_UNCHECKED);
  chosen.SetCheck(BST_CHECKED);
  // Gets openYes_ whichever button was clicked, so its check must already be right.
  OnWizardCheckOutOnOpenChoice(definition_, openYes_);
  ShowNote();
}

BOOL SiteWizardWorkflow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Swallowed here, before the base class or the handlers below can see it.
  if (showing_ && code == EN_CHANGE) return TRUE;
  if (code == BN_CLICKED) {
    switch (id) {
      case kWizardCheckInOutYes: OnCheckInOutChoice(yes_, no_); return TRUE;
      case kWizardCheckInOutNo: OnCheckInOutChoice(no_, yes_); return TRUE;
      case kWizardOpenYes: OnOpenChoice(openYes_, openNo_); return TRUE;
      case kWizardOpenNo: OnOpenChoice(openNo_, openYes_); return TRUE;
      default: break;
    }
  }
  if (code == EN_CHANGE && id == kWizardCheckOutNameEdit) {
    OnCheckOutNameEdited(definition_, nameEdit_);
    sheet_.UpdateButtons();
    return TRUE;
  }
  if (code == EN_CHANGE && id == kWizardEmailEdit) {
    OnEmailEdited(definition_, emailEdit_);
    sheet_.UpdateButtons();
    return TRUE;
  }
  return SiteWizardPage::OnCommand(wParam, lParam);
}
