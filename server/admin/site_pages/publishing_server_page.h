// The publishing-server page: the site's notifications to a publishing
// server, and its connection-key manager, which keeps the site's users and
// hands them connection keys. The notification switch goes through the
// settings copy; the key manager changes the server and the site at once.
#pragma once

#include <memory>

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/controls/rounded_frame.h"
#include "server/admin/records/admin_settings.h"

class CSiteInfo;
class CStaticHyperlink;

class AdminPage_UserModel : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 29068;
  static constexpr int kIntroText = 1064;
  static constexpr int kFirstBullet = 1161;
  static constexpr int kSecondBullet = 1162;
  static constexpr int kIntroLink = 1163;
  static constexpr int kNotificationsButton = 10308;
  static constexpr int kServerLabel = 1056;
  static constexpr int kServerAddress = 1054;
  static constexpr int kServerAdminLink = 1063;
  static constexpr int kKeyManagerButton = 1053;
  static constexpr int kKeyManagerText = 1057;
  static constexpr int kConnectionSummary = 1025;
  static constexpr int kChangeConnectionButton = 1055;
  static constexpr int kServerFrame = 1043;

  AdminPage_UserModel(int siteIndex, CZAdminSettings* settings);
  ~AdminPage_UserModel() override;

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }

  void OnNotifications();
  void OnKeyManager();
  void OnChangeConnection();
  void StopKeyManager();
  // The server's page that administers the site; empty when the server's
  // address is not http or https.
  CString ServerAdministrationAddress() const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowItems(std::initializer_list<int> ids, bool show);
  void SetItemText(int id, const char16_t* key);
  void ShowServerControls(bool notificationsOn);
  void ShowKeyManagerState(bool inUse);
  bool StartNotifications();
  bool StartKeyManager();
  CSiteInfo* EnsureTempSite();
  void RemoveTempSite();
  void RefreshSummary();

  CSiteInfo* site_;
  CZAdminSettings* settings_;
  CSiteInfo* tempSite_ = nullptr;
  int tempSiteIndex_ = -1;
  std::unique_ptr<CStaticHyperlink> introLink_;
  std::unique_ptr<CStaticHyperlink> serverAdminLink_;
  CRoundedFrame serverFrame_;
};
