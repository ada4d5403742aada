// The helper-applications page's place in the preferences dialog: its
// title and a note; the editors are chosen elsewhere until the page can
// edit them.
#pragma once

#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsHelperAppsTemplate = 20521;

class PrefsHelperApps : public CListPage {
 public:
  PrefsHelperApps() : CListPage(kPrefsHelperAppsTemplate) {}

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsHelperAppsTemplate; }
};
