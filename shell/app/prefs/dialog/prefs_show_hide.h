// The preference page that switches the display of invisible elements in
// the editing view: its check box, or a click on its picture or the
// picture's caption, flips bit 0 of the preferences dialog's view-aids mask
// and keeps the other bits.
#pragma once

#include "foundation/urls/url_object.h"
#include "shell/app/prefs/dialog/prefs_view_aids.h"
#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsShowHideTemplate = 28012;
constexpr int kShowInvisiblesBox = 1014;
constexpr int kShowInvisiblesPicture = 10274;
constexpr int kShowInvisiblesCaption = 10283;
constexpr int kPrefsPageTitle = 11611;
constexpr int kShowInvisiblesImage = 7040;

class CZPrefsShowHide : public CListPage {
 public:
  explicit CZPrefsShowHide(PrefsViewAidsSheet* sheet);
  ~CZPrefsShowHide() override;

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsShowHideTemplate; }

  int showInvisibles = 0;
  int displayMask = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnPaint() override;
  void OnShowInvisiblesClicked();

  DECLARE_MESSAGE_MAP()

 private:
  void FlipShowInvisibles();

  PrefsViewAidsSheet* sheet_;
  CorvelURLObject* picture_ = nullptr;
};
