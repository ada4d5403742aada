// The role settings sheet: what one role of a site may do, on eight pages
// beside their list. The pages edit a private copy of the site's settings
// object, handed back whole only when the administrator confirms.
#pragma once

#include <memory>
#include <vector>

#include "server/admin/records/admin_settings.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

class CSiteInfo;
class CZAdminListPage;

class QuilloryGroupMasterPage : public CListSheetDialog {
 public:
  static constexpr UINT kTemplate = 20572;
  static constexpr UINT kSheetTemplate = 28013;
  static constexpr int kPageCount = 8;

  // templates: the site's template paths, kept by the caller.
  QuilloryGroupMasterPage(int siteIndex, CZAdminSettings* settings, const std::vector<CString>* templates,
                          int roleIndex);
  ~QuilloryGroupMasterPage() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CZAdminSettings& WorkingSettings() { return *workingSettings; }
  // The page at its list position; null before the dialog initialised.
  CZAdminListPage* PageAt(int position) const;

 private:
  std::unique_ptr<CZAdminSettings> workingSettings;
  CZAdminSettings* settings;
  CString siteURL;
  int siteIndex;
  CSiteInfo* site;
  std::vector<CZAdminListPage*> pages;
  const std::vector<CString>* templates;
  int roleIndex;
};

// The site paths of the templates under the site's "Templates/" folder on
// the server; false when the sheet may not open (a failure already shown).
bool ListRoleSheetTemplates(CSiteInfo& site, std::vector<CString>& paths);
// The sheet on the role of the settings object; true when it ended with OK
// (the changes then are in settings).
bool RunRoleSettingsSheet(int siteIndex, CZAdminSettings* settings, int roleIndex);
