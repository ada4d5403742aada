// The change-links dialog: every link of a site that leads to one file or
// address is pointed at another. The two targets are typed (from the site
// root, or as whole addresses) or chosen; the pair goes to the update-links
// dialog as if the old target had moved to the new one.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/dialogs/base/corvel_dialog.h"

class SiteMgr;

class SiteChangeLinksDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20539;
  static constexpr int kFromEdit = 10668;
  static constexpr int kToEdit = 10670;
  static constexpr int kFromBrowse = 10671;
  static constexpr int kToBrowse = 10672;
  static constexpr int kHelpButton = 9;

  explicit SiteChangeLinksDialog(SiteMgr& manager);

  // The two fields as local paths or addresses; false (after telling the
  // user why, unless a field has no local place) when they cannot be used.
  bool ValidateTargets(CString& oldPath, CString& newPath);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnBrowseFrom();
  void OnBrowseTo();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void Browse(CEdit& edit, int titleText);
  CString SiteRootURL() const;

  SiteMgr& manager_;
  CEdit fromEdit_;
  CEdit toEdit_;
  CButtonBitmapMasked fromBrowse_;
  CButtonBitmapMasked toBrowse_;
};

// The site's change-links command: the dialog, modal.
void RunChangeLinksDialog(SiteMgr& manager);
