// The base of the connection wizard's pages: the host that holds the site
// being set up, the page's title line, and the refusals that show a
// message and put the focus on the box to correct.
#pragma once

#include <memory>

#include "server/connect/wizard/site_wizard_host.h"
#include "shell/dialogs/pages/page_view.h"

class AlertBox;
class CSiteInfo;
class CStaticHyperlink;

class CZSiteWizardPage : public CPageView {
 public:
  // The template's placeholder of a page's notice.
  static constexpr int kAlertPlaceholder = 17209;

  CZSiteWizardPage(UINT templateId, SiteWizardHost& host, const char16_t* titleKey);
  ~CZSiteWizardPage() override;

  CString GetSubtitle() override;
  // The page's first control takes the focus, an edit box with its text
  // selected; false when the page names none or it is greyed.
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
  // The page's notice in an alert box of the kind over the placeholder;
  // an empty text hides it.
  void ShowAlert(int kind, const CString& text);
  // A text control of the template in its place as a text with links that
  // tells this page of their clicks; null when the template lacks it.
  std::unique_ptr<CStaticHyperlink> HyperlinkInPlaceOf(int id);

  SiteWizardHost& host_;

 private:
  UINT templateId_;
  const char16_t* titleKey_;
  std::unique_ptr<AlertBox> alert_;
};
