// The sidebar the program shows: My Pages lists the browser, the user's
// new pages and drafts, and while online the drafts others sent the user.
#pragma once

#include "shell/app/sidebar/cz_sidebar_base.h"

inline constexpr int kSidebarPanelId = 31;

class CZSidebarBrowser : public CZSidebarBase {
  DECLARE_DYNCREATE(CZSidebarBrowser)

 public:
  int GetPanelId() override { return kSidebarPanelId; }
  CString GetTitle() override;
  CString ShortcutContextName() const override { return u"TLContext_Browser"; }
  void PopulateTree() override;
  CString GetBrowserTitle() override;

 private:
  void AddOwnPages(int state, int icon);
  void AddSentDrafts();
  void SelectCurrentPage();
};
