// The report that a site's shared settings file belongs to other web
// addresses than the site's: it lists the addresses the file names and
// lets the user ask for the file's removal.
#pragma once

#include <vector>

#include "platform/dlg/afx_dialog.h"

class InvalidHubfileDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 29094;
  static constexpr int kHeadingId = 1181;
  static constexpr int kRemoveId = 1182;
  static constexpr int kAddressListId = 1183;

  InvalidHubfileDialog(const CString& siteAddress, std::vector<CString> fileAddresses, CWnd* parent,
                       UINT templateId = kTemplate);

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsRemovalChosen() const { return removeChosen; }

 private:
  CString siteAddress;
  std::vector<CString> fileAddresses;
  bool removeChosen = false;
};
