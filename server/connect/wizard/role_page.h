// The user's role in the site, chosen among the roles of its shared
// settings file; the first role (the administrators') asks for the
// administrator password once.
#pragma once

#include <memory>
#include <vector>

#include "server/connect/wizard/site_wizard_page.h"

class CStaticHyperlink;
class CZAdminSettings;

class CZSiteWizPageGroup : public CZSiteWizardPage {
 public:
  static constexpr int kExplanation = 17121;
  static constexpr int kQuestion = 17122;
  static constexpr int kRoleList = 17123;
  static constexpr int kDescription = 17201;
  static constexpr DWORD kExportRoleHelpTopic = 148140;

  explicit CZSiteWizPageGroup(SiteWizardHost& host);
  ~CZSiteWizPageGroup() override;
  BOOL InitPage() override;
  BOOL CanActivate() override;
  BOOL CanLeave() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kRoleList); }
  CWnd* GetLastControl() override { return GetDlgItem(kRoleList); }
  // An exported key's role has its own topic.
  DWORD GetHelpId() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A click on the administrator's address mails the administrator.
  LRESULT OnLinkClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillRoleList(const CZAdminSettings* settings);
  void OnRoleChange();

  bool askAdminPassword_ = true;
  std::unique_ptr<CStaticHyperlink> explanation_;
};

// The entry to select when the page opens, or -1. A new connection without
// a role takes the publisher role when it is not first, else the second of
// several roles, else the first; otherwise the site's role (or the default
// role's name), and the administrator password is asked again unless that
// is the first entry.
int PreselectedRole(const std::vector<CString>& roles, const CString& siteRole, bool newConnection,
                    const CString& publisherName, const CString& defaultName, bool& askAdminPassword);
