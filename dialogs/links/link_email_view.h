// The e-mail page of the link dialog: one box holding the address without
// its "mailto:".
#pragma once

#include "dialogs/links/link_property_view.h"

// Keeps no copy of the address: GetLinkAddress rebuilds the link from the box on each call.
class CZLinkEmailAddressView : public CZLinkPropertyView {
 public:
  static constexpr UINT kPageId = 14023;
  static constexpr UINT kAddressBox = 11053;

  explicit CZLinkEmailAddressView(const LinkPreviewControls& preview) : CZLinkPropertyView(kPageId, preview) {}

  bool Activate() override;
  bool Validate() override;
  CString GetLinkAddress() override;
  // Overwrites the box whatever the result, which is EmailBoxText's verdict on the address.
  bool TakeAddress(const CString& address) override;
  bool FocusMain() override { return FocusAndSelectAll(kAddressBox); }
  bool EnablesAnchor() override { return false; }
  bool EnablesTarget() override { return false; }
  CWnd* GetFirstControl() override { return GetDlgItem(kAddressBox); }
  CWnd* GetLastControl() override { return GetDlgItem(kAddressBox); }

 protected:
  void OnAddressChanged();

  DECLARE_MESSAGE_MAP()

 private:
  // True only while TakeAddress writes the box; OnAddressChanged then proposes nothing.
  bool settingBox_ = false;
};
