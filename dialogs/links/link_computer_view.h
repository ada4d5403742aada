// The my-computer page of the link dialog: a local path typed or browsed
// for, linked as its file address.
#pragma once

#include "dialogs/links/link_property_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

// Keeps no address of its own: the path box is the source, and GetLinkAddress converts its text at
// each call.
class CZLinkMyComputerView : public CZLinkPropertyView {
 public:
  static constexpr UINT kPageId = 14024;
  static constexpr UINT kPathBox = 11052;
  static constexpr UINT kBrowse = 11051;

  explicit CZLinkMyComputerView(const LinkPreviewControls& preview) : CZLinkPropertyView(kPageId, preview) {}

  BOOL InitPage() override;
  bool Activate() override;
  bool Validate() override;
  CString GetLinkAddress() override;
  bool TakeAddress(const CString& address) override;
  bool FocusMain() override { return FocusAndSelectAll(kPathBox); }
  // Tells the dialog that its address field is not to be edited while this page is shown.
  bool EnablesAddress() override { return false; }
  void Commit() override;
  // The browse button comes before the path box in the tab order.
  CWnd* GetFirstControl() override { return GetDlgItem(kBrowse); }
  CWnd* GetLastControl() override { return GetDlgItem(kPathBox); }

 protected:
  void OnBrowse();
  void OnPathLeft() { Commit(); }

  DECLARE_MESSAGE_MAP()

 private:
  CButtonBitmapMasked browse_;
  // The path last taken or committed; Commit does nothing while the box still equals it.
  CString storedPath_;
};
