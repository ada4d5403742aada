// The site definition's design notes page: whether the site keeps design
// notes and uploads them, and the clean-up of notes whose page is gone (or
// of every note once notes are turned off). Notes that stop being shared
// take the site's shared file-view columns with them, after a question.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kDesignNotesPageTemplate = 751;
constexpr int kCleanUpNotesButton = 10573;
constexpr int kMaintainNotesBox = 10698;
constexpr int kUploadNotesBox = 10699;
// Delete every note now that notes are off? Delete the orphaned notes?
// Delete the note of a page that exists (page path)? Stop sharing the
// columns?
constexpr int kDeleteAllNotesText = 7037;
constexpr int kCleanUpNotesText = 7038;
constexpr int kDeleteKeptNoteText = 7048;
constexpr int kStopSharingColumnsText = 7276;

class SiteEditPageWorkflow : public SiteEditPage {
 public:
  explicit SiteEditPageWorkflow(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;
  void RunNotesCleanUp(bool deleteAll, bool ask);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  void RefreshControls() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // False when the user keeps the columns shared.
  bool AgreeToStopSharingColumns();
  void OnMaintainClicked();
  void OnUploadClicked();

  CButton cleanUpButton_;
  CTransparentCheckbox maintainBox_;
  CTransparentCheckbox uploadBox_;

  bool maintainedWhenLoaded_ = true;
  int maintainNotes_ = TRUE;
  int uploadNotes_ = TRUE;
  bool cleaned_ = false;
};
