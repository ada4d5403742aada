// The base of the connection wizard's pages: the host that holds the site
// being set up, the page's title line, and the refusals that show a
// message and put the focus on the box to correct.
#pragma once

#include "server/connect/wizard/site_wizard_host.h"
#include "shell/dialogs/pages/page_view.h"

class CSiteInfo;

class CZSiteWizardPage : public CPageView {
 public:
  CZSiteWizardPage(UINT templateId, SiteWizardHost& host, const char16_t* titleKey);

  CString GetSubtitle() override;
  // The page's first control takes the focus, an edit box with its text
  // selected; false when the page names none.
  bool FocusFirstControl();
  DWORD GetHelpId() override { return templateId_; }

 protected:
  CSiteInfo& Site() { return *host_.Site(); }
  WizardMode Mode() const { return host_.Mode(); }
  CString ItemText(int id) const;
  void SetItemText(int id, const CString& text);
  void ShowItem(int id, bool show);
  void EnableItem(int id, bool enable);
  // The box's whole text selected, scrolled into view and focused.
  void SelectBox(int id);
  // Shows the text of key as an error, selects the box; false.
  bool Refuse(const char16_t* key, int boxId);
  int Box(const CString& text, UINT type);

  SiteWizardHost& host_;

 private:
  UINT templateId_;
  const char16_t* titleKey_;
};
