/*
 * Controls whether a site keeps design notes and uploads them, and runs the clean-up of existing
 * notes. Switching either option off while column sharing is on needs the user's consent, which
 * also ends the sharing in the definition. maintainedWhenLoaded_ and cleaned_ link the handlers to
 * SaveToSite, which uses them to decide whether to offer deleting the notes.
 */
#include "siteviews/shared/definition/site_edit_page_workflow.h"

#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "siteviews/shared/definition/design_note_cleanup.h"
#include "siteviews/shared/definition/site_definition.h"

SiteEditPageWorkflow::SiteEditPageWorkflow(SiteEditSheet& sheet) : SiteEditPage(kDesignNotesPageTemplate, sheet) {}

void SiteEditPageWorkflow::LoadFromSite() {
  const CSiteInfo& site = definition_.site;
  maintainNotes_ = site.m_UseMetafile ? TRUE : FALSE;
  // The state at loading, compared with the current choice when saving.
  maintainedWhenLoaded_ = site.m_UseMetafile;
  uploadNotes_ = site.m_UploadMetafile ? TRUE : FALSE;
}

bool SiteEditPageWorkflow::SaveToSite() {
  if (!IsChanged()) return false;
  // Asks when notes were on at loading, are off now and no clean-up has succeeded since. Answering
  // no still saves the setting and leaves the notes in place.
  if (!cleaned_ && !maintainNotes_ && maintainedWhenLoaded_ &&
      AfxMessageBox(LookupNumberedString(kDeleteAllNotesText), MB_YESNO) == IDYES)
    RunNotesCleanUp(true, false);
  CSiteInfo& site = definition_.site;
  site.m_UseMetafile = maintainNotes_ != FALSE;
  // Uploading is stored as off when notes are not maintained, even if uploadNotes_ is still set.
  site.m_UploadMetafile = maintainNotes_ && uploadNotes_;
  ClearChanged();
  return true;
}

// With ask, the user confirms the whole run first; SaveToSite passes false because it has already
// asked.
void SiteEditPageWorkflow::RunNotesCleanUp(bool deleteAll, bool ask) {
  if (ask && AfxMessageBox(LookupNumberedString(kCleanUpNotesText), MB_YESNO, kDesignNotesPageTemplate) != IDYES)
    return;
  // Questions about single notes come up when the user started the run by the button and notes are
  // switched off.
  const bool askPerNote = ask && !maintainNotes_;
  const DesignNoteQuestion question = [this](const CString& page) {
    CString text;
    FormatNumberedString(text, kDeleteKeptNoteText, page.GetString());
    CYNDlg dialog(text, TRUE, TRUE, this);
    return static_cast<int>(dialog.DoModal());
  };
  // Set on success alone, so that SaveToSite offers the deletion again after a run that failed.
  if (CleanUpDesignNotes(definition_.site.m_LocalDirectory, deleteAll, askPerNote, question)) cleaned_ = true;
}

void SiteEditPageWorkflow::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Check(pDX, kMaintainNotesBox, maintainNotes_);
  DDX_Check(pDX, kUploadNotesBox, uploadNotes_);
  DDX_Control(pDX, kCleanUpNotesButton, cleanUpButton_);
  DDX_Control(pDX, kMaintainNotesBox, maintainBox_);
  DDX_Control(pDX, kUploadNotesBox, uploadBox_);
}

void SiteEditPageWorkflow::PrepareControls() {
  ThemeCheckBoxes({&maintainBox_, &uploadBox_});
  OnMaintainClicked();
}

void SiteEditPageWorkflow::RefreshControls() { uploadBox_.EnableWindow(maintainNotes_); }

// True means the caller may go ahead, either because columns are not shared or because the user
// agreed. Sharing is then switched off at once, so a second call does not ask again.
bool SiteEditPageWorkflow::AgreeToStopSharingColumns() {
  if (!definition_.site.m_ShareColumns) return true;
  if (AfxMessageBox(LookupNumberedString(kStopSharingColumnsText), MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
    return false;
  definition_.site.m_ShareColumns = !definition_.site.m_ShareColumns;
  return true;
}

void SiteEditPageWorkflow::OnMaintainClicked() {
  if (maintainBox_.GetCheck() == BST_CHECKED) {
    maintainNotes_ = TRUE;
  } else {
    if (!AgreeToStopSharingColumns()) {
      // SetCheck sends no click notification, so restoring the boxes does not call the handlers
      // again. maintainNotes_ has not been touched yet.
      maintainBox_.SetCheck(BST_CHECKED);
      uploadBox_.SetCheck(BST_CHECKED);
      return;
    }
    maintainNotes_ = FALSE;
    // An earlier clean-up no longer counts once notes are switched off, so SaveToSite may ask
    // about deleting them.
    cleaned_ = false;
  }
  uploadBox_.EnableWindow(maintainNotes_);
  MarkChanged();
}

void SiteEditPageWorkflow::OnUploadClicked() {
  // Consent is needed for switching uploads off, not for switching them on.
  if (uploadBox_.GetCheck() != BST_CHECKED && !AgreeToStopSharingColumns()) {
    uploadBox_.SetCheck(BST_CHECKED);
    return;
  }
  uploadNotes_ = uploadBox_.GetCheck() == BST_CHECKED ? TRUE : FALSE;
  definition_.site.m_UploadMetafile = uploadNotes_ != FALSE;
  MarkChanged();
}

BOOL SiteEditPageWorkflow::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return SiteEditPage::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kMaintainNotesBox: OnMaintainClicked(); return TRUE;
    case kUploadNotesBox: OnUploadClicked(); return TRUE;
    // The button removes no notes wholesale: deleteAll is false and the user is asked first.
    case kCleanUpNotesButton: RunNotesCleanUp(false, true); return TRUE;
    default: return SiteEditPage::OnCommand(wParam, lParam);
  }
}
