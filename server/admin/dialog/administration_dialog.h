// The site administration dialog: one page per area of the site's shared
// settings, all editing a private copy that OK writes back to the server
// once nobody else wrote it in between. The pages come from factories
// registered at start-up, so the dialog knows no page class.
#pragma once

#include <cstdint>
#include <vector>

#include "server/admin/records/admin_settings.h"
#include "shell/dialogs/sheets/tree_list_dialog.h"

class AdminListPage;
class CSiteInfo;

// A page for the dialog, the site and the settings copy; null for none.
using AdminPageFactory = AdminListPage* (*)(CWnd* parent, int siteIndex, CZAdminSettings* settings);

void RegisterAdminPageFactory(AdminPageFactory factory);
const std::vector<AdminPageFactory>& AdminPageFactories();

class AdministrationDialog : public TreeListDialog {
 public:
  static constexpr UINT kTemplate = 29062;
  // The notification events of a changed and a removed administration.
  static constexpr int kAdminChangeEvent = 6;
  static constexpr int kAdminRemoveEvent = 14;

  // openedTime: the server file's time when the dialog opened, refreshed
  // after each write.
  AdministrationDialog(CWnd* parent, int siteIndex, int64_t* openedTime);
  ~AdministrationDialog() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The copy sent to the server; false when the administrator cancelled or
  // the write failed (already shown).
  bool WriteSettings();
  // Writes at once when the copy's roles differ from the site's by name or
  // order (letter case aside); a failed write closes the dialog as
  // cancelled and answers false.
  bool CommitRoleChanges();

  CZAdminSettings& Settings() { return settings_; }
  int SiteIndex() const { return siteIndex_; }
  // The dialog being shown; null when none is.
  static AdministrationDialog* Current();

 private:
  bool AskForAdministratorPassword();
  void OnHelp();
  LRESULT OnCommandHelp(WPARAM, LPARAM);

  int siteIndex_;
  CSiteInfo* site_;
  CZAdminSettings settings_{false, CString()};
  int64_t* openedTime_;
  AdministrationDialog* former_ = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The current dialog's role commit; true when no dialog is shown.
bool CommitAdminRoleChanges();
