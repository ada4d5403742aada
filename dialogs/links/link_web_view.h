// The web-address page of the link dialog: an address typed, browsed to in
// the embedded browser or chosen among the server's files.
#pragma once

#include "dialogs/links/link_property_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CZLinkWebAddressView : public CZLinkPropertyView {
 public:
  static constexpr UINT kPageId = 14022;
  static constexpr UINT kAddressBox = 17088;
  static constexpr UINT kBrowse = 11066;
  static constexpr UINT kChoose = 11067;

  explicit CZLinkWebAddressView(const LinkPreviewControls& preview) : CZLinkPropertyView(kPageId, preview) {}

  BOOL InitPage() override;
  bool Activate() override;
  bool Validate() override;
  CString GetLinkAddress() override { return BoxText(kAddressBox); }
  bool TakeAddress(const CString& address) override;
  CString GetAnchorBase() override { return anchorBase_; }
  bool SetAnchorBase(const CString& address) override;
  bool FocusMain() override { return FocusAndSelectAll(kAddressBox); }
  void Commit() override;
  CWnd* GetFirstControl() override { return GetDlgItem(kBrowse); }
  CWnd* GetLastControl() override { return GetDlgItem(kAddressBox); }

 protected:
  void OnBrowse();
  void OnChoose();
  void OnAddressLeft() { Commit(); }

  DECLARE_MESSAGE_MAP()

 private:
  void SetUpButton(CButtonBitmapMasked& button, UINT id, int image, COLORREF mask, const char16_t* caption);
  // The start of the embedded browser: the typed address, the role's home
  // page or the site's address.
  CString BrowseStart() const;

  CButtonBitmapMasked browse_;
  CButtonBitmapMasked choose_;
  CString storedAddress_;
  CString anchorBase_;
};
